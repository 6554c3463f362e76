#include "core/traduction/DictionnaireTraductions.h"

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

bool TChaineMultilingue::Referencer() {
  return !std::exchange(FDejaReferencee, true);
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
  LireChainesRessource();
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

void TDictionnaireTraductions::LireChainesRessource() {
  // The program's own declarations stand for the compiler's description of its resource
  // strings: each gives the key, the identifier and the French text.
  for (const TResourceString *rs : ToutesChainesRessource()) {
    const QString cle = QString::fromLatin1(rs->Name());
    TChaineMultilingue &entree = Entree(cle);
    if (!entree.Referencer())
      throw Exception(Format(DictionnaireTraductions_RS_CleEnDoublon_S, cle));
    FDictParIdRessource[rs->Id()] = &entree;
    // The program's text is kept as written: its blanks and line breaks are part of it (texts
    // built by concatenation rely on them).
    const QString texteCode = rs->TexteOriginal();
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
  }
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
  std::lock_guard lock(FSectionCritique);
  return FLangues;
}

TypeIdsLangues TDictionnaireTraductions::LanguesEvaluees() {
  std::lock_guard lock(FSectionCritique);
  if (FLangues.size() == 1) return FLangues;
  TypeIdsLangues r;
  for (int i : IndicesPreferes()) r.push_back(FLangues[static_cast<size_t>(i)]);
  if (r.empty()) r.push_back(IdLangueDeveloppement);
  return r;
}

QString TDictionnaireTraductions::TraductionParCle(const QString &ACle) {
  std::lock_guard lock(FSectionCritique);
  return Traduire(Entree(ACle));
}

QString TDictionnaireTraductions::TraductionParRessource(uint32_t AIdRessource) {
  std::lock_guard lock(FSectionCritique);
  const auto it = FDictParIdRessource.find(AIdRessource);
  return it == FDictParIdRessource.end() ? QString() : Traduire(*it->second);
}

void TDictionnaireTraductions::AppliquerPersonnalisation(
    const ComPtr<IPersonnalisationTraductions> &APersonnalisation, uint16_t AIdLangue) {
  std::lock_guard lock(FSectionCritique);
  if (!APersonnalisation) return;
  const int indice = IndiceLangue(AIdLangue);
  if (indice < 0) return;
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
  std::lock_guard lock(FSectionCritique);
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
