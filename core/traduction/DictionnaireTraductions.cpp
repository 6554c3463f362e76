#include "core/traduction/DictionnaireTraductions.h"

#include <algorithm>
#include <atomic>

#include "core/donnees/EntitesSgml.h"
#include "core/donnees/FragmentSgml.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "core/objets/Thread.h"
#include "core/texte/Chaine.h"
#include "core/texte/LigneDeCommande.h"
#include "core/texte/Traceur.h"
#include "core/traduction/ChangementDeLangue.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

RESOURCESTRING(DictionnaireTraductions_RS_InstallationIncorrecte,
               u"Installation incorrecte : impossible de charger le module de ressources.");
RESOURCESTRING(DictionnaireTraductions_RS_CleEnDoublon_S,
               u"La clé de traduction %s est en doublon.");
RESOURCESTRING(DictionnaireTraductions_RS_ChaineInconnue_SS,
               u"    Chaîne de ressource inconnue %0:s, valeur %1:s");
RESOURCESTRING(DictionnaireTraductions_RS_ValeurDifferenteDebut, u"    La chaîne de ressource ");
RESOURCESTRING(DictionnaireTraductions_RS_ValeurDifferenteFin,
               u" n'a pas la même valeur dans le code et dans la base de traductions");
RESOURCESTRING(DictionnaireTraductions_RS_ValeurCode, u"        Valeur dans le code : ");
RESOURCESTRING(DictionnaireTraductions_RS_ValeurBase, u"        Valeur dans la base : ");

namespace {

std::atomic<uint64_t> GNumeroDictionnaire{0};

// The preferred languages as indexes of one dictionary, kept per thread until the preferences
// change, so that a lookup allocates nothing but its result.
struct TCacheIndices {
  uint64_t Dictionnaire = 0;
  uint64_t Generation = 0;
  std::vector<int> Indices;
};
thread_local TCacheIndices TCache;

QString Guillemets(const QString &ATexte) {
  QString r = ATexte;
  r.replace(u'\'', QStringLiteral("''"));
  return u'\'' + r + u'\'';
}

// A name's character as the key's lower case makes it: names are Latin-1, and in Latin-1 lower
// case moves A-Z and the accented capitals (but the multiplication sign) by 32.
unsigned char MinusculeLatin1(unsigned char AC) {
  return (AC >= 'A' && AC <= 'Z') || (AC >= 0xC0 && AC <= 0xDE && AC != 0xD7) ? AC + 32 : AC;
}

bool MemeCleLatin1(const char *AA, const char *AB) {
  for (;; ++AA, ++AB) {
    if (MinusculeLatin1(static_cast<unsigned char>(*AA)) !=
        MinusculeLatin1(static_cast<unsigned char>(*AB)))
      return false;
    if (!*AA) return true;
  }
}

const TEntitesXml &EntitesXml() {
  static const TEntitesXml entites;
  return entites;
}

}  // namespace

// --- TChaineMultilingue ---

TChaineMultilingue::TChaineMultilingue(size_t ANombreLangues)
    : FTraductions(ANombreLangues),
      FDefinies(ANombreLangues, false),
      FTraductionsInit(ANombreLangues),
      FPersonnalisees(ANombreLangues, false) {}

bool TChaineMultilingue::GetTraductionDeLangue(size_t AIndice, QString &ATexte) const {
  if (AIndice >= FDefinies.size() || !FDefinies[AIndice]) return false;
  ATexte = FTraductions[AIndice];
  return true;
}

void TChaineMultilingue::SetTraductionDeLangue(size_t AIndice, const QString &ATexte) {
  FTraductions.at(AIndice) = ATexte;
  FDefinies.at(AIndice) = true;
}

QString TChaineMultilingue::GetTraduction(const std::vector<int> &AIndicesPreferes,
                                          size_t AIndiceParDefaut, bool AAjouterPrefixe) const {
  const QString *texte = nullptr;
  for (int i : AIndicesPreferes)
    if (FDefinies[static_cast<size_t>(i)]) {
      texte = &FTraductions[static_cast<size_t>(i)];
      break;
    }
  if (!texte && FDefinies[AIndiceParDefaut]) texte = &FTraductions[AIndiceParDefaut];
  if (AAjouterPrefixe) return texte ? FPrefixe + *texte : FPrefixe;
  return texte ? *texte : QString();
}

void TChaineMultilingue::PersonnaliserTraductions(IPersonnalisationTraductions *APersonnalisation,
                                                  size_t AIndiceLangue, uint16_t AIdLangue) {
  if (AIndiceLangue >= FDefinies.size() || !FDefinies[AIndiceLangue]) return;
  // Always from the text as read, so that personalising twice never stacks.
  if (!FPersonnalisees[AIndiceLangue]) {
    FTraductionsInit[AIndiceLangue] = FTraductions[AIndiceLangue];
    FPersonnalisees[AIndiceLangue] = true;
  } else {
    FTraductions[AIndiceLangue] = FTraductionsInit[AIndiceLangue];
  }
  APersonnalisation->Personnaliser(FTraductions[AIndiceLangue], AIdLangue);
}

// --- TDictionnaireTraductions ---

TDictionnaireTraductions::TDictionnaireTraductions(const TypeHandleModule &AModule,
                                                   std::unique_ptr<TCustomTraceur> ATraceur)
    : FTraceur(std::move(ATraceur)), FNumero(GNumeroDictionnaire.fetch_add(1) + 1) {
  // The raw command line: every argument, as one text.
  QStringList arguments;
  for (int i = 0; i <= TLigneDeCommande::ParamCount(); ++i)
    arguments << TLigneDeCommande::ParamStr(i);
  FAjouterPrefixe = arguments.join(u' ').contains(QStringLiteral("-NumerosClesTraduction"));

  if (!AModule) throw Exception(LoadResString(DictionnaireTraductions_RS_InstallationIncorrecte));

  FLangues = AModule->Langues();
  const size_t nombreChaines = FLangues.size();
  if (IndiceLangue(IdLangueDeveloppement) < 0) {
    FLangues.push_back(IdLangueDeveloppement);
    FLangueDevAjoutee = true;
  }
  FIndiceLangueParDefaut = static_cast<size_t>(IndiceLangue(IdLangueDeveloppement));

  for (size_t i = 0; i < nombreChaines; ++i) {
    QByteArray octets;
    AModule->ChercherChaines(FLangues[i], octets);
    LireChaines(i, octets);
  }
  const QList<const TResourceString *> chaines = ToutesChainesRessource();
  VerifierClesProgramme(chaines);
  FNombreChainesProgramme = static_cast<size_t>(chaines.size());
  // The program's strings join the dictionary one by one as they are first asked for: a start
  // loads a few dozen of its thousand texts. A tracer wants the reading's reports on every one of
  // them, so with one they are all read now.
  if (FTraceur) LireChainesRessource();
}

TDictionnaireTraductions::~TDictionnaireTraductions() = default;

int TDictionnaireTraductions::IndiceLangue(uint16_t AIdLangue) const {
  for (size_t i = 0; i < FLangues.size(); ++i)
    if (FLangues[i] == AIdLangue) return static_cast<int>(i);
  return -1;
}

TChaineMultilingue &TDictionnaireTraductions::Entree(const QString &ACle) {
  std::unique_ptr<TChaineMultilingue> &entree = FDictParCle[AnsiLowerCase(ACle)];
  if (!entree) entree = std::make_unique<TChaineMultilingue>(FLangues.size());
  return *entree;
}

void TDictionnaireTraductions::LireChaines(size_t AIndiceLangue, const QByteArray &AOctets) {
  static const QString Numero = QStringLiteral("numero=\"");
  static const QString Cle = QStringLiteral("cle=\"");
  static const QString Fin = QStringLiteral("</chaine>");
  const QString texte = QString::fromUtf8(AOctets);
  qsizetype position = 0;
  while (position < texte.size()) {
    const qsizetype debutCle = texte.indexOf(Cle, position);
    if (debutCle < 0) break;
    // The number belongs to this entry only when it comes before its key: a number found further
    // on is the next entry's. Searched before the key only, so a text without numbers is not
    // scanned to its end once per entry.
    QString prefixe;
    const qsizetype debutNumero = QStringView(texte).left(debutCle).indexOf(Numero, position);
    if (debutNumero >= 0) {
      const qsizetype d = debutNumero + Numero.size();
      const qsizetype f = texte.indexOf(u'"', d);
      if (f >= 0 && f < debutCle) prefixe = texte.mid(d, f - d) + u' ';
    }
    const qsizetype d = debutCle + Cle.size();
    const qsizetype finCle = texte.indexOf(u'"', d);
    // An entry cut short (no closing quotation mark, no end tag) ends the text: what came before
    // it stays read.
    if (finCle < 0) break;
    const QString cle = DecoderEntitesSgml(texte.mid(d, finCle - d), EntitesXml(), false);
    QString valeur;
    if (finCle + 1 < texte.size() && texte[finCle + 1] == u'/') {
      position = finCle + 2;
    } else {
      const qsizetype debutValeur = finCle + 2;
      const qsizetype finValeur = texte.indexOf(Fin, debutValeur);
      if (finValeur < 0) break;
      valeur = Trim(
          DecoderEntitesSgml(NormaliserFinsDeLigne(texte.mid(debutValeur, finValeur - debutValeur)),
                             EntitesXml(), false));
      position = finValeur + Fin.size();
    }
    TChaineMultilingue &entree = Entree(cle);
    QString ancien;
    if (FTraceur && entree.GetTraductionDeLangue(AIndiceLangue, ancien))
      FTraceur->TracerChaine(Format(DictionnaireTraductions_RS_CleEnDoublon_S, cle));
    if (!cle.contains(QStringLiteral("_RS_SP_"))) entree.SetPrefixe(prefixe);
    entree.SetTraductionDeLangue(AIndiceLangue, valeur);
  }
}

void TDictionnaireTraductions::VerifierClesProgramme(
    const QList<const TResourceString *> &AChaines) {
  // Two names that differ only in case would share one key. Found without building the keys:
  // names hashed folded as the key folds them, then only names of equal hash compared.
  std::vector<std::pair<uint64_t, qsizetype>> empreintes;
  empreintes.reserve(static_cast<size_t>(AChaines.size()));
  for (qsizetype i = 0; i < AChaines.size(); ++i) {
    uint64_t h = 14695981039346656037u;
    for (const char *c = AChaines[i]->Name(); *c; ++c) {
      h ^= MinusculeLatin1(static_cast<unsigned char>(*c));
      h *= 1099511628211u;
    }
    empreintes.emplace_back(h, i);
  }
  std::sort(empreintes.begin(), empreintes.end());
  // As a reading in the table's order would: the first name whose key an earlier one took.
  qsizetype doublon = -1;
  for (size_t debut = 0, fin = 0; debut < empreintes.size(); debut = fin) {
    fin = debut + 1;
    while (fin < empreintes.size() && empreintes[fin].first == empreintes[debut].first) ++fin;
    for (size_t j = debut + 1; j < fin; ++j)
      for (size_t i = debut; i < j; ++i)
        if (MemeCleLatin1(AChaines[empreintes[i].second]->Name(),
                          AChaines[empreintes[j].second]->Name()) &&
            (doublon < 0 || empreintes[j].second < doublon))
          doublon = empreintes[j].second;
  }
  if (doublon >= 0)
    throw Exception(Format(DictionnaireTraductions_RS_CleEnDoublon_S,
                           QString::fromLatin1(AChaines[doublon]->Name())));
}

TChaineMultilingue &TDictionnaireTraductions::EntreeProgramme(const TResourceString &ARessource) {
  const QString cle = QString::fromLatin1(ARessource.Name());
  TChaineMultilingue &entree = Entree(cle);
  FDictParIdRessource[ARessource.Id()] = &entree;
  // The program's text is kept as written: its blanks and line breaks are part of it (texts
  // built by concatenation rely on them).
  const QString texteCode = ARessource.TexteOriginal();
  QString texteBase;
  if (!entree.GetTraductionDeLangue(FIndiceLangueParDefaut, texteBase)) {
    entree.SetTraductionDeLangue(FIndiceLangueParDefaut, texteCode);
    if (FTraceur && !FLangueDevAjoutee)
      FTraceur->TracerChaine(
          Format(DictionnaireTraductions_RS_ChaineInconnue_SS, cle, Guillemets(texteCode)));
  } else if (FTraceur && Trim(texteCode) != texteBase) {
    FTraceur->TracerChaine(LoadResString(DictionnaireTraductions_RS_ValeurDifferenteDebut) + cle +
                           LoadResString(DictionnaireTraductions_RS_ValeurDifferenteFin));
    FTraceur->TracerChaine(LoadResString(DictionnaireTraductions_RS_ValeurCode) +
                           Guillemets(texteCode));
    FTraceur->TracerChaine(LoadResString(DictionnaireTraductions_RS_ValeurBase) +
                           Guillemets(texteBase));
  }
  return entree;
}

void TDictionnaireTraductions::LireChainesRessource() {
  if (FChainesProgrammeLues) return;
  FChainesProgrammeLues = true;
  // The program's own declarations stand for the compiler's description of its resource
  // strings: each gives the key, the identifier and the French text. One already read keeps its
  // entry as it stands (read again, it would be the same). With a tracer they are all read by the
  // constructor, so that each is reported once.
  for (const TResourceString *rs : ToutesChainesRessource())
    if (!FDictParIdRessource.contains(rs->Id())) EntreeProgramme(*rs);
}

const std::vector<int> &TDictionnaireTraductions::IndicesPreferes() {
  const uint64_t generation = GenerationLanguesPreferees();
  if (TCache.Dictionnaire != FNumero || TCache.Generation != generation) {
    TCache.Indices.clear();
    for (uint16_t langue : LanguesPrefereesThread()) {
      const int i = IndiceLangue(langue);
      if (i >= 0 &&
          std::find(TCache.Indices.begin(), TCache.Indices.end(), i) == TCache.Indices.end())
        TCache.Indices.push_back(i);
    }
    TCache.Dictionnaire = FNumero;
    TCache.Generation = generation;
  }
  return TCache.Indices;
}

QString TDictionnaireTraductions::Traduire(const TChaineMultilingue &AEntree) {
  if (FLangues.size() == 1) {
    QString texte;
    AEntree.GetTraductionDeLangue(0, texte);
    return texte;
  }
  return AEntree.GetTraduction(IndicesPreferes(), FIndiceLangueParDefaut, FAjouterPrefixe);
}

TypeIdsLangues TDictionnaireTraductions::GetLangues() {
  TVerrouRecursif lock(FSectionCritique);
  return FLangues;
}

TypeIdsLangues TDictionnaireTraductions::LanguesEvaluees() {
  TVerrouRecursif lock(FSectionCritique);
  if (FLangues.size() == 1) return FLangues;
  TypeIdsLangues r;
  for (int i : IndicesPreferes()) r.push_back(FLangues[static_cast<size_t>(i)]);
  if (r.empty()) r.push_back(IdLangueDeveloppement);
  return r;
}

QString TDictionnaireTraductions::TraductionParCle(const QString &ACle) {
  TVerrouRecursif lock(FSectionCritique);
  // A key may name a program string in any case: all of them are read before the key is known.
  LireChainesRessource();
  return Traduire(Entree(ACle));
}

QString TDictionnaireTraductions::TraductionParRessource(uint32_t AIdRessource) {
  TVerrouRecursif lock(FSectionCritique);
  const auto it = FDictParIdRessource.find(AIdRessource);
  if (it != FDictParIdRessource.end()) return Traduire(*it->second);
  if (FChainesProgrammeLues) return QString();
  const TResourceString *rs = ChercherChaineRessource(AIdRessource);
  return rs ? Traduire(EntreeProgramme(*rs)) : QString();
}

void TDictionnaireTraductions::AppliquerPersonnalisation(
    const ComPtr<IPersonnalisationTraductions> &APersonnalisation, uint16_t AIdLangue) {
  TVerrouRecursif lock(FSectionCritique);
  if (!APersonnalisation) return;
  const int indice = IndiceLangue(AIdLangue);
  if (indice < 0) return;
  // Every text is personalised, the program's strings not yet asked for included.
  LireChainesRessource();
  // Over a list of the entries: a personalisation that looks up an unknown key adds an entry, and
  // the index may rehash under a loop that walks it.
  std::vector<TChaineMultilingue *> entrees;
  entrees.reserve(FDictParCle.size());
  for (auto &[cle, entree] : FDictParCle) entrees.push_back(entree.get());
  for (TChaineMultilingue *entree : entrees)
    entree->PersonnaliserTraductions(APersonnalisation.get(), static_cast<size_t>(indice),
                                     AIdLangue);
  const int indiceNeutre = IndiceLangue(LangueNeutre(AIdLangue));
  if (indiceNeutre >= 0 && indiceNeutre != indice)
    for (TChaineMultilingue *entree : entrees)
      entree->PersonnaliserTraductions(APersonnalisation.get(), static_cast<size_t>(indiceNeutre),
                                       AIdLangue);
}

bool TDictionnaireTraductions::EstCharge() {
  TVerrouRecursif lock(FSectionCritique);
  // Before the program's strings are all read, both indexes will hold one once they are.
  if (!FChainesProgrammeLues) return FNombreChainesProgramme > 0;
  return !FDictParCle.empty() && !FDictParIdRessource.empty();
}

// --- TSingletonDictionnaireTraductions ---

namespace {
// Written by the main thread only; other threads read the dictionary pointer alone.
std::atomic<IDictionnaireTraductions *> GDictionnaire{nullptr};
bool GCreationTentee = false;
bool GCreationEnCours = false;
}  // namespace

IDictionnaireTraductions *TSingletonDictionnaireTraductions::DictionnaireSansReference() {
  if (IDictionnaireTraductions *d = GDictionnaire.load(std::memory_order_acquire)) return d;
  if (GetCurrentThreadId() != MainThreadID() || GCreationEnCours || GCreationTentee) return nullptr;
  GCreationTentee = true;
  GCreationEnCours = true;
  try {
    EvaluerRestrictionsApiWindows();
    ComPtr<IDictionnaireTraductions> d =
        CreerInterface<IDictionnaireTraductions, TDictionnaireTraductions>(
            InstanceRessourcesProgramme());
    GDictionnaire.store(d.Detach(), std::memory_order_release);
    EnregistrerFinalisation<TSingletonDictionnaireTraductions>(cfFinalisationTardive);
  } catch (...) {
    // Without a dictionary the resource strings keep their built-in text for the whole run; the
    // start check of a windowed application reports the installation fault.
  }
  GCreationEnCours = false;
  return GDictionnaire.load(std::memory_order_acquire);
}

ComPtr<IDictionnaireTraductions> TSingletonDictionnaireTraductions::GetDictionnaire() {
  return ComPtr<IDictionnaireTraductions>(DictionnaireSansReference());
}

void TSingletonDictionnaireTraductions::Finaliser() {
  if (IDictionnaireTraductions *d = GDictionnaire.exchange(nullptr)) d->_Release();
  LibererChangementDeLangue();
}

void ControlerInstallationTraductions(bool AApplicationFenetree) {
  if (!AApplicationFenetree) return;
  const ComPtr<IDictionnaireTraductions> d = TSingletonDictionnaireTraductions::GetDictionnaire();
  if (!d || !d->EstCharge())
    throw Exception(LoadResString(DictionnaireTraductions_RS_InstallationIncorrecte));
}
