/*
 * Draws etched lines, bevels and captions, and reserves the room they take around child controls.
 * Frame3D is the shared primitive: it shrinks the rectangle it is given, so successive calls nest
 * frames from the outside in. For the panel and the group box, AdjustClientRect keeps the children
 * clear of what Paint draws, and the two must change together. The panel also has an outer edge
 * outside its client area, where GetInsetsNonClients reserves the room and WndProc paints on
 * WM_NCPAINT; these two must agree as well.
 */
#include "platform/vcl/standards/Cadres.h"

#include <QPainter>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/graphique/DessinTexte.h"

void Frame3D(TCanvas &ACanvas, TRect &ARect, TColor ATopColor, TColor ABottomColor, int AWidth) {
  // On the last pixels inside the rectangle; each polyline leaves out its last point, which the
  // other one draws.
  --ARect.Bottom;
  --ARect.Right;
  for (int i = 0; i < AWidth; ++i) {
    ACanvas.GetPen()->SetColor(ATopColor);
    const TPoint haut[] = {Point(ARect.Left, ARect.Bottom), Point(ARect.Left, ARect.Top),
                           Point(ARect.Right, ARect.Top)};
    ACanvas.Polyline(haut);
    ACanvas.GetPen()->SetColor(ABottomColor);
    // Ends one pixel beyond the left side, so that the bottom-left corner is painted too, in the
    // bottom colour over the top one.
    const TPoint bas[] = {Point(ARect.Right, ARect.Top), Point(ARect.Right, ARect.Bottom),
                          Point(ARect.Left - 1, ARect.Bottom)};
    ACanvas.Polyline(bas);
    ++ARect.Left;
    ++ARect.Top;
    --ARect.Right;
    --ARect.Bottom;
  }
  // Back to edges that lie just outside the rectangle. With AWidth 1, (0, 0, 50, 50) comes out as
  // (1, 1, 49, 49); with AWidth 0 nothing is drawn and the rectangle comes out unchanged.
  ++ARect.Bottom;
  ++ARect.Right;
}

// ---- Bevel ----

TBevel::TBevel(TComponent *AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape AValeur) {
  if (AValeur == FShape) return;
  FShape = AValeur;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle AValeur) {
  if (AValeur == FStyle) return;
  FStyle = AValeur;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas &c = *GetCanvas();
  // Lowered: the shadow above and left, the light below and right; raised the other way.
  TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int l = GetWidth(), h = GetHeight();
  auto ligne = [&c](TColor couleur, int x1, int y1, int x2, int y2) {
    c.GetPen()->SetColor(couleur);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
  };
  switch (FShape) {
    case bsBox: {
      TRect r = Rect(0, 0, l, h);
      Frame3D(c, r, c1, c2, 1);
      break;
    }
    case bsFrame: {
      // Two frames, the inner one one pixel lower and to the right, in swapped colours.
      TRect r = Rect(1, 1, l, h);
      Frame3D(c, r, c2, c2, 1);
      // Set afresh because Frame3D has shrunk r. This frame is drawn second, so its colour wins
      // where the two cross: at 50 by 50, on pixels (48, 1) and (1, 48).
      r = Rect(0, 0, l - 1, h - 1);
      Frame3D(c, r, c1, c1, 1);
      break;
    }
    case bsTopLine:
      ligne(c1, 0, 0, l, 0);
      ligne(c2, 0, 1, l, 1);
      break;
    case bsBottomLine:
      // The pair fills the last two rows: 48 and 49 for a height of 50.
      ligne(c1, 0, h - 2, l, h - 2);
      ligne(c2, 0, h - 1, l, h - 1);
      break;
    case bsLeftLine:
      ligne(c1, 0, 0, 0, h);
      ligne(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      ligne(c1, l - 2, 0, l - 2, h);
      ligne(c2, l - 1, 0, l - 1, h);
      break;
    // Draws nothing: the control only takes up room.
    case bsSpacer:
      break;
  }
}

// ---- Panel ----

TCustomPanel::TCustomPanel(TComponent *AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csSetCaption);
  FControlStyle.Include(csParentBackground);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// For the properties AdjustClientRect reads: bevels, bevel width and border width. Setters that
// touch only the caption's drawing call Invalidate alone, and those that alter GetInsetsNonClients
// call NonClientChange. A new property has to take the path of the rectangle it affects.
void TCustomPanel::CadreChange() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel AValeur) {
  if (AValeur == FBevelOuter) return;
  FBevelOuter = AValeur;
  CadreChange();
}

void TCustomPanel::SetBevelInner(TPanelBevel AValeur) {
  if (AValeur == FBevelInner) return;
  FBevelInner = AValeur;
  CadreChange();
}

void TCustomPanel::SetBevelWidth(TBevelWidth AValeur) {
  // A width below 1 is ignored and the old one kept; a bevel is removed with bvNone, not with a
  // zero width. BorderWidth, below, does accept 0.
  if (AValeur == FBevelWidth || AValeur < 1) return;
  FBevelWidth = AValeur;
  CadreChange();
}

void TCustomPanel::SetBorderWidth(TBorderWidth AValeur) {
  if (AValeur == FBorderWidth || AValeur < 0) return;
  FBorderWidth = AValeur;
  CadreChange();
}

void TCustomPanel::SetBorderStyle(TBorderStyle AValeur) {
  if (AValeur == FBorderStyle) return;
  FBorderStyle = AValeur;
  // The border is counted in GetInsetsNonClients, so the client rectangle itself changes size,
  // which a Realign alone would not take into account.
  NonClientChange();
}

void TCustomPanel::SetAlignment(TAlignment AValeur) {
  if (AValeur == FAlignment) return;
  FAlignment = AValeur;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment AValeur) {
  if (AValeur == FVerticalAlignment) return;
  FVerticalAlignment = AValeur;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool AValeur) {
  if (AValeur == FShowCaption) return;
  FShowCaption = AValeur;
  Invalidate();
}

void TCustomPanel::SetWordWrap(bool AValeur) {
  if (AValeur == FWordWrap) return;
  FWordWrap = AValeur;
  Invalidate();
}

void TCustomPanel::SetBevelKind(TBevelKind AValeur) {
  if (AValeur == FBevelKind) return;
  FBevelKind = AValeur;
  NonClientChange();
}

void TCustomPanel::SetBevelEdges(TBevelEdges AValeur) {
  if (AValeur == FBevelEdges) return;
  FBevelEdges = AValeur;
  NonClientChange();
}

namespace {
// The non-client edge: two lines on each side it has.
constexpr int LargeurArete = 2;

// The edge's lines from the outside in, each with its upper-left and lower-right colours; the
// lower-right one wins the corners it shares with the other.
void DessinerArete(QPainter &APeintre, TRect ARect, TBevelKind AKind, TBevelEdges AEdges) {
  struct TLigne {
    TColor hautGauche, basDroite;
  };
  TLigne lignes[2];
  switch (AKind) {
    // Leaves before the loop, since lignes is not filled for this kind.
    case bkNone:
      return;
    case bkTile:
      lignes[0] = {clBtnShadow, clBtnHighlight};
      lignes[1] = {clBtnHighlight, clBtnShadow};
      break;
    case bkSoft:
      lignes[0] = {cl3DDkShadow, clBtnHighlight};
      lignes[1] = {cl3DLight, clBtnShadow};
      break;
    case bkFlat:
      lignes[0] = {clBtnShadow, clBtnShadow};
      lignes[1] = {clBtnFace, clBtnFace};
      break;
  }
  for (const TLigne &l : lignes) {
    const int largeur = ARect.Width(), hauteur = ARect.Height();
    // A panel too small for both lines gets only those that fit.
    if (largeur <= 0 || hauteur <= 0) return;
    const QColor hg = CouleurQt(l.hautGauche), bd = CouleurQt(l.basDroite);
    if (AEdges.Contains(beLeft)) APeintre.fillRect(ARect.Left, ARect.Top, 1, hauteur, hg);
    if (AEdges.Contains(beTop)) APeintre.fillRect(ARect.Left, ARect.Top, largeur, 1, hg);
    if (AEdges.Contains(beRight)) APeintre.fillRect(ARect.Right - 1, ARect.Top, 1, hauteur, bd);
    if (AEdges.Contains(beBottom)) APeintre.fillRect(ARect.Left, ARect.Bottom - 1, largeur, 1, bd);
    // Only the sides drawn move inwards. With beTop alone, the second line lies one row lower but
    // still runs the full width, leaving no gap at the ends.
    if (AEdges.Contains(beLeft)) ++ARect.Left;
    if (AEdges.Contains(beTop)) ++ARect.Top;
    if (AEdges.Contains(beRight)) --ARect.Right;
    if (AEdges.Contains(beBottom)) --ARect.Bottom;
  }
}
}  // namespace

// The four fields are thicknesses per side, not coordinates. A bsSingle panel with bkTile on beTop
// only gives 3 at the top (1 + 2) and 1 on the other sides. WndProc paints within exactly this
// room.
TRect TCustomPanel::GetInsetsNonClients() const {
  TRect r = FBorderStyle == bsSingle ? Rect(1, 1, 1, 1) : TRect();
  if (FBevelKind == bkNone) return r;
  if (FBevelEdges.Contains(beLeft)) r.Left += LargeurArete;
  if (FBevelEdges.Contains(beTop)) r.Top += LargeurArete;
  if (FBevelEdges.Contains(beRight)) r.Right += LargeurArete;
  if (FBevelEdges.Contains(beBottom)) r.Bottom += LargeurArete;
  return r;
}

void TCustomPanel::AdjustClientRect(TRect &Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // The same total that Paint takes off: with BorderWidth 3, BevelWidth 2 and both bevels set, 3 +
  // 2 + 2 = 7 pixels on each side. A bvSpace bevel counts too, being room left in the panel's
  // colour.
  int retrait = FBorderWidth;
  if (FBevelOuter != bvNone) retrait += FBevelWidth;
  if (FBevelInner != bvNone) retrait += FBevelWidth;
  Rect.Left += retrait;
  Rect.Top += retrait;
  Rect.Right -= retrait;
  Rect.Bottom -= retrait;
}

namespace {
// Shrinks ARect by ALargeur except for bvNone, which leaves it alone; Paint relies on this to
// place the next frame inside the previous one.
void Biseau(TCanvas &ACanvas, TRect &ARect, TPanelBevel ABiseau, TColor AFond, int ALargeur) {
  switch (ABiseau) {
    case bvNone:
      return;
    case bvLowered:
      Frame3D(ACanvas, ARect, clBtnShadow, clBtnHighlight, ALargeur);
      return;
    case bvRaised:
      Frame3D(ACanvas, ARect, clBtnHighlight, clBtnShadow, ALargeur);
      return;
    case bvSpace:
      Frame3D(ACanvas, ARect, AFond, AFond, ALargeur);
      return;
  }
}
}  // namespace

void TCustomPanel::Paint() {
  TCanvas &c = *GetCanvas();
  // Shrinks through the next three calls, outer bevel, border, then inner bevel; what is left
  // holds the background and the caption.
  TRect r = GetClientRect();
  Biseau(c, r, FBevelOuter, GetColor(), FBevelWidth);
  Frame3D(c, r, GetColor(), GetColor(), FBorderWidth);
  Biseau(c, r, FBevelInner, GetColor(), FBevelWidth);
  // On its parent's background the erase showed the parent's colour already.
  if (!GetParentBackground()) {
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(GetColor());
    c.FillRect(r);
  }
  if (!FShowCaption || GetCaption().isEmpty()) return;
  UINT format = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  // Left and top alignment add no flag, being what DrawText's format means by default.
  if (FAlignment == taCenter) format |= DT_CENTER;
  if (FAlignment == taRightJustify) format |= DT_RIGHT;
  if (FVerticalAlignment == taVerticalCenter) format |= DT_VCENTER;
  if (FVerticalAlignment == taAlignBottom) format |= DT_BOTTOM;
  c.SetFont(*GetFont());
  // Without a clear brush the text would paint its own background over what is already there.
  c.GetBrush()->SetStyle(bsClear);
  DrawText(c, GetCaption(), r, format);
}

void TCustomPanel::WndProc(TMessage &Message) {
  if (Message.Msg == WM_NCPAINT) {
    // The message carries the painter to draw with in WParam; with a null one nothing is drawn and
    // the message ends here.
    auto *p = reinterpret_cast<QPainter *>(Message.WParam);
    if (!p) return;
    TRect r = Rect(0, 0, GetWidth(), GetHeight());
    if (FBorderStyle == bsSingle) {
      TraiterCadreSimple(*this, Message);
      // The etched edge starts inside the one-pixel frame, in the order in which
      // GetInsetsNonClients adds them up.
      r = Rect(1, 1, GetWidth() - 1, GetHeight() - 1);
    }
    DessinerArete(*p, r, FBevelKind, FBevelEdges);
    return;
  }
  // The base class gets only the messages the simple-frame helper did not take.
  if (!TraiterCadreSimple(*this, Message)) TCustomControl::WndProc(Message);
}

// ---- Group box ----

TCustomGroupBox::TCustomGroupBox(TComponent *AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csSetCaption);
  FControlStyle.Include(csParentBackground);
  SetBounds(0, 0, 185, 105);
}

int TCustomGroupBox::HauteurLigne() {
  // Measured on a fixed character, not on the caption, so an empty caption keeps its line and the
  // children stay put when the text changes.
  return MesurerTexteEcran(*GetFont(), QStringLiteral("0")).cy;
}

void TCustomGroupBox::AdjustClientRect(TRect &Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.Top += HauteurLigne();
  Rect.Left += 2;
  Rect.Top += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint() {
  TCanvas &c = *GetCanvas();
  c.SetFont(*GetFont());
  const int h = HauteurLigne();
  // An etched frame from the middle of the caption's line: a light frame one pixel lower and
  // to the right under a shadow frame.
  c.GetBrush()->SetStyle(bsSolid);
  // With a line of 15, h / 2 is 7: the light top line falls on row 7 and the shadow one, drawn
  // after it, on row 6.
  TRect cadre = Rect(1, h / 2, GetWidth(), GetHeight());
  c.GetBrush()->SetColor(clBtnHighlight);
  c.FrameRect(cadre);
  cadre = Rect(0, h / 2 - 1, GetWidth() - 1, GetHeight() - 1);
  c.GetBrush()->SetColor(clBtnShadow);
  c.FrameRect(cadre);
  // Leaving here keeps the frame's top line unbroken when there is no caption.
  if (GetCaption().isEmpty()) return;
  // The caption on the box's colour, over the frame's line.
  const TSize t = c.TextExtent(GetCaption());
  TRect r = Rect(8, 0, 8 + t.cx, h);
  c.GetBrush()->SetColor(GetColor());
  c.FillRect(r);
  c.GetBrush()->SetStyle(bsClear);
  DrawText(c, GetCaption(), r, DT_SINGLELINE | DT_LEFT);
}

void TCustomGroupBox::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      // A repaint is enough, as the caption's text has no part in AdjustClientRect. The base class
      // is not given this message.
      Invalidate();
      return;
    case CM_FONTCHANGED:
      // The caption's line is part of the client rectangle's top.
      TCustomControl::WndProc(Message);
      // The new font changes HauteurLigne, hence the top of the children's area; repainting alone
      // would leave them placed for the old line height.
      Realign();
      Invalidate();
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}
