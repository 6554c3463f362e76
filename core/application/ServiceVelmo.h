// Application services: small objects that the main thread calls again and again, at each turn
// of the main message loop or when the loop is idle, instead of giving background jobs threads of
// their own. Everything here belongs to the main thread and takes no lock.
#pragma once
#include "core/objets/ClasseFinalisable.h"
#include "core/objets/ObjetInterfacable.h"

enum TypeDeclenchementServiceVelmo {
  dsiBouclePrincApp = 0,  // each turn of the main message loop
  dsiIdle = 1,            // idle time
};

enum TypePrioriteServiceVelmo {
  psiEnPremier = 0,
  psiIndifferent = 1,
  psiEnDernier = 2,
};

struct IServiceVelmo : IInterface {
  DECLARE_IID(IInterface, "{1C4FC6CA-13B2-43DA-896D-A8534D13CB79}");
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  // One step of work: true when the service has nothing more to do for now, false to be
  // called again without waiting for a message.
  virtual bool Traiter() = 0;
  // False when the service is already running (a nested pass reached it again).
  virtual bool TryEntrer() = 0;
  virtual void Sortir() = 0;
};

// Base of the services that must not be re-entered: a service whose Traiter waits (and so pumps
// messages and reaches the services again) is skipped by the nested pass. Concrete services
// implement Traiter.
class TServiceVelmoNonReentrant : public TObjetInterfacable, public IServiceVelmo {
  INTERFACES_OBJET(TServiceVelmoNonReentrant, TObjetInterfacable, IServiceVelmo);

 public:
  explicit TServiceVelmoNonReentrant(bool ALibererAuDernierRelachement = true)
      : TObjetInterfacable(ALibererAuDernierRelachement) {}

  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  bool TryEntrer() override;
  void Sortir() override { --FImbrication; }

 private:
  bool FActif = false;
  int FImbrication = 0;
};

// The registry of application services: six lists, one per trigger and priority band.
class TServicesApplication : public TClasseFinalisable {
 public:
  // Attaches the service at the end of (trigger, band), detaching it first from wherever it
  // was; activates it when asked. True when it was not attached before.
  static bool Ajouter(const ComPtr<IServiceVelmo> &AServiceVelmo,
                      TypeDeclenchementServiceVelmo ADeclenchement,
                      TypePrioriteServiceVelmo APriorite, bool AActiverService);
  // Detaches the service; true when it was attached.
  static bool Enlever(const ComPtr<IServiceVelmo> &AServiceVelmo);
  // Runs every active, enterable service of the trigger, band after band, over a snapshot of
  // each band; the logical and of their answers. An Exception of one service is swallowed and
  // the others still run.
  static bool Invoquer(TypeDeclenchementServiceVelmo ADeclenchement);
  // Deactivates and detaches every service.
  static void Arreter();
  // Early class finalization: frees the lists.
  static void Finaliser();

  // Whether the lists exist (from the first Ajouter, Invoquer or Arreter to Finaliser).
  static bool ListesExistent();
};

// The process flag telling that the toolkit's message loop exists. Until it is set, main-loop
// services are attached to, and run with, the idle services. Set by the windowed application
// object and never cleared there; tests may clear it.
void DefinirBoucleMessagesVclExiste(bool AExiste);
bool BoucleMessagesVclExiste();
