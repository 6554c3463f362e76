// The launcher's client of the hosting web services: every call of the console user goes through
// it. It adds the distribution country and the language to each call, sends a hosting manager's
// secrets in plain text (inside TLS) and an administrator's in their stored cipher form, turns the
// installation service's faults into TExceptionAvecTitre, and builds a console-address proxy for
// each call with the client certificate given. Main thread; calls turn the main loop through the
// wait service while they run.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

#include "core/objets/I_Attente.h"
#include "launcher/motdepasse/Type_OptionsGenerationMotDePasse.h"
#include "platform/base/Interface.h"
#include "platform/base/ResourceString.h"

class TSessionClientsHttp;
class TypeLoginChiffre;
class TypeMotDePasseChiffre;
struct ICertificat;
struct IInformationApplication;
struct ISWInstallationHebergement;
struct ISWUrlDozorevIzaergement;

// The IETF tag of the program's current language ("fr-FR"); each language module translates it.
DECLARE_RESOURCESTRING(CodeLangueCourante_RS_SP_CodeLangueIetf);

struct TRetourTelechargementCertificat {
  QByteArray Certificat;  // a PKCS #12 file
  QString MotDePasse;
};

struct TRetourDemandeCodeActivation {
  QString EmailUtilise;
  QString IdentifiantEnvoiMail;
  bool ForcerPersonnalisationMdP = false;
};

struct TRetourOptionsSaisieMotDePasse {
  int32_t TailleMinMotDePasse = 0;
  TypeOptionsGenerationMotDePasse Options;
};

class TInterrogationService {
 public:
  // Raises what building the installation proxy raises (an address that cannot be cracked).
  TInterrogationService(const QString &AUrlWSInstallation, const QString &AUrlWSUrlConsole,
                        TSessionClientsHttp *ASession, const ComPtr<IAttente> &AAttente,
                        const ComPtr<IInformationApplication> &AInformation);
  ~TInterrogationService();
  TInterrogationService(const TInterrogationService &) = delete;
  TInterrogationService &operator=(const TInterrogationService &) = delete;

  // Turns the main loop (every operation below).
  QString CreerCertificat(const QString &ANumero, const TypeLoginChiffre &AEmail,
                          const TypeMotDePasseChiffre &AMotDePasse, const QString &ANumeroFacture);
  // True with the file and its password when ready; false and an empty record otherwise.
  bool DemanderCertificat(const QString &ANumero, const TypeLoginChiffre &AEmail,
                          const TypeMotDePasseChiffre &AMotDePasse, const QString &AIdentifiant,
                          TRetourTelechargementCertificat &ARetour);
  QString CreerCertificatPourAdministrateur(const QString &ANumero, const TypeLoginChiffre &ALogin,
                                            const TypeMotDePasseChiffre &AMotDePasse,
                                            const TypeMotDePasseChiffre &ACodeActivation,
                                            const TypeMotDePasseChiffre &ANouveauMotDePasse);
  bool DemanderCertificatPourAdministrateur(const QString &ANumero, const TypeLoginChiffre &ALogin,
                                            const TypeMotDePasseChiffre &AMotDePasse,
                                            const QString &AIdentifiant,
                                            TRetourTelechargementCertificat &ARetour);
  // Raises a clear error when the service answers no object.
  TRetourDemandeCodeActivation DemanderGenerationMotdePasseTelechargementCertificat(
      const QString &ANumero, const TypeLoginChiffre &ALogin,
      const TypeMotDePasseChiffre &AMotDePasse);
  // False while the mail is not sent; raises the service's DetailsEchec when sending failed.
  bool RecupererResultatEnvoiEMail(const QString &ANumero, const QString &AIdentifiantEnvoiMail);
  // Raises a clear error when the service answers no object.
  TRetourOptionsSaisieMotDePasse DemanderOptionsSaisieMotDePasse(const QString &ANumero);
  QString DemandeNumeroFactureHebergement(const QString &ANumero, const TypeLoginChiffre &AEmail,
                                          const TypeMotDePasseChiffre &AMotDePasse);
  // The console address: only an absolute https address with a host is accepted, anything else
  // raises (the address is handed to the desktop afterwards).
  QString DemanderUrlDozorevIzaergement(const ComPtr<ICertificat> &ACertificat,
                                        const QString &ANumero, const TypeLoginChiffre &AEmail,
                                        const TypeMotDePasseChiffre &AMotDePasse);
  QString DemanderUrlDozorevIzaergementAdminServeur(const ComPtr<ICertificat> &ACertificat,
                                                    const QString &ANumero,
                                                    const TypeLoginChiffre &ALogin,
                                                    const TypeMotDePasseChiffre &AMotDePasse);

 private:
  // Runs one call; a fault of the installation service becomes TExceptionAvecTitre.
  template <class F>
  auto Executer(F &&AAppel);
  QString Pays() const;
  // A console-address proxy for one call, with the client certificate given.
  ComPtr<ISWUrlDozorevIzaergement> ProxyUrlConsole(const ComPtr<ICertificat> &ACertificat);

  TSessionClientsHttp *FSession;
  ComPtr<IAttente> FAttente;
  ComPtr<IInformationApplication> FInformation;
  ComPtr<ISWInstallationHebergement> FInstallation;
  QString FUrlWSUrlConsole;
};

// The installation-service address: the option when debug is on and it is filled, else the
// deployment's origin of the application's environment + "/SWInstallationHebergement.svc"
// (empty for an environment without one).
QString UrlWSInstallationHebergementEffective(IInformationApplication *AInformation);
// The same for the console-address service ("/SWUrlDozorevIzaergement.svc").
QString UrlWSUrlDozorevIzaergementEffective(IInformationApplication *AInformation);
// A client on both effective addresses.
std::unique_ptr<TInterrogationService> CreerInterrogationService(
    TSessionClientsHttp *ASession, const ComPtr<IAttente> &AAttente,
    const ComPtr<IInformationApplication> &AInformation);

// Whether a console address may be handed to the desktop: absolute https with a host.
bool EstUrlConsoleAcceptable(const QString &AUrl);
