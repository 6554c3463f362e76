/*
 * Keeps a tree of components in which FComponents holds the children and FOwner points back, with
 * FFreeNotifies linking components across that tree. Insert and Remove change both ends of an
 * ownership link together, while InsertComponent and RemoveComponent add the checks and the
 * notifications around them. A notification starts at the owner and goes down through what it
 * owns. Destruction marks the subtree first, then tells the linked components, frees the children
 * and finally leaves the owner.
 */
#include "platform/vcl/classes/Classes.h"

#include <algorithm>
#include <typeinfo>

#include "platform/base/Format.h"
#include "platform/base/PorteeDestruction.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Classes_RS_NomDuplique_S, u"Un composant nommé %s existe déjà");
RESOURCESTRING(Classes_RS_NomIncorrect_S, u"« %s » n'est pas un nom de composant correct");
RESOURCESTRING(Classes_RS_IndexListe_D, u"Index de liste hors limites (%d)");

namespace {
// ASCII letters, digits and underscore only, with no digit in front: "Bouton1" passes, "1Bouton"
// and "Été" do not.
bool EstIdentifiant(const QString &nom) {
  if (nom.isEmpty()) return false;
  for (int i = 0; i < nom.size(); ++i) {
    const QChar c = nom[i];
    const bool lettre = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    const bool chiffre = c >= u'0' && c <= u'9';
    if (!lettre && !(chiffre && i > 0)) return false;
  }
  return true;
}
}  // namespace

// The new component still has an empty name here, so the duplicate check cannot refuse it. The
// owner's Notification runs before any derived constructor body, so a handler must not use
// AComponent as its derived type yet.
TComponent::TComponent(TComponent *AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Each side of a free notification forgets the other before the other is told, so a
  // component freed from a Notification never hears of itself again.
  while (!FFreeNotifies.empty()) {
    TComponent *autre = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    autre->RetirerNotification(this);
    autre->Notification(this, TOperation::opRemove);
  }
  DestroyComponents();
  // Comes last: the owner's Notification still receives a pointer to this object, of which only
  // the TComponent part is left.
  if (FOwner) FOwner->RemoveComponent(this);
}

#ifndef NDEBUG
void TComponent::operator delete(TComponent *AComposant, std::destroying_delete_t) {
  // The whole object's block, found before its destructors run: a component may be a later base
  // of the class that was allocated. No component is over-aligned, so the block came from the
  // plain operator new.
  void *bloc = dynamic_cast<void *>(AComposant);
  {
    // The type name is read while the object is still whole; after the destructor call typeid
    // could no longer be used on it.
    const TPorteeDestruction portee(typeid(*AComposant).name());
    AComposant->~TComponent();
  }
  ::operator delete(bloc);
}
#endif

TComponent *TComponent::GetComponents(int AIndex) const {
  // Checked as a signed number before the cast, since -1 would become a huge size_t.
  if (AIndex < 0 || AIndex >= GetComponentCount())
    throw EListError(Format(Classes_RS_IndexListe_D, AIndex));
  return FComponents[static_cast<size_t>(AIndex)];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  const auto &liste = FOwner->FComponents;
  return static_cast<int>(std::find(liste.begin(), liste.end(), this) - liste.begin());
}

TComponent *TComponent::FindComponent(const QString &AName) const {
  // Unnamed components all hold an empty name, so a search for it would otherwise answer the first
  // of them.
  if (AName.isEmpty()) return nullptr;
  for (TComponent *c : FComponents)
    if (c->FName.compare(AName, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void TComponent::SetName(const QString &ANewName) {
  if (ANewName == FName) return;
  if (!ANewName.isEmpty() && !EstIdentifiant(ANewName))
    throw EComponentError(Format(Classes_RS_NomIncorrect_S, ANewName));
  if (FOwner) {
    TComponent *autre = FOwner->FindComponent(ANewName);
    // Finding itself is allowed, so "Bouton1" can be renamed "bouton1". An empty name finds
    // nothing, which lets several siblings stay unnamed.
    if (autre && autre != this) throw EComponentError(Format(Classes_RS_NomDuplique_S, ANewName));
  }
  FName = ANewName;
}

void TComponent::InsertComponent(TComponent *AComponent) {
  if (!AComponent) return;
  // Checked before the old owner is touched: when this throws, the component stays where it was.
  if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
    throw EComponentError(Format(Classes_RS_NomDuplique_S, AComponent->FName));
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csLoading)) AComponent->FComponentState.Include(csLoading);
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent before the link is cut, so the listeners can still read the component's owner.
  Notification(AComponent, TOperation::opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent *c = FComponents.back();
    // Detached before the delete, so the child's destructor finds no owner and does not call
    // RemoveComponent on this one. The last element is read again at each turn because a
    // destructor may change the list.
    Remove(c);
    delete c;
  }
}

void TComponent::Destroying() {
  // Stops a second pass: a child already marked by its owner does not walk its own subtree again
  // when its destructor calls this.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent *c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent *AComponent) {
  if (!AComponent || AComponent == this) return;
  FComponentState.Include(csFreeNotification);
  // Recorded on both sides, so whichever is freed first finds the other and removes itself from
  // that list. Only this component gets the csFreeNotification flag.
  AjouterNotification(AComponent);
  AComponent->AjouterNotification(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent) {
  if (!AComponent) return;
  RetirerNotification(AComponent);
  AComponent->RetirerNotification(this);
}

void TComponent::CommencerChargement() {
  FComponentState.Include(csLoading);
}

void TComponent::TerminerChargement() {
  // Loaded may create or free components: the list is walked again after each call.
  for (size_t i = 0; i < FComponents.size(); ++i) {
    TComponent *c = FComponents[i];
    // A child that is not loading is skipped with its whole subtree.
    if (!c->FComponentState.Contains(csLoading)) continue;
    c->TerminerChargement();
  }
  // The flag is tested again after the children, since one of their Loaded calls may have ended
  // this component's loading.
  if (FComponentState.Contains(csLoading)) Loaded();
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove) RetirerNotification(AComponent);
  // A copy: a component may leave its owner while it hears of another.
  const std::vector<TComponent *> possedes = FComponents;
  // The search in the live list compares pointers only, so a component freed meanwhile is dropped
  // without being read.
  for (TComponent *c : possedes)
    if (c != AComponent &&
        std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, Operation);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
}

void TComponent::Insert(TComponent *AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent *AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::AjouterNotification(TComponent *AComponent) {
  // One entry at most for each component, which is why RetirerNotification can stop at the first
  // match.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
}

void TComponent::RetirerNotification(TComponent *AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}
