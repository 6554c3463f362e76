// Menus built from an action list: one item per action under a parent item, grouped into
// submenus by the action's category, so that a list's popup menu offers the same actions as the
// buttons of its form. A category "Groupe/Niveau 1<3>/Niveau 2" puts the action two submenus
// deep (the first segment names the group and is not shown; "<3>" is the level's image).
//
// Main thread (menus and actions are the toolkit's).
#pragma once
#include <QString>

#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"

// The action of a category submenu: it shows the submenu only while one of its items that is
// not a separator is visible. Owned by the action list (never one of its actions).
class THackedAction : public TCustomAction {
 public:
  THackedAction(TComponent *AOwner, TMenuItem *AMenu);
  ~THackedAction() override;
  TMenuItem *GetMenu() const { return FMenu; }
  // The inherited update, then each child's action updates and the category shows when a child
  // that is not a separator is visible; Visible is written only when it changes.
  bool Update() override;

 protected:
  // The submenu freed before the list: the action forgets it.
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  TMenuItem *FMenu;
};

class TUtilAffichageListeActions {
 public:
  struct TypeInfoCategorie {
    QString FTitre;
    int FIndiceImage = -1;
  };

  // One category segment: the caption before "<", the image number between "<" and the last
  // character (-1 when it is not a number); no "<": the whole segment, -1.
  static TypeInfoCategorie InfoCategorie(const QString &ASegment);

  // Adds one item per action of AListeActions under AMenuPere (after a separator when
  // AAvecSeparateur and the last item is not one already), the actions' images joined to the
  // parent's submenu images; answers the number of items added directly under AMenuPere
  // (separator and category submenus included).
  static int ConstruireMenu(TActionList *AListeActions, TMenuItem *AMenuPere, bool AAvecSeparateur);
};
