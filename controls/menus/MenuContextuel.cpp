/*
 * Rebuilds a popup menu from a model of templates each time the popup announces that it is about
 * to open. Reconstruire sorts the model, empties the popup and hands each entry to ConstruireItem,
 * which copies a template through CopierMenuItem or gathers several under one holder. The built
 * items are copies, so the templates keep their place in their own menus. The popup and the model
 * can die in either order: a sentinel forgets the popup when it goes, and the model's destructor
 * unhooks its handler from a popup that remains.
 */
#include "controls/menus/MenuContextuel.h"

#include <algorithm>

#include <QLocale>

#include "controls/outils/QvPopupMenu.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/fiches/Menus.h"

// --- Model items ---

TMenuContextuelItem::TMenuContextuelItem(TMenuItem *AMenuItem, uint32_t AGroupe, uint32_t ARang,
                                         const QString &ACaption, int AImageInd, int AImageEna)
    : FMenuItem(AMenuItem),
      FGroupe(AGroupe),
      FCaption(ACaption),
      FImageInd(AImageInd),
      FImageEna(AImageEna),
      FRang(ARang) {}

// Defined here because deleting through the unique_ptr needs the full type of the list, which is
// only forward-declared where the item class begins.
TMenuContextuelItem::~TMenuContextuelItem() = default;

// On an item without a template, the first call also turns it into a holder, since
// EstConteneurSousMenu tests for the list; an item with a template stays an ordinary one.
TListeMenuContextuelItem &TMenuContextuelItem::CreerListeSousMenus() {
  if (!FListeSousMenusAssocies)
    FListeSousMenusAssocies = std::make_unique<TListeMenuContextuelItem>();
  return *FListeSousMenusAssocies;
}

QString TMenuContextuelItem::CaptionAffichee() const {
  if (!FCaption.isEmpty() || !FMenuItem) return FCaption;
  return FMenuItem->GetCaption();
}

// An item with neither template nor list reads visible too, and SetVisible has nothing to write
// to.
bool TMenuContextuelItem::GetVisible() const {
  return EstConteneurSousMenu() || !FMenuItem || FMenuItem->GetVisible();
}

void TMenuContextuelItem::SetVisible(bool AValeur) {
  if (!EstConteneurSousMenu() && FMenuItem) FMenuItem->SetVisible(AValeur);
}

bool TMenuContextuelItem::GetEnabled() const {
  return EstConteneurSousMenu() || !FMenuItem || FMenuItem->GetEnabled();
}

void TMenuContextuelItem::SetEnabled(bool AValeur) {
  if (!EstConteneurSousMenu() && FMenuItem) FMenuItem->SetEnabled(AValeur);
}

// --- Model list ---

TMenuContextuelItem *TListeMenuContextuelItem::Add(std::unique_ptr<TMenuContextuelItem> AItem) {
  FItems.push_back(std::move(AItem));
  return FItems.back().get();
}

int TListeMenuContextuelItem::Comparer(const TMenuContextuelItem &A, const TMenuContextuelItem &B) {
  // Compared rather than subtracted, because a difference of unsigned values would wrap. Group 1
  // rank 5 comes before group 2 rank 0: the rank counts only inside a group.
  if (A.FGroupe != B.FGroupe) return A.FGroupe < B.FGroupe ? -1 : 1;
  if (A.FRang != B.FRang) return A.FRang < B.FRang ? -1 : 1;
  const QLocale locale;
  return locale.toLower(A.CaptionAffichee())
      .localeAwareCompare(locale.toLower(B.CaptionAffichee()));
}

void TListeMenuContextuelItem::Trier() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto &A, const auto &B) { return Comparer(*A, *B) < 0; });
}

// --- The menu ---

// Hears the popup menu go, so that the model never touches it afterwards.
class TMenuContextuel::TSentinelle final : public TComponent {
 public:
  explicit TSentinelle(TQvPopupMenu *APopup) : TComponent(nullptr), FPopup(APopup) {
    // Registering makes the popup send opRemove to Notification when it is destroyed, which clears
    // FPopup.
    if (FPopup) FPopup->FreeNotification(this);
  }
  ~TSentinelle() override {
    // Withdrawn while the popup lives, otherwise it would later notify a freed sentinel.
    if (FPopup) FPopup->RemoveFreeNotification(this);
  }
  TQvPopupMenu *FPopup;

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FPopup) FPopup = nullptr;
  }
};

TMenuContextuel::TMenuContextuel(TQvPopupMenu *APopupMenu)
    : FSentinelle(std::make_unique<TSentinelle>(APopupMenu)) {
  if (APopupMenu) APopupMenu->OnInitBeforePopup = [this](TComponent *) { Reconstruire(); };
}

TMenuContextuel::~TMenuContextuel() {
  // The handler captures this, so it must not outlive the model.
  if (TQvPopupMenu *p = FSentinelle->FPopup) p->OnInitBeforePopup = nullptr;
}

TQvPopupMenu *TMenuContextuel::GetPopupMenu() const {
  return FSentinelle->FPopup;
}

TMenuItem *TMenuContextuel::CreerMenuItem(TComponent *AOwner) {
  return new TMenuItem(AOwner ? AOwner : GetPopupMenu());
}

// Tests the item's own visibility but not its own enabled state: a disabled item is still shown,
// greyed, while a disabled ancestor hides it.
bool TMenuContextuel::EstVisible(TMenuItem *AMenuItem) {
  if (!AMenuItem) return false;
  bool visible = AMenuItem->GetVisible();
  for (TMenuItem *p = AMenuItem->GetParent(); visible && p; p = p->GetParent()) {
    // The root item of a menu carries no state of its own.
    if (!p->GetParent() && p->GetParentMenu() && p == p->GetParentMenu()->GetItems()) break;
    visible = p->GetVisible() && p->GetEnabled();
  }
  return visible;
}

void TMenuContextuel::CopierMenuItem(TMenuItem *ASource, TMenuItem *&ADest) {
  // Recursive: each child is created under its copied parent, added to it, then filled the same
  // way, so the whole sub-tree is reproduced in order.
  ADest->SetCaption(ASource->GetCaption());
  ADest->OnClick = ASource->OnClick;
  ADest->SetVisible(EstVisible(ASource));
  ADest->SetEnabled(ASource->GetEnabled());
  ADest->SetImageIndex(ASource->GetImageIndex());
  ADest->SetTag(ASource->GetTag());
  if (TCustomImageList *images = ASource->GetSubMenuImages())
    ADest->AdopterSubMenuImages(std::make_unique<TCustomImageList>(*images));
  for (int i = 0; i < ASource->GetCount(); ++i) {
    TMenuItem *enfant = CreerMenuItem(ADest);
    ADest->Add(enfant);
    CopierMenuItem(ASource->GetItems(i), enfant);
  }
}

namespace {
TMenuItem *NouveauSeparateur(TMenuContextuel &AModele, TMenuItem *AParent) {
  TMenuItem *s = AModele.CreerMenuItem(nullptr);
  s->SetCaption(QStringLiteral("-"));
  AParent->Add(s);
  return s;
}

// The image index shown for a built item: a disabled item shows FImageEna in its place.
int ImageAffichee(const TMenuContextuelItem &AItem, bool AActif) {
  // The template's index serves when the item has none of its own. With FImageInd -1, a template
  // index of 7 and FImageEna 9, the result is 7 when enabled and 9 when disabled. If both indexes
  // are -1 the result stays -1, whatever FImageEna holds.
  int indice = AItem.FImageInd;
  if (indice == -1 && AItem.FMenuItem) indice = AItem.FMenuItem->GetImageIndex();
  if (indice != -1 && !AActif) indice = AItem.FImageEna;
  return indice;
}
}  // namespace

void TMenuContextuel::ConstruireItem(TMenuContextuelItem &AItem) {
  TQvPopupMenu *popup = GetPopupMenu();
  TMenuItem *nouveau = CreerMenuItem(popup);
  popup->GetItems()->Add(nouveau);
  bool actif;
  if (AItem.EstConteneurSousMenu()) {
    TListeMenuContextuelItem &sous = *AItem.FListeSousMenusAssocies;
    sous.Trier();
    bool visible = false;
    actif = false;
    for (int i = 0; i < sous.Count(); ++i) {
      TMenuContextuelItem &s = *sous[i];
      // The list was just sorted, so a change of group between neighbours marks a boundary: groups
      // 1, 1, 3 give one line, before the third entry.
      if (i > 0 && s.FGroupe != sous[i - 1]->FGroupe) NouveauSeparateur(*this, nouveau);
      TMenuItem *enfant = CreerMenuItem(nouveau);
      nouveau->Add(enfant);
      if (s.FMenuItem) {
        CopierMenuItem(s.FMenuItem, enfant);
        visible = visible || s.FMenuItem->GetVisible();
        actif = actif || s.FMenuItem->GetEnabled();
      }
      // Caption and image come after CopierMenuItem, which would otherwise overwrite them with the
      // template's.
      if (!s.FCaption.isEmpty()) enfant->SetCaption(s.FCaption);
      enfant->SetImageIndex(ImageAffichee(s, !s.FMenuItem || s.FMenuItem->GetEnabled()));
    }
    // A holder shows when at least one of its templates is visible; an empty one is hidden. In the
    // same way, actif is true when one template is enabled, and it selects the holder's image.
    nouveau->SetVisible(visible);
  } else {
    if (AItem.FMenuItem) CopierMenuItem(AItem.FMenuItem, nouveau);
    actif = !AItem.FMenuItem || AItem.FMenuItem->GetEnabled();
  }
  nouveau->SetCaption(AItem.CaptionAffichee());
  nouveau->SetImageIndex(ImageAffichee(AItem, actif));
}

void TMenuContextuel::Reconstruire() {
  TQvPopupMenu *popup = GetPopupMenu();
  if (!popup) return;
  // Sent before the sort, so entries that a handler adds to the model are still put in order.
  if (Application)
    if (TCustomForm *principale = Application->GetMainForm())
      SendMessage(principale->GetHandle(), MsgAvantReconstructionMenuContextuel, 0, 0);
  popup->GetItems()->Clear();
  FModele.Trier();
  // Runs after the sort: an entry added here stays at the end of the model for this opening.
  if (OnAvantConstruction) OnAvantConstruction(this);
  // An image list already set on the popup takes precedence over the model's.
  if (!popup->GetImages()) popup->SetImages(FModele.ImageList);
  for (int i = 0; i < FModele.Count(); ++i) {
    if (i > 0 && FModele[i]->FGroupe != FModele[i - 1]->FGroupe)
      NouveauSeparateur(*this, popup->GetItems());
    ConstruireItem(*FModele[i]);
  }
  if (OnApresConstruction) OnApresConstruction(popup);
}
