// Actions of the toolkit stand-in: an action holds what several clients (buttons, menu items,
// tool buttons) show and do; its links carry each change to the clients, a client's click
// executes it, and the idle step (or a menu about to show) asks it to update itself.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/vcl/classes/Classes.h"

class TCustomImageList;
class TControl;
class TActionList;
class TBasicActionLink;

using TShortCut = uint16_t;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent *AOwner);
  // The links learn that the action is gone and let go of it.
  ~TBasicAction() override;

  // OnExecute (through the list's OnExecute first); false when nobody handled it.
  virtual bool Execute();
  // OnUpdate (through the list's OnUpdate first); false when nobody handled it.
  virtual bool Update();
  // The component that executed the action last (the client clicked).
  TComponent *GetActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent *AValeur) { FActionComponent = AValeur; }
  int GetClientCount() const { return static_cast<int>(FClients.size()); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  // Every link hears the change (each client takes the properties again).
  void Change();
  virtual bool HandlesTarget(TComponent *) { return true; }

 private:
  friend class TBasicActionLink;
  std::vector<TBasicActionLink *> FClients;
  TComponent *FActionComponent = nullptr;
};

// The link between one client and its action.
class TBasicActionLink {
 public:
  explicit TBasicActionLink(TComponent *AClient) : FClient(AClient) {}
  virtual ~TBasicActionLink();
  TBasicActionLink(const TBasicActionLink &) = delete;
  TBasicActionLink &operator=(const TBasicActionLink &) = delete;

  TBasicAction *GetAction() const { return FAction; }
  void SetAction(TBasicAction *AValeur);
  TComponent *GetClient() const { return FClient; }
  // Executes the action for AComponent (the client clicked).
  virtual bool Execute(TComponent *AComponent = nullptr);
  // The action's update, for a client about to show.
  virtual bool Update();
  // The action changed.
  virtual void Change() {}

 private:
  TComponent *FClient;
  TBasicAction *FAction = nullptr;
};

class TContainedAction : public TBasicAction {
 public:
  explicit TContainedAction(TComponent *AOwner);
  ~TContainedAction() override;
  TActionList *GetActionList() const { return FActionList; }
  void SetActionList(TActionList *AValeur);
  const QString &GetCategory() const { return FCategory; }
  void SetCategory(const QString &AValeur);
  // The position in the list, -1 outside any list.
  int GetIndex() const;
  bool Execute() override;
  bool Update() override;

 private:
  TActionList *FActionList = nullptr;
  QString FCategory;
};

class TCustomAction : public TContainedAction {
 public:
  explicit TCustomAction(TComponent *AOwner);

  const QString &GetCaption() const { return FCaption; }
  void SetCaption(const QString &AValeur);
  bool GetChecked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list's group.
  void SetChecked(bool AValeur);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool AValeur);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool AValeur);
  const QString &GetHint() const { return FHint; }
  void SetHint(const QString &AValeur);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValeur);
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValeur);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int AValeur);
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool AValeur) { FAutoCheck = AValeur; }
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int AValeur) { FHelpContext = AValeur; }
  // Disabled by its update when neither OnExecute nor the list's handles it.
  bool DisableIfNoHandler = true;

  // Toggles Checked when AutoCheck, then executes.
  bool Execute() override;
  bool Update() override;

 private:
  template <class T>
  void Changer(T &AChamp, const T &AValeur) {
    if (AChamp == AValeur) return;
    AChamp = AValeur;
    Change();
  }
  QString FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  QString FHint;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  int FGroupIndex = 0;
  bool FAutoCheck = false;
  int FHelpContext = 0;
};

class TAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
};

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };

using TActionEvent = std::function<void(TBasicAction *Action, bool &Handled)>;

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent *AOwner);
  ~TActionList() override;
  int GetActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction *GetActions(int AIndex) const;
  TCustomImageList *GetImages() const { return FImages; }
  void SetImages(TCustomImageList *AValeur) { FImages = AValeur; }
  TActionListState GetState() const { return FState; }
  void SetState(TActionListState AValeur);
  // The categories of the actions, each once, in the order of their first action.
  QStringList Categories() const;
  // The enabled action whose shortcut this is executes; true when one did.
  bool IsShortCut(TShortCut AShortCut);
  // The list's handlers come before the action's own; Handled stops there.
  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

 private:
  friend class TContainedAction;
  friend class TCustomAction;
  std::vector<TContainedAction *> FActions;
  TCustomImageList *FImages = nullptr;
  TActionListState FState = asNormal;
};

// The link of a control: caption, enabled state, hint and visibility follow the action.
class TControlActionLink : public TBasicActionLink {
 public:
  explicit TControlActionLink(TControl *AClient);
  void Change() override;

 private:
  TControl *FControl;
};

// The idle step's action updates: each action linked to a client shown on screen updates once.
void MettreAJourActionsInactivite();
