/*
 * Holds the data of a support letter, keeps the sender's details in the user's registry and checks
 * that the letter can be sent. The constructor prepares an empty working folder and settles the
 * sending strategy; Init, a separate call, then loads the saved values and resets the others. The
 * setters with a registry value update their field and save it under the same key, FClefRegistre,
 * which Init reads back. GetMethodeEnvoi combines the strategy, the user's choice and the support
 * URL, and VerifierConnectionInternet tests the route it gives. VerificationConformiteInfos looks
 * at the fields themselves and reports the first one that blocks sending.
 */
#include "mail/assistance/CourrierAssistance.h"

#include <QDir>
#include <QFileInfo>

#include "controls/outils/OutilsAdresseMail.h"
#include "controls/patience/QvFichePatience.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_DossiersApplication.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/InfosVelmo.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "mail/assistance/GestionContactAssistance.h"
#include "mail/envoi/EnvoiCourriersHtml.h"
#include "mail/parametres/DemandeParametresInternet.h"
#include "mail/parametres/StockageParametresInternet.h"
#include "mail/parametres/TesterAccesInternet.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "serialisation/resultats/AffichageResultat.h"
#include "serialisation/services/ProgressionAsync.h"

RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_VerificationConnexion,
               u"Vérification de la connexion au serveur de messagerie");
RESOURCESTRING(CourrierAssistance_RS_EchecConnexionSmtp,
               u"La connexion avec le serveur SMTP a échoué (%s).");
RESOURCESTRING(CourrierAssistance_RS_CompleterParametres,
               u"Veuillez compléter vos paramètres de connexion.");
RESOURCESTRING(CourrierAssistance_RS_DossierTravail,
               u"Le dossier de travail de l'assistance \"%s\" ne peut pas être préparé.");

namespace {
// These names are the stored format: Init reads what the setters wrote under them. Renaming one
// makes the values already saved under the old name unreachable.
const QString ValeurMethodeEnvoi = QStringLiteral("MethodeEnvoiCourrier");
const QString ValeurNumeroClient = QStringLiteral("NumeroClient");
const QString ValeurTypeDeVersion = QStringLiteral("TypeDeVersion");
const QString ValeurVersionHebergee = QStringLiteral("VersionHebergee");
const QString ValeurNomEtablissement = QStringLiteral("NomEtablissement");
const QString ValeurRneEtablissement = QStringLiteral("RneEtablissement");
const QString ValeurNomExpediteur = QStringLiteral("NomExpediteur");
const QString ValeurTelephone = QStringLiteral("Telephone");
const QString ValeurPortable = QStringLiteral("Portable");
const QString ValeurTelephoneIndicatif = QStringLiteral("TelephoneIndicatif");
const QString ValeurPortableIndicatif = QStringLiteral("PortableIndicatif");
const QString ValeurTelephoneDirect = QStringLiteral("TelephoneDirect");

// Gives the text saved in the registry. Init recognises only the text of me_Smtp and takes
// anything else as me_Http, so these strings must stay stable.
QString NomMethode(TCourrierAssistance::TypeMethodeEnvoi AMethode) {
  return AMethode == TCourrierAssistance::me_Smtp ? QStringLiteral("me_Smtp")
                                                  : QStringLiteral("me_Http");
}

// The static sits inside the function so that it is built on first use, whatever the order in
// which other globals are initialised. Returning a reference lets DefinirCalculateurStrategie
// replace it.
ComPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> &CalculateurStrategie() {
  static ComPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> calculateur;
  return calculateur;
}
}  // namespace

// Must be called before the letter is constructed: the constructor asks the calculator once and
// keeps the answer. A null pointer brings back the default, SME_ForcerEnvoiHttp.
void DefinirCalculateurStrategie(
    const ComPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> &ACalculateur) {
  CalculateurStrategie() = ACalculateur;
}

// Product, distribution country and year version are all part of the key, so changing any of them
// starts from a separate set of saved values.
QString TCourrierAssistance::ClefRegistre(
    const ComPtr<IInformationApplication> &AInformationApplication) {
  return Format(QStringLiteral("%s\\%s\\%s\\%s"),
                QStringLiteral("Software\\Velmo\\InfoCourrierAssistance"),
                AInformationApplication->GetNomProduit(),
                CodePaysDistribution(AInformationApplication->GetPaysDistribution()),
                AInformationApplication->GetAnneeVersion());
}

TCourrierAssistance::TCourrierAssistance(
    const ComPtr<IInformationApplication> &AInformationApplication,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
    TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi)
    : FSessionsHttp(ASessionsHttp),
      FAttente(AAttente),
      FInformationApplication(AInformationApplication) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The working folder: never a relative one, which would empty a folder of the current one.
  QString dossier;
  services.Obtenir<IDossierSpecial>()->CheminDossierApplication(
      RACINE_TEMPORAIRE, NDS_AppliVersionnee, dossier, QString(), 0);
  // An empty path counts as relative too, so a folder lookup that fills in nothing also stops
  // here, before anything is deleted.
  if (!QFileInfo(dossier).isAbsolute())
    throw Exception(Format(LoadResString(CourrierAssistance_RS_DossierTravail), dossier));
  FRepertoireTemp = QDir::cleanPath(dossier + QStringLiteral("/SAV"));
  QDir travail(FRepertoireTemp);
  // Whatever was left in the folder is removed before it is created again, so the letter starts
  // with an empty one. A failure of either step throws, and the object is then never constructed.
  if ((travail.exists() && !travail.removeRecursively()) || !QDir().mkpath(FRepertoireTemp))
    throw Exception(Format(LoadResString(CourrierAssistance_RS_DossierTravail), FRepertoireTemp));
  FClefRegistre = ClefRegistre(AInformationApplication);
  TypeInfosVelmo infos;
  ObtenirInfosVelmo(AInformationApplication, infos);
  // Built here for good, since GetMethodeEnvoi asks it for its URL without testing the pointer.
  FGestionContactAssistance =
      std::make_unique<TGestionContactAssistance>(ASessionsHttp, AAttente, infos.UrlAssistance);
  (void)services.TryObtenir(FStockageParametresInternet);
  if (AStrategieMethodeEnvoi == SME_Applicative) {
    const auto &calculateur = CalculateurStrategie();
    // SME_Applicative is only a request to ask the calculator and is never kept in
    // FStrategieMethodeEnvoi. Without a calculator, sending is forced to HTTP.
    FStrategieMethodeEnvoi = calculateur ? calculateur->GetStrategie() : SME_ForcerEnvoiHttp;
    // A calculator that answers "ask the calculator" would never settle.
    if (FStrategieMethodeEnvoi == SME_Applicative) FStrategieMethodeEnvoi = SME_ForcerEnvoiHttp;
  } else {
    FStrategieMethodeEnvoi = AStrategieMethodeEnvoi;
  }
}

TCourrierAssistance::~TCourrierAssistance() {
  FGestionContactAssistance.reset();
  FProgression = nullptr;
  // QDir takes an empty path as the current folder, which would then be deleted with its contents;
  // hence the test. The result is ignored, so a file still in use may leave the folder behind.
  if (!FRepertoireTemp.isEmpty()) QDir(FRepertoireTemp).removeRecursively();
}

void TCourrierAssistance::Ecrire(const QString &AValeur, const QString &ATexte) {
  // A failed write is lost: the letter never stops on the registry.
  FRegistre.EcrireUserClef(FClefRegistre, AValeur, ATexte);
}

QString TCourrierAssistance::Lire(const QString &AValeur) {
  return FRegistre.LireUserClef(FClefRegistre, AValeur);
}

// Writes only on a change, so it must be called before the field takes its new value; afterwards
// both arguments would be equal and nothing would be saved.
void TCourrierAssistance::EcrireBooleen(const QString &AValeur, bool AAncien, bool ANouveau) {
  if (AAncien != ANouveau) Ecrire(AValeur, ANouveau ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TCourrierAssistance::VersionLogicielEnChaine() {
  return FInformationApplication->GetVersion().EnChaine();
}

// Empty as long as FAvecVersionBase is false, so that a version nobody has set is not shown as a
// real one.
QString TCourrierAssistance::VersionBaseEnChaine() {
  return FAvecVersionBase ? FVersionBase.EnChaine() : QString();
}

QString TCourrierAssistance::LigneEntete() {
  return FInformationApplication->GetNomApplication();
}

QString TCourrierAssistance::NomServeurConnecte() {
  return {};
}

// Puts the letter back to its starting state: the sender's details come from the registry, while
// the database, contact, subject and description are cleared. Values set earlier without being
// saved are lost.
void TCourrierAssistance::Init() {
  const QString methode = Lire(ValeurMethodeEnvoi);
  // WasError is tested before the next Lire, which could change its answer. On an error, HTTP is
  // chosen through the setter and so written to the registry; otherwise the field is set directly,
  // with no need to save what was just read.
  if (FRegistre.WasError())
    SetMethodeEnvoi(me_Http);
  else
    FMethodeEnvoi = methode == NomMethode(me_Smtp) ? me_Smtp : me_Http;
  FInformationClient.NumeroClient = Lire(ValeurNumeroClient);
  FInformationClient.TypeDeVersion = Lire(ValeurTypeDeVersion);
  // Only "1" means hosted, so a missing value reads as false.
  FInformationClient.VersionHebergee = Lire(ValeurVersionHebergee) == QStringLiteral("1");
  FVersionLogiciel = TypeVersion();
  FVersionBase = TypeVersion();
  FAvecVersionBase = false;
  FAvecBase = true;
  FNomBase.clear();
  FNomFichierZip.clear();
  FNomEtablissement = Lire(ValeurNomEtablissement);
  FRneEtablissement = Lire(ValeurRneEtablissement);
  FNomExpediteur = Lire(ValeurNomExpediteur);
  FTelephone.SetNumero(Lire(ValeurTelephone));
  FPortable.SetNumero(Lire(ValeurPortable));
  FTelephone.SetIndicatif(Lire(ValeurTelephoneIndicatif));
  FPortable.SetIndicatif(Lire(ValeurPortableIndicatif));
  // The test is the reverse of the one for VersionHebergee: only "0" means the standard line, so a
  // missing value reads as a direct line.
  FTelephoneDirect = Lire(ValeurTelephoneDirect) != QStringLiteral("0");
  FNomContact.clear();
  FObjetDemande.clear();
  const TypeOptionsCommunProduits &options = OptionsCommunProduits();
  if (options.debug) {
    FEMailContact = options.CourrierAssistance.emaildestinataire;
  } else {
    TypeInfosVelmo infos;
    ObtenirInfosVelmo(FInformationApplication, infos);
    // The cast to size_t turns a negative product type into a huge number, so the single bound
    // test below rejects it as well. A product outside the list gets an empty address, which
    // VerificationConformiteInfos reports as TECIEmail.
    const auto produit = static_cast<size_t>(FInformationApplication->GetTypeProduit());
    FEMailContact =
        produit < infos.AdresseMailSAV.size() ? infos.AdresseMailSAV[produit] : QString();
  }
  FAdresseExpediteur.clear();
  // The sender's address comes from the SMTP parameters, whichever method is used to send. Without
  // their storage it stays empty, and VerificationConformiteInfos returns TECIEmail.
  if (FStockageParametresInternet) {
    TypeParametresSmtp parametres;
    FStockageParametresInternet->GetParametresSmtp(parametres);
    FAdresseExpediteur = parametres.GetInfoExpediteur().NomEtAdresse.Adresse;
  }
  FExtensionBase.clear();
  FEmplacementBaseParDefaut.clear();
  FFiltreRecherche.clear();
  FDescription.clear();
  // Taken once FEMailContact is settled, so it holds the same address, the debug one included.
  FEMailParDefaut = FEMailContact;
}

// The trimmed text is both kept and saved, so Init reads back exactly what the field held: " 1234
// " becomes "1234". The other text setters with a registry value follow the same pattern, apart
// from the telephone ones, which do not trim.
void TCourrierAssistance::SetNumeroClient(const QString &AValeur) {
  FInformationClient.NumeroClient = AValeur.trimmed();
  Ecrire(ValeurNumeroClient, FInformationClient.NumeroClient);
}

void TCourrierAssistance::SetTypeDeVersion(const QString &AValeur) {
  FInformationClient.TypeDeVersion = AValeur.trimmed();
  Ecrire(ValeurTypeDeVersion, FInformationClient.TypeDeVersion);
}

void TCourrierAssistance::SetVersionHebergee(bool AValeur) {
  // Save first, assign second: EcrireBooleen needs the old value to see a change.
  EcrireBooleen(ValeurVersionHebergee, FInformationClient.VersionHebergee, AValeur);
  FInformationClient.VersionHebergee = AValeur;
}

void TCourrierAssistance::SetNomEtablissement(const QString &AValeur) {
  FNomEtablissement = AValeur.trimmed();
  Ecrire(ValeurNomEtablissement, FNomEtablissement);
}

void TCourrierAssistance::SetRneEtablissement(const QString &AValeur) {
  FRneEtablissement = AValeur.trimmed();
  Ecrire(ValeurRneEtablissement, FRneEtablissement);
}

void TCourrierAssistance::SetNomExpediteur(const QString &AValeur) {
  FNomExpediteur = AValeur.trimmed();
  Ecrire(ValeurNomExpediteur, FNomExpediteur);
}

// Number and prefix are two separate registry values. What is saved is read back from FTelephone,
// not from the argument, so the registry matches what the field really holds.
void TCourrierAssistance::SetTelephone(const TypeTelephone &AValeur) {
  FTelephone.SetNumero(AValeur.GetNumero());
  FTelephone.SetIndicatif(AValeur.GetIndicatif());
  Ecrire(ValeurTelephone, FTelephone.GetNumero());
  Ecrire(ValeurTelephoneIndicatif, FTelephone.GetIndicatif());
}

void TCourrierAssistance::SetTelephoneInd(const QString &AValeur) {
  FTelephone.SetIndicatif(AValeur);
  Ecrire(ValeurTelephoneIndicatif, FTelephone.GetIndicatif());
}

void TCourrierAssistance::SetPortable(const TypeTelephone &AValeur) {
  FPortable.SetNumero(AValeur.GetNumero());
  FPortable.SetIndicatif(AValeur.GetIndicatif());
  Ecrire(ValeurPortable, FPortable.GetNumero());
  Ecrire(ValeurPortableIndicatif, FPortable.GetIndicatif());
}

void TCourrierAssistance::SetPortableInd(const QString &AValeur) {
  FPortable.SetIndicatif(AValeur);
  Ecrire(ValeurPortableIndicatif, FPortable.GetIndicatif());
}

void TCourrierAssistance::SetTelephoneDirect(bool AValeur) {
  // Writing nothing when the value is unchanged agrees with Init: if no value is saved, the field
  // is already true, and setting true again leaves the registry as it is.
  EcrireBooleen(ValeurTelephoneDirect, FTelephoneDirect, AValeur);
  FTelephoneDirect = AValeur;
}

// The saved choice counts only under SME_PermettreChoix; any other strategy gives HTTP, even if
// the user once chose SMTP. With the choice open, SMTP is also the answer when there is no support
// URL to post to.
TCourrierAssistance::TypeMethodeEnvoi TCourrierAssistance::GetMethodeEnvoi() const {
  if (FStrategieMethodeEnvoi != SME_PermettreChoix) return me_Http;
  if (FMethodeEnvoi == me_Smtp || FGestionContactAssistance->GetURL().isEmpty()) return me_Smtp;
  return me_Http;
}

// Records the user's choice without looking at the strategy, so GetMethodeEnvoi may still answer
// me_Http after me_Smtp has been set here.
void TCourrierAssistance::SetMethodeEnvoi(TypeMethodeEnvoi AValeur) {
  FMethodeEnvoi = AValeur;
  Ecrire(ValeurMethodeEnvoi, NomMethode(AValeur));
}

void TCourrierAssistance::SetProgession(const ComPtr<IProgression> &AProgression) {
  FProgression = AProgression;
}

bool TCourrierAssistance::VerificationExistenceBase(const QString &ANomBase) {
  return !ANomBase.isEmpty() && QFileInfo::exists(ANomBase);
}

// Returns the first problem met, so the order of the tests decides which one the caller hears of
// when several exist.
TypeErreurConformiteInfos TCourrierAssistance::VerificationConformiteInfos() const {
  // An empty database name is accepted, and the file is not looked for when the database is sent
  // from memory. Only a named file that does not exist is an error.
  if (FAvecBase && !FEnvoiBaseMemoire && !FNomBase.isEmpty() &&
      !VerificationExistenceBase(FNomBase))
    return TECIBase;
  // The lines are joined before the trim, so a list holding only empty or blank lines counts as no
  // description.
  if (FDescription.join(QString()).trimmed().isEmpty()) return TECIDescription;
  if (FNomExpediteur.isEmpty()) return TECINomExpediteur;
  // Either number is enough; the error is for a letter that has neither.
  if (FTelephone.GetNumero().isEmpty() && FPortable.GetNumero().isEmpty()) return TECITelephone;
  if (FEMailContact.isEmpty() || FAdresseExpediteur.isEmpty() ||
      !TOutilsAdresseMail::SontCorrectementFormees(FEMailContact) ||
      !TOutilsAdresseMail::EstCorrectementFormee(FAdresseExpediteur))
    return TECIEmail;
  return TECIAucun;
}

TypeParametresEmail TCourrierAssistance::ParametresEnvoi() {
  return ObtenirParametresEmail();
}

// Checks the route GetMethodeEnvoi gives. HTTP takes a single access test; SMTP repeats the test,
// letting the user correct the parameters after each failure, until it succeeds or the editor is
// abandoned.
bool TCourrierAssistance::VerifierConnectionInternet() {
  if (GetMethodeEnvoi() == me_Http)
    return TesterAccesInternet(FSessionsHttp, FAttente, ExigenceAccesHttps, {}, false);
  const ComPtr<IProgression> patience = CreerProgressionPatience(
      TQvPatienceOptions{}, LoadResString(Chaine_EnvoiCourrierAssistance_RS_VerificationConnexion));
  patience->Afficher();
  // Hides the waiting window on every way out, exceptions included. The EstAffiche test is needed
  // because TestConnectionInternet has already hidden it after a failure.
  const auto masquer = ALaSortie([&] {
    if (patience->EstAffiche()) patience->Masquer();
  });
  try {
    TypeParametresEmail parametres = ParametresEnvoi();
    while (!TestConnectionInternet(parametres, patience)) {
      if (!TDemandeParametresInternet::EditerParametres(FStockageParametresInternet, false,
                                                        nullptr))
        return false;
      // The failed test hid the window to show its message, so it is shown again before the next
      // try.
      if (!patience->EstAffiche()) patience->Afficher();
      // Starts from a blank object so that nothing of the failed parameters survives, then fills
      // it from the storage. Only the first try uses ParametresEnvoi.
      parametres = TypeParametresEmail();
      FStockageParametresInternet->CreerMethodeEnvoi(parametres);
    }
  } catch (const EAbort &) {
    // The user cancelled the parameters editor.
    return false;
  }
  return true;
}

// Returns true when no failure text was built. Otherwise it shows that text itself, so the caller
// has only to offer the editor.
bool TCourrierAssistance::TestConnectionInternet(const TypeParametresEmail &AParametresEmail,
                                                 const ComPtr<IProgression> &APatience) {
  QString echec;
  // Incomplete parameters are reported at once, without trying the server.
  if (AParametresEmail.ParametresIncomplets()) {
    echec = LoadResString(ParametresInternet_RS_ParametresSmtpIncomplets);
  } else {
    ComPtr<IResultat> resultat;
    try {
      TEnvoiCourriersHtml envoi(QStringLiteral("TCourrierAssistance"),
                                QStringLiteral("TCourrierAssistance"), true);
      resultat = envoi.EnvoyerTout(AParametresEmail, true, nullptr, false, nullptr);
    } catch (const Exception &e) {
      // An exception is turned into an error result, so that a thrown failure and a returned one
      // end in the same message below.
      resultat = TErreur::Creer(e.Message());
    }
    // A null result counts as success. An error "délai dépassé" would read "La connexion avec le
    // serveur SMTP a échoué (délai dépassé).", followed on the next line by the request to
    // complete the parameters.
    if (resultat && resultat->EstErreur())
      echec = Format(LoadResString(CourrierAssistance_RS_EchecConnexionSmtp),
                     FormaterResultat(resultat)) +
              QStringLiteral("\r\n") + LoadResString(CourrierAssistance_RS_CompleterParametres);
  }
  if (echec.isEmpty()) return true;
  // The waiting window goes first so that it does not stay up alongside the error message.
  if (APatience && APatience->EstAffiche()) APatience->Masquer();
  MessageSimpleErreur(echec, QString());
  return false;
}
