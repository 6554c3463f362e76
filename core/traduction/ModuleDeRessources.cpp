/*
 * Parses translation files into read-only counted modules and keeps the attached one as the
 * process's resource instance. ChargerModuleLangues reads a file through Analyser and returns a
 * handle, which AttacherInstanceRessources stores behind a mutex. Lookups return a copy of that
 * handle, so a replaced module lives on for whoever still holds it. The first request for the
 * program's instance starts the load, and later ones answer from the stored state.
 */
#include "core/traduction/ModuleDeRessources.h"

#include <QFile>
#include <QFileInfo>

#include "core/texte/Traceur.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"

RESOURCESTRING(ModuleDeRessources_RS_LectureVersionImpossible_SSD,
               u"Impossible de lire les informations de version du fichier %s\r\n%s (%d)");
RESOURCESTRING(ModuleDeRessources_RS_Chargement, u"Chargement de ");

namespace {

constexpr uint32_t ERREUR_PAS_UN_MODULE = 193;  // ERROR_BAD_EXE_FORMAT
constexpr uint32_t ERREUR_SANS_VERSION = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND
const QByteArray Signature = QByteArrayLiteral("VELMO-MODULE-LANGUES");
const QByteArray DebutSection = QByteArrayLiteral("[CHAINES ");

// Strips line ends only, so an indented section line is not recognised as a section.
QByteArray SansFinDeLigne(QByteArray ligne) {
  while (!ligne.isEmpty() && (ligne.back() == '\r' || ligne.back() == ' ' || ligne.back() == '\t'))
    ligne.chop(1);
  return ligne;
}

// "[CHAINES <id>]" alone on its line starts the text of that language.
bool EstDebutSection(const QByteArray &ligne, uint16_t &langue) {
  const QByteArray l = SansFinDeLigne(ligne);
  if (!l.startsWith(DebutSection) || !l.endsWith(']')) return false;
  bool ok = false;
  // "[CHAINES 1036]" has 14 characters; less the 9 of the prefix and the bracket, 4 remain:
  // "1036".
  const uint v = l.mid(DebutSection.size(), l.size() - DebutSection.size() - 1).toUInt(&ok, 10);
  // A number that is 0, too large or malformed makes the line ordinary text instead of an error.
  if (!ok || v == 0 || v > 0xFFFF) return false;
  langue = static_cast<uint16_t>(v);
  return true;
}

struct TModulesProcessus {
  TMutex Verrou;
  // Kept apart from the handle because null is a valid outcome: a failed load counts as resolved
  // and is not tried again by InstanceRessourcesProgramme.
  bool Resolue VELMO_GUARDED_BY(Verrou) = false;
  TypeHandleModule InstanceRessources VELMO_GUARDED_BY(Verrou);
};

TModulesProcessus &Modules() {
  static TModulesProcessus m;
  return m;
}

TMutex GVerrouMiseAJour;
TypeMiseAJourModuleDeRessources GMiseAJour VELMO_GUARDED_BY(GVerrouMiseAJour);

}  // namespace

std::vector<uint16_t> TModuleLangues::Langues() const {
  std::vector<uint16_t> r;
  for (const auto &[langue, texte] : Chaines) r.push_back(langue);
  return r;
}

bool TModuleLangues::ChercherChaines(uint16_t AIdLangue, QByteArray &AChaines) const {
  for (const auto &[langue, texte] : Chaines)
    if (langue == AIdLangue) {
      AChaines = texte;
      return true;
    }
  return false;
}

bool TModuleLangues::Analyser(const QByteArray &AOctets, TModuleLangues &AModule,
                              uint32_t &AErreur) {
  QByteArray octets = AOctets;
  if (octets.startsWith("\xEF\xBB\xBF")) octets.remove(0, 3);
  qsizetype debut = 0;
  auto ligneSuivante = [&](QByteArray &ligne) {
    if (debut >= octets.size()) return false;
    qsizetype fin = octets.indexOf('\n', debut);
    if (fin < 0) fin = octets.size();
    ligne = octets.mid(debut, fin - debut);
    // Steps over the line feed. Without a final one, debut ends past the size and the next call
    // stops; with one, no extra empty line is produced.
    debut = fin + 1;
    return true;
  };
  QByteArray ligne;
  if (!ligneSuivante(ligne) || SansFinDeLigne(ligne) != Signature) {
    AErreur = ERREUR_PAS_UN_MODULE;
    return false;
  }
  AModule.Version = TypeVersion();
  AModule.Chaines.clear();
  bool avecVersion = false;
  // The header runs up to the first language; after it, every line belongs to the text of the
  // last language started (a language written twice continues its text).
  std::pair<uint16_t, QByteArray> *courante = nullptr;
  while (ligneSuivante(ligne)) {
    uint16_t langue = 0;
    if (EstDebutSection(ligne, langue)) {
      courante = nullptr;
      for (auto &c : AModule.Chaines)
        if (c.first == langue) courante = &c;
      if (!courante) {
        // Growing the vector may move its items, so courante is taken again just after.
        AModule.Chaines.emplace_back(langue, QByteArray());
        courante = &AModule.Chaines.back();
      }
      continue;
    }
    if (courante) {
      // The raw line is kept, trailing blanks and carriage return included, and gets a line feed
      // even when the file's last line had none.
      courante->second += ligne;
      courante->second += '\n';
      continue;
    }
    const QByteArray l = SansFinDeLigne(ligne).trimmed();
    // Other header lines are ignored. The last readable version wins, and "Version=" inside a
    // language's text does not count.
    if (l.startsWith("Version=")) {
      TypeVersion v;
      if (TypeVersion::TryDepuisChaine(QString::fromUtf8(l.mid(8).trimmed()), v) &&
          !v.Numeros.empty()) {
        AModule.Version = v;
        avecVersion = true;
      }
    }
  }
  // AModule is already filled when this fails, so the caller must not use it after a false result.
  if (!avecVersion) {
    AErreur = ERREUR_SANS_VERSION;
    return false;
  }
  AErreur = 0;
  return true;
}

TypeHandleModule ChargerModuleLangues(const QString &ANomFichier) {
  QFile f(ANomFichier);
  if (!f.open(QIODevice::ReadOnly)) {
    // A file that exists but does not open is reported as access denied.
    SetLastError(QFileInfo::exists(ANomFichier) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto module = std::make_shared<TModuleLangues>();
  module->NomFichier = ANomFichier;
  uint32_t erreur = 0;
  if (!TModuleLangues::Analyser(f.readAll(), *module, erreur)) {
    SetLastError(erreur);
    return nullptr;
  }
  return module;
}

TypeVersion VersionModuleLangues(const QString &ANomFichier) {
  QFile f(ANomFichier);
  uint32_t erreur = 0;
  TModuleLangues module;
  if (!f.open(QIODevice::ReadOnly))
    erreur = QFileInfo::exists(ANomFichier) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  else if (TModuleLangues::Analyser(f.readAll(), module, erreur))
    return module.Version;
  throw Exception(Format(ModuleDeRessources_RS_LectureVersionImpossible_SSD, ANomFichier,
                         SysErrorMessage(erreur), static_cast<int>(erreur)));
}

QString NomFichierProgramme() {
  static const QString nom = CheminModule();
  return nom;
}

TypeHandleModule InstanceRessourcesProgramme() {
  TModulesProcessus &m = Modules();
  {
    TVerrou lock(m.Verrou);
    if (m.Resolue) return m.InstanceRessources;
    // Set before loading, so a request arriving during the load gets the current instance, perhaps
    // null, instead of starting a second load.
    m.Resolue = true;
  }
  // Outside the lock: loading the module attaches it, which takes the lock again.
  const TypeHandleModule instance = LoadResourceModuleModifiee(NomFichierProgramme());
  TVerrou lock(m.Verrou);
  // A null result leaves in place whatever was attached during the load.
  if (instance) m.InstanceRessources = instance;
  return m.InstanceRessources;
}

void AttacherInstanceRessources(const TypeHandleModule &AModule) {
  TModulesProcessus &m = Modules();
  // Declared before the lock so that it is destroyed after it: if this was the last handle, the
  // old module is freed with the mutex released.
  TypeHandleModule ancien;
  TVerrou lock(m.Verrou);
  ancien = std::exchange(m.InstanceRessources, AModule);
  // An explicit attachment, even of null, also prevents the later automatic load.
  m.Resolue = true;
}

// Does not start a load, unlike InstanceRessourcesProgramme: null until a module has been
// attached.
TypeHandleModule InstanceRessourcesDuModule(const QString &ANomModule) {
  if (ANomModule != NomFichierProgramme()) return nullptr;
  TModulesProcessus &m = Modules();
  TVerrou lock(m.Verrou);
  return m.InstanceRessources;
}

TModuleDeRessources::TModuleDeRessources(const QString &ANomFichier, TCustomTraceur *ATraceur)
    : FNomFichier(ANomFichier), FTraceur(ATraceur) {}

TModuleDeRessources::~TModuleDeRessources() = default;

TypeHandleModule TModuleDeRessources::Handle(bool AAppelantProprietaire) {
  // A failed load leaves the field null, so the next call tries the file again.
  if (!FDernierHandle) FDernierHandle = ChargerModuleLangues(FNomFichier);
  if (AAppelantProprietaire) return std::exchange(FDernierHandle, nullptr);
  return FDernierHandle;
}

void TModuleDeRessources::AttacherATousLesModules() {
  if (FTraceur)
    FTraceur->TracerChaine(LoadResString(ModuleDeRessources_RS_Chargement) + FNomFichier);
  // If the load fails, null is attached and the previous module is detached.
  AttacherInstanceRessources(Handle(true));
}

bool TModuleDeRessources::MettreAJour(const QString &AAdresseBase) {
  TypeMiseAJourModuleDeRessources miseAJour;
  {
    TVerrou lock(GVerrouMiseAJour);
    // Copied under the lock and called outside it, so a long transfer does not block
    // SetMiseAJourModuleDeRessources.
    miseAJour = GMiseAJour;
  }
  return miseAJour ? miseAJour(FNomFichier, AAdresseBase, FTraceur) : false;
}

void SetMiseAJourModuleDeRessources(TypeMiseAJourModuleDeRessources AMiseAJour) {
  TVerrou lock(GVerrouMiseAJour);
  GMiseAJour = std::move(AMiseAJour);
}
