// The product's hosting manager: without a valid certificate, the invoice-number step comes next.
#pragma once
#include "launcher/utilisateurs/ImplResponsableHebergement.h"

class TResponsableHebergementQo : public TResponsableHebergement {
 public:
  // Raises TExceptionAvecTitre when a service address is missing.
  TResponsableHebergementQo(const QString &ANumeroHebergement,
                            const ComPtr<ICertificat> &ACertificat,
                            const ComPtr<IAttente> &AAttente, const TypeLoginChiffre &AAdresseEMail,
                            const TypeMotDePasseChiffre &AMotDePasse, TSessionClientsHttp *ASession,
                            const ComPtr<IInformationApplication> &AInformation)
      : TResponsableHebergement(ANumeroHebergement, ACertificat, AAttente, AAdresseEMail,
                                AMotDePasse, ASession, AInformation) {}

 protected:
  TEtatLanceur EtatSuivantSansCertificat() override { return TEtatLanceur::NumeroFacture; }
};
