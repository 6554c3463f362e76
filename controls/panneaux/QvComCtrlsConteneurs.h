// Thin adaptations of the toolkit's containers: the page control with a tab height that follows
// the DPI, the borderless scroll box on the form background that scrolls with the wheel and
// reports the end of a resize, and the tool bar that paints its buttons flat in the colours of
// a colour set and mirrors menu items. Main thread only.
#pragma once
#include <functional>

#include "controls/fiches/ComportementsCommuns.h"
#include "drawing/TypeJeuCouleur.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/standards/BarreOutils.h"
#include "platform/vcl/standards/Onglets.h"

class TMenuItem;

class TQvPageControl : public TPageControl {
 public:
  // Tabs 20 pixels high at 96 DPI.
  explicit TQvPageControl(TComponent *AOwner);
  int GetHauteurOnglet() const { return FHauteurOnglet; }
  // A move to another DPI scales the tab height with the rest.
  void ChangeScale(int M, int D) override;

 protected:
  void CreateWnd() override;

 private:
  int FHauteurOnglet = 20;
};

class TQvScrollBox : public TScrollBox {
 public:
  // No style element, the default font, AutoScroll, the form's background, the wheel on.
  explicit TQvScrollBox(TComponent *AOwner);
  ~TQvScrollBox() override;

  // Unconsumed wheel notches scroll the box by 120 pixels.
  bool GetMoletteActive() const { return FMoletteActive; }
  void SetMoletteActive(bool AValue) { FMoletteActive = AValue; }
  // Before a scroll message is handled: the hook may change the position.
  TEvenementDefilement &OnHScroll = FCommun.OnDefilementHorizontal;
  TEvenementDefilement &OnVScroll = FCommun.OnDefilementVertical;
  // Once after a burst of size changes (a 1 ms one-shot window timer, id 1), or at once when
  // the box becomes visible with one pending.
  TNotifyEvent OnPostResize;
  bool PostResizeEnAttente() const { return FCommun.PostResizeEnAttente(); }

 protected:
  virtual void DoPostResize();
  void CreateWnd() override;
  void WndProc(TMessage &Message) override;
  void Resize() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 private:
  bool FMoletteActive = true;
  TComportementsCommuns FCommun{this, [this] { DoPostResize(); }};
};

class TQvToolBar : public TToolBar {
 public:
  // No style element, opaque, the screen's menu font, the neutral colour set, the form's
  // background behind the buttons.
  explicit TQvToolBar(TComponent *AOwner);

  const TJeuxCouleurs &GetCouleurs() const { return FCouleurs; }
  void SetCouleurs(const TJeuxCouleurs &AValue);
  TColor GetCouleurFond() const { return FCouleurFond; }
  void SetCouleurFond(TColor AValue);
  TColor GetCouleurTexteBouton() const { return FCouleurTexteBouton; }
  void SetCouleurTexteBouton(TColor AValue);

  // The buttons bound to AItem take the new caption (visibility) and the bar is laid out
  // again when one changed; the item always takes it.
  void ModifierLibelleMenu(TMenuItem *AItem, const QString &ACaption);
  void ModifierVisibiliteMenu(TMenuItem *AItem, bool AVisible);

 protected:
  // Each button flat across the bar's height: hot on CouleurFoncee, pressed in CouleurClaire
  // on CouleurFoncee, otherwise on CouleurFond, disabled in CouleurMoyen.
  bool CustomDrawButton(TToolButton *Button, TCustomDrawState State) override;
  void WndProc(TMessage &Message) override;

 private:
  // Switching AutoSize off and on re-lays the buttons out and sizes the bar to them.
  void Reagencer();
  // AModifier on each button bound to AItem (true: it changed it); the bar is laid out again
  // when one changed.
  void ModifierBoutonsMenu(TMenuItem *AItem, const std::function<bool(TToolButton *)> &AModifier);

  TJeuxCouleurs FCouleurs;
  TColor FCouleurFond;
  TColor FCouleurTexteBouton = clBlack;
};
