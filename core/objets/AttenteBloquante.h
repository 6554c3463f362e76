// The wait for threads without a message loop: blocks on an auto-reset event that Reveiller
// sets from any thread. Counted atomically, since it is woken and released from other threads.
#pragma once
#include <atomic>

#include "core/objets/I_Attente.h"
#include "platform/base/Horloge.h"

class TAttenteBloquante : public TInterfacedObject, public IAttente {
  INTERFACES_OBJET(TAttenteBloquante, TInterfacedObject, IAttente);

 public:
  TAttenteBloquante() = default;

  void Reveiller() override;
  // Time-out of each blocking step: DelaiVersTimeOut(ADelaiMs). Exceptions of the condition
  // pass through once the wait counter is restored.
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64 ADelaiMs) override;
  bool EstEnAttente() override { return FCompteurAttentesEnCours.load() > 0; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}

 protected:
  // Whether the wait may block now, and whether a stop of the application is requested. This
  // one may always block and never sees a stop.
  virtual void ObtenirEtatAttente(bool &APeutAttendre, bool &AArretDemande);

 private:
  std::atomic<int> FCompteurAttentesEnCours{0};
  TEvenement FEvenement{false, false};
};

// A new blocking wait, as an interface reference.
ComPtr<IAttente> NouvelleAttenteBloquante();
