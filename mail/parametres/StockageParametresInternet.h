// The keeper of the mail-sending parameters, registered once at start: it reads and writes them
// through its two strategies (registry or parameter file), counts the changes of the SMTP
// configuration, drives the OAuth token refresh and builds a ready sending method. Nothing is
// cached: every read goes to the medium. Main thread only.
#pragma once
#include "core/objets/I_Attente.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/parametres/I_StockageParametresInternet.h"

struct IDossierSpecial;
struct IListePersistanceParametresApplicatif;

class TResourceString;
extern const TResourceString ParametresInternet_RS_ParametresSmtpIncomplets;
extern const TResourceString ParametresInternet_RS_MajNecessaireJetonsOAuthSmtp;

// The end of a wait for a token refresh: reached once no request runs. Abandoned with
// AAnnulerSurAbandon, the refresh service is stopped, once.
class TConditionFinDAttenteMajJetonsOAuthSmtp final : public TObjetInterfacable,
                                                      public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionFinDAttenteMajJetonsOAuthSmtp, TObjetInterfacable,
                   IConditionFinDAttente);

 public:
  TConditionFinDAttenteMajJetonsOAuthSmtp(
      const ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> &AService, bool AAnnulerSurAbandon)
      : TObjetInterfacable(true), FService(AService), FAnnulerSurAbandon(AAnnulerSurAbandon) {}
  bool EstAtteinte(bool AForcer, bool AArretApplication) override;

 private:
  ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> FService;
  bool FAnnulerSurAbandon;
};

class TStockageParametresInternet final : public TObjetInterfacable,
                                          public IStockageParametresInternet {
  INTERFACES_OBJET(TStockageParametresInternet, TObjetInterfacable, IStockageParametresInternet);

 public:
  // AGenreStockage: GenreStockageMessagerieXcfg or GenreStockageMessagerieRegistre (anything else
  // raises). The XCFG strategies use ADossierSpecial, AListePersistances and AInfosPortee (may be
  // nil).
  TStockageParametresInternet(
      Byte AGenreStockage, Byte AOptions, const ComPtr<IDossierSpecial> &ADossierSpecial,
      const ComPtr<ISessionsClientsHttp> &ASessionsHttp, const ComPtr<IAttente> &AAttente,
      const ComPtr<IListePersistanceParametresApplicatif> &AListePersistances,
      const ComPtr<IInfosPorteeStockageParametresMessagerie> &AInfosPortee);
  // A refresh still running is stopped and waited for through the wait service (turns the main
  // loop).
  ~TStockageParametresInternet() override;

  void CreerMethodeEnvoi(TypeParametresEmail &AParametres) override;
  void GetParametresSmtp(TypeParametresSmtp &AParametres) override;
  void SetParametresSmtp(const TypeParametresSmtp &AParametres) override;
  void GetInfoExpediteur(TypeInfoExpediteurSmtp &AInfo) override;
  void GetComptesExpediteur(TypeComptesExpediteur &AComptes) override;
  void SetComptesExpediteur(const TypeComptesExpediteur &AComptes) override;
  void GetConfigSmtp(TypeConfigSmtp &AConfig) override;
  void SetConfigSmtp(const TypeConfigSmtp &AConfig) override;
  int32_t GetCompteurConfigSmtp() override { return FCompteurConfigSmtp; }
  Byte GetResultatMajJetonsOAuth() override { return FResultatMajJetons; }
  void SetStrategieComptes(const ComPtr<IStrategieComptesExpediteur> &AStrategie) override;
  void SetStrategieConfigSmtp(const ComPtr<IStrategieConfigSmtp> &AStrategie) override;
  Byte GetOptions() override { return FOptions; }
  void SetNotifieurChangement(const ComPtr<INotifieurChangementPU> &ANotifieur) override {
    FNotifieur = ANotifieur;
  }
  ComPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() override {
    return FGestionnaire;
  }
  void SetGestionnaireMethodeEnvoi(
      const ComPtr<IGestionnaireMethodeEnvoiEMail> &AGestionnaire) override {
    FGestionnaire = AGestionnaire;
  }
  ComPtr<IEditeurParametresEMails> GetEditeurParametres() override { return FEditeur; }
  void SetEditeurParametres(const ComPtr<IEditeurParametresEMails> &AEditeur) override {
    FEditeur = AEditeur;
  }
  ComPtr<IInfoCreationComptePartage> GetInfoCreationComptePartage() override {
    return FInfoCreationCompte;
  }
  void SetInfoCreationComptePartage(const ComPtr<IInfoCreationComptePartage> &AInfo) override {
    FInfoCreationCompte = AInfo;
  }
  Byte MettreAJourJetonsOAuth(bool AAttendre) override;

  // Why the last token answer was refused, for the parameters request to show.
  QString GetMotifRefusJetonsOAuth() const;
  const ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> &GetServiceJetons() const {
    return FServiceJetons;
  }

 private:
  void ComptabiliserConfig(const TypeConfigSmtp &AConfig);
  ComPtr<IStrategieComptesExpediteur> StrategieComptesParDefaut() const;
  ComPtr<IStrategieConfigSmtp> StrategieConfigParDefaut() const;

  int32_t FCompteurConfigSmtp = 0;
  TypeConfigSmtp FDerniereConfigSmtp;
  Byte FResultatMajJetons = 0;
  ComPtr<IStrategieComptesExpediteur> FStrategieComptes;
  ComPtr<IStrategieConfigSmtp> FStrategieConfig;
  Byte FGenreStockage;
  Byte FOptions;
  ComPtr<IInfosPorteeStockageParametresMessagerie> FInfosPortee;
  ComPtr<ISessionsClientsHttp> FSessionsHttp;
  ComPtr<IAttente> FAttente;
  ComPtr<IServiceVelmoActualisationJetonsOAuthSmtp> FServiceJetons;
  ComPtr<INotifieurChangementPU> FNotifieur;
  ComPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  ComPtr<IEditeurParametresEMails> FEditeur;
  ComPtr<IInfoCreationComptePartage> FInfoCreationCompte;
  ComPtr<IDossierSpecial> FDossierSpecial;
  ComPtr<IListePersistanceParametresApplicatif> FListePersistances;
};
