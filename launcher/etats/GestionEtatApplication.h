// The launcher's state machine, its part common to every product: the host frame it puts in the
// main form, the main form that owns the step frames, and the current state. The product's
// machine answers ChangerEtat. Main thread only.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "launcher/etats/I_FrameLanceurDozorevIzaergement.h"
#include "launcher/etats/I_GestionEtatApplication.h"

class TCustomForm;

class TGestionEtatApplication : public TObjetInterfacable, public IGestionEtatApplication {
  INTERFACES_OBJET(TGestionEtatApplication, TObjetInterfacable, IGestionEtatApplication);

 public:
  // The host frame is made without owner inside the main form, which frees it with its children.
  explicit TGestionEtatApplication(TCustomForm *AFichePrincipale);

  TEtatLanceur GetEtat() const { return FEtat; }
  const ComPtr<IFrameLanceurDozorevIzaergement> &GetFrame() const { return FFrame; }
  TCustomForm *GetFichePrincipale() const { return FFichePrincipale; }

 protected:
  TEtatLanceur FEtat = TEtatLanceur::Aucun;
  ComPtr<IFrameLanceurDozorevIzaergement> FFrame;
  TCustomForm *FFichePrincipale;
};
