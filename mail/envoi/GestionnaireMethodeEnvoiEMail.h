// The manager that builds, for the current SMTP parameters, the three services of a batch send:
// the sending method (from the first of its builders that accepts the parameters), the converter
// and the protection (from their factories). Created once at start and kept for the whole run.
#pragma once
#include <vector>

#include "core/objets/ObjetInterfacable.h"
#include "mail/enregistrements/I_EnvoiEMail.h"

// The base of the sending-method builders: each concrete builder says which parameters it takes
// and builds its method over them.
class TConstructeurMethodeEnvoiEMail : public TObjetInterfacable,
                                       public IConstructeurMethodeEnvoiEMail {
  INTERFACES_OBJET(TConstructeurMethodeEnvoiEMail, TObjetInterfacable,
                   IConstructeurMethodeEnvoiEMail);

 public:
  TConstructeurMethodeEnvoiEMail() : TObjetInterfacable(true) {}
};

class TGestionnaireMethodeEnvoiEMail final : public TObjetInterfacable,
                                             public IGestionnaireMethodeEnvoiEMail {
  INTERFACES_OBJET(TGestionnaireMethodeEnvoiEMail, TObjetInterfacable,
                   IGestionnaireMethodeEnvoiEMail);

 public:
  // AInstanciateurProtection may be nil: no batch is then ever checked.
  TGestionnaireMethodeEnvoiEMail(
      const ComPtr<IInstanciateurConvertisseurEMail> &AInstanciateurConvertisseur,
      const ComPtr<IInstanciateurProtectionEnvoi> &AInstanciateurProtection)
      : TObjetInterfacable(true),
        FInstanciateurConvertisseur(AInstanciateurConvertisseur),
        FInstanciateurProtection(AInstanciateurProtection) {}

  // The builders are asked in the order they were added.
  void CreerMethodeEnvoi(const TypeParametresSmtp &AParametres,
                         ComPtr<IMethodeEnvoiEMail> &AMethode) override;
  void CreerConvertisseur(const TypeParametresSmtp &AParametres,
                          ComPtr<IConvertisseurEMail> &AConvertisseur) override;
  void CreerProtection(const TypeParametresSmtp &AParametres,
                       ComPtr<IProtectionEnvoi> &AProtection) override;
  void AjouterConstructeur(const ComPtr<IConstructeurMethodeEnvoiEMail> &AConstructeur) override;

 private:
  ComPtr<IInstanciateurConvertisseurEMail> FInstanciateurConvertisseur;
  ComPtr<IInstanciateurProtectionEnvoi> FInstanciateurProtection;
  std::vector<ComPtr<IConstructeurMethodeEnvoiEMail>> FConstructeurs;
};
