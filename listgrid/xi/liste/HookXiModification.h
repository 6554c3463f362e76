// The hook through which a list store tells the grid bound to its adapter what changed: each
// add, change and deletion after it happened, and the emptying of the store before anything is
// removed (so the grid lets go of the rows it shows while they still exist).
#pragma once
#include <memory>

#include "listgrid/xi/interfaceur/InterfaceurListe.h"
#include "listgrid/xi/table/HookXi.h"

class THookXiModification : public THookXi {
 public:
  explicit THookXiModification(TInterfaceurListe *AInterfaceur) : FInterfaceur(AInterfaceur) {}

  void ApresAjout(int32_t ANumero) override;
  void ApresModification(int32_t ANumero) override;
  void ApresSuppression(const std::vector<int32_t> &ANumeros) override;
  void AvantVider() override;
  // The grid follows the store's state through the notifications; nothing to save or give back.
  std::unique_ptr<TEtatHookXi> DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHookXi *) override {}
  void ValiderTransaction(TEtatHookXi *) override {}

  // Not owned: the table keeps the adapter.
  TInterfaceurListe *FInterfaceur;
};
