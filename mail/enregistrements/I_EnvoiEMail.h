// The three services a batch send goes through: the sending method, the converter from HTML
// mails to SMTP mails, and the protection that may refuse mails addressed outside the maker's
// domains; the factories and the manager that build them from the SMTP parameters; the result
// of a batch; and the callback a method reports the end of a sending to.
#pragma once
#include <memory>
#include <vector>

#include <QString>

#include "mail/enregistrements/Type_EMail.h"
#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "serialisation/invocateurs/TalonsInterface.h"

struct IResultat;
struct IProgression;
class TCustomTraceur;
class TCourrierHtml;

// The HTML mails of a batch, owned by the list.
using TypeListeCourriersHtml = std::vector<std::unique_ptr<TCourrierHtml>>;

struct ICallbackEMail : IInterface {
  DECLARE_IID(IInterface, "{5B0E7C1A-3F42-4C8B-9D61-2E7A4F0B8C13}");
  virtual void SurFinEnvoi(const ComPtr<IResultat> &AResultat, const QString &ATrace) = 0;
};

// Invocable, so that code outside the sending chain (a broadcaster, a proxy) can stand for it.
VELMO_INTERFACE_INVOCABLE(ICallbackEMail, TTalonCallbackEMail, &ICallbackEMail::SurFinEnvoi);
class TTalonCallbackEMail final : public TTalonInterface<ICallbackEMail> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurFinEnvoi(const ComPtr<IResultat> &AResultat, const QString &ATrace) override {
    Transmettre<&ICallbackEMail::SurFinEnvoi>(AResultat, ATrace);
  }
};

struct IMethodeEnvoiEMail : IInterface {
  DECLARE_IID(IInterface, "{A3C1D9E2-6B47-4F05-8E2D-71C0B95A4E26}");
  virtual void Envoyer(const TypeCourriersSmtp &ACourriers, const ComPtr<ICallbackEMail> &ACallback,
                       bool APrioritaire, ComPtr<IResultat> &AResultat) = 0;
  virtual void GetExpediteur(TypeNomEtAdresseEMail &AExpediteur) = 0;
  virtual bool EstPret() = 0;
  virtual void DemanderInterruption(const QString &ARaison) = 0;
  virtual void SetProgression(const ComPtr<IProgression> &AProgression) = 0;
  virtual void SetTraceur(TCustomTraceur *ATraceur) = 0;
};

struct IConvertisseurEMail : IInterface {
  DECLARE_IID(IInterface, "{0E9F4B61-A2D8-4C3E-B715-94D3C6E2A870}");
  virtual void Convertir(const TypeListeCourriersHtml &ACourriers,
                         const TypeNomEtAdresseEMail &AExpediteurMethode, bool ASansCopie,
                         TypeCourriersSmtp &ACourriersSmtp) = 0;
};

struct IProtectionEnvoi : IInterface {
  DECLARE_IID(IInterface, "{7D25E0C4-91B3-4A6F-8C0E-3B58D1F7A942}");
  virtual bool Autoriser() = 0;
  // Nil forgets the list.
  virtual void SetCourriers(const TypeListeCourriersHtml *ACourriers) = 0;
};

struct IInstanciateurConvertisseurEMail : IInterface {
  DECLARE_IID(IInterface, "{C84F2D17-5A3B-4E90-B6C1-8D2E7F405A93}");
  virtual void CreerConvertisseur(const TypeParametresSmtp &AParametres,
                                  ComPtr<IConvertisseurEMail> &AConvertisseur) = 0;
};

struct IInstanciateurProtectionEnvoi : IInterface {
  DECLARE_IID(IInterface, "{1A6B9E03-D47C-4F28-9B5E-60C3A2F817D4}");
  // AProtection may come back nil: the mails then go unchecked.
  virtual void CreerProtection(const TypeParametresSmtp &AParametres,
                               ComPtr<IProtectionEnvoi> &AProtection) = 0;
};

struct IConstructeurMethodeEnvoiEMail : IInterface {
  DECLARE_IID(IInterface, "{E2B07C48-9F1D-4A63-85E2-3C7D96A1B50F}");
  virtual bool Accepte(const TypeParametresSmtp &AParametres) = 0;
  virtual void Construire(const TypeParametresSmtp &AParametres,
                          ComPtr<IMethodeEnvoiEMail> &AMethode) = 0;
};

struct IGestionnaireMethodeEnvoiEMail : IInterface {
  DECLARE_IID(IInterface, "{5F93A1C6-2E08-4B7D-A41F-D86B0C35E721}");
  // Left as it was (nil) when no builder accepts the parameters.
  virtual void CreerMethodeEnvoi(const TypeParametresSmtp &AParametres,
                                 ComPtr<IMethodeEnvoiEMail> &AMethode) = 0;
  virtual void CreerConvertisseur(const TypeParametresSmtp &AParametres,
                                  ComPtr<IConvertisseurEMail> &AConvertisseur) = 0;
  virtual void CreerProtection(const TypeParametresSmtp &AParametres,
                               ComPtr<IProtectionEnvoi> &AProtection) = 0;
  virtual void AjouterConstructeur(const ComPtr<IConstructeurMethodeEnvoiEMail> &AConstructeur) = 0;
};

struct IResultatEnvoiCourriersHtml : IInterface {
  DECLARE_IID(IInterface, "{8B2E5D90-73C4-4A1F-9E06-B15F48C2D3A7}");
  virtual int32_t GetNombreEnvoyes() = 0;
  virtual int32_t GetNombreEchecs() = 0;
  virtual void AjouterDestinataire(const QString &ADestinataire) = 0;
};
