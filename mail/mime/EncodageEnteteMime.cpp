#include "mail/mime/EncodageEnteteMime.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr char OuvertureMot[] = "=?utf-8?Q?";
constexpr int TailleOuverture = 10;
constexpr int TailleFermeture = 2;  // "?="
// RFC 2047: an encoded word is at most 75 characters; RFC 5322: a line at most 998 octets.
constexpr int TailleMaxMot = 75;
constexpr int TailleMaxCharge = TailleMaxMot - TailleOuverture - TailleFermeture;
constexpr int TailleMaxLigne = 998;
// Beyond these, a run that would break the line limit is encoded (non-blank) or cut (blank).
constexpr int TailleMaxMotEnClair = 200;
constexpr int TailleMaxBlancs = 400;

constexpr std::array<bool, 256> FaireJeuSur() {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("!*+-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "abcdefghijklmnopqrstuvwxyz"))
    t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr std::array<bool, 256> JeuSur = FaireJeuSur();
constexpr char Hexa[] = "0123456789ABCDEF";

bool EstBlancOctet(char c) {
  return c == ' ' || c == '\t';
}

// Text that a reader would take for the start of an encoded word, even inside a word (lenient
// readers do): written encoded, so that it reads back as the text it is.
bool OuvreUnMot(const QByteArray &AValeur) {
  return AValeur.contains("=?");
}

void EncoderOctet(QByteArray &ASortie, char c) {
  const auto o = static_cast<unsigned char>(c);
  if (JeuSur[o]) {
    ASortie.append(static_cast<char>(o));
  } else {
    ASortie.append('=');
    ASortie.append(Hexa[o >> 4]);
    ASortie.append(Hexa[o & 15]);
  }
}

using TypeLacune = TEncodageEnteteMime::TypeLacune;

bool LacuneAvecGuillemet(const TypeMorceauxEnteteMime &AMorceaux, const TypeLacune &ALacune) {
  for (int i = ALacune.Debut; i < ALacune.Fin; ++i)
    if (AMorceaux[i].ContientUnGuillemet) return true;
  return false;
}

bool EstGuillemetOuParenthese(const TypeMorceauEnteteMime &AMorceau) {
  return AMorceau.ContientUnGuillemet || AMorceau.ContientUneParenthese;
}

// What filling a gap changes in the cost, when the quote rule does not fire: its runs are written
// encoded instead of plain, and the closing "?=" before it and the opening "=?utf-8?Q?" after it
// are no longer written. APrefixe[i] is the sum of (encoded - plain) sizes of the runs before i.
int64_t DeltaLacune(const std::vector<int64_t> &APrefixe, const TypeLacune &ALacune) {
  return APrefixe[ALacune.Fin] - APrefixe[ALacune.Debut] - TailleFermeture - TailleOuverture;
}

std::vector<int64_t> Prefixes(const TypeMorceauxEnteteMime &AMorceaux) {
  std::vector<int64_t> p(AMorceaux.size() + 1, 0);
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    p[i + 1] = p[i] + AMorceaux[i].TailleValeurEncodee - AMorceaux[i].TailleValeur;
  return p;
}

// Whether filling some gap of the marking can still fire the quote rule.
bool RegleGuillemetsPossible(const TypeMorceauxEnteteMime &AMorceaux,
                             const TypeMarquageMime &AMarquage,
                             const std::vector<TypeLacune> &ALacunes) {
  bool toutesMarquees = true;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (EstGuillemetOuParenthese(AMorceaux[i]) && !AMarquage[i]) toutesMarquees = false;
  if (toutesMarquees) return false;
  for (const auto &l : ALacunes)
    if (LacuneAvecGuillemet(AMorceaux, l)) return true;
  return false;
}

// The walk's end when no gap can fire the quote rule: gaps are then independent, so below a gap
// the cheapest cost is reached exactly when filling it costs nothing more, and filling one leaves
// the others as they are. The walk fills, left to right, every gap that costs nothing more, until
// the last one that saves (none when none saves).
TypeMarquageMime RemplirLacunesIndependantes(const std::vector<int64_t> &APrefixe,
                                             const std::vector<TypeLacune> &ALacunes,
                                             TypeMarquageMime AMarquage) {
  size_t derniere = 0;
  for (size_t g = 0; g < ALacunes.size(); ++g)
    if (DeltaLacune(APrefixe, ALacunes[g]) < 0) derniere = g + 1;
  for (size_t g = 0; g < derniere; ++g)
    if (DeltaLacune(APrefixe, ALacunes[g]) <= 0)
      for (int i = ALacunes[g].Debut; i < ALacunes[g].Fin; ++i) AMarquage[i] = true;
  return AMarquage;
}

// The output of a writer: appends of a few bytes each, thousands per line, cost one comparison
// and one copy (a string's own append is a call that checks more).
class TSortie {
 public:
  explicit TSortie(qsizetype AEstimation)
      : texte_(std::max<qsizetype>(AEstimation, 64), Qt::Uninitialized) {
    p_ = texte_.data();
  }
  void Ajouter(const char *AOctets, qsizetype ATaille) {
    if (Place() < ATaille) Agrandir(ATaille);
    std::memcpy(p_, AOctets, static_cast<std::size_t>(ATaille));
    p_ += ATaille;
  }
  // A piece of at most UniteMax bytes, from a buffer of that size: copied whole, which the
  // compiler does in two moves instead of a call.
  static constexpr int UniteMax = 16;
  void AjouterUnite(const char (&AUnite)[UniteMax], int ATaille) {
    if (Place() < UniteMax) Agrandir(UniteMax);
    std::memcpy(p_, AUnite, UniteMax);
    p_ += ATaille;
  }
  // Writes the byte in Q form.
  void AjouterQ(unsigned char o) {
    if (Place() < 3) Agrandir(3);
    if (JeuSur[o]) {
      *p_++ = static_cast<char>(o);
    } else {
      p_[0] = '=';
      p_[1] = Hexa[o >> 4];
      p_[2] = Hexa[o & 15];
      p_ += 3;
    }
  }
  QByteArray Texte() && {
    texte_.truncate(p_ - texte_.constData());
    return std::move(texte_);
  }
  QString TexteLatin1() const {
    return QString::fromLatin1(texte_.constData(), p_ - texte_.constData());
  }

 private:
  qsizetype Place() const { return texte_.size() - (p_ - texte_.constData()); }
  void Agrandir(qsizetype ATaille) {
    const qsizetype ecrits = p_ - texte_.data();
    texte_.resize(std::max(2 * texte_.size(), ecrits + ATaille));
    p_ = texte_.data() + ecrits;
  }
  QByteArray texte_;
  char *p_;
};

// The characters of the marked runs [ADebut, AFin), one at a time, in Q form: each is given to
// AUnite with its encoded size, so that words are cut between characters.
template <class Unite>
void ParcourirUnites(const TypeMorceauxEnteteMime &AMorceaux, int ADebut, int AFin,
                     Unite &&AUnite) {
  char unite[TSortie::UniteMax];
  int tailleUnite = 0, octetsUnite = 0;
  for (int i = ADebut; i < AFin; ++i) {
    for (const char c : AMorceaux[i].Valeur) {
      const auto o = static_cast<unsigned char>(c);
      // A new character starts at every byte that is not a continuation byte (and after four
      // bytes, whatever the bytes say).
      if ((o & 0xC0) != 0x80 || octetsUnite >= 4) {
        if (tailleUnite > 0 && !AUnite(unite, tailleUnite)) return;
        tailleUnite = 0;
        octetsUnite = 0;
      }
      if (JeuSur[o]) {
        unite[tailleUnite++] = static_cast<char>(o);
      } else {
        unite[tailleUnite++] = '=';
        unite[tailleUnite++] = Hexa[o >> 4];
        unite[tailleUnite++] = Hexa[o & 15];
      }
      ++octetsUnite;
    }
  }
  if (tailleUnite > 0) AUnite(unite, tailleUnite);
}

// The size of the first encoded word of a marked run (what the folding before it must leave
// room for).
qsizetype TaillePremierMot(const TypeMorceauxEnteteMime &AMorceaux, int ADebut, int AFin) {
  qsizetype charge = 0;
  ParcourirUnites(AMorceaux, ADebut, AFin, [&](const char(&)[TSortie::UniteMax], int ATaille) {
    if (charge + ATaille > TailleMaxCharge) return false;
    charge += ATaille;
    return true;
  });
  return TailleOuverture + charge + TailleFermeture;
}

// Writes a marked run as encoded words of at most 75 characters, cut between characters, each
// after the first on a line of its own; ALigne is the length of the current line.
void EcrireMotsEncodes(TSortie &ASortie, qsizetype &ALigne, const TypeMorceauxEnteteMime &AMorceaux,
                       int ADebut, int AFin) {
  ASortie.Ajouter(OuvertureMot, TailleOuverture);
  qsizetype charge = 0;
  ParcourirUnites(AMorceaux, ADebut, AFin,
                  [&](const char(&AUnite)[TSortie::UniteMax], int ATaille) {
                    if (charge + ATaille > TailleMaxCharge) {
                      ASortie.Ajouter("?=\r\n ", 5);
                      ASortie.Ajouter(OuvertureMot, TailleOuverture);
                      ALigne = 1;
                      charge = 0;
                    }
                    ASortie.AjouterUnite(AUnite, ATaille);
                    charge += ATaille;
                    return true;
                  });
  ASortie.Ajouter("?=", TailleFermeture);
  ALigne += TailleOuverture + charge + TailleFermeture;
}

// The marked runs [debut, fin).
std::vector<TypeLacune> Plages(const TypeMarquageMime &AMarquage) {
  const int n = static_cast<int>(AMarquage.size());
  // Counted first: a long line has hundreds of them.
  size_t nombre = 0;
  for (int i = 0; i < n; ++i)
    if (AMarquage[i] && (i == 0 || !AMarquage[i - 1])) ++nombre;
  std::vector<TypeLacune> plages;
  plages.reserve(nombre);
  for (int i = 0; i < n;) {
    if (!AMarquage[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && AMarquage[j]) ++j;
    plages.push_back({i, j});
    i = j;
  }
  return plages;
}

bool MotsTropLongs(const TypeMorceauxEnteteMime &AMorceaux, const TypeMarquageMime &AMarquage) {
  for (const auto &p : Plages(AMarquage)) {
    int64_t taille = TailleOuverture + TailleFermeture;
    for (int i = p.Debut; i < p.Fin; ++i) taille += AMorceaux[i].TailleValeurEncodee;
    if (taille > TailleMaxMot) return true;
  }
  return false;
}

bool LignesDansLaLimite(const QByteArray &ALigne) {
  qsizetype debut = 0;
  for (;;) {
    const qsizetype fin = ALigne.indexOf("\r\n", debut);
    const qsizetype longueur = (fin < 0 ? ALigne.size() : fin) - debut;
    if (longueur > TailleMaxLigne) return false;
    if (fin < 0) return true;
    debut = fin + 2;
  }
}

// The line with every limit kept: long encoded runs become several words on lines of their own,
// the line is folded before a blank where it would grow too long, a very long plain word is
// encoded (so that it can be cut) and a very long run of blanks is cut.
QString EcrireDansLesLimites(const TypeMorceauxEnteteMime &AMorceaux, TypeMarquageMime AMarquage) {
  const int n = static_cast<int>(AMorceaux.size());
  bool marques = false;
  for (int i = 0; i < n; ++i)
    if (!AMarquage[i] && AMorceaux[i].TailleValeur > TailleMaxMotEnClair &&
        !EstBlancOctet(AMorceaux[i].Valeur.front())) {
      AMarquage[i] = true;
      marques = true;
    }
  // The caller's marking has its blanks between words joined already.
  if (marques) TEncodageEnteteMime::JoindreBlancsEntreMots(AMorceaux, AMarquage);

  // The tokens: a marked run, written as its words, or one plain run.
  struct TypeJeton {
    bool Encode;
    int Debut;
    int Fin;
  };
  std::vector<TypeJeton> jetons;
  qsizetype tailleEncodee = 0;
  for (int i = 0; i < n;) {
    tailleEncodee += AMorceaux[i].TailleValeurEncodee;
    if (AMarquage[i]) {
      int j = i + 1;
      while (j < n && AMarquage[j]) tailleEncodee += AMorceaux[j++].TailleValeurEncodee;
      jetons.push_back({true, i, j});
      i = j;
    } else {
      jetons.push_back({false, i, i + 1});
      ++i;
    }
  }
  auto premiereTaille = [&](size_t k) -> qsizetype {
    if (k >= jetons.size()) return 0;
    const auto &j = jetons[k];
    if (j.Encode) return TaillePremierMot(AMorceaux, j.Debut, j.Fin);
    return std::min<qsizetype>(AMorceaux[j.Debut].TailleValeur, TailleMaxBlancs);
  };

  // Every byte at most in Q form, and a few words and folds more.
  TSortie sortie(tailleEncodee + tailleEncodee / 4 + 64);
  qsizetype ligne = 0;
  for (size_t k = 0; k < jetons.size(); ++k) {
    const auto &j = jetons[k];
    if (j.Encode) {
      EcrireMotsEncodes(sortie, ligne, AMorceaux, j.Debut, j.Fin);
      continue;
    }
    const QByteArray &v = AMorceaux[j.Debut].Valeur;
    if (!EstBlancOctet(v.front())) {
      sortie.Ajouter(v.constData(), v.size());
      ligne += v.size();
      continue;
    }
    for (qsizetype d = 0; d < v.size(); d += TailleMaxBlancs) {
      const qsizetype segment = std::min<qsizetype>(TailleMaxBlancs, v.size() - d);
      const qsizetype suite = d + segment >= v.size() ? premiereTaille(k + 1) : 0;
      if (ligne > 0 && ligne + segment + suite > TailleMaxLigne) {
        sortie.Ajouter("\r\n", 2);
        ligne = 0;
      }
      sortie.Ajouter(v.constData() + d, segment);
      ligne += segment;
    }
  }
  return sortie.TexteLatin1();
}

}  // namespace

namespace {

// The run's flags and sizes, and its Q form when asked (the writers encode from the bytes).
void Analyser(TypeMorceauEnteteMime &AMorceau, bool AGuillemetsAparies, bool AFormeEncodee) {
  qsizetype tailleEncodee = 0;
  // Read through a constant reference: a view into the line would otherwise be copied.
  const QByteArray &valeur = AMorceau.Valeur;
  for (const char c : valeur) {
    const auto o = static_cast<unsigned char>(c);
    tailleEncodee += JeuSur[o] ? 1 : 3;
    if (o >= 0x80) AMorceau.ContientUnCaractereEtendu = true;
    if (AGuillemetsAparies) {
      if (c == '"') AMorceau.ContientUnGuillemet = true;
      if (c == '(' || c == ')') AMorceau.ContientUneParenthese = true;
    }
  }
  if (AFormeEncodee) {
    // One allocation of the exact size.
    AMorceau.ValeurEncodee.reserve(tailleEncodee);
    for (const char c : valeur) EncoderOctet(AMorceau.ValeurEncodee, c);
  }
  AMorceau.TailleValeur = static_cast<int32_t>(AMorceau.Valeur.size());
  AMorceau.TailleValeurEncodee = static_cast<int32_t>(tailleEncodee);
}

// The runs of the line; with AVues, each run's bytes are a view into AOctets (which must outlive
// them) and its Q form is not made: the encoder's own runs cost no allocation each.
TypeMorceauxEnteteMime DecouperLigne(const QByteArray &AOctets, bool AGuillemetsAparies,
                                     bool AVues) {
  const qsizetype n = AOctets.size();
  qsizetype nombre = n > 0 ? 1 : 0;
  for (qsizetype i = 1; i < n; ++i)
    if (EstBlancOctet(AOctets[i]) != EstBlancOctet(AOctets[i - 1])) ++nombre;
  TypeMorceauxEnteteMime morceaux(static_cast<size_t>(nombre));
  qsizetype debut = 0;
  size_t k = 0;
  for (qsizetype i = 1; i <= n; ++i)
    if (i == n || EstBlancOctet(AOctets[i]) != EstBlancOctet(AOctets[i - 1])) {
      TypeMorceauEnteteMime &m = morceaux[k++];
      m.Valeur = AVues ? QByteArray::fromRawData(AOctets.constData() + debut, i - debut)
                       : AOctets.mid(debut, i - debut);
      Analyser(m, AGuillemetsAparies, !AVues);
      debut = i;
    }
  return morceaux;
}

}  // namespace

TypeMorceauEnteteMime TypeMorceauEnteteMime::Create(const QByteArray &AValeur,
                                                    bool AGuillemetsAparies) {
  TypeMorceauEnteteMime m;
  m.Valeur = AValeur;
  Analyser(m, AGuillemetsAparies, true);
  return m;
}

TypeMorceauxEnteteMime TEncodageEnteteMime::Decouper(const QByteArray &AOctets,
                                                     bool AGuillemetsAparies) {
  return DecouperLigne(AOctets, AGuillemetsAparies, false);
}

void TEncodageEnteteMime::AppliquerRegleGuillemets(const TypeMorceauxEnteteMime &AMorceaux,
                                                   TypeMarquageMime &AMarquage) {
  bool guillemetMarque = false;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (AMarquage[i] && AMorceaux[i].ContientUnGuillemet) guillemetMarque = true;
  if (!guillemetMarque) return;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (EstGuillemetOuParenthese(AMorceaux[i])) AMarquage[i] = true;
}

TypeMarquageMime TEncodageEnteteMime::MarquageInitial(const TypeMorceauxEnteteMime &AMorceaux) {
  TypeMarquageMime marquage(AMorceaux.size());
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    marquage[i] = AMorceaux[i].ContientUnCaractereEtendu || OuvreUnMot(AMorceaux[i].Valeur);
  AppliquerRegleGuillemets(AMorceaux, marquage);
  return marquage;
}

void TEncodageEnteteMime::JoindreBlancsEntreMots(const TypeMorceauxEnteteMime &AMorceaux,
                                                 TypeMarquageMime &AMarquage) {
  for (const auto &l : Lacunes(AMarquage)) {
    bool blancs = true;
    for (int i = l.Debut; i < l.Fin && blancs; ++i)
      blancs = EstBlancOctet(AMorceaux[i].Valeur.front());
    if (blancs)
      for (int i = l.Debut; i < l.Fin; ++i) AMarquage[i] = true;
  }
}

int64_t TEncodageEnteteMime::Cout(const TypeMorceauxEnteteMime &AMorceaux,
                                  const TypeMarquageMime &AMarquage) {
  int64_t cout = 0;
  for (size_t i = 0; i < AMorceaux.size(); ++i) {
    const bool precedentMarque = i > 0 && AMarquage[i - 1];
    if (AMarquage[i])
      cout += AMorceaux[i].TailleValeurEncodee + (precedentMarque ? 0 : TailleOuverture);
    else
      cout += AMorceaux[i].TailleValeur + (precedentMarque ? TailleFermeture : 0);
  }
  if (!AMarquage.empty() && AMarquage.back()) cout += TailleFermeture;
  return cout;
}

std::vector<TEncodageEnteteMime::TypeLacune> TEncodageEnteteMime::Lacunes(
    const TypeMarquageMime &AMarquage) {
  std::vector<TypeLacune> lacunes;
  const auto plages = Plages(AMarquage);
  if (plages.size() > 1) lacunes.reserve(plages.size() - 1);
  for (size_t i = 1; i < plages.size(); ++i)
    lacunes.push_back({plages[i - 1].Fin, plages[i].Debut});
  return lacunes;
}

TypeMarquageMime TEncodageEnteteMime::Combler(const TypeMorceauxEnteteMime &AMorceaux,
                                              const TypeMarquageMime &AMarquage,
                                              const TypeLacune &ALacune) {
  TypeMarquageMime copie = AMarquage;
  for (int i = ALacune.Debut; i < ALacune.Fin; ++i) copie[i] = true;
  if (LacuneAvecGuillemet(AMorceaux, ALacune)) AppliquerRegleGuillemets(AMorceaux, copie);
  return copie;
}

TypeMarquageMime TEncodageEnteteMime::MarquageOptimal(const TypeMorceauxEnteteMime &AMorceaux,
                                                      const TypeMarquageMime &ADepart) {
  // The exhaustive search keeps the first marking, in depth-first order, of the cheapest cost:
  // walk down that order, entering at each level the first gap below which that cost is reached.
  const std::vector<int64_t> prefixe = Prefixes(AMorceaux);
  const std::vector<TypeLacune> lacunes = Lacunes(ADepart);
  if (!RegleGuillemetsPossible(AMorceaux, ADepart, lacunes))
    return RemplirLacunesIndependantes(prefixe, lacunes, ADepart);

  // Until the quote rule fires, the walk fills only gaps without a quote, and the gaps of a
  // marking are those of the start less the ones filled: each gap's part in the cheapest cost
  // below a marking is a sum fixed in advance. With the rule, the start gains every quote and
  // parenthesis; each of the start's gaps then holds sub-gaps, filled all (the gap that fires the
  // rule, or one filled before) or each only when it saves. Gaps outside every start gap (before
  // the first or after the last marked run) only save or stay.
  TypeMarquageMime avecRegle = ADepart;
  for (size_t i = 0; i < AMorceaux.size(); ++i)
    if (EstGuillemetOuParenthese(AMorceaux[i])) avecRegle[i] = true;
  const std::vector<TypeLacune> sousLacunes = Lacunes(avecRegle);
  const size_t n = lacunes.size();
  std::vector<int64_t> tout(n, 0), economies(n, 0);  // sub-gaps all filled; those that save
  int64_t economiesHors = 0;
  size_t k = 0;
  for (const auto &s : sousLacunes) {
    while (k < n && lacunes[k].Fin <= s.Debut) ++k;
    const int64_t delta = DeltaLacune(prefixe, s);
    if (k < n && s.Debut >= lacunes[k].Debut && s.Fin <= lacunes[k].Fin) {
      tout[k] += delta;
      economies[k] += std::min<int64_t>(0, delta);
    } else {
      economiesHors += std::min<int64_t>(0, delta);
    }
  }
  std::vector<bool> avecGuillemet(n);
  int64_t sansRegle = Cout(AMorceaux, ADepart);
  int64_t baseRegle = Cout(AMorceaux, avecRegle) + economiesHors;
  int64_t surcoutDeclencheur = std::numeric_limits<int64_t>::max();
  for (size_t g = 0; g < n; ++g) {
    avecGuillemet[g] = LacuneAvecGuillemet(AMorceaux, lacunes[g]);
    baseRegle += economies[g];
    if (avecGuillemet[g])
      surcoutDeclencheur = std::min(surcoutDeclencheur, tout[g] - economies[g]);
    else
      sansRegle += std::min<int64_t>(0, DeltaLacune(prefixe, lacunes[g]));
  }
  const int64_t cible = std::min(sansRegle, baseRegle + surcoutDeclencheur);

  // A gap that misses the cheapest cost below one marking misses it below every later one (the
  // cheapest costs only grow as gaps fill): one pass from left to right takes the walk's gaps.
  TypeMarquageMime courant = ADepart;
  int64_t coutCourant = Cout(AMorceaux, courant);
  size_t g = 0;
  while (coutCourant != cible) {
    bool trouve = false;
    for (; g < n; ++g) {
      const TypeLacune &l = lacunes[g];
      if (avecGuillemet[g]) {
        if (baseRegle + tout[g] - economies[g] != cible) continue;
        courant = Combler(AMorceaux, courant, l);
        if (Cout(AMorceaux, courant) == cible) return courant;
        return RemplirLacunesIndependantes(prefixe, Lacunes(courant), std::move(courant));
      }
      const int64_t delta = DeltaLacune(prefixe, l);
      const int64_t apresSansRegle = sansRegle + std::max<int64_t>(0, delta);
      const int64_t apresRegle = baseRegle + tout[g] - economies[g];
      if (std::min(apresSansRegle, apresRegle + surcoutDeclencheur) != cible) continue;
      for (int i = l.Debut; i < l.Fin; ++i) courant[i] = true;
      sansRegle = apresSansRegle;
      baseRegle = apresRegle;
      coutCourant += delta;
      ++g;
      trouve = true;
      break;
    }
    if (!trouve) break;
  }
  return courant;
}

QByteArray TEncodageEnteteMime::Ecrire(const TypeMorceauxEnteteMime &AMorceaux,
                                       const TypeMarquageMime &AMarquage) {
  TSortie sortie(Cout(AMorceaux, AMarquage));
  for (size_t i = 0; i < AMorceaux.size(); ++i) {
    const bool precedentMarque = i > 0 && AMarquage[i - 1];
    const QByteArray &v = AMorceaux[i].Valeur;
    if (AMarquage[i]) {
      if (!precedentMarque) sortie.Ajouter(OuvertureMot, TailleOuverture);
      for (const char c : v) sortie.AjouterQ(static_cast<unsigned char>(c));
    } else {
      if (precedentMarque) sortie.Ajouter("?=", TailleFermeture);
      sortie.Ajouter(v.constData(), v.size());
    }
  }
  if (!AMarquage.empty() && AMarquage.back()) sortie.Ajouter("?=", TailleFermeture);
  return std::move(sortie).Texte();
}

bool EstSeptBits(QStringView ATexte) {
  // Without an early exit the loop runs on whole vectors (an HTML text of a mail is long).
  const char16_t *c = ATexte.utf16();
  char16_t cumul = 0;
  for (qsizetype i = 0; i < ATexte.size(); ++i) cumul |= c[i];
  return cumul < 0x80;
}

QString TEncodageEnteteMime::EncoderMots(const QString &ATexte) {
  if (ATexte.isEmpty()) return {};
  const QByteArray octets = ATexte.toUtf8();
  const TypeMorceauxEnteteMime morceaux = DecouperLigne(octets, false, true);
  return EcrireDansLesLimites(morceaux, TypeMarquageMime(morceaux.size(), true));
}

QString TEncodageEnteteMime::EncoderEntete(const QString &AEntete, bool AGuillemetsAparies) {
  const bool etendu = !EstSeptBits(AEntete);
  // A plain line is kept as written unless it is too long to be sent as one line, or a reader
  // would take some of its text for an encoded word.
  if (!etendu && AEntete.size() <= TailleMaxLigne && !AEntete.contains(u"=?")) return AEntete;
  const QByteArray octets = AEntete.toUtf8();
  const TypeMorceauxEnteteMime morceaux = DecouperLigne(octets, AGuillemetsAparies, true);
  TypeMarquageMime marquage = MarquageOptimal(morceaux, MarquageInitial(morceaux));
  JoindreBlancsEntreMots(morceaux, marquage);
  if (!MotsTropLongs(morceaux, marquage)) {
    const QByteArray ligne = Ecrire(morceaux, marquage);
    if (LignesDansLaLimite(ligne)) return QString::fromLatin1(ligne);
  }
  return EcrireDansLesLimites(morceaux, marquage);
}
