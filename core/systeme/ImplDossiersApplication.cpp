/*
 * Builds the paths where the program keeps its data and creates the folders on request. The roots
 * come from the registry overrides, then the environment, then the system defaults, and a data
 * root that cannot be written gives way to the user's own folder. TDossierSpecial settles its
 * roots once, at construction, and CheminDossier then adds the levels to them; the other path
 * methods go through it. A creation that fails later can still move the data root held by the
 * object, which changes the paths given afterwards. The internal folder of a program is worked out
 * by a free function that reads the overrides again and creates nothing.
 */
#include "core/systeme/ImplDossiersApplication.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "core/systeme/ImplInformationApplication.h"
#include "core/texte/LigneDeCommande.h"
#include "platform/base/DonneesUtilisateur.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Format.h"
#include "platform/base/RacineMachine.h"
#include "platform/base/ResourceString.h"
#include "platform/registry/Registry.h"

RESOURCESTRING(ImplDossierSpecial_RS_CreationRepertoire_S, u"Impossible de créer le répertoire %s");
RESOURCESTRING(ImplDossierSpecial_RS_InstanceIncorrecte_S,
               u"La valeur « %s » du paramètre -instance n'est pas un nom de dossier : elle ne "
               u"doit contenir ni séparateur de chemin (/ ou \\), ni caractère de contrôle, et "
               u"ne peut être « . » ni « .. ».");

const QString CleSurchargeRepertoiresWindows =
    QStringLiteral("SOFTWARE\\Velmo\\SurchargeRepertoiresWindows");
const QString SurchargeDonneesCommunes = QStringLiteral("CSIDL_COMMON_APPDATA");
const QString SurchargeDocuments = QStringLiteral("CSIDL_MYDOCUMENTS");

Q_LOGGING_CATEGORY(lcDossiers, "velmo.dossiers", QtWarningMsg)

namespace {

// The size test keeps the root "/" whole, while "/data//" becomes "/data".
QString SansSeparateurFinal(QString s) {
  while (s.size() > 1 && s.endsWith(u'/')) s.chop(1);
  return s;
}

// Adds a separator only when a does not already end with one. An empty b still gives a final "/",
// which the next call does not double, so an empty level vanishes from the path.
QString Joindre(const QString &a, const QString &b) {
  if (a.isEmpty()) return b;
  return a.endsWith(u'/') ? a + b : a + u'/' + b;
}

// The folder that holds the executable, without trailing separator: the name of the override
// that is specific to one installation.
QString DossierProgramme() {
  return SansSeparateurFinal(QFileInfo(CheminProgramme()).absolutePath());
}

// The value of the switch "instance", one level below each folder: a name of its own, never a
// path that would lead out of the program's folders (and create folders there).
QString InstanceLigneDeCommande() {
  QString instance;
  // Without the switch the result is empty, which CheminDossier takes as no extra level.
  if (!TLigneDeCommande::ValeurParam(QStringLiteral("instance"), instance)) return {};
  const bool chemin = instance == u"." || instance == u".." ||
                      std::any_of(instance.cbegin(), instance.cend(), [](QChar c) {
                        // The backslash is refused as well as "/", so "a\b" raises just as "a/b"
                        // does. "a..b" passes, because only the whole names "." and ".." are
                        // refused.
                        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
                      });
  if (chemin) throw Exception(Format(ImplDossierSpecial_RS_InstanceIncorrecte_S, instance));
  return instance;
}

// The system's reason follows the message: the user must see why (a file in the way, a folder
// that may not be written) to know what to mend.
void CreerDossier(const QString &AChemin) {
  // Zero means success; any other result is an errno value, converted so that SysErrorMessage can
  // put it into words.
  if (const int erreur = CreerDossierEtParents(AChemin))
    throw Exception(Format(ImplDossierSpecial_RS_CreationRepertoire_S, AChemin) +
                    QStringLiteral(" : ") + SysErrorMessage(ErreurDepuisErrno(erreur)));
}

// The roots in the machine registry's override table; both empty on any failure.
void LireSurcharges(QString &ADonnees, QString &ADocuments) {
  ADonnees.clear();
  ADocuments.clear();
  try {
    // KEY_WOW64_64KEY selects the 64-bit view of the registry, the same one the constructor of
    // TDossierSpecial writes to. With different views, a copied override might not be found here.
    TRegistry r(KEY_READ | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!r.OpenKeyReadOnly(CleSurchargeRepertoiresWindows)) return;
    // The value named after this program's folder comes first and the machine-wide one serves only
    // when it is empty, so two installations can keep separate data. The documents root has no
    // such value per installation.
    ADonnees = r.ReadString(DossierProgramme());
    if (ADonnees.isEmpty()) ADonnees = r.ReadString(SurchargeDonneesCommunes);
    ADocuments = r.ReadString(SurchargeDocuments);
  } catch (const std::exception &) {
    // A failure may come after ADonnees was filled. Clearing both again avoids mixing one override
    // with one default, and callers need only test for an empty string.
    ADonnees.clear();
    ADocuments.clear();
  }
}

}  // namespace

QString DossierDonneesCommunesSysteme() {
  const QString d = qEnvironmentVariable("VELMO_COMMON_APPDATA_DIR");
  if (!d.isEmpty()) return SansSeparateurFinal(d);
  // RacineMachine goes in front of the standard path, so the whole machine-wide tree can be placed
  // under another root.
  return RacineMachine() + QStringLiteral("/var/lib");
}

QString DossierDocumentsUtilisateur() {
  const QString d = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
  if (!d.isEmpty()) return SansSeparateurFinal(d);
  return SansSeparateurFinal(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

namespace {
// Whether this process can write into AChemin, or make it: looked at, nothing made (the folders
// are made when a caller asks for one).
bool DossierDonneesInscriptible(const QString &AChemin) {
  // Climbs to the nearest level that exists, since that is where the missing folders would be
  // made. If "/var/lib/Velmo" is missing, the rights of "/var/lib" decide.
  QFileInfo info(AChemin);
  while (!info.exists()) {
    const QString parent = info.absolutePath();
    // A path that is its own parent is the top of the tree: without this exit the loop would not
    // end.
    if (parent == info.absoluteFilePath()) return false;
    info = QFileInfo(parent);
  }
  // Making an entry in a folder takes both the write and the search (execute) right. A plain file
  // standing in the way is refused by isDir.
  return info.isDir() && info.isWritable() && info.isExecutable();
}
}  // namespace

// The test is on the "Velmo" level, not on the root: "/var/lib" may be closed to users while
// "/var/lib/Velmo" is open to them. The result is a root without that level, which callers add
// themselves.
QString RacineDonneesUtilisable(const QString &ARacine) {
  if (DossierDonneesInscriptible(Joindre(ARacine, QStringLiteral("Velmo")))) return ARacine;
  const QString utilisateur = SansSeparateurFinal(DossierDonneesUtilisateur());
  qCWarning(lcDossiers,
            "le dossier des données de la machine %s ne peut pas être écrit par cet utilisateur : "
            "les données sont gardées dans son dossier %s",
            qUtf8Printable(Joindre(ARacine, QStringLiteral("Velmo"))),
            qUtf8Printable(Joindre(utilisateur, QStringLiteral("Velmo"))));
  return utilisateur;
}

QString DossierTemporaireRacine() {
  const QString d = qEnvironmentVariable("TMPDIR");
  return d.isEmpty() ? QStringLiteral("/tmp") : SansSeparateurFinal(d);
}

// Works without a TDossierSpecial, applying the same order of roots as its constructor. The path
// ends with "/" and the folder may not exist yet.
QString CheminDossierInterneApplication(const QString &AChemin) {
  QString racine, documents;
  LireSurcharges(racine, documents);
  if (racine.isEmpty()) racine = DossierDonneesCommunesSysteme();
  racine = RacineDonneesUtilisable(racine);
  QString nom = AChemin.isEmpty() ? CheminProgramme() : AChemin;
  const QFileInfo info(nom);
  // Removes the last extension and its dot: for "App.exe" the suffix "exe" has 3 characters, so 4
  // are cut. This comes before the separators are replaced, while the text still matches what
  // QFileInfo examined.
  if (!info.suffix().isEmpty()) nom.chop(info.suffix().size() + 1);
  nom.replace(u'\\', u'#');
  nom.replace(u'/', u'#');
  // With the colon gone and the separators replaced, "C:\Prog\App.exe" ends as the single folder
  // name "C#Prog#App".
  nom.remove(u':');
  QString chemin = racine;
  for (const QString &niveau :
       {QStringLiteral("Velmo"), QStringLiteral("_Interne"), QStringLiteral("Applications"), nom})
    chemin = Joindre(chemin, niveau);
  return chemin + u'/';
}

// The order of the steps matters: overrides are written before they are read back, and both roots
// are settled before the work folder, whose path is built on them. A null ASurcharges copies
// nothing, and a null AContexte leaves the work folder to be found by GetDossierTravail.
TDossierSpecial::TDossierSpecial(const ComPtr<IInformationApplication> &AInformation,
                                 const ComPtr<ISurchargeRepertoiresWindows> &ASurcharges,
                                 const ComPtr<IContexteExecution> &AContexte)
    : TObjetInterfacable(true), FInformation(AInformation) {
  if (ASurcharges) {
    // Without administrator rights the machine key cannot be opened for writing: nothing is
    // copied, and the overrides already there still apply.
    try {
      TRegistry r(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
      r.SetRootKey(HKEY_LOCAL_MACHINE);
      if (r.OpenKey(CleSurchargeRepertoiresWindows, true))
        for (const QString &nom : ASurcharges->GetNomsSurcharges())
          r.WriteString(nom, ASurcharges->GetSurcharge(nom));
    } catch (const ERegistryException &) {
    }
  }
  // Reading after the copy lets the overrides just written apply to this very object.
  LireSurcharges(FDossierDonneesCommunes, FDossierDocuments);
  if (FDossierDonneesCommunes.isEmpty()) FDossierDonneesCommunes = DossierDonneesCommunesSysteme();
  // An ordinary user on a machine whose data folder was not opened to users keeps its data in a
  // folder of its own rather than refusing to start.
  FDossierDonneesCommunes = RacineDonneesUtilisable(FDossierDonneesCommunes);
  if (FDossierDocuments.isEmpty()) FDossierDocuments = DossierDocumentsUtilisateur();
  if (AContexte) FDossierTravail = CheminDossierDonnees(AContexte);
}

void TDossierSpecial::CheminDossierApplication(int ARacine, TypeNiveauDossierSpecial ANiveau,
                                               QString &AChemin, const QString &ASousChemin,
                                               Byte AOptions) {
  CheminDossier(FInformation->GetNomDossierApplication(), ARacine, AChemin, ASousChemin, AOptions,
                ANiveau);
}

// Builds the path from left to right: root, "Velmo", product, application, version, country,
// sub-path, instance. AChemin is assigned afresh, so its content on entry does not count, and it
// ends with "/" on return. Without OPTION_DOSSIER_CREER the disk is left as it is.
void TDossierSpecial::CheminDossier(const QString &ANomApplication, int ARacine, QString &AChemin,
                                    const QString &ASousChemin, Byte AOptions,
                                    TypeNiveauDossierSpecial ANiveau) {
  QString racine;
  switch (ARacine) {
    case RACINE_DONNEES_COMMUNES:
      racine = FDossierDonneesCommunes;
      break;
    case RACINE_DOCUMENTS:
      racine = FDossierDocuments;
      break;
    case RACINE_TEMPORAIRE:
      racine = DossierTemporaireRacine();
      break;
    // An unknown root leaves racine empty, which selects the program's own folder below. The
    // maker, product and version levels are then skipped, but country, sub-path and instance are
    // still added.
    default:
      break;
  }
  if (!racine.isEmpty()) {
    AChemin = Joindre(racine, QStringLiteral("Velmo"));
    // These comparisons rely on the order of TypeNiveauDossierSpecial: a level further on includes
    // those before it. An empty application name, as an undefined kind has, adds no level of its
    // own.
    if (ANiveau > NDS_Societe) AChemin = Joindre(AChemin, FInformation->GetCodeProduit());
    if (ANiveau > NDS_Produit) AChemin = Joindre(AChemin, ANomApplication);
    if (ANiveau == NDS_ApplicationCommun) {
      AChemin = Joindre(AChemin, QStringLiteral("TOUTES VERSIONS"));
    } else if (ANiveau == NDS_AppliVersionnee) {
      const TypeVersion version = FInformation->GetVersion();
      // Missing version numbers count as 0, so a version holding only 12 gives "12-0".
      auto numero = [&](size_t i) { return i < version.Numeros.size() ? version.Numeros[i] : 0u; };
      const QString v = QStringLiteral("%1-%2").arg(numero(0)).arg(numero(1));
      const QString annee = FInformation->GetAnneeVersion();
      // The year is added only when it says more than the first number. Version 12.3 with year
      // "12" gives "VERSION 12-3"; with year "2012" it would give "VERSION 12-3 (2012)".
      if (!annee.isEmpty() && annee != QString::number(numero(0)))
        AChemin =
            Joindre(AChemin, QStringLiteral("VERSION ") + v + QStringLiteral(" (") + annee + u')');
      else
        AChemin = Joindre(AChemin, QStringLiteral("VERSION ") + v);
    }
  } else {
    AChemin = DossierProgramme();
  }
  if (AOptions & OPTION_DOSSIER_PAYS)
    AChemin = Joindre(AChemin, CodePaysDistribution(FInformation->GetPaysDistribution()));
  if (!ASousChemin.isEmpty()) AChemin = Joindre(AChemin, ASousChemin);
  // Read before any folder is made, so a refused value raises with nothing created.
  const QString instance = InstanceLigneDeCommande();
  if (!instance.isEmpty()) AChemin = Joindre(AChemin, instance);
  if (!AChemin.endsWith(u'/')) AChemin += u'/';
  if (!(AOptions & OPTION_DOSSIER_CREER)) return;
  // Only the machine-wide root has a fallback. The test on racine leaves out the program's folder,
  // which does not depend on that root.
  if (ARacine == RACINE_DONNEES_COMMUNES && !racine.isEmpty() && !QDir().mkpath(AChemin)) {
    // A level made by another user (or by root) that this user cannot write into: the data go
    // to this user's own folder from now on.
    const QString utilisateur = SansSeparateurFinal(DossierDonneesUtilisateur());
    // This test also ends the recursion: on the second pass the root is already the user's folder,
    // so a new failure goes on to CreerDossier and raises.
    if (racine != utilisateur) {
      qCWarning(lcDossiers,
                "le dossier %s ne peut pas être créé par cet utilisateur : les données sont "
                "gardées dans son dossier %s",
                qUtf8Printable(AChemin),
                qUtf8Printable(Joindre(utilisateur, QStringLiteral("Velmo"))));
      // Changed before the call below, which reads this field to build the path again from the
      // start. Later requests then go straight to the user's folder.
      FDossierDonneesCommunes = utilisateur;
      CheminDossier(ANomApplication, ARacine, AChemin, ASousChemin, AOptions, ANiveau);
      return;
    }
  }
  CreerDossier(AChemin);
}

// The version folder is created here, but the levels added after it (such as "Serveurs" and the
// context's name) are only part of the returned path. The base ends with "/", so the words are
// appended directly. Kind 3 returns the version folder without country or name, and an unknown
// kind puts the name directly under the base.
QString TDossierSpecial::CheminDossierDonnees(const ComPtr<IContexteExecution> &AContexte) {
  QString base;
  CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_AppliVersionnee, base, QString(),
                           OPTION_DOSSIER_CREER | OPTION_DOSSIER_PAYS);
  switch (AContexte->GetGenre()) {
    case 0:
      base += QStringLiteral("Serveurs");
      break;
    case 1:
      base += QStringLiteral("Plannings");
      break;
    case 2:
      base += QStringLiteral("Installations");
      break;
    case 3: {
      QString chemin;
      CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_AppliVersionnee, chemin, QString(),
                               OPTION_DOSSIER_CREER);
      return chemin;
    }
    default:
      break;
  }
  return Joindre(base, AContexte->GetNom()) + u'/';
}

QString TDossierSpecial::GetDossierTravail() {
  if (FDossierTravail.isEmpty()) {
    // Kept only once the folder exists, so that a failed creation is raised again next time.
    QString chemin;
    // PQV_OUTILS stops at the application level, so its work folder is shared by its versions and
    // has no country level. The other products get one folder per version and country.
    if (FInformation->GetTypeProduit() != PQV_OUTILS)
      CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_AppliVersionnee, chemin, QString(),
                               OPTION_DOSSIER_CREER | OPTION_DOSSIER_PAYS);
    else
      CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_Application, chemin, QString(),
                               OPTION_DOSSIER_CREER);
    FDossierTravail = chemin;
  }
  return FDossierTravail;
}

// The path is taken as given: no level, instance or final separator is added. It replaces the
// folder that GetDossierTravail would otherwise work out.
void TDossierSpecial::SetDossierTravail(const QString &AChemin) {
  FDossierTravail = AChemin;
  CreerDossier(AChemin);
}
