// The product's launcher application: the common launcher, then the product's main form and the
// state machine shown in its first state (the identification). Main thread only.
#pragma once
#include "launcher/application/ApplicationLanceurDozorevIzaergement.h"

class TApplicationLanceurDozorevIzaergementQo : public TApplicationLanceurDozorevIzaergement {
 public:
  using TApplicationLanceurDozorevIzaergement::TApplicationLanceurDozorevIzaergement;

 protected:
  // The base's step, then the product's main form and its state machine.
  void CreerFiches() override;
  // The state machine leaves the registry before the base clears the main form.
  void TerminerExecution() override;

 private:
  // The main form, made with the HTTP sessions and the wait service, then the state machine on
  // the web session, registered and shown in its first state.
  void CreerFichePrincipaleEtEtats();
};
