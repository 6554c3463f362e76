// The send protection: mails addressed outside the maker's own domains are either refused or
// sent only once the user confirmed, in one question listing every outside mailbox. It applies
// only to sender accounts of the maker (or on the maker's staff workstations); elsewhere the
// factories give no protection at all.
#pragma once
#include <QStringList>

#include "core/objets/ObjetInterfacable.h"
#include "mail/enregistrements/I_EnvoiEMail.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(ProtectionEnvoi_RS_TitreConfirmation);
DECLARE_RESOURCESTRING(ProtectionEnvoi_RS_Confirmation_S);

class TInstanciateurProtectionEnvoi : public TObjetInterfacable,
                                      public IInstanciateurProtectionEnvoi {
  INTERFACES_OBJET(TInstanciateurProtectionEnvoi, TObjetInterfacable,
                   IInstanciateurProtectionEnvoi);

 public:
  TInstanciateurProtectionEnvoi() : TObjetInterfacable(true) {}
  // A protection when the account's address is in one of the maker's domains or the computer is
  // a staff workstation of 2024; nil otherwise.
  void CreerProtection(const TypeParametresSmtp &AParametres,
                       ComPtr<IProtectionEnvoi> &AProtection) override;

 protected:
  // Once a protection is decided: this one refuses outside addresses.
  virtual ComPtr<IProtectionEnvoi> CreerProtectionDecidee();
};

// The launcher's factory: its protections ask the user instead of refusing.
class TInstanciateurProtectionEnvoiCasParCas final : public TInstanciateurProtectionEnvoi {
 protected:
  ComPtr<IProtectionEnvoi> CreerProtectionDecidee() override;
};

class TProtectionEnvoi : public TObjetInterfacable, public IProtectionEnvoi {
  INTERFACES_OBJET(TProtectionEnvoi, TObjetInterfacable, IProtectionEnvoi);

 public:
  explicit TProtectionEnvoi(bool AInterdireHorsDomaines = true)
      : TObjetInterfacable(true), FInterdireHorsDomaines(AInterdireHorsDomaines) {}

  // True without any outside mailbox; otherwise false at once when refusing, else the decision
  // on the outside mailboxes (sorted, each once). True without a list.
  bool Autoriser() override;
  void SetCourriers(const TypeListeCourriersHtml *ACourriers) override { FCourriers = ACourriers; }

  bool GetInterdireHorsDomaines() const { return FInterdireHorsDomaines; }

 protected:
  // The base lets them go.
  virtual bool DeciderHorsDomaines(const QStringList &ABoitesHorsDomaines);

 private:
  const TypeListeCourriersHtml *FCourriers = nullptr;
  bool FInterdireHorsDomaines;
};

// Asks the user once, through the simple-message service, whether to send to the outside
// mailboxes; true exactly when the user confirms.
class TProtectionEnvoiCasParCas final : public TProtectionEnvoi {
 public:
  TProtectionEnvoiCasParCas() : TProtectionEnvoi(false) {}

 protected:
  bool DeciderHorsDomaines(const QStringList &ABoitesHorsDomaines) override;
};
