// The error-report manager as a service: an exception that no code handled is offered to it,
// and listeners may add what they know of the program's state to each report's information
// dictionary (only the entry "AffichageCourant" is read back). Main thread only.
#pragma once
#include <exception>
#include <map>

#include <QString>

#include "platform/base/Interface.h"
#include "serialisation/invocateurs/TalonsInterface.h"

class TComponent;

// What the listeners fill: key to value.
using TInformationsRapportErreur = std::map<QString, QString>;

// The key whose value the report carries as "AffichageCourant".
inline const QString CleAffichageCourant = QStringLiteral("AffichageCourant");

struct IFournisseurInformationsRapportErreur : IInterface {
  DECLARE_IID(IInterface, "{6B0E2C57-93A4-4F1D-B8E2-2D5C71A94F30}");
  virtual void AjouterInformations(TInformationsRapportErreur &AInformations) = 0;
};

VELMO_INTERFACE_INVOCABLE(IFournisseurInformationsRapportErreur,
                          TTalonFournisseurInformationsRapportErreur,
                          &IFournisseurInformationsRapportErreur::AjouterInformations);
class TTalonFournisseurInformationsRapportErreur final
    : public TTalonInterface<IFournisseurInformationsRapportErreur> {
 public:
  using TTalonInterface::TTalonInterface;
  void AjouterInformations(TInformationsRapportErreur &AInformations) override {
    Transmettre<&IFournisseurInformationsRapportErreur::AjouterInformations>(AInformations);
  }
};

struct IGestionRapportErreur : IInterface {
  DECLARE_IID(IInterface, "{D27A5F08-1C6E-4B93-A05D-7E3F96C2B814}");
  // As the application's exception handler does: dropped, a message box, or the report dialog.
  // Turns the main loop while a box is up.
  virtual void TraiterException(TComponent *ASender, const std::exception &E) = 0;
  virtual void AjouterEcouteur(const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) = 0;
  virtual void EnleverEcouteur(const ComPtr<IFournisseurInformationsRapportErreur> &AEcouteur) = 0;
};
