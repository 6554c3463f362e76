// The outcome of an activation-code mail poll, broadcast to the subscribers of the administrator.
#pragma once
#include <QString>

#include "platform/base/Interface.h"
#include "serialisation/invocateurs/TalonsInterface.h"

// What a subscriber hears when polling ends: SurReception once the mail is confirmed, or SurErreur
// with a message and its title. A poll that must be repeated is not announced.
struct INotifResultatEnvoiMail : IInterface {
  DECLARE_IID(IInterface, "{B7D3F015-2E84-4A6C-9D71-C35A8E0F2B46}");
  virtual void SurReception() = 0;
  virtual void SurErreur(const QString &AMessage, const QString &ATitre) = 0;
};

VELMO_INTERFACE_INVOCABLE(INotifResultatEnvoiMail, TTalonNotifResultatEnvoiMail,
                          &INotifResultatEnvoiMail::SurReception,
                          &INotifResultatEnvoiMail::SurErreur);
// Each override passes its own member pointer and unchanged arguments to Transmettre. A method
// added to the interface needs an override here too, or this final class stays abstract.
class TTalonNotifResultatEnvoiMail final : public TTalonInterface<INotifResultatEnvoiMail> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurReception() override { Transmettre<&INotifResultatEnvoiMail::SurReception>(); }
  void SurErreur(const QString &AMessage, const QString &ATitre) override {
    Transmettre<&INotifResultatEnvoiMail::SurErreur>(AMessage, ATitre);
  }
};
