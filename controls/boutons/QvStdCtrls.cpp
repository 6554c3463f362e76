// The scroll bar with its gestures, the progress bar with its text and the panel edit.
#include "controls/boutons/QvStdCtrls.h"

#include <cmath>

#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/DessinTexte.h"

// ---- Scroll bar ----

TQvScrollBar::TQvScrollBar(TComponent *AOwner) : TScrollBar(AOwner) {
  // The constructor takes the base class's own OnScroll for GererDefilement. The OnScroll declared
  // in this class hides it, so owners set that one, and GererDefilement calls it last.
  InitialiserControleSaisie(this, StylesAucun);
  TScrollBar::OnScroll = [this](TComponent *ASender, TScrollCode ACode, int &APosition) {
    GererDefilement(ASender, ACode, APosition);
  };
}

// The style setup is repeated for each window handle, since a recreated window starts anew.
void TQvScrollBar::CreateWnd() {
  TScrollBar::CreateWnd();
  PreparerStyleControle(this, StylesAucun);
}

void TQvScrollBar::ArmerFin() {
  // SetTimer with the same window and id restarts the running timer, so each step pushes the end
  // back: steps at 0, 100 and 200 ms end the gesture at about 450 ms.
  FTimerFinDefilement = SetTimer(GetHandle(), IdMinuterieFin, DelaiFinDefilementMs);
}

void TQvScrollBar::DoBeginScroll() {
  FDefilementEnCours = true;
  if (OnBeginScroll) OnBeginScroll(this);
}

void TQvScrollBar::DoEndScroll() {
  FDefilementEnCours = false;
  // A window timer repeats until it is killed, so it goes before OnEndScroll is called; otherwise
  // the end would be told again every 250 ms.
  if (FTimerFinDefilement != 0) {
    KillTimer(GetHandle(), FTimerFinDefilement);
    FTimerFinDefilement = 0;
  }
  if (OnEndScroll) OnEndScroll(this);
}

void TQvScrollBar::GererDefilement(TComponent *ASender, TScrollCode ACode, int &APosition) {
  switch (ACode) {
    case scLineUp:
    case scLineDown:
    case scPageUp:
    case scPageDown:
      // Steps that no end code follows (the keyboard's) end when they stop coming; the first
      // one arms the timer too, so that a single step also ends.
      if (!FDefilementEnCours) DoBeginScroll();
      ArmerFin();
      break;
    case scTrack:
      // A drag sends one track code per move. Only the first, recognised by a different previous
      // code, begins the gesture.
      if (FDernierCode != scTrack) DoBeginScroll();
      break;
    default:
      // Several closing codes can follow one gesture, such as the final position and then the end
      // code. The first ends it and the next finds the flag down, so OnEndScroll fires once.
      if (FDefilementEnCours) DoEndScroll();
      break;
  }
  // Stored after the switch, because the scTrack case compares with the code before this one.
  FDernierCode = ACode;
  if (OnScroll) OnScroll(ASender, ACode, APosition);
}

void TQvScrollBar::Change() {
  bool accepte = true;
  if (OnBeforeChange) OnBeforeChange(this, accepte);
  if (accepte) TScrollBar::Change();
}

void TQvScrollBar::SetParametres(int AMin, int AMax, int APageSize, int APosition) {
  // Worked out before the setters below change the values it compares with.
  const bool plageSeule = APosition == GetPosition() && APageSize == GetPageSize() &&
                          (AMin != GetMin() || AMax != GetMax());
  // With a page of 50 and a call for maximum 30 and page 10, the page goes to 0, the range is set,
  // then the page becomes 10. The range is thus never set below the current page size.
  if (AMax < GetPageSize()) SetPageSize(0);
  SetParams(APosition, AMin, AMax);
  // A page size above the new maximum is not applied.
  if (AMax >= APageSize) SetPageSize(APageSize);
  if (plageSeule && HandleAllocated() && TStyleManager::IsCustomStyleActive()) Repaint();
}

void TQvScrollBar::WndProc(TMessage &Message) {
  // The end timer's message stops here; timers with another id go on to the base class.
  if (Message.Msg == WM_TIMER && Message.WParam == IdMinuterieFin) {
    DoEndScroll();
    Message.Result = 0;
    return;
  }
  TScrollBar::WndProc(Message);
}

// ---- Progress bar ----

TQvProgressBar::TQvProgressBar(TComponent *AOwner) : TProgressBar(AOwner) {
  InitialiserControleSaisie(this, StylesTous);
}

void TQvProgressBar::SetShowPerCent(bool AValeur) {
  if (AValeur == FShowPerCent) return;
  FShowPerCent = AValeur;
  Invalidate();
}

QString TQvProgressBar::TexteProgression() const {
  if (!GetCaption().isEmpty()) return GetCaption();
  const int etendue = GetMax() - GetMin();
  // An empty or reversed range prints nothing, which also keeps the division below from a zero
  // divisor.
  if (!FShowPerCent || etendue <= 0) return QString();
  // Measured from the minimum: a bar from 100 to 200 at 150 is half done.
  const double part = static_cast<double>(GetPosition() - GetMin()) / etendue;
  // Truncated, not rounded: 199 in a range of 0 to 200 prints 99%, and 100% waits for the maximum.
  return Format(QStringLiteral("%d%%"), static_cast<int>(std::trunc(part * 100)));
}

void TQvProgressBar::Paint() {
  TProgressBar::Paint();
  const QString texte = TexteProgression();
  if (texte.isEmpty()) return;
  TCanvas *c = GetCanvas();
  InitialiserPoliceDefaut(c->GetFont());
  // Without a clear brush, TextOut would paint a box behind the letters and hide the bar.
  c->GetBrush()->SetStyle(bsClear);
  const TSize taille = c->TextExtent(texte);
  const int x = (GetClientWidth() - taille.cx) / 2;
  const int y = (GetClientHeight() - taille.cy) / 2;
  // A white copy one pixel down and right goes under the black text, which keeps it readable over
  // both the filled and the empty part.
  c->GetFont()->SetColor(clWhite);
  c->TextOut(x + 1, y + 1, texte);
  c->GetFont()->SetColor(clBlack);
  c->TextOut(x, y, texte);
}

void TQvProgressBar::WndProc(TMessage &Message) {
  TProgressBar::WndProc(Message);
  // The caption is printed by Paint, so a new one needs a repaint.
  if (Message.Msg == CM_TEXTCHANGED) Invalidate();
}

// ---- Panel edit ----

TQvPanelEdit::TQvPanelEdit(TComponent *AOwner) : TPanel(AOwner) {
  InitialiserControleSaisie(this, StylesAucun);
  SetBevelEdges({beLeft, beTop, beRight, beBottom});
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetBevelKind(bkNone);
  SetBorderStyle(bsNone);
  SetAlignment(taLeftJustify);
  SetColor(clWhite);
  SetParentFont(false);
  InitialiserPoliceSaisie(GetFont(), clWindowText);
  SetHeight(EcartStandardDPI());
}

// _AddRef and _Release count nothing here, so an interface obtained this way does not keep the
// panel alive.
HRESULT TQvPanelEdit::QueryInterface(const TGUID &iid, void **obj) {
  return QueryInterfaceTable<TQvPanelEdit, IControleFacadeEdition>(this, iid, obj);
}

void TQvPanelEdit::GetRectTexte(TRect &ARect) {
  const int hauteur = MesurerTexteEcran(*GetFont(), QStringLiteral("0")).cy;
  const int haut = (GetClientHeight() - hauteur) / 2;
  // With a client height of 22 and digits 14 high, the rectangle runs from 4 to 18. The side
  // margin of 3 matches Paint, which insets by 1 and then by 2.
  ARect = Rect(3, haut, GetClientWidth() - 3, haut + hauteur);
}

bool TQvPanelEdit::CanResize(int &NewWidth, int &NewHeight) {
  // The height asked for is ignored, so the panel stays as high as the standard edit whatever its
  // owner sets.
  NewHeight = EcartStandardDPI();
  return TPanel::CanResize(NewWidth, NewHeight);
}

bool TQvPanelEdit::CanAutoSize(int &NewWidth, int &NewHeight) {
  const bool r = TPanel::CanAutoSize(NewWidth, NewHeight);
  // Set after the base call, which would otherwise decide the height from the content.
  NewHeight = EcartStandardDPI();
  return r;
}

void TQvPanelEdit::Paint() {
  TPanel::Paint();
  TCanvas *c = GetCanvas();
  TRect r = GetClientRect();
  r.Inflate(-1, -1);
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(GetEnabled() ? CouleurFondSaisie(false) : CouleurFondPanneauSaisie());
  c->FillRect(r);
  if (!GetCaption().isEmpty()) {
    c->SetFont(*GetFont());
    if (!GetEnabled()) c->GetFont()->SetColor(clInactiveCaptionText);
    c->GetBrush()->SetStyle(bsClear);
    TRect texte = r;
    texte.Inflate(-2, -1);
    // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX prints an ampersand as it is.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX;
    if (GetAlignment() == taCenter) format |= DT_CENTER;
    if (GetAlignment() == taRightJustify) format |= DT_RIGHT;
    DrawText(*c, GetCaption(), texte, format);
  }
  // FrameRect draws with the brush, which the caption has left clear.
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(CouleurBordureSaisie());
  c->FrameRect(GetClientRect());
}

void TQvPanelEdit::WndProc(TMessage &Message) {
  TPanel::WndProc(Message);
  // Background and text colours depend on the enabled state.
  if (Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}
