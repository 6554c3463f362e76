/*
 * Chooses the interface language and attaches the matching resource module. The constructor reads
 * the ".lng" file, settles the module file and the start-up language, and prepares the language
 * definitions without their names. ChargerModuleDeRessources then updates the module if a path is
 * set, checks its version, loads it and attaches it. The free functions share one lazily created
 * object behind a lock, while the registry functions keep the chosen language between runs.
 */
#include "core/traduction/ChangementDeLangue.h"

#include <memory>
#include <mutex>

#include <QFileInfo>

#include "core/donnees/Version.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "core/texte/Chaine.h"
#include "core/texte/LigneDeCommande.h"
#include "core/texte/QvPath.h"
#include "core/texte/Traceur.h"
#include "core/traduction/FichierIni.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(ChangementDeLangue_RS_ModuleIntrouvable, u"Module de ressource introuvable");
RESOURCESTRING(ChangementDeLangue_RS_MauvaiseVersion_SS,
               u"La dll de ressources n'est pas dans la bonne version (%s au lieu de %s).");
RESOURCESTRING(ChangementDeLangue_RS_IdentifiantLangueInvalide_S,
               u"'%s' n'est pas un identifiant de langue correct");

namespace {

const QString CleLocales = QStringLiteral("\\Software\\Velmo\\Locales");

// A decimal language identifier; false for anything else (0 and values above 16 bits included).
bool LireIdLangue(const QString &ATexte, uint16_t &ALangue) {
  bool ok = false;
  // Surrounding blanks are accepted. ALangue is written only on success, so a caller keeps its
  // earlier value after a refusal.
  const uint v = ATexte.trimmed().toUInt(&ok, 10);
  if (!ok || v == 0 || v > 0xFFFF) return false;
  ALangue = static_cast<uint16_t>(v);
  return true;
}

QString NomFichierLng(const QString &ANomProgramme) {
  QString nom = QFileInfo(ANomProgramme).fileName();
  const qsizetype point = nom.lastIndexOf(u'.');
  // Only the last extension goes: "a.b.exe" gives "a.b.lng". A name whose only dot comes first
  // keeps it, so ".app" gives ".app.lng".
  if (point > 0) nom.truncate(point);
  return nom + QStringLiteral(".lng");
}

struct TChangementGlobal {
  TMutexRecursif Verrou;
  std::unique_ptr<TChangementDeLangue> Objet VELMO_GUARDED_BY(Verrou);
};

TChangementGlobal &Global() {
  static TChangementGlobal g;
  return g;
}

TChangementDeLangue &ObjetGlobal(TChangementGlobal &g) VELMO_REQUIRES(g.Verrou) {
  // If the constructor raises, Objet stays empty and the next call tries again.
  if (!g.Objet) g.Objet = std::make_unique<TChangementDeLangue>();
  return *g.Objet;
}

}  // namespace

namespace {

// The definitions without their descriptions: naming a language reads the system's locale data,
// which nothing needs until the languages are offered.
TypeDefinitionsLangues LireDefinitionsLangues(const QString &ALangues, uint16_t ALangueDemarrage) {
  TypeDefinitionsLangues r;
  if (ALangues.isEmpty()) return r;
  for (const QString &element : ChaineEnTableauChaines(ALangues + u',', u',', u'\\')) {
    // Empty elements are skipped, so the comma added above or a doubled one yields no entry; any
    // other unreadable element raises.
    if (element.trimmed().isEmpty()) continue;
    TypeDefinitionLangue d;
    if (!LireIdLangue(element, d.IdLangue))
      throw EConvertError(Format(ChangementDeLangue_RS_IdentifiantLangueInvalide_S, element));
    d.IdLangueNeutre = LangueNeutre(d.IdLangue);
    // No entry is active when the start-up language is not in the list.
    d.Actif = d.IdLangue == ALangueDemarrage;
    r.push_back(d);
  }
  for (TypeDefinitionLangue &d : r) {
    // The count includes the entry itself, so 1 means it is alone. If 1036 and 2060 share a
    // neutral language and 1033 has another, the counts are 2, 2 and 1. It needs the complete
    // list, hence the second pass.
    int memeNeutre = 0;
    for (const TypeDefinitionLangue &autre : r)
      if (autre.IdLangueNeutre == d.IdLangueNeutre) ++memeNeutre;
    d.SeuleLangueDeCetteLangueNeutre = memeNeutre == 1;
  }
  return r;
}

void NommerLangues(TypeDefinitionsLangues &ADefinitions) {
  // The region is added only where the language name alone would not tell two entries apart.
  for (TypeDefinitionLangue &d : ADefinitions)
    d.Description = d.SeuleLangueDeCetteLangueNeutre ? NomNatifLangue(d.IdLangue)
                                                     : NomNatifLangueEtRegion(d.IdLangue);
}

}  // namespace

TypeDefinitionsLangues DefinirLangues(const QString &ALangues, uint16_t ALangueDemarrage) {
  TypeDefinitionsLangues r = LireDefinitionsLangues(ALangues, ALangueDemarrage);
  NommerLangues(r);
  return r;
}

TChangementDeLangue::TChangementDeLangue(const QString &ANomProgramme)
    : FNomProgramme(ANomProgramme.isEmpty() ? NomFichierProgramme() : ANomProgramme) {
  EvaluerRestrictionsApiWindows();
  TypeNomEtPlateformeDossierBin dossierBin;
  // A named program gets its own folder computed, without touching the shared one. For
  // "/opt/app/bin/Release/win32/Prog.exe" the folder is "/opt/app/bin/" and the file read is
  // "/opt/app/bin/Prog.lng".
  if (ANomProgramme.isEmpty())
    dossierBin = TPath::NomEtPlateformeDossierBin(true);
  else
    dossierBin.InitDepuisDossier(QFileInfo(FNomProgramme).absolutePath());
  const QString dossier = dossierBin.Nom;
  const TFichierIni ini(dossier + NomFichierLng(FNomProgramme));

  QString valeur;
  // Only the exact value "faux" turns updating off. The update path then stays empty, and the
  // version check in ChargerModuleDeRessources is skipped as well.
  FSansMiseAJourDll =
      TLigneDeCommande::ValeurParam(QStringLiteral("MettreAJourDll"), valeur) && valeur == u"faux";
  if (!FSansMiseAJourDll)
    FCheminMiseAJour =
        ini.ReadString(QStringLiteral("Configuration"), QStringLiteral("CheminMiseAJour"));

  QString langues, langueParDefaut;
  bool trouve = false;
  for (const QString &section : ini.Sections()) {
    if (!section.startsWith(QStringLiteral("Module_"))) continue;
    const QString nomFichier = ini.ReadString(section, QStringLiteral("Fichier"));
    if (nomFichier.isEmpty()) continue;
    const QString fichier = TPath::Make(dossier, nomFichier);
    // With an update path the file may still be missing, so the first section naming a file is
    // taken; otherwise the first one whose file exists.
    if (!FCheminMiseAJour.isEmpty() || QFileInfo(fichier).isFile()) {
      FNomFichierDll = fichier;
      langues = ini.ReadString(section, QStringLiteral("Langues"));
      langueParDefaut = ini.ReadString(section, QStringLiteral("LangueParDefaut"));
      trouve = true;
      break;
    }
  }
  if (!trouve) throw Exception(LoadResString(ChangementDeLangue_RS_ModuleIntrouvable));

  // A value that is not a language identifier is ignored, so a mistyped switch or registry value
  // falls back on the next source instead of leaving the program without its module.
  uint16_t langue = 0;
  // The sources are tried in order and the first valid one ends the chain. Each reader leaves
  // langue alone on failure, so it is still 0 if the default fails too.
  if (!(TLigneDeCommande::ValeurParam(QStringLiteral("Locale"), valeur) &&
        LireIdLangue(valeur, langue)) &&
      !LireLangueDuRegistre(false, FNomProgramme, langue) &&
      !LireLangueDuRegistre(true, FNomProgramme, langue))
    LireIdLangue(langueParDefaut, langue);
  FLangueDemarrage = langue;
  if (FLangueDemarrage != 0) DefinirLanguesPreferees({FLangueDemarrage});

  // An invalid identifier in "Langues" raises here, so the object is not created.
  FDefinitionsLangues = LireDefinitionsLangues(langues, FLangueDemarrage);
}

const TypeDefinitionsLangues &TChangementDeLangue::DefinitionsLangues() const {
  // Named at the first question: the start-up only needs the module and its language.
  std::call_once(FNommees, [this] { NommerLangues(FDefinitionsLangues); });
  return FDefinitionsLangues;
}

bool TChangementDeLangue::ChargerModuleDeRessources(TCustomTraceur *ATraceur) {
  TModuleDeRessources module(FNomFichierDll, ATraceur);
  if (!FCheminMiseAJour.isEmpty()) {
    try {
      module.MettreAJour(FCheminMiseAJour);
    } catch (...) {
      // A failed update leaves the file in place; the version check below decides.
    }
  }
  const TypeVersion version = VersionModuleLangues(FNomFichierDll);
  if (!FSansMiseAJourDll && version != TypeVersion{1, 0, 0, 0} && FCheminMiseAJour.isEmpty()) {
    const TypeVersion programme = VersionProgramme();
    if (version != programme) {
      if (ATraceur)
        ATraceur->TracerChaine(Format(ChangementDeLangue_RS_MauvaiseVersion_SS, version.EnChaine(),
                                      programme.EnChaine()));
      return false;
    }
  }
  // A module that cannot be loaded gives false and nothing is attached.
  const bool charge = module.Handle(false) != nullptr;
  if (charge) module.AttacherATousLesModules();
  return charge;
}

bool ChargerModuleDeRessourcesGlobal(TCustomTraceur *ATraceur) {
  TChangementGlobal &g = Global();
  TVerrouRecursif lock(g.Verrou);
  return ObjetGlobal(g).ChargerModuleDeRessources(ATraceur);
}

TypeDefinitionsLangues DefinitionsLangues() {
  TChangementGlobal &g = Global();
  TVerrouRecursif lock(g.Verrou);
  // The result is copied while the lock is held, so the caller's list survives
  // LibererChangementDeLangue.
  return ObjetGlobal(g).DefinitionsLangues();
}

void LibererChangementDeLangue() {
  TChangementGlobal &g = Global();
  // Declared before the lock so that it is destroyed after it: the object is freed with the lock
  // already released. A later call to the global functions creates a new one.
  std::unique_ptr<TChangementDeLangue> objet;
  TVerrouRecursif lock(g.Verrou);
  objet = std::move(g.Objet);
}

void EcrireLangueDansRegistre(bool AMachine, const QString &ANom, uint16_t ALangue) {
  // The machine key is opened in the 64-bit view, as in LireLangueDuRegistre; both must use the
  // same view or a 32-bit process would not find what was written.
  TRegistry registre(AMachine ? (KEY_WRITE | KEY_WOW64_64KEY) : KEY_WRITE);
  registre.SetRootKey(AMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  if (!registre.OpenKey(CleLocales, true))
    throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, registre.GetLastError(),
                                    QStringLiteral("RegCreateKeyEx"));
  // A stored 0 is refused on reading, so it has the effect of no choice.
  registre.WriteInteger(ANom, ALangue);
}

bool LireLangueDuRegistre(bool AMachine, const QString &ANom, uint16_t &ALangue) {
  try {
    TRegistry registre(AMachine ? (KEY_READ | KEY_WOW64_64KEY) : KEY_READ);
    registre.SetRootKey(AMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!registre.OpenKeyReadOnly(CleLocales) || !registre.ValueExists(ANom)) return false;
    const int valeur = registre.ReadInteger(ANom);
    // The range test must precede the cast: 66572 would otherwise be cut to 1036.
    if (valeur <= 0 || valeur > 0xFFFF) return false;
    ALangue = static_cast<uint16_t>(valeur);
    return true;
  } catch (...) {
    // An error counts as an absent value, which lets the constructor go on to its next source.
    return false;
  }
}
