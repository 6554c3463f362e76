/*
 * Chains elements first in, first out between a head and a tail pointer, which must be both nil or
 * both set after each operation. The queue owns its elements until they are taken out, transferred
 * or forgotten.
 */
#include "serialisation/invocateurs/PileObjetsEmpilables.h"

TPileObjetsEmpilables::~TPileObjetsEmpilables() {
  Vider(true);
}

void TPileObjetsEmpilables::Empiler(TObjetEmpilable *AObjetEmpilable) {
  if (!AObjetEmpilable) return;
  AObjetEmpilable->FSuivant = nullptr;
  if (FDernierObjetEmpilable)
    FDernierObjetEmpilable->FSuivant = AObjetEmpilable;
  else
    FPremierObjetEmpilable = AObjetEmpilable;
  FDernierObjetEmpilable = AObjetEmpilable;
}

bool TPileObjetsEmpilables::TryDepiler(TObjetEmpilable *&AObjetEmpilable,
                                       TObjetEmpilable *APasLui) {
  TObjetEmpilable *tete = FPremierObjetEmpilable;
  if (!tete || tete == APasLui) return false;
  FPremierObjetEmpilable = tete->FSuivant;
  // A stale tail would make the next Empiler write into an element already handed out.
  if (!FPremierObjetEmpilable) FDernierObjetEmpilable = nullptr;
  tete->FSuivant = nullptr;
  AObjetEmpilable = tete;
  return true;
}

void TPileObjetsEmpilables::Vider(bool ADetruireObjets) {
  TObjetEmpilable *o = FPremierObjetEmpilable;
  // Detached before any destructor runs, so an element queued by one joins a fresh chain.
  FPremierObjetEmpilable = nullptr;
  FDernierObjetEmpilable = nullptr;
  while (o) {
    TObjetEmpilable *suivant = o->FSuivant;
    o->FSuivant = nullptr;
    if (ADetruireObjets) delete o;
    o = suivant;
  }
}

void TPileObjetsEmpilables::TransfererDepuis(TPileObjetsEmpilables &APile) {
  // Splicing a queue onto itself would lose its elements; an empty source would clear the tail of
  // a filled queue.
  if (&APile == this || APile.EstVide()) return;
  if (FDernierObjetEmpilable)
    FDernierObjetEmpilable->FSuivant = APile.FPremierObjetEmpilable;
  else
    FPremierObjetEmpilable = APile.FPremierObjetEmpilable;
  FDernierObjetEmpilable = APile.FDernierObjetEmpilable;
  APile.FPremierObjetEmpilable = nullptr;
  APile.FDernierObjetEmpilable = nullptr;
}
