/*
 * Keeps a tree of menu items and shows it, or one branch of it, as a Qt menu built afresh each
 * time. A change to an item climbs the parent links to the root, whose menu then calls OnChange
 * and the subscribed listeners. For a showing, the linked actions update, the visible items are
 * copied into a QMenu whose actions carry the items' addresses, and the chosen item is clicked
 * once the menu has closed. Items may be freed while that menu is open, so a shared set of living
 * items is asked before an address is used. Shortcuts reach the same Click() without a Qt menu,
 * and a context-menu message climbs the parent controls until one handles it.
 */
#include "platform/vcl/fiches/Menus.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include <QActionGroup>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Couleurs.h"

const QString cLineCaption = QStringLiteral("-");

namespace {
// The items alive now: a click chosen in a Qt menu reaches only an item that still exists.
std::unordered_set<const TMenuItem *> &ElementsVivants() {
  // A local static is built on first use, so items created during the start-up of other files
  // already find the set ready.
  static std::unordered_set<const TMenuItem *> e;
  return e;
}

struct TNomTouche {
  Word cle;
  const char *nom;
};
// The platform's French key names.
constexpr TNomTouche NomsTouches[] = {
    {VK_BACK, "Retour arrière"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Entrée"},
    {VK_ESCAPE, "Échap"},
    {VK_SPACE, "Espace"},
    {VK_PRIOR, "Pg. préc"},
    {VK_NEXT, "Pg. suiv"},
    {VK_END, "Fin"},
    {VK_HOME, "Origine"},
    {VK_LEFT, "Gauche"},
    {VK_UP, "Haut"},
    {VK_RIGHT, "Droite"},
    {VK_DOWN, "Bas"},
    {VK_INSERT, "Inser"},
    {VK_DELETE, "Suppr"},
};

// Empty for a key without a name here, which ShortCutToText and TextToShortCut take as "unknown
// key". Letters and digits are their own key codes; function keys run from F1 to F24, so VK_F1 + 4
// gives "F5".
QString NomTouche(Word AKey) {
  for (const TNomTouche &n : NomsTouches)
    if (n.cle == AKey) return QString::fromUtf8(n.nom);
  if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z'))
    return QString(QChar(static_cast<char16_t>(AKey)));
  if (AKey >= VK_F1 && AKey <= VK_F1 + 23) return QString("F%1").arg(AKey - VK_F1 + 1);
  return QString();
}

struct TModificateur {
  TShortCut bit;
  const char *nom;
};
// The order here is the order of the written prefixes: Shift, Ctrl and S give "Maj+Ctrl+S".
constexpr TModificateur Modificateurs[] = {{scShift, "Maj+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};
}  // namespace

// The key must fit the low byte, as the high bits hold the modifiers; a larger one gives scNone.
// 'S' (0x53) with Ctrl gives 0x53 | 0x4000 = 0x4053.
TShortCut ShortCut(Word Key, TShiftState Shift) {
  if ((Key & 0xFF00) != 0) return scNone;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

void ShortCutToKey(TShortCut AShortCut, Word &Key, TShiftState &Shift) {
  Key = AShortCut & 0xFF;
  Shift = TShiftState();
  if (AShortCut & scShift) Shift.Include(ssShift);
  if (AShortCut & scCtrl) Shift.Include(ssCtrl);
  if (AShortCut & scAlt) Shift.Include(ssAlt);
}

// A key without a name gives an empty text even when modifiers are set, so no lone "Ctrl+" comes
// out.
QString ShortCutToText(TShortCut AShortCut) {
  const QString nom = NomTouche(AShortCut & 0xFF);
  if (nom.isEmpty()) return QString();
  QString r;
  for (const TModificateur &m : Modificateurs)
    if (AShortCut & m.bit) r += QString::fromUtf8(m.nom);
  return r + nom;
}

TShortCut TextToShortCut(const QString &AText) {
  QString reste = AText;
  TShortCut mods = 0;
  // Passes repeat until one finds no prefix, so the modifiers may come in another order than
  // ShortCutToText writes. "ctrl+maj+s" loses "ctrl+" in the first pass and "maj+" in the second,
  // leaving "s".
  for (bool trouve = true; trouve;) {
    trouve = false;
    for (const TModificateur &m : Modificateurs) {
      const QString nom = QString::fromUtf8(m.nom);
      if (reste.startsWith(nom, Qt::CaseInsensitive)) {
        mods |= m.bit;
        reste = reste.mid(nom.size());
        trouve = true;
      }
    }
  }
  // The name is looked up by trying each key code through NomTouche, which keeps both directions
  // in agreement without a second table. With Shift and Ctrl read before, "s" matches 0x53 and
  // gives 0x6053. An empty remainder matches nothing, since unnamed codes are skipped.
  for (int k = 1; k < 256; ++k) {
    const QString nom = NomTouche(static_cast<Word>(k));
    if (!nom.isEmpty() && nom.compare(reste, Qt::CaseInsensitive) == 0)
      return static_cast<TShortCut>(k | mods);
  }
  return scNone;
}

QString StripHotkey(const QString &AText) {
  QString r;
  r.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i) {
    if (AText[i] == u'&') {
      // A doubled mark is consumed as a pair and leaves one "&", while a single one, even at the
      // end, is dropped: "&Fichier" gives "Fichier" and "A && B" gives "A & B".
      if (i + 1 < AText.size() && AText[i + 1] == u'&') {
        r += u'&';
        ++i;
      }
      continue;
    }
    r += AText[i];
  }
  return r;
}

// ---- The link of a menu item ----

class TMenuActionLink final : public TBasicActionLink {
 public:
  explicit TMenuActionLink(TMenuItem *AClient) : TBasicActionLink(AClient), FItem(AClient) {}
  // Brings the action's state to the item; without an action there is nothing to copy.
  void Change() override {
    if (GetAction()) FItem->ActionChange(GetAction());
  }

 private:
  TMenuItem *FItem;
};

// ---- TMenuItem ----

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {
  ElementsVivants().insert(this);
}

// The item leaves the living set first, so a choice still pending in a Qt menu no longer finds it.
// Each deleted sub-item takes itself out of FItems through RetirerDeParent, which is what ends the
// loop. The item's own parent link is cut last, so the menu still hears of the sub-items' removal.
TMenuItem::~TMenuItem() {
  ElementsVivants().erase(this);
  FActionLink.reset();
  while (!FItems.empty()) delete FItems.back();
  RetirerDeParent();
}

void TMenuItem::RetirerDeParent() {
  if (!FParent) return;
  auto &freres = FParent->FItems;
  freres.erase(std::remove(freres.begin(), freres.end(), this), freres.end());
  // The parent is kept aside because FParent is cleared before the notice: listeners then see a
  // tree in which neither side still refers to the other.
  TMenuItem *parent = FParent;
  FParent = nullptr;
  parent->MenuChanged(true);
}

void TMenuItem::SetCaption(const QString &AValeur) {
  Changer(FCaption, AValeur);
}

void TMenuItem::SetChecked(bool AValeur) {
  if (AValeur == FChecked) return;
  // Set before the siblings are unchecked, since each of them sends its own notice: a listener
  // that reads the group then finds this item checked already. The calls on the siblings pass
  // false, so they do not recurse into the group again.
  FChecked = AValeur;
  if (AValeur && FRadioItem && FParent)
    for (TMenuItem *f : FParent->FItems)
      if (f != this && f->FRadioItem && f->FGroupIndex == FGroupIndex) f->SetChecked(false);
  MenuChanged(false);
}

// Neither this setter nor SetGroupIndex looks at the siblings' checks: a group is made exclusive
// only at the moment SetChecked(true) runs.
void TMenuItem::SetRadioItem(bool AValeur) {
  Changer(FRadioItem, AValeur);
}
void TMenuItem::SetGroupIndex(uint8_t AValeur) {
  Changer(FGroupIndex, AValeur);
}
void TMenuItem::SetEnabled(bool AValeur) {
  Changer(FEnabled, AValeur);
}
void TMenuItem::SetVisible(bool AValeur) {
  Changer(FVisible, AValeur);
}
void TMenuItem::SetShortCut(TShortCut AValeur) {
  Changer(FShortCut, AValeur);
}
void TMenuItem::SetImageIndex(int AValeur) {
  Changer(FImageIndex, AValeur);
}

void TMenuItem::AdopterSubMenuImages(std::unique_ptr<TCustomImageList> AValeur) {
  TCustomImageList *liste = AValeur.get();
  // The move frees the list owned before, to which FSubMenuImages may still point. That pointer is
  // cleared next, so that Changer compares with nullptr and not with a freed address, and a new
  // list is announced even if it lies at the old one's address.
  FSubMenuImagesPropres = std::move(AValeur);
  FSubMenuImages = nullptr;
  Changer(FSubMenuImages, liste);
}

void TMenuItem::SetDefault(bool AValeur) {
  if (AValeur == FDefault) return;
  // One default item among siblings.
  if (AValeur && FParent)
    for (TMenuItem *f : FParent->FItems)
      if (f != this) f->FDefault = false;
  // The siblings' flags were cleared directly, without notices; the single notice below stands for
  // the whole change.
  FDefault = AValeur;
  MenuChanged(false);
}

TBitmap *TMenuItem::GetBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(const TBitmap *AValeur) {
  if (!AValeur) {
    FBitmap.reset();
  } else {
    // The content is copied into the item's own bitmap, so the caller keeps its bitmap.
    GetBitmap()->Assign(*AValeur);
  }
  MenuChanged(false);
}

void TMenuItem::SetAction(TBasicAction *AValeur) {
  if (!AValeur) {
    FActionLink.reset();
    return;
  }
  // An existing link is kept and only pointed at the new action.
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(AValeur);
}

void TMenuItem::ActionChange(TBasicAction *Sender) {
  // Only a TCustomAction has the properties read below; another kind of action leaves the item as
  // it is. The setters ignore equal values, so a notice goes out for each property that really
  // changed, and none for the hint.
  auto *a = dynamic_cast<TCustomAction *>(Sender);
  if (!a) return;
  SetCaption(a->GetCaption());
  SetChecked(a->GetChecked());
  SetEnabled(a->GetEnabled());
  SetVisible(a->GetVisible());
  SetHint(a->GetHint());
  SetImageIndex(a->GetImageIndex());
  SetShortCut(a->GetShortCut());
}

TMenuItem *TMenuItem::GetItems(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    throw EMenuError(QString("Index de menu hors limites (%1)").arg(AIndex));
  return FItems[static_cast<size_t>(AIndex)];
}

int TMenuItem::IndexOf(const TMenuItem *AItem) const {
  const auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TMenuItem::GetMenuIndex() const {
  return FParent ? FParent->IndexOf(this) : -1;
}

// Moves the item among its siblings, the position being clamped to the ends. It counts in the list
// without the item: in A, B, C, moving A to 1 first leaves B, C and then gives B, A, C. An item
// without a parent stays as it is.
void TMenuItem::SetMenuIndex(int AValeur) {
  if (!FParent) return;
  TMenuItem *parent = FParent;
  const int n = parent->GetCount() - 1;
  const int cible = std::clamp(AValeur, 0, n);
  auto &freres = parent->FItems;
  freres.erase(freres.begin() + GetMenuIndex());
  freres.insert(freres.begin() + cible, this);
  parent->MenuChanged(true);
}

TMenuItem *TMenuItem::Find(const QString &ACaption) const {
  const QString cherche = StripHotkey(ACaption);
  for (TMenuItem *e : FItems)
    if (StripHotkey(e->FCaption).compare(cherche, Qt::CaseInsensitive) == 0) return e;
  return nullptr;
}

void TMenuItem::Add(TMenuItem *AItem) {
  Insert(GetCount(), AItem);
}

// An index equal to the count appends, which is how Add uses it. From here on the parent's
// destructor and Clear delete the item, unless Delete or Remove takes it out first. A null item is
// ignored.
void TMenuItem::Insert(int AIndex, TMenuItem *AItem) {
  if (!AItem) return;
  if (AItem->FParent) throw EMenuError(QStringLiteral("Élément de menu déjà inséré"));
  if (AIndex < 0 || AIndex > GetCount())
    throw EMenuError(QString("Index de menu hors limites (%1)").arg(AIndex));
  FItems.insert(FItems.begin() + AIndex, AItem);
  AItem->FParent = this;
  MenuChanged(true);
}

void TMenuItem::Delete(int AIndex) {
  // GetItems checks the range and throws before anything changes.
  GetItems(AIndex)->RetirerDeParent();
}

void TMenuItem::Remove(TMenuItem *AItem) {
  const int i = IndexOf(AItem);
  if (i < 0) throw EMenuError(QStringLiteral("Élément de menu introuvable"));
  Delete(i);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Only the root item made by TMenu has FMenu set, so the search climbs to the top first. A branch
// not attached to a menu gives nullptr, and its changes are then announced to nobody.
TMenu *TMenuItem::GetParentMenu() const {
  const TMenuItem *e = this;
  while (e->FParent) e = e->FParent;
  return e->FMenu;
}

void TMenuItem::MenuChanged(bool Rebuild) {
  if (TMenu *m = GetParentMenu()) m->MenuChanged(this, Rebuild);
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // With an action linked, the check mark is the action's to decide, so the item does not toggle
  // it itself.
  if (FAutoCheck && !(FActionLink && FActionLink->GetAction())) SetChecked(!FChecked);
  if (OnClick) {
    // Called through a copy, so that a handler which replaces OnClick, or frees the item, does not
    // destroy the function object being run.
    const TNotifyEvent gestionnaire = OnClick;
    gestionnaire(this);
  } else if (FActionLink) {
    FActionLink->Execute(this);
  }
}

bool TMenuItem::EstAffiche() const {
  const TMenu *m = GetParentMenu();
  return m && m->EstAffiche();
}

// ---- TMenu ----

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // Cut before the items go: each deleted item announces its removal, and the notice must not
  // reach a menu that is being destroyed.
  FItems->FMenu = nullptr;
  delete FItems;
}

void TMenu::SetImages(TCustomImageList *AValeur) {
  if (AValeur == FImages) return;
  FImages = AValeur;
  MenuChanged(nullptr, false);
}

namespace {
// Depth first, in menu order, and the first match wins. A hidden item hides its whole branch from
// the search. An item with sub-items never matches itself, but its sub-items are still searched.
TMenuItem *ChercherRaccourci(TMenuItem *AParent, TShortCut AShortCut) {
  for (int i = 0; i < AParent->GetCount(); ++i) {
    TMenuItem *e = AParent->GetItems(i);
    if (!e->GetVisible()) continue;
    if (e->GetShortCut() == AShortCut && e->GetCount() == 0) return e;
    if (TMenuItem *s = ChercherRaccourci(e, AShortCut)) return s;
  }
  return nullptr;
}

// Each linked action updates, so the items show what their actions allow now.
void MettreAJourActions(TMenuItem *AParent) {
  for (int i = 0; i < AParent->GetCount(); ++i) {
    TMenuItem *e = AParent->GetItems(i);
    // Hidden items are updated too: an action may make its item visible again before the Qt menu
    // is filled.
    if (TBasicAction *a = e->GetAction()) a->Update();
    MettreAJourActions(e);
  }
}
}  // namespace

bool TMenu::IsShortCut(TShortCut AShortCut) {
  // Items without a shortcut hold scNone, so looking for it would click the first of them.
  if (AShortCut == scNone) return false;
  TMenuItem *e = ChercherRaccourci(FItems, AShortCut);
  if (!e) return false;
  // The action updates before Enabled is read, so the answer follows its present state. A disabled
  // match ends the call with false; no other item with the same shortcut is tried.
  if (TBasicAction *a = e->GetAction()) a->Update();
  if (!e->GetEnabled()) return false;
  e->Click();
  return true;
}

int TMenu::AbonnerChangements(TMenuChangeEvent AEcouteur) {
  // The counter only goes up, so a token given back does not come to name a later listener.
  const int jeton = FProchainJeton++;
  FEcouteurs.emplace_back(jeton, std::move(AEcouteur));
  return jeton;
}

void TMenu::DesabonnerChangements(int AJeton) {
  FEcouteurs.erase(std::remove_if(FEcouteurs.begin(), FEcouteurs.end(),
                                  [AJeton](const auto &e) { return e.first == AJeton; }),
                   FEcouteurs.end());
}

void TMenu::MenuChanged(TMenuItem *Source, bool Rebuild) {
  if (OnChange) {
    const TMenuChangeEvent gestionnaire = OnChange;
    gestionnaire(this, Source, Rebuild);
  }
  // The loop runs over a copy, because a listener may subscribe or unsubscribe while it is called.
  // Such a change counts from the next notice on: one taken off during the round may still be
  // called in it.
  const auto ecouteurs = FEcouteurs;
  for (const auto &[jeton, e] : ecouteurs) e(this, Source, Rebuild);
}

bool TMainMenu::EstAffiche() const {
  // A main menu counts as shown only when its owner is a control that is showing; without such an
  // owner the answer is false.
  auto *c = dynamic_cast<TControl *>(GetOwner());
  return c && c->GetShowing();
}

// ---- Showing a menu ----

namespace {
// The check marks of a menu at a DPI: Qt's own are drawn at a fixed size of a few pixels, which
// the stand-in's one-pixel-per-pixel windows leave tiny at 150 or 200 %. Main thread.
class TStyleMenu final : public QProxyStyle {
 public:
  explicit TStyleMenu(int ADpi) : FDpi(ADpi) {}

  // Width and height both answer the same metric, giving a square that matches the side
  // drawPrimitive uses for the mark.
  int pixelMetric(PixelMetric AMetrique, const QStyleOption *AOption,
                  const QWidget *AWidget) const override {
    switch (AMetrique) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return GetSystemMetricsForDpi(SM_CXMENUCHECK, FDpi);
      default:
        return QProxyStyle::pixelMetric(AMetrique, AOption, AWidget);
    }
  }

  void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                     const QWidget *AWidget) const override {
    if (AElement != PE_IndicatorMenuCheckMark) {
      QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
      return;
    }
    // The style sheet's item drawing asks for the mark of a selected item as "on" too: the
    // item's own state says whether it is checked.
    const auto *element = qstyleoption_cast<const QStyleOptionMenuItem *>(AOption);
    if (element ? !element->checked : !(AOption->state & State_On)) return;
    const int cote = GetSystemMetricsForDpi(SM_CXMENUCHECK, FDpi);
    // Centred in the space Qt gives: a 16 pixel mark in a 20 pixel wide space starts 2 pixels in.
    const QRectF r(AOption->rect.left() + (AOption->rect.width() - cote) / 2.0,
                   AOption->rect.top() + (AOption->rect.height() - cote) / 2.0, cote, cote);
    const QColor encre = AOption->palette.color(QPalette::Text);
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing);
    if (element && element->checkType == QStyleOptionMenuItem::Exclusive) {
      // A radio item's bullet.
      APainter->setPen(Qt::NoPen);
      APainter->setBrush(encre);
      APainter->drawEllipse(r.center(), cote * 0.2, cote * 0.2);
    } else {
      QPen trait(encre, cote / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      APainter->setPen(trait);
      QPainterPath coche;
      coche.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52);
      coche.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.72);
      coche.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.26);
      APainter->drawPath(coche);
    }
    APainter->restore();
  }

 private:
  const int FDpi;
};

// One style per DPI, owned by the application (a menu never owns the style it shows with).
QStyle *StyleMenu(int ADpi) {
  // The QPointer turns null once the application has deleted its style, so a later call makes a
  // new one instead of returning a dead pointer.
  static std::map<int, QPointer<TStyleMenu>> styles;
  QPointer<TStyleMenu> &style = styles[ADpi];
  if (!style) {
    style = new TStyleMenu(ADpi);
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

// The list's image wins when the index lies within the list. The item's own bitmap counts only
// with a negative index; an index the list cannot serve gives an empty icon.
QIcon IconeElement(TMenuItem *AItem, TCustomImageList *AImages) {
  if (AImages && AItem->GetImageIndex() >= 0 && AItem->GetImageIndex() < AImages->GetCount())
    return QIcon(QPixmap::fromImage(AImages->Image(AItem->GetImageIndex())));
  TBitmap *b = AItem->GetImageIndex() < 0 ? AItem->GetBitmap() : nullptr;
  if (b && !b->GetEmpty()) return QIcon(QPixmap::fromImage(b->ImageADessiner()));
  return QIcon();
}

// The Qt menu of AParent's visible sub-items; each action remembers its item.
void RemplirMenu(QMenu *AMenu, TMenuItem *AParent, TCustomImageList *AImages) {
  // One map per menu level, so radio items group only with their siblings, as in SetChecked.
  std::map<int, QActionGroup *> groupes;
  for (int i = 0; i < AParent->GetCount(); ++i) {
    TMenuItem *e = AParent->GetItems(i);
    if (!e->GetVisible()) continue;
    if (e->IsLine()) {
      AMenu->addSeparator();
      continue;
    }
    QString texte = e->GetCaption();
    // Qt shows what follows the tab in the shortcut column. It is text only: the key itself is
    // handled by TMenu::IsShortCut.
    if (e->GetShortCut() != scNone) texte += u'\t' + ShortCutToText(e->GetShortCut());
    QAction *a = nullptr;
    if (e->GetCount() > 0) {
      QMenu *sous = AMenu->addMenu(texte);
      // A sub-menu without images of its own takes those of the level above, at whatever depth.
      RemplirMenu(sous, e, e->GetSubMenuImages() ? e->GetSubMenuImages() : AImages);
      a = sous->menuAction();
    } else {
      a = AMenu->addAction(texte);
    }
    // The address travels as a number and is read back by ExecuterMenu, which checks it against
    // the living items.
    a->setData(QVariant::fromValue(reinterpret_cast<quintptr>(e)));
    a->setEnabled(e->GetEnabled());
    a->setIcon(IconeElement(e, AImages));
    if (e->GetChecked() || e->GetRadioItem() || e->GetAutoCheck()) {
      a->setCheckable(true);
      a->setChecked(e->GetChecked());
    }
    if (e->GetRadioItem()) {
      QActionGroup *&g = groupes[e->GetGroupIndex()];
      // A QActionGroup is exclusive by default, which also makes Qt report its items as Exclusive
      // to the style: that is what draws a bullet instead of a check mark. AMenu owns the group.
      if (!g) g = new QActionGroup(AMenu);
      g->addAction(a);
    }
    if (e->GetDefault()) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
  }
}

// A menu of AParent's sub-items, dressed for the monitor under APoint.
void PreparerMenu(QMenu &AMenu, TMenuItem *AParent, TCustomImageList *AImages,
                  const TPoint &APoint) {
  // Filled before it is dressed, since HabillerMenuQt gives its style only to the sub-menus that
  // exist by then.
  RemplirMenu(&AMenu, AParent, AImages);
  HabillerMenuQt(AMenu, Screen().MonitorFromPoint(APoint).PixelsPerInch);
}

// Shows the menu at the point and answers the chosen item (still alive), nullptr when none. From
// the menu key, the first enabled item is lit once the menu shows (Qt lights none by itself).
TMenuItem *ExecuterMenu(QMenu &AMenu, const TPoint &APoint, QMenu **AAffiche,
                        bool AParClavier = false) {
  if (AAffiche) *AAffiche = &AMenu;
  // Clears the caller's pointer on every way out, an exception included, because the QMenu is a
  // local of the caller and soon gone.
  struct TFin {
    QMenu **a;
    ~TFin() {
      if (a) *a = nullptr;
    }
  } fin{AAffiche};
  if (AParClavier)
    QMetaObject::invokeMethod(
        &AMenu,
        [&AMenu] {
          for (QAction *a : AMenu.actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
              AMenu.setActiveAction(a);
              return;
            }
        },
        Qt::QueuedConnection);
  // Blocks in Qt's menu loop until the menu closes. The queued call above runs inside this loop,
  // once the menu is up.
  QAction *choisie = AMenu.exec(APoint.VersQt());
  if (!choisie) return nullptr;
  auto *e = reinterpret_cast<TMenuItem *>(choisie->data().value<quintptr>());
  // The address is only looked up, not followed: handlers running during the loop may have freed
  // the item.
  return ElementsVivants().count(e) ? e : nullptr;
}
}  // namespace

void HabillerMenuQt(QMenu &AMenu, int ADpi) {
  // Sizes are given for 96 DPI and scaled: 20 becomes 30 at 144 DPI and 40 at 192.
  const auto echelle = [ADpi](int AValeur96) {
    return MulDiv(AValeur96, ADpi, USER_DEFAULT_SCREEN_DPI);
  };
  QStyle *style = StyleMenu(ADpi);
  AMenu.setStyle(style);
  // In Qt a widget's style does not pass to its children, so each sub-menu gets it by hand.
  for (QMenu *sous : AMenu.findChildren<QMenu *>()) sous->setStyle(style);
  // The menu's colours are the palette's (a style's sheet gives the same ones); its border lies
  // halfway between its text and its background, so that it shows on the menu and on a window
  // of nearly the menu's colour, light or dark, and a separator a quarter of the way. A sheet
  // of the menu's own draws its separators only from a rule of their own. Sub-menus are the
  // menu's children: the sheet reaches them too.
  const QColor fond = CouleurQt(clMenu), texte = CouleurQt(clMenuText);
  // Mixes in quarters from the background (0) to the text colour (4). With a background channel of
  // 240 and a text channel of 0, two quarters give 120 and one gives 180.
  const auto melange = [&](int AQuarts) {
    const auto canal = [&](int AFond, int ATexte) {
      return (AFond * (4 - AQuarts) + ATexte * AQuarts) / 4;
    };
    return QColor(canal(fond.red(), texte.red()), canal(fond.green(), texte.green()),
                  canal(fond.blue(), texte.blue()))
        .name();
  };
  // Each arg() fills the lowest numbered places still open, so the calls must follow the order %1
  // to %11; swapping two of them would put a colour where a size belongs.
  AMenu.setStyleSheet(
      QStringLiteral("QMenu { background: %1; color: %2; border: %3px solid %4; padding: %5px; }"
                     " QMenu::item { padding: %6px %7px %6px %8px; }"
                     " QMenu::item:selected { background: %9; color: %10; }"
                     " QMenu::separator { height: %3px; background: %11; margin: %6px %8px; }")
          .arg(fond.name(), texte.name())
          .arg(echelle(1))
          .arg(melange(2))
          .arg(echelle(2))
          .arg(echelle(3))
          .arg(echelle(20))
          .arg(echelle(4))
          .arg(CouleurQt(clHighlight).name(), CouleurQt(clHighlightText).name(), melange(1)) +
      // The sheet's text colour holds for every state: a disabled item would read as one that
      // acts, and the user would click it for nothing.
      QStringLiteral(" QMenu::item:disabled { color: %1; }").arg(CouleurQt(clGrayText).name()));
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  if (FMenuQt) FMenuQt->close();
}

void TPopupMenu::Notification(TComponent *AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  // A menu already up is left alone, so a second call during its loop does nothing.
  if (FMenuQt) return;
  FPopupPoint = TPoint(X, Y);
  if (OnPopup) {
    // OnPopup runs before the actions update and before the Qt menu is filled, so items it adds,
    // hides or renames appear in this showing.
    const TNotifyEvent gestionnaire = OnPopup;
    gestionnaire(this);
  }
  MettreAJourActions(GetItems());
  QMenu menu;
  TPoint p(X, Y);
  PreparerMenu(menu, GetItems(), GetImages(), p);
  // The width is known only once the menu is filled and dressed. At X = 500 with a width of 180,
  // paRight opens it at 320 and paCenter at 410.
  const int largeur = menu.sizeHint().width();
  if (FAlignment == paRight) p.X -= largeur;
  if (FAlignment == paCenter) p.X -= largeur / 2;
  TMenuItem *choisi = ExecuterMenu(menu, p, &FMenuQt);
  // FMenuQt is null again here, so OnClose finds the menu closed; the chosen item is clicked after
  // it.
  if (OnClose) {
    const TNotifyEvent gestionnaire = OnClose;
    gestionnaire(this);
  }
  if (choisi) choisi->Click();
}

void AfficherSousMenu(TMenuItem *AItem, const TPoint &APoint, bool AParClavier) {
  // Updated before the copy is made, because the Qt menu does not follow later changes of the
  // items.
  MettreAJourActions(AItem);
  QMenu menu;
  TMenu *m = AItem->GetParentMenu();
  PreparerMenu(menu, AItem, m ? m->GetImages() : nullptr, APoint);
  if (TMenuItem *choisi = ExecuterMenu(menu, APoint, nullptr, AParClavier)) choisi->Click();
}

void CliquerElementMiroir(TMenuItem *AItem, const TRect &ARect, bool AParClavier) {
  // The action updates first, since it may change the Enabled read just below.
  if (TBasicAction *a = AItem->GetAction()) a->Update();
  // A disabled item neither clicks nor drops its sub-items down.
  if (!AItem->GetEnabled()) return;
  if (AItem->GetCount() == 0) {
    AItem->Click();
    return;
  }
  AfficherSousMenu(AItem, TPoint(ARect.Left, ARect.Bottom), AParClavier);
}

// ---- The context menu of a control ----

void TControl::SetPopupMenu(TPopupMenu *AValeur) {
  if (AValeur == FPopupMenu) return;
  // The registration moves with the pointer: the old menu stops reporting its end to this control
  // and the new one starts.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = AValeur;
  if (AValeur) AValeur->FreeNotification(this);
}

void TControl::DoContextPopup(const TPoint &MousePos, bool &Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage &Message) {
  // The words are read as signed, because a monitor left of or above the main one has negative
  // screen coordinates. The menu key sends -1, -1 in place of a point.
  TPoint p(LoWordSigne(Message.LParam), HiWordSigne(Message.LParam));
  const bool clavier = p.X == -1 && p.Y == -1;
  // A windowed control gives a graphic child under the pointer its turn first.
  if (!clavier) {
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
      if (TControl *g = w->ControlAtPos(w->ScreenToClient(p), false);
          g && !dynamic_cast<TWinControl *>(g)) {
        // A graphic child that does not handle the message answers 0, and this control goes on
        // with it. It does not pass it back up, as the last step is only for windowed controls;
        // otherwise the two would call each other without end.
        Message.Result = g->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
        if (Message.Result != 0) return;
      }
    }
  }
  bool traite = false;
  // The handler gets client coordinates, except from the menu key, where -1, -1 passes through
  // unchanged.
  DoContextPopup(clavier ? p : ScreenToClient(p), traite);
  if (traite) {
    Message.Result = 1;
    return;
  }
  if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
    FPopupMenu->SetPopupComponent(this);
    // The menu key gives no position, so the menu opens at the control's top left corner.
    if (clavier) p = ClientToScreen(TPoint(0, 0));
    FPopupMenu->Popup(p.X, p.Y);
    Message.Result = 1;
    return;
  }
  // Nobody here: the parent's turn, as the platform's default handling does.
  if (GetParent() && dynamic_cast<TWinControl *>(this))
    Message.Result = GetParent()->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
}
