/*
 * Fills a menu with the actions given and the deployment environments, once the product option or
 * the registry lets it show. Items go in one at a time at index 0, so the filling runs from the
 * bottom of the menu to its top. Each action item deletes its action when it is freed. The
 * environment actions keep no record of which one is in force: they write it to the shared
 * application information object and read it back at each update.
 */
#include "admin/menus/MenuVelmo.h"

#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "platform/base/Exceptions.h"
#include "platform/registry/Registry.h"

namespace {
const QString CleUsageInterne = QStringLiteral("Software\\Velmo\\UsageInterne\\");
const QString ValeurMenuVelmo = QStringLiteral("MenuVelmo");
}  // namespace

TActionMenuVelmo::TActionMenuVelmo(TComponent *AOwner, const QString &ACaption) : TAction(AOwner) {
  SetCaption(ACaption);
}

QString TActionMenuVelmoEnvironnement::LibelleEnvironnement(Byte AEnvironnement) {
  switch (AEnvironnement) {
    case ENVIRONNEMENT_PRODUCTION:
      return QStringLiteral("Environnement Production");
    case ENVIRONNEMENT_STAGING:
      return QString::fromUtf8("Environnement PréProduction");
    case ENVIRONNEMENT_DEVELOPPEMENT:
      return QString::fromUtf8("Environnement Développement");
    default:
      return QString();
  }
}

TActionMenuVelmoEnvironnement::TActionMenuVelmoEnvironnement(
    TComponent *AOwner, const ComPtr<IInformationApplication> &AInformationApplication,
    Byte AEnvironnement)
    : TActionMenuVelmo(AOwner, LibelleEnvironnement(AEnvironnement)),
      FEnvironnement(AEnvironnement),
      FInformationApplication(AInformationApplication) {}

bool TActionMenuVelmoEnvironnement::Execute() {
  if (!GetEnabled()) return false;
  // Without the information object nothing changes, yet the action still counts as executed.
  if (FInformationApplication) FInformationApplication->SetEnvironnementDeploiement(FEnvironnement);
  return true;
}

bool TActionMenuVelmoEnvironnement::Update() {
  SetChecked(FInformationApplication &&
             FInformationApplication->GetEnvironnementDeploiement() == FEnvironnement);
  return true;
}

TMenuItemVelmo::~TMenuItemVelmo() {
  // The pointer is taken first because SetAction(nullptr) would lose it; unlinking before the
  // delete keeps the item from referring to a freed action.
  TBasicAction *action = GetAction();
  SetAction(nullptr);
  delete action;
}

bool TMenuVelmo::EstVisible() {
  if (!OptionsCommunProduits().VerifRegistreMenuVelmo) return true;
  // The menu is built while the main form is created: a value this reading cannot take (another
  // type, a damaged hive) hides the menu instead of stopping the program's start.
  try {
    // KEY_WOW64_64KEY reads the 64-bit view of the registry, so a 32-bit process is not redirected
    // to another copy of the key.
    TRegistry registre(KEY_READ | KEY_WOW64_64KEY);
    registre.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registre.OpenKeyReadOnly(CleUsageInterne)) return false;
    if (registre.GetDataType(ValeurMenuVelmo) != TRegDataType::rdString) return false;
    return registre.ReadString(ValeurMenuVelmo) == QStringLiteral("1");
  } catch (const Exception &) {
    return false;
  }
}

void TMenuVelmo::AjouterSeparateur(TMenuItem *AMenu) {
  auto *separateur = new TMenuItem(AMenu);
  separateur->SetCaption(QStringLiteral("-"));
  AMenu->Insert(0, separateur);
}

void TMenuVelmo::AjouterMenuAction(TMenuItem *AMenu, TActionMenuVelmo *AAction) {
  auto *element = new TMenuItemVelmo(AMenu);
  element->SetCaption(AAction->GetCaption());
  element->SetAction(AAction);
  AMenu->Insert(0, element);
}

bool TMenuVelmo::Configurer(TMenuItem *AMenu,
                            const ComPtr<IInformationApplication> &AInformationApplication,
                            const std::vector<TActionMenuVelmo *> &AActions) {
  if (!EstVisible()) return false;
  if (AMenu->GetCount() > 0) AjouterSeparateur(AMenu);
  // Walked backwards because each insertion pushes the earlier ones down. With an item X already
  // there and actions A and B, the menu ends as Développement, PréProduction, Production, -, A, B,
  // -, X.
  for (auto it = AActions.rbegin(); it != AActions.rend(); ++it) AjouterMenuAction(AMenu, *it);
  if (!AActions.empty()) AjouterSeparateur(AMenu);
  if (AInformationApplication && AInformationApplication->EnvironnementConfigurable())
    for (Byte environnement :
         {ENVIRONNEMENT_PRODUCTION, ENVIRONNEMENT_STAGING, ENVIRONNEMENT_DEVELOPPEMENT})
      AjouterMenuAction(
          AMenu, new TActionMenuVelmoEnvironnement(AMenu, AInformationApplication, environnement));
  return true;
}
