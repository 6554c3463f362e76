// What an attached hook (a sorted index, a computed field, a list binding) hears of the store's
// changes, with its chance to refuse an add, a change or a deletion, and its part in the store's
// transactions: the state it saves when a level begins comes back to it at the level's end.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/objets/ObjetInterfacable.h"

class TCustomXi;

// The state a hook saves when a transaction level begins; the store owns it until the level ends.
class TEtatHookXi {
 public:
  virtual ~TEtatHookXi() = default;
};

class THookXi : public TObjetInterfacable {
 public:
  // The store it is attached to (set by AjouterHook).
  TCustomXi *FXi = nullptr;

  virtual bool AccepterAjout(int32_t ANumero, const void *AContenu);
  virtual void ApresAjout(int32_t ANumero);
  virtual bool AccepterModification(int32_t ANumero, const void *AAncienContenu,
                                    const void *ANouveauContenu);
  virtual void ApresModification(int32_t ANumero);
  virtual bool AccepterSuppression(const std::vector<int32_t> &ANumeros);
  virtual void AvantSuppression(const std::vector<int32_t> &ANumeros);
  virtual void ApresSuppression(const std::vector<int32_t> &ANumeros);
  virtual void AvantVider();
  // The saved state (or nil) that AnnulerTransaction or ValiderTransaction receives.
  virtual std::unique_ptr<TEtatHookXi> DebutTransaction() = 0;
  virtual void AnnulerTransaction(TEtatHookXi *AEtat) = 0;
  virtual void ValiderTransaction(TEtatHookXi *AEtat) = 0;
  // Changes AContenu so that its key becomes unique; False when the hook cannot.
  virtual bool RendreCleUnique(void *AContenu);

  // A change the store makes without an implicit level.
  // True when, outside transactions, this hook's ApresModification either completes or raises
  // leaving the hook exactly as before the change (and AccepterModification changes nothing a
  // failed change would have to give back): a store whose only hook says so changes a plain
  // record in place, putting the former bytes back when the change raises, instead of opening
  // a level around it. False unless a hook says otherwise.
  virtual bool ModificationIndivisible() const;
};
