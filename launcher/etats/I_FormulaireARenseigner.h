// What every step frame of the launcher answers to its host frame: whether its validate action
// is enabled, the step itself with the state that follows it, the frame and its console user.
#pragma once
#include <cstdint>

#include "launcher/utilisateurs/EtatLanceur.h"
#include "launcher/utilisateurs/I_UtilisateurDozorevIzaergement.h"
#include "platform/base/Interface.h"

class TWinControl;

struct IFormulaireARenseigner : IInterface {
  DECLARE_IID(IInterface, "{BD1FBA20-2495-43D2-86C5-62B7DBA77226}");
  virtual bool PeutValider() = 0;
  // The next state, TEtatLanceur::Aucun when the step stays. Shows its own failures. Turns the
  // main loop.
  virtual TEtatLanceur Valider() = 0;
  virtual TWinControl *GetControle() = 0;
  // Nil before the frame has one.
  virtual ComPtr<IUtilisateurDozorevIzaergement> GetUtilisateur() = 0;
};
