// The product's administrator: logs in with the product login and password, receives an
// activation code by mail (polled every second, for two minutes at most on the clock), may have to
// replace a temporary password, and creates the certificate with the code.
#pragma once
#include "launcher/utilisateurs/UtilisateurDozorevIzaergement.h"

class TAdministrateurQo;

DECLARE_RESOURCESTRING(ImplAdministrateurQo_RS_DelaiEnvoiMailDepasse);

// The activation-code mail is given up after this long on the clock.
constexpr uint64_t DelaiEnvoiMailMs = 120000;

class TActionRecupererResultatEnvoiMail final : public TActionDifferee {
 public:
  TActionRecupererResultatEnvoiMail(TAdministrateurQo *AAdministrateur, uint32_t ADelai)
      : TActionDifferee(ADelai), FAdministrateur(AAdministrateur) {}

 protected:
  void Lancer() override;

 private:
  TAdministrateurQo *FAdministrateur;
};

class TAdministrateurQo : public TUtilisateurAvecInterface<IAdministrateurQo> {
  INTERFACES_OBJET(TAdministrateurQo, TUtilisateurAvecInterface<IAdministrateurQo>,
                   IUtilisateurDozorevIzaergement, IAdministrateurQo);

 public:
  // Raises TExceptionAvecTitre when a service address is missing.
  TAdministrateurQo(const QString &ANumeroHebergement, const ComPtr<ICertificat> &ACertificat,
                    const ComPtr<IAttente> &AAttente, const TypeLoginChiffre &ALogin,
                    const TypeMotDePasseChiffre &AMotDePasse, TSessionClientsHttp *ASession,
                    const ComPtr<IInformationApplication> &AInformation);
  ~TAdministrateurQo() override;

  // The first arming starts the two minutes.
  void ArmerRecuperationResultatEnvoiMail() override;
  TypeLoginChiffre GetLogin() override { return FLogin; }
  TypeMotDePasseChiffre GetMotDePasse() override { return FMotDePasse; }
  TypeMotDePasseChiffre GetNouveauMotDePasse() override { return FNouveauMotDePasse; }
  void SetNouveauMotDePasse(const TypeMotDePasseChiffre &AValeur) override {
    FNouveauMotDePasse = AValeur;
  }
  TypeMotDePasseChiffre GetCodeActivation() override { return FCodeActivation; }
  void SetCodeActivation(const TypeMotDePasseChiffre &AValeur) override {
    FCodeActivation = AValeur;
  }
  QString GetEmailUtilise() override { return FEmailUtilise; }
  void SetEmailUtilise(const QString &AValeur) override { FEmailUtilise = AValeur; }
  bool GetForcerPersonnalisationMdP() override { return FForcerPersonnalisationMdP; }
  void SetForcerPersonnalisationMdP(bool AValeur) override { FForcerPersonnalisationMdP = AValeur; }
  ComPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> GetInvocateurResultatEnvoiMail() override {
    return FInvocateurMail;
  }
  // One mail poll, run by the action (which it discards first).
  void RecupererResultatEnvoiMail();
  const QString &GetIdentifiantEnvoiMail() const { return FIdentifiantEnvoiMail; }

 protected:
  TEtatLanceur EtatSuivantSansCertificat() override;
  void DemanderEnvoiNumeroFacture(QString &) override {}
  void DemanderCreationCertificat(QString &AIdentifiant) override;
  bool RecupererCertificat(TRetourTelechargementCertificat &ARetour) override;
  void DemanderUrlConsole(QString &AUrl) override;

 private:
  TypeLoginChiffre FLogin;
  TypeMotDePasseChiffre FMotDePasse, FNouveauMotDePasse, FCodeActivation;
  QString FEmailUtilise, FIdentifiantEnvoiMail;
  bool FForcerPersonnalisationMdP = false;
  std::unique_ptr<TActionRecupererResultatEnvoiMail> FActionMail;
  ComPtr<IInvocateurMultiple<INotifResultatEnvoiMail>> FInvocateurMail;
  uint64_t FEcheanceMail = 0;  // 0 until the first arming
};
