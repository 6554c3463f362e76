/*
 * Turns an action list into menu items, with submenus made from the slash-separated category of
 * each action. Each submenu created gets a category action that watches it and hides it while it
 * has no visible item other than separators. Images are copied or merged into the parent's list
 * first, since the items' image indexes depend on the resulting map. Once all items are placed,
 * the categories are updated again to settle which submenus show.
 */
#include "admin/menus/UtilAffichageListeActions.h"

#include <memory>
#include <vector>

#include "platform/vcl/fiches/ImgList.h"

THackedAction::THackedAction(TComponent *AOwner, TMenuItem *AMenu)
    : TCustomAction(AOwner), FMenu(AMenu) {
  // A category has no handler of its own: it must not grey itself out for that.
  DisableIfNoHandler = false;
  // The list owns this action while the submenu belongs to the menu, so either may go first: the
  // notification clears FMenu before it can dangle.
  if (FMenu) FMenu->FreeNotification(this);
}

THackedAction::~THackedAction() {
  if (FMenu) FMenu->RemoveFreeNotification(this);
}

void THackedAction::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomAction::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FMenu) FMenu = nullptr;
}

bool THackedAction::Update() {
  const bool r = TCustomAction::Update();
  if (!FMenu) return r;
  bool visible = false;
  for (int i = 0; i < FMenu->GetCount(); ++i) {
    TMenuItem *e = FMenu->GetItems(i);
    // The child's action is updated before its visibility is read, as that update may change it;
    // for a nested category this recurses.
    if (TBasicAction *a = e->GetAction()) a->Update();
    if (!e->IsLine() && e->GetVisible()) visible = true;
  }
  if (GetVisible() != visible) SetVisible(visible);
  return r;
}

TUtilAffichageListeActions::TypeInfoCategorie TUtilAffichageListeActions::InfoCategorie(
    const QString &ASegment) {
  TypeInfoCategorie r;
  const qsizetype chevron = ASegment.indexOf(u'<');
  if (chevron < 0) {
    r.FTitre = ASegment;
    return r;
  }
  r.FTitre = ASegment.left(chevron);
  bool ok = false;
  // Takes what lies between '<' and the last character: "Outils<12>" has size 10 and '<' at 6, so
  // two characters from 7 give 12. Text that is not a number gives -1.
  const int n = ASegment.mid(chevron + 1, ASegment.size() - chevron - 2).toInt(&ok);
  r.FIndiceImage = ok ? n : -1;
  return r;
}

namespace {

int Remapper(const std::vector<int> &ACarte, int AIndice) {
  // An empty map means no images were merged, so the index stays valid as it is.
  if (ACarte.empty() || AIndice < 0) return AIndice;
  return AIndice < static_cast<int>(ACarte.size()) ? ACarte[static_cast<size_t>(AIndice)] : -1;
}

// Appended at APosition when it is the last index or beyond, inserted there otherwise.
void Placer(TMenuItem *AParent, int APosition, TMenuItem *AElement) {
  // An empty parent gives -1 >= -1 and so appends.
  if (APosition >= AParent->GetCount() - 1)
    AParent->Add(AElement);
  else
    AParent->Insert(APosition, AElement);
}

}  // namespace

// Returns the number of items added directly under the parent, separator included. Two actions of
// category "A/Export" added after one ordinary item, with a separator asked for, give 2: the
// separator and the Export submenu.
int TUtilAffichageListeActions::ConstruireMenu(TActionList *AListeActions, TMenuItem *AMenuPere,
                                               bool AAvecSeparateur) {
  if (!AListeActions || !AMenuPere || AListeActions->GetActionCount() == 0) return 0;
  int position = AMenuPere->GetCount() - 1;
  if (AMenuPere->GetCount() == 0 && AMenuPere->GetSubMenuImages())
    AMenuPere->AdopterSubMenuImages(nullptr);

  std::vector<int> carte;
  if (TCustomImageList *images = AListeActions->GetImages()) {
    if (!AMenuPere->GetSubMenuImages()) {
      AMenuPere->AdopterSubMenuImages(std::make_unique<TCustomImageList>(*images));
    } else {
      TCustomImageList *cible = AMenuPere->GetSubMenuImages();
      for (int i = 0; i < images->GetCount(); ++i) {
        TBitmap image;
        images->GetBitmap(i, image);
        // carte[i] is the place image i of the action list took in the parent's list.
        carte.push_back(cible->Add(image, nullptr));
      }
    }
  }

  int resultat = 0;
  TComponent *proprietaire = AMenuPere->GetParentMenu();
  if (AAvecSeparateur && position >= 0 && !AMenuPere->GetItems(position)->IsLine()) {
    auto *separateur = new TMenuItem(proprietaire);
    separateur->SetCaption(cLineCaption);
    Placer(AMenuPere, position, separateur);
    ++position;
    ++resultat;
  }

  std::vector<THackedAction *> categories;
  for (int i = 0; i < AListeActions->GetActionCount(); ++i) {
    TContainedAction *action = AListeActions->GetActions(i);
    auto *element = new TMenuItem(proprietaire);
    element->SetAction(action);
    element->SetTag(action->GetTag());
    // Must follow SetAction, which brings the action's own index, still relative to the action
    // list's images.
    if (element->GetImageIndex() >= 0 && !carte.empty())
      element->SetImageIndex(Remapper(carte, element->GetImageIndex()));
    action->Update();

    TMenuItem *parent = AMenuPere;
    const QStringList segments = action->GetCategory().split(u'/');
    int positionNiveau = position;
    // Starts at 1: the first segment makes no submenu, so a category without a slash puts its item
    // directly under the parent.
    for (qsizetype s = 1; s < segments.size(); ++s) {
      const TypeInfoCategorie info = InfoCategorie(segments[s]);
      TMenuItem *sous = nullptr;
      // An existing item with the same title is reused, so the image number in a segment counts
      // only when the submenu is created.
      for (int k = 0; k < parent->GetCount() && !sous; ++k)
        if (parent->GetItems(k)->GetCaption() == info.FTitre) sous = parent->GetItems(k);
      if (!sous) {
        sous = new TMenuItem(proprietaire);
        sous->SetCaption(info.FTitre);
        auto *categorie = new THackedAction(AListeActions, sous);
        categorie->SetCaption(info.FTitre);
        categorie->SetImageIndex(Remapper(carte, info.FIndiceImage));
        sous->SetAction(categorie);
        // The submenu is still empty, so this hides it until the last pass finds a visible child.
        categorie->Update();
        Placer(parent, positionNiveau, sous);
        categories.push_back(categorie);
        // Only a submenu made under the parent itself is an item added directly under it.
        if (parent == AMenuPere) {
          position = AMenuPere->GetCount() - 1;
          ++resultat;
        }
      }
      parent = sous;
      positionNiveau = sous->GetCount();
    }
    parent->Add(element);
    if (parent == AMenuPere) {
      position = AMenuPere->GetCount() - 1;
      ++resultat;
    }
  }

  // Last made first: a category's children are settled before the category above them.
  for (auto it = categories.rbegin(); it != categories.rend(); ++it) (*it)->Update();
  return resultat;
}
