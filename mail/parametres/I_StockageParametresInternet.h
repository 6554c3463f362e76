// The program-wide keeper of the mail-sending parameters as the rest of the program sees it: the
// store, the two strategies that decide where the SMTP configuration and the sender accounts
// live, the scope that chooses the parameter file, the attachments the parameters dialog needs,
// and the OAuth token refresh service the store drives.
#pragma once
#include "core/application/ServiceVelmo.h"
#include "mail/enregistrements/I_EnvoiEMail.h"
#include "mail/enregistrements/Type_EMail.h"
#include "mail/enregistrements/Type_ParametresEmail.h"
#include "platform/base/Interface.h"

struct ISessionsClientsHttp;

// Told after the sender accounts were stored.
struct INotifieurChangementPU : IInterface {
  DECLARE_IID(IInterface, "{0B6C2E51-7F3A-4D19-A8E4-5C21D07B96F3}");
  virtual void Notifier() = 0;
};

// Kept for the parameters dialog only: the store holds the references and calls nothing on them.
struct IInfoCreationComptePartage : IInterface {
  DECLARE_IID(IInterface, "{C3A5D8E2-41B6-4F07-8A9C-2D6E1B74F05A}");
};
// The mail parameters editor a program attaches to the store (this program has none).
struct IEditeurParametresEMails : IInterface {
  DECLARE_IID(IInterface, "{6E1F93A0-2C47-4B85-9D3E-A07B5C18E24D}");
  // Lets the user edit AParametres in place; true when the user confirmed. AOptions: bit 2
  // hides the keep-a-copy settings, bit 1 comes from the store's dialog option.
  virtual bool EditerParametres(TypeParametresSmtp &AParametres,
                                const ComPtr<IGestionnaireMethodeEnvoiEMail> &AGestionnaire,
                                const ComPtr<IInfoCreationComptePartage> &AInfoCreation,
                                TCustomTraceur *ATraceur, Byte AOptions) = 0;
};

struct IInfosPorteeStockageParametresMessagerie : IInterface {
  DECLARE_IID(IInterface, "{BEC6CBDE-E728-4656-B6CF-1E924792E5D6}");
  // True: the parameters live in the application-level parameter file.
  virtual bool StockageParApplication() = 0;
  virtual bool StockageParUtilisateur() = 0;
};

struct IStrategieConfigSmtp : IInterface {
  DECLARE_IID(IInterface, "{5561D608-289D-4256-887F-B3E94DF970DE}");
  // Never fails on a missing or unreadable source: the defaults come back.
  virtual void Lire(TypeConfigSmtp &AConfig) = 0;
  virtual void Ecrire(const TypeConfigSmtp &AConfig) = 0;
};

struct IStrategieComptesExpediteur : IInterface {
  DECLARE_IID(IInterface, "{B9F4AF6A-ADEF-4E60-9D8F-17664A1ED5DD}");
  virtual void Lire(TypeComptesExpediteur &AComptes) = 0;
  virtual void Ecrire(const TypeComptesExpediteur &AComptes) = 0;
};

struct IStockageParametresInternet : IInterface {
  DECLARE_IID(IInterface, "{4A80024A-ABBA-407A-A938-2A403943EBA9}");
  // A ready sending method, converter and protection from the stored parameters. Silent EAbort
  // when the parameters are incomplete; Exception when the OAuth tokens must be refreshed first.
  virtual void CreerMethodeEnvoi(TypeParametresEmail &AParametres) = 0;
  virtual void GetParametresSmtp(TypeParametresSmtp &AParametres) = 0;
  virtual void SetParametresSmtp(const TypeParametresSmtp &AParametres) = 0;
  virtual void GetInfoExpediteur(TypeInfoExpediteurSmtp &AInfo) = 0;
  virtual void GetComptesExpediteur(TypeComptesExpediteur &AComptes) = 0;
  virtual void SetComptesExpediteur(const TypeComptesExpediteur &AComptes) = 0;
  virtual void GetConfigSmtp(TypeConfigSmtp &AConfig) = 0;
  virtual void SetConfigSmtp(const TypeConfigSmtp &AConfig) = 0;
  // Raised each time a different SMTP configuration passes through the store.
  virtual int32_t GetCompteurConfigSmtp() = 0;
  virtual Byte GetResultatMajJetonsOAuth() = 0;
  // Nil puts back the default strategy of the storage kind.
  virtual void SetStrategieComptes(const ComPtr<IStrategieComptesExpediteur> &AStrategie) = 0;
  virtual void SetStrategieConfigSmtp(const ComPtr<IStrategieConfigSmtp> &AStrategie) = 0;
  virtual Byte GetOptions() = 0;
  virtual void SetNotifieurChangement(const ComPtr<INotifieurChangementPU> &ANotifieur) = 0;
  virtual ComPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoi() = 0;
  virtual void SetGestionnaireMethodeEnvoi(
      const ComPtr<IGestionnaireMethodeEnvoiEMail> &AGestionnaire) = 0;
  virtual ComPtr<IEditeurParametresEMails> GetEditeurParametres() = 0;
  virtual void SetEditeurParametres(const ComPtr<IEditeurParametresEMails> &AEditeur) = 0;
  virtual ComPtr<IInfoCreationComptePartage> GetInfoCreationComptePartage() = 0;
  virtual void SetInfoCreationComptePartage(const ComPtr<IInfoCreationComptePartage> &AInfo) = 0;
  // The refresh service's answer code. With AAttendre, a refresh under way is waited for through
  // the wait service: turns the main loop.
  virtual Byte MettreAJourJetonsOAuth(bool AAttendre) = 0;
};

// The store's options (bits of its options byte).
constexpr Byte OptionStockageMessagerieDialogue = 2;
constexpr Byte OptionStockageMessagerieSansEnvoiServeur = 4;
// The storage kinds.
constexpr Byte GenreStockageMessagerieXcfg = 0;
constexpr Byte GenreStockageMessagerieRegistre = 1;

// The answer codes of a token refresh.
enum : Byte {
  MajJetonsEnvoiSurServeur = 0,
  MajJetonsConfigIncomplete = 1,
  MajJetonsSansOAuth = 2,
  MajJetonsUtilisables = 3,
  MajJetonsEnCours = 4,
  MajJetonsImpossible = 5,
};

struct IServiceVelmoActualisationJetonsOAuthSmtp : IServiceVelmo {
  DECLARE_IID(IServiceVelmo, "{8D4E2F17-B3A6-4C59-9E01-7A5C3D28F64B}");
  // GetActif, the first operation, tells whether a refresh request is running.
  virtual Byte MettreAJourJetons(const ComPtr<IStockageParametresInternet> &AStockage,
                                 const ComPtr<ISessionsClientsHttp> &ASessionsHttp) = 0;
  // No request is started any more; one running still completes.
  virtual void Arreter() = 0;
  // Why the last answer was refused (empty when the last answer was taken), for the parameters
  // request to tell the user, a revoked refresh token above all.
  virtual QString GetMotifRefus() = 0;
};
