// The product's launcher application: the common launcher, then the product's main form and the
// state machine shown in its first state (the identification). Main thread only.
#pragma once
#include "launcher/ApplicationLanceurDozorevIzaergement.h"

class TApplicationLanceurDozorevIzaergementQo : public TApplicationLanceurDozorevIzaergement {
 public:
  using TApplicationLanceurDozorevIzaergement::TApplicationLanceurDozorevIzaergement;

 protected:
  // The base's step, then the product's main form and its state machine.
  void CreerFiches() override;
  void TerminerExecution() override;

 private:
  // The main form and the state machine in its first state. They join with the main form's
  // subsystem; until then the run phase ends with "not available in this build".
  void CreerFichePrincipaleEtEtats();
};
