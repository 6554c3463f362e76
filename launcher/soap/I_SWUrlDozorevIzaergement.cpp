/*
 * Makes the console-address interface callable over SOAP. The description gives the two methods
 * their parameter names, the stub forwards both to the shared Transmettre, and the registration
 * ties the interface and its fault to one namespace. TInterrogationService runs the registration
 * before it builds any proxy.
 */
#include "launcher/soap/I_SWUrlDozorevIzaergement.h"

#include <mutex>

#include "launcher/soap/DeploiementHebergement.h"
#include "platform/rtti/Descriptions.h"

using namespace Qt::StringLiterals;

RTTI_DECRIRE_TYPE(ISWUrlDozorevIzaergement, t) {
  using I = ISWUrlDozorevIzaergement;
  // These descriptors serve both methods, which differ in their second parameter: AAdresseEmail
  // for a manager, ALogin for an administrator. The lists follow the order of the C++ signatures.
  const TDeclParametre numero{"ANumeroHebergement", {}}, motDePasse{"AMotDePasse", {}},
      pays{"APaysDistribution", {}}, langue{"ALangue", {}};
  DecrireInterface<I>(t, "ISWUrlDozorevIzaergement")
      .Methode("DemanderUrlDozorevIzaergement", &I::DemanderUrlDozorevIzaergement,
               {numero, {"AAdresseEmail", {}}, motDePasse, pays, langue})
      .Methode("DemanderUrlDozorevIzaergementAdminServeur",
               &I::DemanderUrlDozorevIzaergementAdminServeur,
               {numero, {"ALogin", {}}, motDePasse, pays, langue});
}

VELMO_INTERFACE_INVOCABLE(ISWUrlDozorevIzaergement, TTalonSWUrlDozorevIzaergement,
                          &ISWUrlDozorevIzaergement::DemanderUrlDozorevIzaergement,
                          &ISWUrlDozorevIzaergement::DemanderUrlDozorevIzaergementAdminServeur);

class TTalonSWUrlDozorevIzaergement final : public TTalonInterface<ISWUrlDozorevIzaergement> {
  using I = ISWUrlDozorevIzaergement;

 public:
  using TTalonInterface::TTalonInterface;
  QString DemanderUrlDozorevIzaergement(const QString &ANumeroHebergement,
                                        const QString &AAdresseEmail, const QString &AMotDePasse,
                                        const QString &APaysDistribution,
                                        const QString &ALangue) override {
    // The method pointer is a template argument, so the operation is chosen at compile time. All
    // five arguments are QString: the compiler would accept two of them swapped.
    return Transmettre<&I::DemanderUrlDozorevIzaergement>(ANumeroHebergement, AAdresseEmail,
                                                          AMotDePasse, APaysDistribution, ALangue);
  }
  QString DemanderUrlDozorevIzaergementAdminServeur(const QString &ANumeroHebergement,
                                                    const QString &ALogin,
                                                    const QString &AMotDePasse,
                                                    const QString &APaysDistribution,
                                                    const QString &ALangue) override {
    return Transmettre<&I::DemanderUrlDozorevIzaergementAdminServeur>(
        ANumeroHebergement, ALogin, AMotDePasse, APaysDistribution, ALangue);
  }
};

QString EspaceNomsSWUrlDozorevIzaergement() {
  // An XML namespace is compared as text, so the scheme and path must stay exactly as they are.
  return u"http://"_s + DeploiementHebergement().HoteEspaceNoms +
         u"/frahtm/UrlDozorevIzaergement.html"_s;
}

void EnregistrerSWUrlDozorevIzaergement() {
  // Every new TInterrogationService calls this; later calls do nothing. If the registration
  // throws, the flag stays unset and the next call tries again.
  static std::once_flag fait;
  std::call_once(fait, [] {
    const QString ns = EspaceNomsSWUrlDozorevIzaergement();
    EnregistrerInterfaceSoap<ISWUrlDozorevIzaergement>(
        ns, u"UTF-8"_s, u"urn:isapiheb-PortUrlDozorevIzaergement#%operationName%"_s,
        {ioDocument, ioSOAP12});
    // I_SWInstallationHebergement has a fault class of the same short name, so the qualified type
    // matters here.
    EnregistrerFauteDistante<I_SWUrlDozorevIzaergement::REAvecTitre>(ns).Propriete(
        "Titre", &I_SWUrlDozorevIzaergement::REAvecTitre::Titre);
  });
}
