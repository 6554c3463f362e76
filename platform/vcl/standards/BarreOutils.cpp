#include "platform/vcl/standards/BarreOutils.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "platform/base/ALaSortie.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/vcl/standards/Cadres.h"

namespace {
constexpr int LargeurSeparateur = 8;

// Whether the bar takes input: its window is enabled and no modal window keeps it from input (a
// box opened over it; one opened from the bar's own window as its child leaves the child free).
bool BarreActive(QWidget *ABarre) {
  if (!ABarre->isEnabled()) return false;
  QWidget *fenetre = ABarre->window();
  QWidget *modale = QApplication::activeModalWidget();
  if (!modale || modale == fenetre) return true;
  for (QWidget *p = fenetre->parentWidget(); p; p = p->parentWidget())
    if (p == modale) return true;
  return false;
}
// Room around a caption.
constexpr int MargeLibelle = 16;
}  // namespace

// ---- Tool button ----

TToolButton::TToolButton(TComponent *AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
}

TToolBar *TToolButton::GetToolBar() const {
  return dynamic_cast<TToolBar *>(GetParent());
}

int TToolButton::GetIndex() const {
  TToolBar *barre = GetToolBar();
  if (!barre) return -1;
  const auto &b = barre->FBoutons;
  auto it = std::find(b.begin(), b.end(), this);
  return it == b.end() ? -1 : static_cast<int>(it - b.begin());
}

void TToolButton::SetStyle(TToolButtonStyle AValeur) {
  if (AValeur == FStyle) return;
  FStyle = AValeur;
  if (TToolBar *barre = GetToolBar()) barre->ArrangerBoutons();
  Invalidate();
}

void TToolButton::SetDown(bool AValeur) {
  if (AValeur == FDown) return;
  FDown = AValeur;
  // One down in a group: the neighbours grouped with it, up to a separator or a plain button.
  if (AValeur && FGrouped) {
    if (TToolBar *barre = GetToolBar()) {
      const auto &b = barre->FBoutons;
      const int i = GetIndex();
      auto relever = [&](int pas) {
        for (int j = i + pas; j >= 0 && j < static_cast<int>(b.size()); j += pas) {
          TToolButton *autre = b[static_cast<size_t>(j)];
          if (!autre->FGrouped || autre->FStyle != tbsCheck) break;
          autre->SetDown(false);
        }
      };
      relever(-1);
      relever(1);
    }
  }
  Invalidate();
}

void TToolButton::SetMenuItem(TMenuItem *AValeur) {
  if (AValeur != FMenuItem) {
    if (FMenuItem) FMenuItem->RemoveFreeNotification(this);
    FMenuItem = AValeur;
    if (AValeur) AValeur->FreeNotification(this);
  }
  if (!AValeur) return;
  SetCaption(AValeur->GetCaption());
  SetVisible(AValeur->GetVisible());
  SetEnabled(AValeur->GetEnabled());
}

void TToolButton::Notification(TComponent *AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FMenuItem) FMenuItem = nullptr;
}

void TToolButton::Paint() {
  // The bar draws its buttons itself, in its own paint.
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && GetEnabled() && FStyle != tbsSeparator && FStyle != tbsDivider) {
    FEnfonce = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FEnfonce) {
    FEnfonce = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::Click() {
  Cliquer(false);
}

void TToolButton::Cliquer(bool AParClavier) {
  if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
  // A grouped check button that is down stays down.
  if (FStyle == tbsCheck && !(FGrouped && FDown)) SetDown(!FDown);
  TGraphicControl::Click();
  if (!FMenuItem) return;
  const TPoint coin = ClientToScreen(Point(0, 0));
  CliquerElementMiroir(FMenuItem, Bounds(coin.X, coin.Y, GetWidth(), GetHeight()), AParClavier);
  // The menu held the mouse while it was open: the bar learns now where the pointer went, so
  // that this button is lit only if the pointer is still on it.
  FEnfonce = false;
  Invalidate();
  if (TToolBar *barre = GetToolBar()) {
    const TPoint p = barre->ScreenToClient(GetCursorPos());
    barre->Perform(WM_MOUSEMOVE, 0,
                   static_cast<LPARAM>((static_cast<uint32_t>(p.Y & 0xFFFF) << 16) |
                                       static_cast<uint32_t>(p.X & 0xFFFF)));
  }
}

void TToolButton::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FChaud = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
    case CM_VISIBLECHANGED:
      if (TToolBar *barre = GetToolBar()) barre->ArrangerBoutons();
      Invalidate();
      break;
    default:
      break;
  }
  TGraphicControl::WndProc(Message);
}

// ---- Tool bar ----

TToolBar::TToolBar(TComponent *AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  SetAlign(alTop);
  SetBounds(0, 0, 150, 29);
}

TToolBar::~TToolBar() {
  QuitterMenu();
}

TToolButton *TToolBar::GetButtons(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetButtonCount()) return nullptr;
  return FBoutons[static_cast<size_t>(AIndex)];
}

void TToolBar::SetButtonWidth(int AValeur) {
  if (AValeur == FButtonWidth || AValeur <= 0) return;
  FButtonWidth = AValeur;
  ArrangerBoutons();
}

void TToolBar::SetButtonHeight(int AValeur) {
  if (AValeur == FButtonHeight || AValeur <= 0) return;
  FButtonHeight = AValeur;
  ArrangerBoutons();
}

void TToolBar::SetShowCaptions(bool AValeur) {
  if (AValeur == FShowCaptions) return;
  FShowCaptions = AValeur;
  ArrangerBoutons();
}

void TToolBar::SetWrapable(bool AValeur) {
  if (AValeur == FWrapable) return;
  FWrapable = AValeur;
  ArrangerBoutons();
}

void TToolBar::SetFlat(bool AValeur) {
  if (AValeur == FFlat) return;
  FFlat = AValeur;
  Invalidate();
}

void TToolBar::SetTransparent(bool AValeur) {
  if (AValeur == FTransparent) return;
  FTransparent = AValeur;
  Invalidate();
}

void TToolBar::SetMenu(TMainMenu *AMenu) {
  if (AMenu == FMenu) return;
  QuitterMenu();
  if (AMenu) {
    FMenu = AMenu;
    AMenu->FreeNotification(this);
    FJetonMenu = AMenu->AbonnerChangements([this](TComponent *, TMenuItem *ASource, bool ARebuild) {
      // Only the top-level items show here: deeper changes leave the bar as it is.
      TMenuItem *racine = FMenu->GetItems();
      if (ASource && ASource != racine && ASource->GetParent() != racine) return;
      if (ARebuild && (!ASource || ASource == racine))
        ReconstruireMenu();
      else
        ActualiserMenu();
    });
    SetShowCaptions(true);
  }
  ReconstruireMenu();
}

void TToolBar::QuitterMenu() {
  if (!FMenu) return;
  FMenu->DesabonnerChangements(FJetonMenu);
  FMenu->RemoveFreeNotification(this);
  FMenu = nullptr;
  FJetonMenu = 0;
}

void TToolBar::Notification(TComponent *AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove || !FMenu || AComponent != FMenu) return;
  // The menu is being freed: it hears nothing any more, and its buttons go.
  FMenu = nullptr;
  FJetonMenu = 0;
  ReconstruireMenu();
}

void TToolBar::ReconstruireMenu() {
  std::vector<TMenuItem *> elements;
  if (FMenu)
    for (int i = 0; i < FMenu->GetItems()->GetCount(); ++i)
      elements.push_back(FMenu->GetItems()->GetItems(i));
  DisableAlign();
  {
    const auto fin = ALaSortie([this] { EnableAlign(); });
    while (FBoutonsMenu.size() > elements.size()) {
      TToolButton *b = FBoutonsMenu.back();
      FBoutonsMenu.pop_back();
      delete b;
    }
    for (size_t i = 0; i < elements.size(); ++i) {
      if (i == FBoutonsMenu.size()) {
        auto *b = new TToolButton(this);
        b->SetParent(this);
        FBoutonsMenu.push_back(b);
      }
      FBoutonsMenu[i]->SetMenuItem(elements[i]);
    }
  }
  ArrangerBoutons();
}

void TToolBar::ActualiserMenu() {
  for (TToolButton *b : FBoutonsMenu)
    if (TMenuItem *e = b->GetMenuItem()) b->SetMenuItem(e);
  ArrangerBoutons();
}

int TToolBar::LargeurBouton(TToolButton *AButton) const {
  if (AButton->GetStyle() == tbsSeparator || AButton->GetStyle() == tbsDivider)
    return LargeurSeparateur;
  if (!FShowCaptions) return FButtonWidth;
  const TFont &police = *const_cast<TToolBar *>(this)->GetFont();
  // As drawn: an "&" marks the key and takes no room.
  const TRect texte = CalculerTexteEcran(police, AButton->GetCaption(), TRect(), DT_SINGLELINE);
  return std::max(FButtonWidth, texte.Width() + MargeLibelle);
}

void TToolBar::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  FButtonWidth = MulDiv(FButtonWidth, M, D);
  FButtonHeight = MulDiv(FButtonHeight, M, D);
  TCustomControl::ChangeScale(M, D);
}

void TToolBar::ArrangerBoutons() {
  Realign();
  Invalidate();
}

void TToolBar::AlignControls(TControl *AControl, TRect &Rect) {
  // The buttons in order, left to right, in rows of ButtonHeight.
  AdjustClientRect(Rect);
  int x = Rect.Left, y = Rect.Top;
  for (TToolButton *b : FBoutons) {
    if (!b->GetVisible()) continue;
    const int l = LargeurBouton(b);
    if (FWrapable && x > Rect.Left && x + l > Rect.Right) {
      x = Rect.Left;
      y += FButtonHeight;
    }
    PlacerParAlignement(b, x, y, l, FButtonHeight);
    x += l;
  }
  // Other children align in the rest.
  std::vector<TControl *> autres;
  for (int i = 0; i < GetControlCount(); ++i)
    if (!dynamic_cast<TToolButton *>(GetControls(i))) autres.push_back(GetControls(i));
  if (!autres.empty()) TCustomControl::AlignControls(AControl, Rect);
}

bool TToolBar::CanAutoSize(int &NewWidth, int &NewHeight) {
  int bas = 0;
  for (TToolButton *b : FBoutons)
    if (b->GetVisible()) bas = std::max(bas, b->GetTop() + b->GetHeight());
  NewHeight = bas + (GetHeight() - GetClientHeight());
  (void)NewWidth;
  return true;
}

bool TToolBar::CustomDraw(const TRect &ARect) {
  bool parDefaut = true;
  if (OnCustomDraw) OnCustomDraw(this, ARect, parDefaut);
  return parDefaut;
}

bool TToolBar::CustomDrawButton(TToolButton *Button, TCustomDrawState State) {
  bool parDefaut = true;
  if (OnCustomDrawButton) OnCustomDrawButton(this, Button, State, parDefaut);
  return parDefaut;
}

void TToolBar::DessinerBouton(TToolButton *AButton, TCanvas &ACanvas) {
  TRect r = AButton->GetBoundsRect();
  if (AButton->GetStyle() == tbsSeparator || AButton->GetStyle() == tbsDivider) {
    const int x = (r.Left + r.Right) / 2 - 1;
    ACanvas.GetPen()->SetColor(clBtnShadow);
    ACanvas.MoveTo(x, r.Top + 2);
    ACanvas.LineTo(x, r.Bottom - 2);
    ACanvas.GetPen()->SetColor(clBtnHighlight);
    ACanvas.MoveTo(x + 1, r.Top + 2);
    ACanvas.LineTo(x + 1, r.Bottom - 2);
    return;
  }
  const bool actif = BarreActive(GetWidget());
  const bool enfonce = (actif && AButton->EstEnfonce()) || AButton->GetDown();
  if (enfonce || (actif && AButton->EstChaud()) || !FFlat) {
    if (enfonce)
      Frame3D(ACanvas, r, clBtnShadow, clBtnHighlight, 1);
    else
      Frame3D(ACanvas, r, clBtnHighlight, clBtnShadow, 1);
  }
  if (!FShowCaptions || AButton->GetCaption().isEmpty()) return;
  ACanvas.SetFont(*GetFont());
  if (!AButton->GetEnabled()) ACanvas.GetFont()->SetColor(clGrayText);
  ACanvas.GetBrush()->SetStyle(bsClear);
  TRect texte = AButton->GetBoundsRect();
  if (enfonce) texte.Offset(1, 1);
  DrawText(ACanvas, AButton->GetCaption(), texte, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TToolBar::Paint() {
  TCanvas &c = *GetCanvas();
  const TRect client = GetClientRect();
  if (CustomDraw(client) && !FTransparent) {
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(GetColor());
    c.FillRect(client);
  }
  const TRect clip = c.GetClipRect();
  // A window kept from input (a box over it) shows no button lit or pressed: the pointer that
  // lit one is on the box, and the bar hears nothing of it until the box closes.
  const bool actif = BarreActive(GetWidget());
  for (TToolButton *b : FBoutons) {
    if (!b->GetVisible()) continue;
    const TRect r = b->GetBoundsRect();
    if (r.Right <= clip.Left || r.Left >= clip.Right || r.Bottom <= clip.Top ||
        r.Top >= clip.Bottom)
      continue;
    TCustomDrawState etat;
    if (actif && b->EstChaud()) etat.Include(cdsHot);
    if (actif && b->EstEnfonce()) etat.Include(cdsSelected);
    if (b->GetDown()) etat.Include(cdsChecked);
    if (!b->GetEnabled()) etat.Include(cdsDisabled);
    c.SetFont(*GetFont());
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(GetColor());
    c.GetPen()->SetColor(clBtnText);
    if (CustomDrawButton(b, etat)) DessinerBouton(b, c);
  }
}

void TToolBar::WndProc(TMessage &Message) {
  if (Message.Msg == CM_MENUCLAVIER) {
    // The menu key opens the first menu the bar mirrors, its first item lit so that Return
    // runs it, as the key opens a menu bar's menu.
    for (TToolButton *b : FBoutonsMenu)
      if (b->GetVisible() && b->GetEnabled()) {
        Message.Result = 1;
        b->Cliquer(true);
        return;
      }
    return;
  }
  if (Message.Msg == CM_CONTROLCHANGE) {
    // A button being freed is no longer a TToolButton: compare the controls.
    auto *c = reinterpret_cast<TControl *>(Message.WParam);
    auto meme = [c](TToolButton *b) { return static_cast<TControl *>(b) == c; };
    std::erase_if(FBoutons, meme);
    std::erase_if(FBoutonsMenu, meme);
    if (auto *b = dynamic_cast<TToolButton *>(c); b && Message.LParam != 0) FBoutons.push_back(b);
  }
  TCustomControl::WndProc(Message);
  if (Message.Msg == CM_CONTROLCHANGE && Message.LParam == 0) ArrangerBoutons();
  if (Message.Msg == CM_FONTCHANGED) ArrangerBoutons();
}
