/*
 * Carries the launcher's requests to two SOAP services. Installation calls share one proxy, built
 * in the constructor, and pass through Executer, which supplies country and language and converts
 * that service's fault. Console-address calls build their own proxy around the caller's
 * certificate, bypass Executer, and have their answer checked before it is returned. A null answer
 * means "not ready yet" for certificates and mail results, but is an error for activation codes
 * and password options.
 */
#include "launcher/soap/InterrogationService.h"

#include <QUrl>

#include "core/systeme/I_InformationApplication.h"
#include "launcher/application/OptionsDozorevIzaergement.h"
#include "launcher/soap/DeploiementHebergement.h"
#include "launcher/soap/ExceptionAvecTitre.h"
#include "launcher/soap/I_SWInstallationHebergement.h"
#include "launcher/soap/I_SWUrlDozorevIzaergement.h"
#include "launcher/soap/TransportSoapWinHTTP.h"
#include "platform/base/Format.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Type_LoginChiffre.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(CodeLangueCourante_RS_SP_CodeLangueIetf, u"fr-FR");
RESOURCESTRING(InterrogationService_RS_SansReponse_S,
               u"Le service d'installation n'a renvoyé aucune réponse à la demande %s.");
RESOURCESTRING(InterrogationService_RS_UrlConsoleInvalide,
               u"L'adresse de la console d'hébergement reçue n'est pas une adresse https valide.");

namespace {
// Both paths start with a slash because UrlEffective joins origin and path with nothing in
// between.
const QString CheminInstallation = u"/SWInstallationHebergement.svc"_s;
const QString CheminUrlConsole = u"/SWUrlDozorevIzaergement.svc"_s;

QString Langue() {
  return LoadResString(CodeLangueCourante_RS_SP_CodeLangueIetf);
}

// Picks the address in two steps: the debug option first, then the deployment's origin for the
// current environment. An empty string means that there is no address for this environment.
QString UrlEffective(IInformationApplication *AInformation, bool AInstallation) {
  const TypeOptionsDozorevIzaergement &options = OptionsDozorevIzaergement();
  const QString &option =
      AInstallation ? options.UrlWSInstallationHebergement : options.UrlWSUrlDozorevIzaergement;
  // The option replaces the whole address, so it must already contain the service path. With debug
  // off it is ignored even when filled.
  if (options.debug && !option.isEmpty()) return option;
  // Without an information object, environment 0 is used.
  const int environnement = AInformation ? AInformation->GetEnvironnementDeploiement() : 0;
  // The number indexes the origin arrays below, so a negative one, or one equal to
  // NombreEnvironnements or above, must leave here.
  if (environnement < 0 || environnement >= TDeploiementHebergement::NombreEnvironnements)
    return {};
  // origine refers into this local copy, so d has to stay alive until the result has been built.
  const TDeploiementHebergement d = DeploiementHebergement();
  const QString &origine =
      AInstallation ? d.OrigineInstallation[environnement] : d.OrigineUrlConsole[environnement];
  // Without this test an environment with no origin would yield the bare path
  // "/SWInstallationHebergement.svc" instead of an empty address.
  if (origine.isEmpty()) return {};
  return origine + (AInstallation ? CheminInstallation : CheminUrlConsole);
}

// Being noreturn, it lets callers use the result pointer straight after their null test.
[[noreturn]] void SansReponse(const char *AOperation) {
  throw Exception(Format(InterrogationService_RS_SansReponse_S, QString::fromLatin1(AOperation)));
}

QString VerifierUrlConsole(const QString &AUrl) {
  if (!EstUrlConsoleAcceptable(AUrl))
    throw Exception(LoadResString(InterrogationService_RS_UrlConsoleInvalide));
  return AUrl;
}

// The record is emptied first, so a null result leaves no certificate or password from an earlier
// request.
void CopierCertificat(
    const std::unique_ptr<I_SWInstallationHebergement::TResultatTelechargementCertificat>
        &AResultat,
    TRetourTelechargementCertificat &ARetour) {
  ARetour = {};
  if (!AResultat) return;
  ARetour.Certificat = AResultat->Certificat;
  ARetour.MotDePasse = AResultat->MotDePasse;
}
}  // namespace

bool EstUrlConsoleAcceptable(const QString &AUrl) {
  // Strict mode refuses a malformed address instead of repairing it. An http address, a bare path
  // such as "/console" and an https address without a host all give false.
  const QUrl url(AUrl, QUrl::StrictMode);
  return url.isValid() && !url.isRelative() &&
         url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

QString UrlWSInstallationHebergementEffective(IInformationApplication *AInformation) {
  return UrlEffective(AInformation, true);
}

QString UrlWSUrlDozorevIzaergementEffective(IInformationApplication *AInformation) {
  return UrlEffective(AInformation, false);
}

// Both addresses are worked out once, here. A later change of option or environment does not reach
// a client that already exists, whereas the country is read again at each call.
std::unique_ptr<TInterrogationService> CreerInterrogationService(
    TSessionClientsHttp *ASession, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInformationApplication> &AInformation) {
  return std::make_unique<TInterrogationService>(
      UrlWSInstallationHebergementEffective(AInformation.get()),
      UrlWSUrlDozorevIzaergementEffective(AInformation.get()), ASession, AAttente, AInformation);
}

// ASession is kept as a plain pointer and never freed here, so it must outlive this object. The
// console address is merely stored: a bad one shows up at the first console call, not during
// construction.
TInterrogationService::TInterrogationService(const QString &AUrlWSInstallation,
                                             const QString &AUrlWSUrlConsole,
                                             TSessionClientsHttp *ASession,
                                             const ComPtr<IAttente> &AAttente,
                                             const ComPtr<IInformationApplication> &AInformation)
    : FSession(ASession),
      FAttente(AAttente),
      FInformation(AInformation),
      FUrlWSUrlConsole(AUrlWSUrlConsole) {
  // Both registrations come before any proxy is created, since the runtime has to know the
  // interfaces and their faults by then.
  EnregistrerSWInstallationHebergement();
  EnregistrerSWUrlDozorevIzaergement();
  // This proxy gets no client certificate: it serves the very calls through which a certificate is
  // created and downloaded.
  FInstallation = TFabriqueInvocateursSoapWinHttp::CreerInvocateur<ISWInstallationHebergement>(
      AUrlWSInstallation, FSession, FAttente, TypeTimeOutsHttp{}, QString(), {},
      ComPtr<ICertificat>(), false, ComPtr<IPatcheurAppelSoap>());
}

// Defined here because the header only forward-declares ISWInstallationHebergement, which is
// complete at this point.
TInterrogationService::~TInterrogationService() = default;

// The certificate is fixed when the proxy is created and may differ from call to call, hence a new
// proxy each time.
ComPtr<ISWUrlDozorevIzaergement> TInterrogationService::ProxyUrlConsole(
    const ComPtr<ICertificat> &ACertificat) {
  return TFabriqueInvocateursSoapWinHttp::CreerInvocateur<ISWUrlDozorevIzaergement>(
      FUrlWSUrlConsole, FSession, FAttente, TypeTimeOutsHttp{}, QString(), {}, ACertificat, false,
      ComPtr<IPatcheurAppelSoap>());
}

QString TInterrogationService::Pays() const {
  // Falls back to "FR" when the client was built without an information object.
  return FInformation ? CodePaysDistribution(FInformation->GetPaysDistribution()) : u"FR"_s;
}

// Calls AAppel with the proxy, the country and the language, in that order, and returns its
// result. The return type is deduced, so this definition must stay above the methods that use it.
template <class F>
auto TInterrogationService::Executer(F &&AAppel) {
  try {
    return AAppel(*FInstallation, Pays(), Langue());
  } catch (const I_SWInstallationHebergement::REAvecTitre &e) {
    // Only the installation service's fault is converted, keeping its title, message and code.
    // Other exceptions, such as transport errors, pass through unchanged.
    throw TExceptionAvecTitre(e.Titre, e.Message(), e.FaultCode);
  }
}

QString TInterrogationService::CreerCertificat(const QString &ANumero,
                                               const TypeLoginChiffre &AEmail,
                                               const TypeMotDePasseChiffre &AMotDePasse,
                                               const QString &ANumeroFacture) {
  return Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
    return s.CreerCertificat(ANumero, AEmail.GetEnClair(), AMotDePasse.GetEnClair(), ANumeroFacture,
                             pays, langue);
  });
}

bool TInterrogationService::DemanderCertificat(const QString &ANumero,
                                               const TypeLoginChiffre &AEmail,
                                               const TypeMotDePasseChiffre &AMotDePasse,
                                               const QString &AIdentifiant,
                                               TRetourTelechargementCertificat &ARetour) {
  // Emptied before the call as well, so the caller holds no old certificate if the call throws.
  ARetour = {};
  const auto resultat =
      Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
        return s.TelechargerCertificat(ANumero, AEmail.GetEnClair(), AMotDePasse.GetEnClair(),
                                       AIdentifiant, pays, langue);
      });
  CopierCertificat(resultat, ARetour);
  // False means that the service returned no object yet; the same identifier can be used to ask
  // again.
  return resultat != nullptr;
}

QString TInterrogationService::CreerCertificatPourAdministrateur(
    const QString &ANumero, const TypeLoginChiffre &ALogin,
    const TypeMotDePasseChiffre &AMotDePasse, const TypeMotDePasseChiffre &ACodeActivation,
    const TypeMotDePasseChiffre &ANouveauMotDePasse) {
  return Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
    // Login, password, activation code and new password all go out through GetValeurHexa, unlike
    // the manager's calls, which use GetEnClair. The two forms must not be mixed.
    return s.CreerCertificatPourAdministrateur(
        ANumero, ALogin.GetValeurHexa(), AMotDePasse.GetValeurHexa(),
        ACodeActivation.GetValeurHexa(), ANouveauMotDePasse.GetValeurHexa(), pays, langue);
  });
}

bool TInterrogationService::DemanderCertificatPourAdministrateur(
    const QString &ANumero, const TypeLoginChiffre &ALogin,
    const TypeMotDePasseChiffre &AMotDePasse, const QString &AIdentifiant,
    TRetourTelechargementCertificat &ARetour) {
  ARetour = {};
  const auto resultat = Executer([&](ISWInstallationHebergement &s, const QString &pays,
                                     const QString &langue) {
    return s.TelechargerCertificatPourAdministrateur(
        ANumero, ALogin.GetValeurHexa(), AMotDePasse.GetValeurHexa(), AIdentifiant, pays, langue);
  });
  CopierCertificat(resultat, ARetour);
  return resultat != nullptr;
}

TRetourDemandeCodeActivation
TInterrogationService::DemanderGenerationMotdePasseTelechargementCertificat(
    const QString &ANumero, const TypeLoginChiffre &ALogin,
    const TypeMotDePasseChiffre &AMotDePasse) {
  const auto resultat =
      Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
        return s.DemandeGenerationMotDePasseTelechargementCertificat(
            ANumero, ALogin.GetValeurHexa(), AMotDePasse.GetValeurHexa(), pays, langue);
      });
  if (!resultat) SansReponse("DemandeGenerationMotDePasseTelechargementCertificat");
  // The values follow the field order of TRetourDemandeCodeActivation. The first two are both
  // QString, so a swap would compile unnoticed.
  return {resultat->EmailUtilise, resultat->IdentifiantEnvoiMail,
          resultat->ForcerPersonnalisationMdP};
}

bool TInterrogationService::RecupererResultatEnvoiEMail(const QString &ANumero,
                                                        const QString &AIdentifiantEnvoiMail) {
  const auto resultat =
      Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
        return s.RecupererResultatEnvoiEmail(ANumero, AIdentifiantEnvoiMail, pays, langue);
      });
  // Three outcomes: no object gives false, a reported failure raises its details, anything else
  // gives true. The null test must come first because the next line reads the object.
  if (!resultat) return false;
  if (resultat->AuMoinsUnEchec) throw Exception(resultat->DetailsEchec);
  return true;
}

TRetourOptionsSaisieMotDePasse TInterrogationService::DemanderOptionsSaisieMotDePasse(
    const QString &ANumero) {
  const auto resultat =
      Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
        return s.GetOptionSaisieMotDePasse(ANumero, pays, langue);
      });
  if (!resultat) SansReponse("GetOptionSaisieMotDePasse");
  // Bit i of the integer stands for option value i: 5, with bits 0 and 2 set, means values 0 and
  // 2.
  return {resultat->TailleMinMotDePasse,
          OptionsGenerationMotDePasseDepuisEntier(resultat->Options)};
}

QString TInterrogationService::DemandeNumeroFactureHebergement(
    const QString &ANumero, const TypeLoginChiffre &AEmail,
    const TypeMotDePasseChiffre &AMotDePasse) {
  return Executer([&](ISWInstallationHebergement &s, const QString &pays, const QString &langue) {
    // Language goes before country here, the reverse of the other operations. Both are QString, so
    // the compiler would not notice the usual order.
    return s.DemandeNumeroFactureHebergement(ANumero, AEmail.GetEnClair(), AMotDePasse.GetEnClair(),
                                             langue, pays);
  });
}

QString TInterrogationService::DemanderUrlDozorevIzaergement(
    const ComPtr<ICertificat> &ACertificat, const QString &ANumero, const TypeLoginChiffre &AEmail,
    const TypeMotDePasseChiffre &AMotDePasse) {
  const ComPtr<ISWUrlDozorevIzaergement> proxy = ProxyUrlConsole(ACertificat);
  // Country and language are added by hand since Executer is not involved. This service's
  // REAvecTitre is a separate type and reaches the caller as it is, not as TExceptionAvecTitre.
  return VerifierUrlConsole(proxy->DemanderUrlDozorevIzaergement(
      ANumero, AEmail.GetEnClair(), AMotDePasse.GetEnClair(), Pays(), Langue()));
}

QString TInterrogationService::DemanderUrlDozorevIzaergementAdminServeur(
    const ComPtr<ICertificat> &ACertificat, const QString &ANumero, const TypeLoginChiffre &ALogin,
    const TypeMotDePasseChiffre &AMotDePasse) {
  const ComPtr<ISWUrlDozorevIzaergement> proxy = ProxyUrlConsole(ACertificat);
  // Same path as the manager's call, but login and password go in their hexadecimal form.
  return VerifierUrlConsole(proxy->DemanderUrlDozorevIzaergementAdminServeur(
      ANumero, ALogin.GetValeurHexa(), AMotDePasse.GetValeurHexa(), Pays(), Langue()));
}
