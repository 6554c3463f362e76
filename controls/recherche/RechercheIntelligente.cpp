#include "controls/recherche/RechercheIntelligente.h"

#include <algorithm>

#include <QLocale>
#include <QStringView>
#include <QTextBoundaryFinder>

#include "core/texte/Chaine.h"
#include "platform/vcl/classes/ListeChaines.h"

namespace {
// A contained match scores 50 - position: from position 50 on it scores nothing, so the search
// never looks past the 49th character.
constexpr int PositionMaxContenu = 49;

char16_t MajusculeAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

int ComparerOrdinalSansCasseAscii(const QString &A, const QString &B) {
  // Ranked texts share long prefixes written alike: the first differing code unit is found by a
  // plain comparison, and only there is the case folded.
  const char16_t *a = reinterpret_cast<const char16_t *>(A.constData());
  const char16_t *b = reinterpret_cast<const char16_t *>(B.constData());
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n;) {
    i = std::mismatch(a + i, a + n, b + i).first - a;
    if (i >= n) break;
    const char16_t x = MajusculeAscii(a[i]);
    const char16_t y = MajusculeAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
  }
  return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

// The first place of AMot (not empty) in AIn, or -1. The texts are short, and the first
// character rarely matches: a plain scan for it beats a general search's set-up.
qsizetype PremierePlace(QStringView AIn, QStringView AMot) {
  const char16_t *s = AIn.utf16();
  const char16_t *m = AMot.utf16();
  const qsizetype longueur = AMot.size();
  const qsizetype dernier = AIn.size() - longueur;
  const char16_t premier = m[0];
  for (qsizetype i = 0; i <= dernier; ++i)
    if (s[i] == premier && std::equal(m + 1, m + longueur, s + i + 1)) return i;
  return -1;
}

bool EstBlanc(QChar c) {
  return c.unicode() <= u' ';
}

TypeListe<int32_t> MasqueDePlage(qsizetype ALongueur, qsizetype ADebut, qsizetype ANombre) {
  // One allocation, the mask's own: the count grows the zeros, then the range is set.
  TypeListe<int32_t> masque;
  masque.SetCount(static_cast<int32_t>(ALongueur));
  const qsizetype fin = std::min(ALongueur, ADebut + ANombre);
  for (qsizetype i = ADebut; i < fin; ++i) masque.SetValue(static_cast<int32_t>(i), 1);
  return masque;
}

// Pass 2 for one element: the words in order, or (sdPosIndependant) out of order without two
// words sharing a character. AMarques is scratch space reused from one element to the next.
bool EvaluerMots(const QString &N, const QStringList &AMots, TypeSearchDepth ADepth,
                 std::vector<uint8_t> &AMarques, int &AScore) {
  AMarques.assign(static_cast<size_t>(N.size()), 0);
  qsizetype somme = 0;
  bool desordre = false;
  qsizetype positionPrecedente = -1;  // 0-based
  qsizetype longueurPrecedente = 0;
  for (qsizetype j = 0; j < AMots.size(); ++j) {
    const QString &mot = AMots[j];
    qsizetype pos = -1;
    if (!desordre) {
      const qsizetype depart = j == 0 ? 0 : positionPrecedente + longueurPrecedente + 1;
      if (depart <= N.size()) pos = N.indexOf(mot, depart);
    }
    if (pos < 0) {
      if (j == 0 || ADepth != sdPosIndependant) return false;
      // The first occurrence none of whose characters another word already took.
      for (qsizetype essai = N.indexOf(mot, 0); essai >= 0; essai = N.indexOf(mot, essai + 1)) {
        const auto debut = AMarques.begin() + essai;
        if (std::find(debut, debut + mot.size(), uint8_t{1}) == debut + mot.size()) {
          pos = essai;
          break;
        }
      }
      if (pos < 0) return false;
      desordre = true;
    }
    std::fill(AMarques.begin() + pos, AMarques.begin() + pos + mot.size(), uint8_t{1});
    somme += pos + 1;
    positionPrecedente = pos;
    longueurPrecedente = mot.size();
  }
  AScore = static_cast<int>(desordre ? -50 - somme : -somme);
  return true;
}
}  // namespace

TSearchResults::TSearchResults(TComparateurResultats AComparer)
    : FParDefaut(!AComparer), FComparer(AComparer ? std::move(AComparer) : &ComparateurParDefaut) {}

int TSearchResults::ComparateurParDefaut(const TResultInfo &A, const TResultInfo &B) {
  if (A.FMatchLevel != B.FMatchLevel) return A.FMatchLevel > B.FMatchLevel ? -1 : 1;
  return ComparerOrdinalSansCasseAscii(A.FString, B.FString);
}

void TSearchResults::Add(TResultInfo AInfo, int32_t ARangTexte) {
  // Ranks are kept only while every result has one.
  if (FRangsTextes.size() == FItems.size()) FRangsTextes.push_back(ARangTexte);
  FItems.push_back(std::move(AInfo));
}

void TSearchResults::Sort() {
  if (FParDefaut && !FItems.empty() && FRangsTextes.size() == FItems.size()) {
    // Score, text rank and position of discovery: the default order, on numbers alone.
    struct TCle {
      int Score;
      int32_t Rang;
      uint32_t Indice;
    };
    std::vector<TCle> cles(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i)
      cles[i] = {FItems[i].FMatchLevel, FRangsTextes[i], static_cast<uint32_t>(i)};
    std::sort(cles.begin(), cles.end(), [](const TCle &A, const TCle &B) {
      if (A.Score != B.Score) return A.Score > B.Score;
      if (A.Rang != B.Rang) return A.Rang < B.Rang;
      return A.Indice < B.Indice;
    });
    std::vector<TResultInfo> tries;
    tries.reserve(FItems.size());
    std::vector<int32_t> rangs;
    rangs.reserve(FItems.size());
    for (const TCle &c : cles) {
      tries.push_back(std::move(FItems[c.Indice]));
      rangs.push_back(c.Rang);
    }
    FItems = std::move(tries);
    FRangsTextes = std::move(rangs);
    return;
  }
  FRangsTextes.clear();
  if (FParDefaut) {
    TrierParDefaut();
    return;
  }
  std::stable_sort(
      FItems.begin(), FItems.end(),
      [this](const TResultInfo &A, const TResultInfo &B) { return FComparer(A, B) < 0; });
}

void TSearchResults::TrierParDefaut() {
  // Tens of thousands of results, whose texts lie all over the memory: comparing them reads two
  // texts each time. The key holds the score and the first eight code units folded, which
  // settle nearly every comparison; the texts are read only when keys are equal, and the
  // position of discovery ends ties as the stable sort does.
  struct TCle {
    int Score;
    uint64_t Debut;
    uint64_t Suite;
    uint32_t Indice;
  };
  std::vector<TCle> cles(FItems.size());
  for (size_t i = 0; i < FItems.size(); ++i) {
    const QString &t = FItems[i].FString;
    uint64_t parties[2] = {0, 0};
    for (qsizetype k = 0; k < 8; ++k) {
      const uint64_t u = k < t.size() ? MajusculeAscii(t[k].unicode()) : 0;
      parties[k / 4] |= u << (16 * (3 - k % 4));
    }
    cles[i] = {FItems[i].FMatchLevel, parties[0], parties[1], static_cast<uint32_t>(i)};
  }
  std::sort(cles.begin(), cles.end(), [this](const TCle &A, const TCle &B) {
    if (A.Score != B.Score) return A.Score > B.Score;
    if (A.Debut != B.Debut) return A.Debut < B.Debut;
    if (A.Suite != B.Suite) return A.Suite < B.Suite;
    const int c = ComparerOrdinalSansCasseAscii(FItems[A.Indice].FString, FItems[B.Indice].FString);
    if (c != 0) return c < 0;
    return A.Indice < B.Indice;
  });
  std::vector<TResultInfo> tries;
  tries.reserve(FItems.size());
  for (const TCle &c : cles) tries.push_back(std::move(FItems[c.Indice]));
  FItems = std::move(tries);
}

std::vector<int32_t> RangsTextes(const TStrings &AElements) {
  const int n = AElements.GetCount();
  std::vector<QString> textes;
  textes.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) textes.push_back(AElements.Get(i));
  std::vector<int32_t> ordre(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ordre[static_cast<size_t>(i)] = i;
  std::sort(ordre.begin(), ordre.end(), [&textes](int32_t a, int32_t b) {
    return ComparerOrdinalSansCasseAscii(textes[static_cast<size_t>(a)],
                                         textes[static_cast<size_t>(b)]) < 0;
  });
  std::vector<int32_t> rangs(static_cast<size_t>(n));
  int32_t rang = 0;
  for (size_t k = 0; k < ordre.size(); ++k) {
    if (k > 0 && ComparerOrdinalSansCasseAscii(textes[static_cast<size_t>(ordre[k - 1])],
                                               textes[static_cast<size_t>(ordre[k])]) != 0)
      ++rang;
    rangs[static_cast<size_t>(ordre[k])] = rang;
  }
  return rangs;
}

QString Normaliser(const QString &ATexte) {
  return SupprimerAccents(QLocale::system().toUpper(ATexte));
}

QStringList DecouperMotsRecherche(const QString &ARequete) {
  QStringList mots;
  const qsizetype n = ARequete.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && EstBlanc(ARequete[i])) ++i;
    if (i >= n) break;
    QString mot;
    if (ARequete[i] == u'"') {
      ++i;
      while (i < n) {
        if (ARequete[i] == u'"') {
          if (i + 1 < n && ARequete[i + 1] == u'"') {
            mot += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        mot += ARequete[i++];
      }
    } else {
      while (i < n && !EstBlanc(ARequete[i])) mot += ARequete[i++];
    }
    if (!mot.isEmpty()) mots.append(mot);
  }
  return mots;
}

void EvaluerElements(const TStrings &AElements, const std::vector<QString> &ANormalises,
                     const QString &ATexte, TypeSearchDepth ADepth, int AMaxResults,
                     TSearchResults &AResultats, const std::vector<int32_t> *ARangsTextes) {
  const QString q = Normaliser(ATexte);
  const QStringList mots = DecouperMotsRecherche(q);
  const QString joints = mots.join(u' ');
  const int nombre = std::min(AElements.GetCount(), static_cast<int>(ANormalises.size()));
  const bool avecRangs = ARangsTextes && static_cast<int>(ARangsTextes->size()) >= nombre;
  const auto ajouter = [&](int i, TResultInfo AInfo) {
    if (avecRangs)
      AResultats.Add(std::move(AInfo), (*ARangsTextes)[static_cast<size_t>(i)]);
    else
      AResultats.Add(std::move(AInfo));
  };
  std::vector<uint8_t> trouves(static_cast<size_t>(nombre), 0);
  for (int i = 0; i < nombre; ++i) {
    const QString &n = ANormalises[static_cast<size_t>(i)];
    if (n == q) {
      const QString texte = AElements.Get(i);
      ajouter(i, {AElements.GetObject(i), texte, texte == q ? 100 : 99, mtPerfect,
                  MasqueDePlage(n.size(), 0, n.size())});
      trouves[static_cast<size_t>(i)] = 1;
      continue;
    }
    if (joints.isEmpty() || n.size() < joints.size()) continue;
    const qsizetype p =
        PremierePlace(QStringView(n).left(PositionMaxContenu - 1 + joints.size()), joints);
    if (p < 0) continue;
    // The highlight covers the words as they were found, never past the element's text.
    ajouter(i, {AElements.GetObject(i), AElements.Get(i), static_cast<int>(50 - (p + 1)),
                mtMediumPos, MasqueDePlage(n.size(), p, joints.size())});
    trouves[static_cast<size_t>(i)] = 1;
  }
  if (AResultats.Count() < AMaxResults && ADepth != sdExactContains && ADepth != sdCustom &&
      !mots.isEmpty()) {
    std::vector<uint8_t> marques;
    for (int i = 0; i < nombre; ++i) {
      if (trouves[static_cast<size_t>(i)]) continue;
      const QString &n = ANormalises[static_cast<size_t>(i)];
      int score = 0;
      if (!EvaluerMots(n, mots, ADepth, marques, score) || score == 0) continue;
      TypeListe<int32_t> masque;
      std::vector<int32_t> valeurs(marques.begin(), marques.end());
      if (!valeurs.empty()) masque.Append(valeurs.data(), static_cast<int32_t>(valeurs.size()));
      ajouter(i, {AElements.GetObject(i), AElements.Get(i), score, mtLow, std::move(masque)});
    }
  }
  AResultats.Sort();
}

std::vector<std::pair<int, int>> OccurrencesMots(const QString &ATexteNormalise,
                                                 const QStringList &AMots) {
  std::vector<std::pair<int, int>> plages;
  for (const QString &mot : AMots) {
    if (mot.isEmpty()) continue;
    for (qsizetype p = ATexteNormalise.indexOf(mot); p >= 0;
         p = ATexteNormalise.indexOf(mot, p + 1))
      plages.emplace_back(static_cast<int>(p), static_cast<int>(mot.size()));
  }
  return plages;
}

std::vector<std::pair<int, int>> PlagesMasque(const TypeListe<int32_t> &AMasque) {
  std::vector<std::pair<int, int>> plages;
  const int n = AMasque.Count();
  for (int i = 0; i < n;) {
    if (AMasque[i] != 1) {
      ++i;
      continue;
    }
    int fin = i;
    while (fin < n && AMasque[fin] == 1) ++fin;
    plages.emplace_back(i, fin - i);
    i = fin;
  }
  return plages;
}

std::vector<uint8_t> CaracteresSurlignes(const QString &ATexte,
                                         const std::vector<std::pair<int, int>> &APlages) {
  std::vector<uint8_t> surligne(static_cast<size_t>(ATexte.size()), 0);
  if (APlages.empty()) return surligne;
  // Casing and the removal of accents work within a grapheme cluster: the normalised text is
  // the clusters' normalised forms one after the other.
  QTextBoundaryFinder grappes(QTextBoundaryFinder::Grapheme, ATexte);
  qsizetype debut = 0, position = 0;
  for (qsizetype fin = grappes.toNextBoundary(); fin > 0 && debut < ATexte.size();
       fin = grappes.toNextBoundary()) {
    const qsizetype longueur = Normaliser(ATexte.mid(debut, fin - debut)).size();
    const bool dedans = std::any_of(APlages.begin(), APlages.end(), [&](const auto &p) {
      return p.second > 0 && p.first < position + longueur && position < p.first + p.second;
    });
    if (dedans)
      std::fill(surligne.begin() + debut, surligne.begin() + fin, static_cast<uint8_t>(1));
    position += longueur;
    debut = fin;
  }
  return surligne;
}
