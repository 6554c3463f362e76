// The outcome of a certificate-creation poll, broadcast to the subscribers of the console user.
#pragma once
#include <QString>

#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"
#include "serialisation/invocateurs/TalonsInterface.h"

struct INotifResultatCreationCertificat : IInterface {
  DECLARE_IID(IInterface, "{4C1E8B27-6A3F-4D92-B5E0-7F28C914A6D3}");
  // The PKCS #12 file and its password.
  virtual void SurReception(const TBytes &ACertificat,
                            const TypeMotDePasseChiffre &AMotDePasse) = 0;
  // The failure counterpart of SurReception, carrying the text to show and its title, with no
  // certificate data.
  virtual void SurErreur(const QString &AMessage, const QString &ATitre) = 0;
};

// A method added to the interface needs its entry here and its override in the stub below, which
// otherwise stays abstract and cannot be created.
VELMO_INTERFACE_INVOCABLE(INotifResultatCreationCertificat, TTalonNotifResultatCreationCertificat,
                          &INotifResultatCreationCertificat::SurReception,
                          &INotifResultatCreationCertificat::SurErreur);
// Turns each call on the interface into a Transmettre call, the method's pointer as template
// argument naming the target at compile time.
class TTalonNotifResultatCreationCertificat final
    : public TTalonInterface<INotifResultatCreationCertificat> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurReception(const TBytes &ACertificat, const TypeMotDePasseChiffre &AMotDePasse) override {
    Transmettre<&INotifResultatCreationCertificat::SurReception>(ACertificat, AMotDePasse);
  }
  void SurErreur(const QString &AMessage, const QString &ATitre) override {
    // Both arguments are QString, so swapping them would still compile: keep message first, title
    // second.
    Transmettre<&INotifResultatCreationCertificat::SurErreur>(AMessage, ATitre);
  }
};
