/*
 * Adapts three toolkit containers. The page control keeps its tab height in a field and applies it
 * once a window exists. The scroll box lets a shared behaviour object see messages and size
 * changes before the toolkit, and that object calls back DoPostResize. The tool bar paints its
 * buttons itself and passes changes of a menu item on to the buttons bound to it.
 */
#include "controls/panneaux/QvComCtrlsConteneurs.h"

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/DessinTexte.h"

// ---- Page control ----

TQvPageControl::TQvPageControl(TComponent *AOwner) : TPageControl(AOwner) {}

void TQvPageControl::CreateWnd() {
  TPageControl::CreateWnd();
  // Applied at each creation of the window, which also picks up a height scaled while there was
  // none.
  SetTabHeight(FHauteurOnglet);
}

void TQvPageControl::ChangeScale(int M, int D) {
  TPageControl::ChangeScale(M, D);
  // Equal values change nothing, and a zero divisor has no meaning as a ratio.
  if (M == D || D == 0) return;
  // From the height it has now, so that a move back to a former DPI gives its height back.
  FHauteurOnglet = MulDiv(FHauteurOnglet, M, D);
  // Without a window the new height just stays in the field until CreateWnd. From 96 to 144 DPI,
  // 20 becomes 30, and the way back gives 20 again.
  if (HandleAllocated()) SetTabHeight(FHauteurOnglet);
}

// ---- Scroll box ----

TQvScrollBox::TQvScrollBox(TComponent *AOwner) : TScrollBox(AOwner) {
  PreparerStyleControle(this, StylesAucun);
  InitialiserPoliceDefaut(GetFont());
  SetAutoScroll(true);
  SetColor(CouleurFondFiche());
}

TQvScrollBox::~TQvScrollBox() = default;

void TQvScrollBox::CreateWnd() {
  TScrollBox::CreateWnd();
  InitialiserPoliceDefaut(GetFont());
}

void TQvScrollBox::DoPostResize() {
  if (OnPostResize) OnPostResize(this);
}

void TQvScrollBox::WndProc(TMessage &Message) {
  // A message the shared behaviour consumes reaches neither the toolkit nor ApresMessage.
  if (FCommun.AvantMessage(Message)) return;
  TScrollBox::WndProc(Message);
  FCommun.ApresMessage(Message);
}

void TQvScrollBox::Resize() {
  // Signalled on each size change; DoPostResize follows through the callback given to FCommun in
  // the header.
  FCommun.TailleChangee();
  TScrollBox::Resize();
}

bool TQvScrollBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The handlers and the parents first, then the box's own step, then the toolkit's.
  if (TControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The call above names TControl on purpose: the scroll box's own override would scroll before
  // this step had its turn. With the wheel switched off, the notch goes straight to the toolkit.
  if (FMoletteActive && TComportementsCommuns::DefilerParMolette(GetVertScrollBar(), WheelDelta))
    return true;
  return TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// ---- Tool bar ----

TQvToolBar::TQvToolBar(TComponent *AOwner)
    : TToolBar(AOwner), FCouleurs(JeuCouleursNeutre), FCouleurFond(CouleurFondFiche()) {
  PreparerStyleControle(this, StylesAucun);
  SetTransparent(false);
  SetFont(*Screen().GetMenuFont());
}

void TQvToolBar::SetCouleurs(const TJeuxCouleurs &AValue) {
  FCouleurs = AValue;
  Invalidate();
}

void TQvToolBar::SetCouleurFond(TColor AValue) {
  FCouleurFond = AValue;
  Invalidate();
}

void TQvToolBar::SetCouleurTexteBouton(TColor AValue) {
  FCouleurTexteBouton = AValue;
  Invalidate();
}

bool TQvToolBar::CustomDrawButton(TToolButton *Button, TCustomDrawState State) {
  // A false from the base ends the drawing here, before this class paints anything.
  if (!TToolBar::CustomDrawButton(Button, State)) return false;
  TColor fond = FCouleurFond;
  TColor texte = Button->GetEnabled() ? FCouleurTexteBouton : FCouleurs.CouleurMoyen;
  // Pressed is tested before hot, so a button that is both gets the pressed colours.
  if (State.Contains(cdsSelected)) {
    fond = FCouleurs.CouleurFoncee;
    texte = FCouleurs.CouleurClaire;
  } else if (State.Contains(cdsHot)) {
    fond = FCouleurs.CouleurFoncee;
    texte = FCouleurTexteBouton;
  }
  TCanvas &c = *GetCanvas();
  // Spans from 0 to the bar's height, not the button's own top and height, so no strip of the bar
  // is left above or below it.
  TRect r = Rect(Button->GetLeft(), 0, Button->GetLeft() + Button->GetWidth(), GetHeight());
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(fond);
  c.FillRect(r);
  // SetFont replaces the whole font, colour included, so the text colour has to be set after it.
  c.SetFont(*GetFont());
  c.GetFont()->SetColor(texte);
  // The background is already filled; a clear brush keeps the text from painting its own box over
  // it.
  c.GetBrush()->SetStyle(bsClear);
  DrawText(c, Button->GetCaption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // False tells the toolkit not to draw its own button over this one.
  return false;
}

void TQvToolBar::WndProc(TMessage &Message) {
  // The buttons cover what shows of the bar: no erase.
  if (Message.Msg == WM_ERASEBKGND) {
    // A result other than zero tells Windows that the background has been dealt with.
    Message.Result = 1;
    return;
  }
  TToolBar::WndProc(Message);
}

void TQvToolBar::Reagencer() {
  if (GetAutoSize()) {
    SetAutoSize(false);
    SetAutoSize(true);
  }
  ArrangerBoutons();
}

void TQvToolBar::ModifierBoutonsMenu(TMenuItem *AItem,
                                     const std::function<bool(TToolButton *)> &AModifier) {
  // The flag gathers the changes so that the bar is laid out once after the loop, however many
  // buttons changed.
  bool change = false;
  for (int i = 0; i < GetButtonCount(); ++i) {
    TToolButton *b = GetButtons(i);
    if (b->GetMenuItem() == AItem && AModifier(b)) change = true;
  }
  if (change) Reagencer();
}

void TQvToolBar::ModifierLibelleMenu(TMenuItem *AItem, const QString &ACaption) {
  if (AItem) AItem->SetCaption(ACaption);
  ModifierBoutonsMenu(AItem, [&ACaption](TToolButton *b) {
    // A button that already shows the caption reports no change and so causes no new layout.
    if (b->GetCaption() == ACaption) return false;
    b->SetCaption(ACaption);
    return true;
  });
}

void TQvToolBar::ModifierVisibiliteMenu(TMenuItem *AItem, bool AVisible) {
  if (AItem) AItem->SetVisible(AVisible);
  ModifierBoutonsMenu(AItem, [AVisible](TToolButton *b) {
    if (b->GetVisible() == AVisible) return false;
    b->SetVisible(AVisible);
    return true;
  });
}
