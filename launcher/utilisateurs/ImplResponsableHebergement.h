// The hosting manager: proves their identity with the hosting password and the last invoice
// number, which the service mails on request.
#pragma once
#include "launcher/utilisateurs/UtilisateurDozorevIzaergement.h"

// Holds what the hosting manager proves their identity with from one step to the next. The address
// and password are fixed at construction, while the invoice number arrives later through
// SetNumeroFacture.
class TResponsableHebergement : public TUtilisateurAvecInterface<IResponsableHebergement> {
  INTERFACES_OBJET(TResponsableHebergement, TUtilisateurAvecInterface<IResponsableHebergement>,
                   IUtilisateurDozorevIzaergement, IResponsableHebergement);

 public:
  TypeLoginChiffre GetAdresseEMail() override { return FAdresseEMail; }
  TypeMotDePasseChiffre GetMotDePasse() override { return FMotDePasse; }
  QString GetNumeroFacture() override { return FNumeroFacture; }
  void SetNumeroFacture(const QString &ANumero) override { FNumeroFacture = ANumero; }

 protected:
  // Protected, so code outside the class hierarchy cannot construct one directly.
  TResponsableHebergement(const QString &ANumeroHebergement, const ComPtr<ICertificat> &ACertificat,
                          const ComPtr<IAttente> &AAttente, const TypeLoginChiffre &AAdresseEMail,
                          const TypeMotDePasseChiffre &AMotDePasse, TSessionClientsHttp *ASession,
                          const ComPtr<IInformationApplication> &AInformation)
      : TUtilisateurAvecInterface(ANumeroHebergement, ACertificat, AAttente, ASession,
                                  AInformation),
        FAdresseEMail(AAdresseEMail),
        FMotDePasse(AMotDePasse) {}

  void DemanderEnvoiNumeroFacture(QString &AResultat) override;
  void DemanderCreationCertificat(QString &AIdentifiant) override;
  // Passes on the service's own yes or no, with the details in ARetour. It sends the identifier of
  // the creation, so it belongs after DemanderCreationCertificat.
  bool RecupererCertificat(TRetourTelechargementCertificat &ARetour) override;
  void DemanderUrlConsole(QString &AUrl) override;

 private:
  TypeLoginChiffre FAdresseEMail;
  TypeMotDePasseChiffre FMotDePasse;
  // Empty until SetNumeroFacture is called; the creation request sends it as it stands.
  QString FNumeroFacture;
};
