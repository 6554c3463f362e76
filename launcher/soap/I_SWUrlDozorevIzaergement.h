// The console-address service of the hosting platform: the address of the hosting console for a
// hosting manager or an administrator. The call carries the client certificate.
#pragma once
#include <QString>

#include "network/soap/RegistreSoap.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

namespace I_SWUrlDozorevIzaergement {
// The console-address service's own fault (its own namespace), shown by its message alone.
class REAvecTitre : public ERemotableException {
  DECLARER_FAUTE_SOAP(REAvecTitre, ERemotableException);
  QString Titre;
};
}  // namespace I_SWUrlDozorevIzaergement

struct ISWUrlDozorevIzaergement : IInterface {
  DECLARE_IID(IInterface, "{C4193E7B-5A2D-4E86-B0F3-7D81E26A4C95}");
  virtual QString DemanderUrlDozorevIzaergement(const QString &ANumeroHebergement,
                                                const QString &AAdresseEmail,
                                                const QString &AMotDePasse,
                                                const QString &APaysDistribution,
                                                const QString &ALangue) = 0;
  virtual QString DemanderUrlDozorevIzaergementAdminServeur(const QString &ANumeroHebergement,
                                                            const QString &ALogin,
                                                            const QString &AMotDePasse,
                                                            const QString &APaysDistribution,
                                                            const QString &ALangue) = 0;
};
RTTI_DECLARER_TYPE(ISWUrlDozorevIzaergement);

// The maker's site (its host is the deployment's) with the path
// "/frahtm/UrlDozorevIzaergement.html".
QString EspaceNomsSWUrlDozorevIzaergement();
// Registers the interface and its fault with the SOAP runtime; once per process.
void EnregistrerSWUrlDozorevIzaergement();
