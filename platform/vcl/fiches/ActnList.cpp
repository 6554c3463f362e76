/*
 * Carries property changes from an action to its linked clients, and a client's click or the idle
 * step back to the action's handlers. A link enrols itself both in its action's FClients, which
 * Change() walks, and in one process-wide list, which the idle step walks. Execute and Update give
 * the action list's handler its turn before the action's own. Actions, links and lists hold plain
 * pointers to one another, so each of their destructors detaches its side.
 */
#include "platform/vcl/fiches/ActnList.h"

#include <algorithm>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/fiches/Menus.h"

namespace {
// Every link in the process, for the idle step's updates (main thread only).
std::vector<TBasicActionLink *> &Liens() {
  // Built on first call, so a link made during static initialisation already finds the list ready.
  static std::vector<TBasicActionLink *> liens;
  return liens;
}

template <class T>
void Retirer(std::vector<T *> &AListe, T *AElement) {
  AListe.erase(std::remove(AListe.begin(), AListe.end(), AElement), AListe.end());
}
}  // namespace

// ---- TBasicAction ----

TBasicAction::TBasicAction(TComponent *AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // From a copy: each link leaves the list as it lets go.
  const std::vector<TBasicActionLink *> liens = FClients;
  // Detaching sends no Change(), so the clients keep the last properties they took.
  for (TBasicActionLink *l : liens) l->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  // The handler runs from a copy, since it may reassign OnExecute while it is running.
  const TNotifyEvent gestionnaire = OnExecute;
  gestionnaire(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  const TNotifyEvent gestionnaire = OnUpdate;
  gestionnaire(this);
  return true;
}

void TBasicAction::Change() {
  // A client's reaction may unlink or destroy other links: the copy keeps the walk valid, and the
  // search in FClients skips a link that has gone before it is dereferenced. A link added
  // meanwhile is not in the copy, but SetAction already gave it its own Change().
  const std::vector<TBasicActionLink *> liens = FClients;
  for (TBasicActionLink *l : liens)
    if (std::find(FClients.begin(), FClients.end(), l) != FClients.end()) l->Change();
}

// ---- TBasicActionLink ----

TBasicActionLink::~TBasicActionLink() {
  SetAction(nullptr);
}

// Leaves both lists of the old action before joining those of the new one, so a link is in each
// list once or not at all. The new action's properties reach the client at once through Change();
// setting the same action again refreshes nothing.
void TBasicActionLink::SetAction(TBasicAction *AValeur) {
  if (AValeur == FAction) return;
  if (FAction) {
    Retirer(FAction->FClients, this);
    Retirer(Liens(), this);
  }
  FAction = AValeur;
  if (FAction) {
    FAction->FClients.push_back(this);
    Liens().push_back(this);
    Change();
  }
}

bool TBasicActionLink::Execute(TComponent *AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  // Clears the component even when a handler throws. It keeps its own pointer to the action
  // because the handler may point this link at another one.
  struct TFin {
    TBasicAction *a;
    ~TFin() { a->SetActionComponent(nullptr); }
  } fin{FAction};
  return FAction->Execute();
}

bool TBasicActionLink::Update() {
  return FAction && FAction->Update();
}

// ---- TContainedAction ----

TContainedAction::TContainedAction(TComponent *AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() {
  SetActionList(nullptr);
}

void TContainedAction::SetActionList(TActionList *AValeur) {
  if (AValeur == FActionList) return;
  if (FActionList) Retirer(FActionList->FActions, this);
  FActionList = AValeur;
  // Joins at the end. This order is the one GetIndex, Categories and the shortcut search follow.
  if (FActionList) FActionList->FActions.push_back(this);
}

void TContainedAction::SetCategory(const QString &AValeur) {
  if (AValeur == FCategory) return;
  FCategory = AValeur;
  if (FActionList && FActionList->OnChange) FActionList->OnChange(FActionList);
}

int TContainedAction::GetIndex() const {
  if (!FActionList) return -1;
  const auto &a = FActionList->FActions;
  const auto it = std::find(a.begin(), a.end(), this);
  return it == a.end() ? -1 : static_cast<int>(it - a.begin());
}

namespace {
// Suspendue ends the call with false, Traitee ends it with true, and Suite passes on to the
// action's own handler, as for an action outside any list.
enum class TTourListe { Suspendue, Traitee, Suite };
// The list's handler comes before the action's own, and a suspended list stops both.
TTourListe TourListe(TActionList *AListe, TActionEvent TActionList::*AGestionnaire,
                     TBasicAction *AAction) {
  if (!AListe) return TTourListe::Suite;
  if (AListe->GetState() != asNormal) return TTourListe::Suspendue;
  // Starts false, so a list handler that leaves Handled alone lets the action's own handler run
  // too.
  bool traite = false;
  if (AListe->*AGestionnaire) {
    const TActionEvent gestionnaire = AListe->*AGestionnaire;
    gestionnaire(AAction, traite);
  }
  return traite ? TTourListe::Traitee : TTourListe::Suite;
}
}  // namespace

bool TContainedAction::Execute() {
  switch (TourListe(FActionList, &TActionList::OnExecute, this)) {
    case TTourListe::Suspendue:
      return false;
    case TTourListe::Traitee:
      return true;
    default:
      return TBasicAction::Execute();
  }
}

bool TContainedAction::Update() {
  switch (TourListe(FActionList, &TActionList::OnUpdate, this)) {
    case TTourListe::Suspendue:
      return false;
    case TTourListe::Traitee:
      return true;
    default:
      return TBasicAction::Update();
  }
}

// ---- TCustomAction ----

TCustomAction::TCustomAction(TComponent *AOwner) : TContainedAction(AOwner) {}

// Like the setters below, goes through Changer, which stores and notifies only when the value
// differs; clients are not refreshed for nothing.
void TCustomAction::SetCaption(const QString &AValeur) {
  Changer(FCaption, AValeur);
}
void TCustomAction::SetEnabled(bool AValeur) {
  Changer(FEnabled, AValeur);
}
void TCustomAction::SetVisible(bool AValeur) {
  Changer(FVisible, AValeur);
}
void TCustomAction::SetHint(const QString &AValeur) {
  Changer(FHint, AValeur);
}
void TCustomAction::SetImageIndex(int AValeur) {
  Changer(FImageIndex, AValeur);
}
void TCustomAction::SetShortCut(TShortCut AValeur) {
  Changer(FShortCut, AValeur);
}
void TCustomAction::SetGroupIndex(int AValeur) {
  Changer(FGroupIndex, AValeur);
}

// With A checked in group 1, checking B stores B's state, unchecks A (whose clients hear it
// first), then notifies B's clients. The recursion stops there, because unchecking never enters
// the loop. Unchecking directly may leave a group with nothing checked.
void TCustomAction::SetChecked(bool AValeur) {
  if (AValeur == FChecked) return;
  FChecked = AValeur;
  if (AValeur && FGroupIndex > 0 && GetActionList()) {
    for (TContainedAction *a : GetActionList()->FActions) {
      auto *c = dynamic_cast<TCustomAction *>(a);
      if (c && c != this && c->FGroupIndex == FGroupIndex) c->SetChecked(false);
    }
  }
  Change();
}

bool TCustomAction::Execute() {
  if (!FEnabled) return false;
  // Outside a group a checked action becomes unchecked; in a group, !true || true keeps it
  // checked, so a second click cannot empty the group. This precedes the handlers, which therefore
  // see the new state.
  if (FAutoCheck) SetChecked(!FChecked || FGroupIndex > 0);
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  const bool traite = TContainedAction::Update();
  // An action whose update was handled keeps the enabled state its handler chose.
  if (!traite && DisableIfNoHandler) {
    const bool gere = OnExecute || (GetActionList() && GetActionList()->OnExecute);
    if (!gere) SetEnabled(false);
  }
  return traite;
}

// ---- TActionList ----

TActionList::TActionList(TComponent *AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  const std::vector<TContainedAction *> actions = FActions;
  // The list does not own its actions: they are released, not deleted. The copy is needed because
  // each SetActionList erases from FActions.
  for (TContainedAction *a : actions) a->SetActionList(nullptr);
}

TContainedAction *TActionList::GetActions(int AIndex) const {
  // With three actions, 0 to 2 are accepted; -1 and 3 throw.
  if (AIndex < 0 || AIndex >= GetActionCount())
    throw EListError(QString("Index de liste hors limites (%1)").arg(AIndex));
  return FActions[static_cast<size_t>(AIndex)];
}

void TActionList::SetState(TActionListState AValeur) {
  if (AValeur == FState) return;
  FState = AValeur;
  if (FState != asSuspendedEnabled) return;
  // Suspended this way, every action is enabled for the duration.
  for (TContainedAction *a : FActions)
    if (auto *c = dynamic_cast<TCustomAction *>(a)) c->SetEnabled(true);
}

QStringList TActionList::Categories() const {
  QStringList r;
  for (const TContainedAction *a : FActions)
    if (!r.contains(a->GetCategory())) r << a->GetCategory();
  return r;
}

bool TActionList::IsShortCut(TShortCut AShortCut) {
  // 0 is the value of an action without a shortcut; let through, it would match the first such
  // action.
  if (AShortCut == 0 || FState != asNormal) return false;
  for (TContainedAction *a : FActions) {
    auto *c = dynamic_cast<TCustomAction *>(a);
    if (!c || c->GetShortCut() != AShortCut) continue;
    // Updated first, so that the test below sees the current enabled state rather than that of the
    // last idle step.
    c->Update();
    if (c->GetEnabled()) {
      c->Execute();
      return true;
    }
    // The first action with the shortcut decides: when it is disabled, a later one with the same
    // shortcut is not tried.
    return false;
  }
  return false;
}

// ---- Controls ----

TControlActionLink::TControlActionLink(TControl *AClient)
    : TBasicActionLink(AClient), FControl(AClient) {}

void TControlActionLink::Change() {
  if (GetAction()) FControl->ActionChange(GetAction(), false);
}

TBasicAction *TControl::GetAction() const {
  return FActionLink ? FActionLink->GetAction() : nullptr;
}

// A null action destroys the link, whose destructor detaches it; the control keeps its current
// caption and state. Otherwise the one link is reused from action to action.
void TControl::SetAction(TBasicAction *AValeur) {
  if (!AValeur) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TControlActionLink>(this);
  FActionLink->SetAction(AValeur);
}

void TControl::ActionChange(TBasicAction *Sender, bool) {
  auto *a = dynamic_cast<TCustomAction *>(Sender);
  // An action below TCustomAction has no caption or state to give, so the control keeps its own.
  if (!a) return;
  SetCaption(a->GetCaption());
  SetEnabled(a->GetEnabled());
  SetHint(a->GetHint());
  SetVisible(a->GetVisible());
}

// ---- The idle step ----

namespace {
bool ClientAffiche(TComponent *AClient) {
  if (auto *c = dynamic_cast<TControl *>(AClient)) return c->GetShowing();
  // A menu item updates when its menu pops up; a main menu's item while its form shows.
  if (auto *m = dynamic_cast<TMenuItem *>(AClient)) return m->EstAffiche();
  return false;
}
}  // namespace

void MettreAJourActionsInactivite() {
  std::vector<TBasicAction *> faites;
  // From a copy: an update may link or unlink clients.
  const std::vector<TBasicActionLink *> liens = Liens();
  for (TBasicActionLink *l : liens) {
    // The link may have been destroyed by an earlier update, so its address is looked up before it
    // is dereferenced.
    if (std::find(Liens().begin(), Liens().end(), l) == Liens().end()) continue;
    TBasicAction *a = l->GetAction();
    if (!a || std::find(faites.begin(), faites.end(), a) != faites.end()) continue;
    if (!ClientAffiche(l->GetClient())) continue;
    // Noted only once a shown client is found: with a hidden button and a visible menu item on one
    // action, the button's link is passed over and the menu item's still updates it.
    faites.push_back(a);
    l->Update();
  }
}
