/*
 * Holds the single provider slot, created empty on the first call and returned by reference so
 * that callers can read or replace it.
 */
#include "controls/panneaux/I_Toast.h"

ComPtr<IFournisseurToast> &FournisseurToast() {
  static ComPtr<IFournisseurToast> fournisseur;
  return fournisseur;
}
