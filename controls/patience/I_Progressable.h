// The progress interface of the wait form: what a long operation that holds the form itself
// calls to show its progress.
#pragma once
#include <QString>

#include "platform/base/Interface.h"

struct IProgressable : IInterface {
  DECLARE_IID(IInterface, "{E57D0650-E704-4263-9663-C7D6D34DAC23}");
  // Maximum given, minimum and position 0, no option; then shown.
  virtual void Initialiser(int AMaximum) = 0;
  // While the bar is enabled: the maximum grows by AMaximumAjoute (when not 0), the position
  // moves by APas, then pending messages are processed.
  virtual void Progresser(int APas, int AMaximumAjoute) = 0;
  virtual void SetTitre(const QString &ATitre) = 0;
  virtual int GetPosition() = 0;
  virtual void SetPosition(int AValeur) = 0;
  // Busy: the bar is disabled and the screen shows the hourglass.
  virtual void SetOccupe(bool AOccupe) = 0;
};
