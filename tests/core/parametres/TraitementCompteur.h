// A handler of outside changes of a parameter file that counts its calls and keeps the last
// "at the moment of saving" flag it was given.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "core/parametres/I_PersistanceParametresApplicatif.h"

class TTraitementCompteur : public TObjetInterfacable,
                            public ITraitementModifExternePersistanceApplicatif {
  INTERFACES_OBJET(TTraitementCompteur, TObjetInterfacable,
                   ITraitementModifExternePersistanceApplicatif);

 public:
  // AAuMomentDeSauver: the flag's value until the first call.
  explicit TTraitementCompteur(bool AAuMomentDeSauver = false)
      : TObjetInterfacable(true), AuMomentDeSauver(AAuMomentDeSauver) {}
  void Traiter(const ComPtr<IPersistanceParametresApplicatif> &, bool AAuMomentDeSauver) override {
    ++Appels;
    AuMomentDeSauver = AAuMomentDeSauver;
  }
  int Appels = 0;
  bool AuMomentDeSauver;
};
