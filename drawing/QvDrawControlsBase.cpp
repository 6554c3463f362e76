// The base of the drawn controls: canvases, sizes, colours, the press and the paint cycle.
#include <cmath>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/graphique/Canvas.h"

// Keeps a control's press, colours and size, and paints it on one of two canvases. Redessiner is
// the full repaint: it tests visibility, the owner's veto and the canvas, fills the background,
// then goes through Dessiner to the derived class's Peindre. MouseDown records the press that
// Click requires, and MouseUp clears it. FAspectActif selects both the look and the canvas, so
// each paint also decides what the next GetCanvas returns. Sizes are measured from the canvas
// font, so text has to be measured again when the text or the font size changes.
uint8_t EtatBouton(bool AEnabled, bool AAppuyeOuSurligne, bool ABas, bool AAspectActif) {
  if (!AEnabled) return 1;
  // Press or highlight outranks the active look: enabled, highlighted, not down and active gives
  // 2, not 4.
  if (AAppuyeOuSurligne) return ABas ? 3 : 2;
  if (ABas) return AAspectActif ? 5 : 3;
  return AAspectActif ? 4 : 0;
}

TDrawControl::TDrawControl(TVelmoListe *AListe, int ACurseur, bool AToujoursAlterne,
                           TCanvas *ACanvasAlterne, TCanvas *ACanvas)
    : TObjetInterfacable(true),
      FCanvas(ACanvas),
      FCanvasAlterne(ACanvasAlterne),
      FToujoursAlterne(AToujoursAlterne),
      FCurseur(ACurseur),
      FListe(AListe) {
  MesurerTailleRef();
}

TDrawControl::~TDrawControl() {
  // Freed by its last interface release, the control still tells whoever asked.
  if (!FAvantDestructionDite) {
    FAvantDestructionDite = true;
    if (OnAvantDestruction) OnAvantDestruction(this);
    if (FAvantDestructionCmd) FAvantDestructionCmd(nullptr);
  }
}

void TDrawControl::AfterConstruction() {
  TObjetInterfacable::AfterConstruction();
  Initialiser();
}

// Raises the flag that the destructor tests, so the owner is told once by whichever path ends the
// control. The calls come before Finaliser, while the control is still whole.
void TDrawControl::BeforeDestruction() {
  TObjetInterfacable::BeforeDestruction();
  FAvantDestructionDite = true;
  if (OnAvantDestruction) OnAvantDestruction(this);
  if (FAvantDestructionCmd) FAvantDestructionCmd(nullptr);
  Finaliser();
}

// The "0" gives the reference line height and character width for the size calculations; without a
// canvas both are zero.
void TDrawControl::MesurerTailleRef() {
  TCanvas *c = FCanvas ? FCanvas : FCanvasAlterne;
  FTailleRef = c ? c->TextExtent(QStringLiteral("0")) : TSize{};
}

// Falls back to the other canvas when the preferred one is null, so the result is null only when
// both are.
TCanvas *TDrawControl::GetCanvas() {
  if ((FAspectActif || FToujoursAlterne) && FCanvasAlterne) return FCanvasAlterne;
  return FCanvas ? FCanvas : FCanvasAlterne;
}

int TDrawControl::GetCurseur() {
  return EstActif() ? FCurseur : 0;
}

TColor TDrawControl::GetCouleurFond() {
  TCanvas *c = GetCanvas();
  if (!c || c->GetBrush()->GetStyle() == bsClear) return CouleurControleAucune;
  return c->GetBrush()->GetColor();
}

void TDrawControl::AppliquerCouleurFond() {
  TCanvas *c = GetCanvas();
  if (!c) return;
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(FCouleurs.FClientColor != CouleurControleAucune ? FCouleurs.FClientColor
                                                                          : CouleurFondFiche());
  c->FillRect(GetRect());
}

int TDrawControl::AuRatio(int AValeur) {
  const double ratio = OnRatioTaille ? OnRatioTaille(this) : 1.0;
  // Truncates towards zero: 5 at a ratio of 1.5 gives 7.
  return static_cast<int>(std::trunc(AValeur * ratio));
}

int TDrawControl::AuRatioDPI(int AValeur) {
  return MettreALEchelle(AuRatio(AValeur));
}

int TDrawControl::CalculerLargeur() {
  if (FLargeurConception > 0) return AuRatio(MettreALEchelle(FLargeurConception));
  return LargeurCalculee();
}

int TDrawControl::GetLargeur() {
  // Zero means "calculate". A width that was set is returned as it stands, with no ratio or DPI
  // scaling.
  return FLargeur != 0 ? FLargeur : CalculerLargeur();
}

TRect TDrawControl::GetRect() {
  return Rect(FPosition.X, FPosition.Y, FPosition.X + GetLargeur(), FPosition.Y + GetHauteur());
}

void TDrawControl::SetPosition(const TPoint &APoint) {
  // A veto leaves the position and the colours untouched.
  if (OnPeutDeplacer && !OnPeutDeplacer(this)) return;
  FPosition = APoint;
  // Without a client colour from SetCouleurs, the background follows the brush of the current
  // canvas.
  if (!FCouleurClientDefinie) FCouleurs.FClientColor = GetCouleurFond();
  if (!FAspectActif && !FToujoursAlterne) Redessiner();
}

void TDrawControl::SetTexte(const QString &AValeur) {
  if (AValeur == FTexte) return;
  FTexte = AValeur;
  // Measured before the repaint, because the filled rectangle depends on the calculated width.
  CalculerTaille();
  Redessiner();
}

void TDrawControl::SetEnabled(bool AValeur) {
  FEnabled = AValeur;
  Redessiner();
}

void TDrawControl::SetVisible(bool AValeur) {
  FAspectActif = false;
  FVisible = AValeur;
}

void TDrawControl::SetRect(const TRect &ARect) {
  SetLargeur(ARect.Width());
  SetHauteur(ARect.Height());
  // Comes last, since SetPosition may repaint and must find the new size. A veto there stops the
  // move but keeps the size.
  SetPosition(ARect.TopLeft());
}

void TDrawControl::SetBounds(int X, int Y, int ALargeur, int AHauteur) {
  SetLargeur(ALargeur);
  SetHauteur(AHauteur);
  SetPosition(Point(X, Y));
}

void TDrawControl::Redessiner() {
  if (!FVisible || (OnPeutDessiner && !OnPeutDessiner(this)) || !GetCanvas()) return;
  AppliquerCouleurFond();
  Dessiner(FAppuye, FTailleRef);
  if (OnApresDessin) OnApresDessin(this);
  if (OnInvalider) OnInvalider(this);
}

void TDrawControl::Dessiner(bool AAspectAppuye, const TSize &ATailleRef) {
  FTailleRef = ATailleRef;
  // Peindre dereferences GetCanvas() without testing it and relies on this check. Changing
  // FAspectActif afterwards cannot make the canvas null, thanks to the fallback in GetCanvas.
  if (!FVisible || !GetCanvas()) return;
  FAspectActif = AAspectAppuye;
  FRectTexte = TRect{};
  Peindre();
}

void TDrawControl::DessinerA(const TPoint &APoint, bool AAspectAppuye) {
  const TPoint ancienne = FPosition;
  // Written directly, not through SetPosition, so that no veto, colour change or extra repaint
  // takes place. The old position comes back even if painting throws.
  FPosition = APoint;
  const auto retablir = ALaSortie([this, ancienne] { FPosition = ancienne; });
  Dessiner(AAspectAppuye, FTailleRef);
}

void TDrawControl::PreparerCanvas() {
  TCanvas *c = GetCanvas();
  if (!c) return;
  if (OnPolice)
    OnPolice(this, c->GetFont());
  else
    InitialiserPoliceDefaut(c->GetFont());
  // The owner's colours go on after the font is set up, so they win over OnPolice. A contrasting
  // text colour is derived only when a client colour is given without a font colour.
  if (FCouleurs.FFontColor != CouleurControleAucune) c->GetFont()->SetColor(FCouleurs.FFontColor);
  if (FCouleurs.FClientColor != CouleurControleAucune) {
    c->GetBrush()->SetColor(FCouleurs.FClientColor);
    if (FCouleurs.FFontColor == CouleurControleAucune)
      c->GetFont()->SetColor(CouleurTexteContrastee(FCouleurs.FClientColor));
  }
  if (FCouleurs.FBorderColor != CouleurControleAucune)
    c->GetPen()->SetColor(FCouleurs.FBorderColor);
  const int taille = c->GetFont()->GetSize();
  // OnPolice may change the font size between paints; the text is then measured again before
  // Peindre lays it out.
  if (taille != FDerniereTaillePolice) {
    FDerniereTaillePolice = taille;
    CalculerTaille();
  }
}

void TDrawControl::SetCanvas(TCanvas *ACanvasAlterne, TCanvas *ACanvas) {
  FCanvasAlterne = ACanvasAlterne;
  FCanvas = ACanvas;
  MesurerTailleRef();
}

void TDrawControl::AnnulerAppui() {
  FAppuye = false;
  FPointAppui = Point(-1, -1);
}

void TDrawControl::SetCouleurs(const TCtrlColors &AValeur) {
  FCouleurs = AValeur;
  FCouleurClientDefinie = AValeur.FClientColor != CouleurControleAucune;
}

void TDrawControl::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  if (!EstActif()) {
    AnnulerAppui();
    return;
  }
  FAppuye = true;
  FPointAppui = Point(X, Y);
  Redessiner();
}

void TDrawControl::MouseMove(TShiftState, int, int) {
  FAspectActif = true;
}

bool TDrawControl::MouseUp(TMouseButton, TShiftState, int, int) {
  if (!FAppuye) return false;
  // Cleared first, because Redessiner passes FAppuye on as the look to paint.
  AnnulerAppui();
  Redessiner();
  return true;
}

bool TDrawControl::PointDans(int X, int Y) {
  return FVisible && GetRect().Contains(Point(X, Y));
}

void TDrawControl::GetHintPoint(int, int, QString &ATexte) {
  if (!FHint.isEmpty()) {
    ATexte = FHint;
    return;
  }
  TCanvas *c = GetCanvas();
  // Compares with the rectangle of the last paint: a text 80 wide drawn in 60 becomes the hint.
  if (c && !FTexte.isEmpty() && c->TextWidth(FTexte) > FRectTexte.Width()) {
    ATexte = FTexte;
    return;
  }
  ATexte.clear();
}

int TDrawControl::GetCurseurPoint(int, int) {
  return GetCurseur();
}

void TDrawControl::Click(TShiftState AShift) {
  if (!EstActif() || !FAppuye) return;
  const TPoint p = FPointAppui;
  // The press ends whatever the handler does: a control left pressed would stay hot.
  const auto relacher = ALaSortie([&] { MouseUp(mbLeft, AShift, p.X, p.Y); });
  if (OnClick) OnClick(this, AShift);
}

void TDrawControl::SetOnClick(TNotifyEvent AEvenement) {
  // An empty event must leave OnClick empty too, otherwise the wrapper below would test as set and
  // call nothing.
  if (!AEvenement) {
    OnClick = nullptr;
    return;
  }
  OnClick = [e = std::move(AEvenement)](TDrawControl *, TShiftState) { e(nullptr); };
}

TComponent *TDrawControl::SetAvantDestruction(TNotifyEvent AEvenement) {
  FAvantDestructionCmd = std::move(AEvenement);
  return nullptr;
}

void TDrawControl::SurbrillanceOn() {
  FSurbrillance = true;
  // Calls Dessiner directly, so neither the background fill nor OnInvalider runs.
  Dessiner(true, FTailleRef);
}

void TDrawControl::SurbrillanceOff() {
  FSurbrillance = false;
  Dessiner(false, FTailleRef);
}

TRect TDrawControl::GetRectEcran() {
  const TRect r = GetRect();
  return Bounds(FOrigine.X + r.Left, FOrigine.Y + r.Top, r.Width(), r.Height());
}

TPoint TDrawControl::GetPointBasGaucheEcran() {
  const TRect r = GetRect();
  // With the origin at (100, 50) and a rectangle at (10, 5) of height 20, this gives (110, 75).
  return Point(FOrigine.X + r.Left, FOrigine.Y + r.Top + r.Height());
}

void TTransparentZoneClick::SetZone(int ALeft, int ATop, int ALargeur, int AHauteur) {
  FVisible = true;
  FLargeur = ALargeur;
  FHauteur = AHauteur;
  FPosition = Point(ALeft, ATop);
}
