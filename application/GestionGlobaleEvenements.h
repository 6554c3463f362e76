// The application-wide event hub: one multiple-invoker manager, whose first failing subscriber
// ends a broadcast, where subscribers of application-wide events attach to the invoker of the
// event's type. The application object registers it in its first phase and, before removing it
// in its last phase, broadcasts the closing notification through it.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Methode.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

// The application is closing (sent while the hub is still registered).
using TNotifFermetureApplication = TMethode<void(), struct TagNotifFermetureApplication>;
RTTI_DECLARER_TYPE(TNotifFermetureApplication);

struct IGestionGlobaleEvenements : IInterface {
  DECLARE_IID(IInterface, "{B687BBC8-AF2D-44AE-BD9F-EB8D62C33AF0}");
  virtual TGestionnaireInvocateursMultiples &GetGestionnaireInvocateurs() = 0;
};

class TGestionGlobaleEvenements : public TObjetInterfacable, public IGestionGlobaleEvenements {
  INTERFACES_OBJET(TGestionGlobaleEvenements, TObjetInterfacable, IGestionGlobaleEvenements);

 public:
  TGestionGlobaleEvenements() : TObjetInterfacable(true), FGestionnaire(geiAbandonner) {}
  TGestionnaireInvocateursMultiples &GetGestionnaireInvocateurs() override { return FGestionnaire; }

 private:
  TGestionnaireInvocateursMultiples FGestionnaire;
};
