// Components of the toolkit stand-in: ownership (the owner frees what it owns, in reverse order
// of insertion), names unique among one owner's components, free notifications between
// components that refer to each other, the component state and the end-of-loading step of a
// form or frame built in code.
#pragma once
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"

class TComponent;

using TNotifyEvent = std::function<void(TComponent *Sender)>;

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
DECLARER_BORNES_ENUM(TComponentStateFlag, csLoading, csDesignInstance);
using TComponentState = TSet<TComponentStateFlag>;

DECLARE_EXCEPTION(EComponentError, Exception);

class TComponent {
 public:
  explicit TComponent(TComponent *AOwner);
  // Tells the components that asked for it (opRemove), frees the owned components (last
  // inserted first) and leaves the owner.
  virtual ~TComponent();
  TComponent(const TComponent &) = delete;
  TComponent &operator=(const TComponent &) = delete;
#ifndef NDEBUG
  // Debug builds: every delete of a component (an owner's, a unique_ptr's, any other) runs its
  // destructors in a destruction scope, in which a turn of the main loop stops the process
  // (platform/base/PorteeDestruction.h): the rule that no destructor turns the loop is kept by
  // the code, not by each destructor's author. Release builds delete as usual.
  static void operator delete(TComponent *AComposant, std::destroying_delete_t);
#endif

  TComponent *GetOwner() const { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent *GetComponents(int AIndex) const;
  // The index of this component in its owner's list, -1 without owner.
  int GetComponentIndex() const;
  // The owned component of that name (case ignored), nullptr when none or for an empty name.
  TComponent *FindComponent(const QString &AName) const;

  const QString &GetName() const { return FName; }
  // Raises EComponentError for a name that is not an identifier or is already used by another
  // component of the same owner (case ignored).
  virtual void SetName(const QString &ANewName);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t AValeur) { FTag = AValeur; }

  TComponentState GetComponentState() const { return FComponentState; }

  // Moves a component between owners; the owner is told opInsert/opRemove.
  void InsertComponent(TComponent *AComponent);
  void RemoveComponent(TComponent *AComponent);
  // Frees every owned component, last inserted first.
  void DestroyComponents();
  // Marks the component as being freed (csDestroying), for itself and what it owns.
  void Destroying();

  // AComponent's Notification(this, opRemove) runs when this component is freed (and the other
  // way round), whoever owns either.
  void FreeNotification(TComponent *AComponent);
  void RemoveFreeNotification(TComponent *AComponent);

  // Marks this component (and the components later inserted into it) as loading; Loaded runs
  // once for each of them at TerminerChargement.
  void CommencerChargement();
  // The end of loading of a form or frame built in code: Loaded for each owned component still
  // loading (depth first), then for this one.
  void TerminerChargement();

 protected:
  // Another component comes or goes: inserted into or removed from this owner, or one that this
  // component asked to hear about is being freed. Passed on to the owned components.
  virtual void Notification(TComponent *AComponent, TOperation Operation);
  // The component is complete: clears csLoading.
  virtual void Loaded();
  void IncluireEtat(TComponentStateFlag AEtat) { FComponentState.Include(AEtat); }
  void ExclureEtat(TComponentStateFlag AEtat) { FComponentState.Exclude(AEtat); }

 private:
  void Insert(TComponent *AComponent);
  void Remove(TComponent *AComponent);
  void AjouterNotification(TComponent *AComponent);
  void RetirerNotification(TComponent *AComponent);

  TComponent *FOwner = nullptr;
  std::vector<TComponent *> FComponents;
  std::vector<TComponent *> FFreeNotifies;
  QString FName;
  intptr_t FTag = 0;
  TComponentState FComponentState;
};
