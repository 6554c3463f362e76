// The maker's internal-use menu: whether it is shown on this workstation, and its filling with
// the actions it is given and, when the application lets its deployment environment be changed,
// the three environments to switch between (the one in force checked).
//
// Shown always when the common product option VerifRegistreMenuVelmo is off; otherwise only when
// the machine's registry holds the text value "MenuVelmo" of exactly "1" under
// "Software\Velmo\UsageInterne\" (read only: the key is never created). Main thread only.
#pragma once
#include <vector>

#include <QString>

#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"

struct IInformationApplication;

// An action of the internal-use menu.
class TActionMenuVelmo : public TAction {
 public:
  TActionMenuVelmo(TComponent *AOwner, const QString &ACaption);
};

// One deployment environment (ENVIRONNEMENT_PRODUCTION, _STAGING or _DEVELOPPEMENT): checked
// while it is the application's; executing it makes it the application's, which keeps it (and,
// in its registry mode, writes it back).
class TActionMenuVelmoEnvironnement : public TActionMenuVelmo {
 public:
  // "Environnement Production", "Environnement PréProduction", "Environnement Développement".
  TActionMenuVelmoEnvironnement(TComponent *AOwner,
                                const ComPtr<IInformationApplication> &AInformationApplication,
                                Byte AEnvironnement);
  Byte GetEnvironnement() const { return FEnvironnement; }

  bool Execute() override;
  bool Update() override;

  // The caption of an environment; empty for a number that names none.
  static QString LibelleEnvironnement(Byte AEnvironnement);

 private:
  Byte FEnvironnement;
  ComPtr<IInformationApplication> FInformationApplication;
};

// A menu item that owns its action: freeing the item frees the action too.
class TMenuItemVelmo : public TMenuItem {
 public:
  using TMenuItem::TMenuItem;
  ~TMenuItemVelmo() override;
};

class TMenuVelmo {
 public:
  TMenuVelmo() = delete;

  // Whether the internal-use menu is shown on this workstation. A registry value that is not a
  // text (or cannot be read) hides it.
  static bool EstVisible();
  // A separator ("-") inserted at the top of AMenu.
  static void AjouterSeparateur(TMenuItem *AMenu);
  // A TMenuItemVelmo bound to AAction, captioned with it, inserted at the top of AMenu; the item
  // owns the action from then on.
  static void AjouterMenuAction(TMenuItem *AMenu, TActionMenuVelmo *AAction);
  // Fills AMenu when the menu is shown, and answers whether it is: above the items it holds (a
  // separator between), the actions in their order, a separator, then the environments from the
  // top "Développement", "PréProduction", "Production" when AInformationApplication allows the
  // change. Not shown: AMenu is left as it is, and the actions given stay the caller's.
  static bool Configurer(TMenuItem *AMenu,
                         const ComPtr<IInformationApplication> &AInformationApplication,
                         const std::vector<TActionMenuVelmo *> &AActions);
};
