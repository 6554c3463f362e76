/*
 * Makes the installation service callable through a C++ interface. The description gives the
 * methods and their parameter names, the stub class implements the interface by forwarding each
 * call to Transmettre, and EnregistrerSWInstallationHebergement declares the interface, its result
 * classes and its fault for SOAP. The registrations share one namespace, whose host comes from the
 * machine's deployment file. The description, the method list and the stub cover the same eight
 * methods in the same order and have to change together.
 */
#include "launcher/soap/I_SWInstallationHebergement.h"

#include <mutex>

#include "launcher/soap/DeploiementHebergement.h"
#include "platform/rtti/Descriptions.h"

using namespace Qt::StringLiterals;
using namespace I_SWInstallationHebergement;

RTTI_DECRIRE_TYPE(ISWInstallationHebergement, t) {
  using I = ISWInstallationHebergement;
  // Parameter names shared by several methods are declared once, so they are spelled alike
  // wherever they occur.
  const TDeclParametre numero{"ANumeroHebergement", {}}, email{"AAdresseEmail", {}},
      motDePasse{"AMotDePasseHebergement", {}}, pays{"APaysDistribution", {}},
      langue{"ALangue", {}}, login{"ALoginAdministrateur", {}},
      motDePasseAdmin{"AMotDePasseAdministrateur", {}},
      identifiant{"AIdentifiantCreationCertificat", {}};
  // Each list names the parameters in the order of the method's own signature: seven for
  // CreerCertificatPourAdministrateur, three for GetOptionSaisieMotDePasse. A change of signature
  // must be repeated here.
  DecrireInterface<I>(t, "ISWInstallationHebergement")
      .Methode("CreerCertificat", &I::CreerCertificat,
               {numero, email, motDePasse, {"ANumeroFacture", {}}, pays, langue})
      .Methode("TelechargerCertificat", &I::TelechargerCertificat,
               {numero, email, motDePasse, identifiant, pays, langue})
      .Methode("CreerCertificatPourAdministrateur", &I::CreerCertificatPourAdministrateur,
               {numero,
                login,
                motDePasseAdmin,
                {"ACodeActivation", {}},
                {"ANouveauMotDePasseAdministrateur", {}},
                pays,
                langue})
      .Methode("TelechargerCertificatPourAdministrateur",
               &I::TelechargerCertificatPourAdministrateur,
               {numero, login, motDePasseAdmin, identifiant, pays, langue})
      .Methode("DemandeGenerationMotDePasseTelechargementCertificat",
               &I::DemandeGenerationMotDePasseTelechargementCertificat,
               {numero, {"ALogin", {}}, {"AMotDePasse", {}}, pays, langue})
      .Methode("RecupererResultatEnvoiEmail", &I::RecupererResultatEnvoiEmail,
               {numero, {"AIdentifiantEnvoiMail", {}}, pays, langue})
      .Methode("GetOptionSaisieMotDePasse", &I::GetOptionSaisieMotDePasse, {numero, pays, langue})
      .Methode("DemandeNumeroFactureHebergement", &I::DemandeNumeroFactureHebergement,
               {numero, email, motDePasse, langue, pays});
}

// Ties the interface to its stub, the class defined just below, and lists the methods that can be
// invoked. A new method needs an entry here as well as in the description and an override in the
// stub.
VELMO_INTERFACE_INVOCABLE(
    ISWInstallationHebergement, TTalonSWInstallationHebergement,
    &ISWInstallationHebergement::CreerCertificat,
    &ISWInstallationHebergement::TelechargerCertificat,
    &ISWInstallationHebergement::CreerCertificatPourAdministrateur,
    &ISWInstallationHebergement::TelechargerCertificatPourAdministrateur,
    &ISWInstallationHebergement::DemandeGenerationMotDePasseTelechargementCertificat,
    &ISWInstallationHebergement::RecupererResultatEnvoiEmail,
    &ISWInstallationHebergement::GetOptionSaisieMotDePasse,
    &ISWInstallationHebergement::DemandeNumeroFactureHebergement);

// Each override passes its arguments on unchanged, with the interface method as a template
// argument, so the choice of method is fixed at compile time. The parameters are all QString: the
// compiler cannot notice two swapped arguments, and their order has to be checked by eye. Results
// that are objects come back in a unique_ptr, so the caller owns them.
class TTalonSWInstallationHebergement final : public TTalonInterface<ISWInstallationHebergement> {
  using I = ISWInstallationHebergement;

 public:
  using TTalonInterface::TTalonInterface;
  QString CreerCertificat(const QString &ANumeroHebergement, const QString &AAdresseEmail,
                          const QString &AMotDePasseHebergement, const QString &ANumeroFacture,
                          const QString &APaysDistribution, const QString &ALangue) override {
    return Transmettre<&I::CreerCertificat>(ANumeroHebergement, AAdresseEmail,
                                            AMotDePasseHebergement, ANumeroFacture,
                                            APaysDistribution, ALangue);
  }
  std::unique_ptr<TResultatTelechargement> TelechargerCertificat(
      const QString &ANumeroHebergement, const QString &AAdresseEmail,
      const QString &AMotDePasseHebergement, const QString &AIdentifiantCreationCertificat,
      const QString &APaysDistribution, const QString &ALangue) override {
    return Transmettre<&I::TelechargerCertificat>(
        ANumeroHebergement, AAdresseEmail, AMotDePasseHebergement, AIdentifiantCreationCertificat,
        APaysDistribution, ALangue);
  }
  // The activation code and the new password stand between the administrator's current password
  // and the country, which makes this the longest argument list.
  QString CreerCertificatPourAdministrateur(const QString &ANumeroHebergement,
                                            const QString &ALoginAdministrateur,
                                            const QString &AMotDePasseAdministrateur,
                                            const QString &ACodeActivation,
                                            const QString &ANouveauMotDePasseAdministrateur,
                                            const QString &APaysDistribution,
                                            const QString &ALangue) override {
    return Transmettre<&I::CreerCertificatPourAdministrateur>(
        ANumeroHebergement, ALoginAdministrateur, AMotDePasseAdministrateur, ACodeActivation,
        ANouveauMotDePasseAdministrateur, APaysDistribution, ALangue);
  }
  // Takes the same arguments as TelechargerCertificat, except that the administrator's login and
  // password replace the e-mail address and the hosting password.
  std::unique_ptr<TResultatTelechargement> TelechargerCertificatPourAdministrateur(
      const QString &ANumeroHebergement, const QString &ALoginAdministrateur,
      const QString &AMotDePasseAdministrateur, const QString &AIdentifiantCreationCertificat,
      const QString &APaysDistribution, const QString &ALangue) override {
    return Transmettre<&I::TelechargerCertificatPourAdministrateur>(
        ANumeroHebergement, ALoginAdministrateur, AMotDePasseAdministrateur,
        AIdentifiantCreationCertificat, APaysDistribution, ALangue);
  }
  std::unique_ptr<TRetourDemandeGenerationMotDePasseTelechargementCertificat>
  DemandeGenerationMotDePasseTelechargementCertificat(const QString &ANumeroHebergement,
                                                      const QString &ALogin,
                                                      const QString &AMotDePasse,
                                                      const QString &APaysDistribution,
                                                      const QString &ALangue) override {
    return Transmettre<&I::DemandeGenerationMotDePasseTelechargementCertificat>(
        ANumeroHebergement, ALogin, AMotDePasse, APaysDistribution, ALangue);
  }
  std::unique_ptr<TResultatEnvoiEmails> RecupererResultatEnvoiEmail(
      const QString &ANumeroHebergement, const QString &AIdentifiantEnvoiMail,
      const QString &APaysDistribution, const QString &ALangue) override {
    return Transmettre<&I::RecupererResultatEnvoiEmail>(ANumeroHebergement, AIdentifiantEnvoiMail,
                                                        APaysDistribution, ALangue);
  }
  // Takes no login or password, so the password rules can be requested before the user has entered
  // any.
  std::unique_ptr<TOptionSaisieMotDePasse> GetOptionSaisieMotDePasse(
      const QString &ANumeroHebergement, const QString &APaysDistribution,
      const QString &ALangue) override {
    return Transmettre<&I::GetOptionSaisieMotDePasse>(ANumeroHebergement, APaysDistribution,
                                                      ALangue);
  }
  // Here the language comes before the country, the reverse of the other seven methods. The
  // description above has the same order; swapping the two would still compile.
  QString DemandeNumeroFactureHebergement(const QString &ANumeroHebergement,
                                          const QString &AAdresseEmail,
                                          const QString &AMotDePasseHebergement,
                                          const QString &ALangue,
                                          const QString &APaysDistribution) override {
    return Transmettre<&I::DemandeNumeroFactureHebergement>(
        ANumeroHebergement, AAdresseEmail, AMotDePasseHebergement, ALangue, APaysDistribution);
  }
};

// The host is read from the deployment file at each call, so an unusable file makes this throw
// EDeploiementHebergement. The result is an XML namespace, a name compared as text and not an
// address to fetch, which is why it begins with http although the origins must be https.
QString EspaceNomsSWInstallationHebergement() {
  return u"http://"_s + DeploiementHebergement().HoteEspaceNoms +
         u"/frahtm/LanceurDozorevIzaergement.html"_s;
}

void EnregistrerSWInstallationHebergement() {
  // The first successful call registers everything and later calls do nothing; threads arriving
  // meanwhile wait for it to end. If the registration throws, the flag stays unset and the next
  // call tries again.
  static std::once_flag fait;
  std::call_once(fait, [] {
    // Read once, before any registration: an unusable deployment file throws while nothing is
    // registered yet, and all the classes get the same namespace. A later change to the file has
    // no effect on it in this process.
    const QString ns = EspaceNomsSWInstallationHebergement();
    // The pattern %operationName% stands for the operation called, so a single action text serves
    // the eight methods. The options select the document style and SOAP 1.2.
    EnregistrerInterfaceSoap<ISWInstallationHebergement>(
        ns, u"UTF-8"_s, u"urn:isapiheb-PortInstallationHebergement#%operationName%"_s,
        {ioDocument, ioSOAP12});
    // Each property pairs a name given as text with the field that holds it. Renaming the C++
    // field leaves the text as it is, and the text must stay the service's own.
    EnregistrerClasseDistante<TRetourDemandeGenerationMotDePasseTelechargementCertificat>(ns)
        .Propriete("EmailUtilise",
                   &TRetourDemandeGenerationMotDePasseTelechargementCertificat::EmailUtilise)
        .Propriete(
            "IdentifiantEnvoiMail",
            &TRetourDemandeGenerationMotDePasseTelechargementCertificat::IdentifiantEnvoiMail)
        .Propriete(
            "ForcerPersonnalisationMdP",
            &TRetourDemandeGenerationMotDePasseTelechargementCertificat::ForcerPersonnalisationMdP);
    EnregistrerClasseDistante<TResultatEnvoiEmails>(ns)
        .Propriete("Rapport", &TResultatEnvoiEmails::Rapport)
        .Propriete("AuMoinsUnEchec", &TResultatEnvoiEmails::AuMoinsUnEchec)
        .Propriete("DetailsEchec", &TResultatEnvoiEmails::DetailsEchec);
    // Options arrives as a plain integer; OptionsGenerationMotDePasseDepuisEntier turns it into
    // the set that the password check uses.
    EnregistrerClasseDistante<TOptionSaisieMotDePasse>(ns)
        .Propriete("TailleMinMotDePasse", &TOptionSaisieMotDePasse::TailleMinMotDePasse)
        .Propriete("Options", &TOptionSaisieMotDePasse::Options);
    EnregistrerClasseDistante<TResultatTelechargementCertificat>(ns)
        .Propriete("Certificat", &TResultatTelechargementCertificat::Certificat)
        .Propriete("MotDePasse", &TResultatTelechargementCertificat::MotDePasse);
    // Registered as a fault and not as a result class, with Titre as the property added here.
    EnregistrerFauteDistante<REAvecTitre>(ns).Propriete("Titre", &REAvecTitre::Titre);
  });
}
