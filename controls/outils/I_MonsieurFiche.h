// The optional help-sheet service: help identifiers known to it with the hint of their help
// button, and help sheets shown by name or by identifier. Looked up by the skinned form's
// TryObtenirMonsieurFiche; no kind of this program registers it, so its callers (the title
// panel's help button, the message boxes) take their path without it. Main thread only.
#pragma once
#include <QString>

#include "platform/base/Interface.h"

struct IMonsieurFiche : IInterface {
  DECLARE_IID(IInterface, "{2EFFD54E-A482-49D8-BEEE-666E44857923}");
  virtual bool ExisteAide(const QString &AIdentifiant) = 0;
  // The hint of a help button for that identifier.
  virtual QString GetHintAide(const QString &AIdentifiant) = 0;
  // Shows the help sheet of that name.
  virtual void AfficherFiche(const QString &ANom) = 0;
  // Shows the help of that identifier.
  virtual void AfficherAide(const QString &AIdentifiant) = 0;
};
