// The hover of what the grid hosts: the controls shown over the hot cell (a column's hover
// buttons among them), which come and go with the hot cell and take the pointer while it is over
// them, and the links of the painted HTML cells, veiled and framed under the pointer with the
// hand cursor. All of it is drawn on the window over the bitmap, like the rest of the hover.
#include <algorithm>

#include "drawing/QvDrawControls.h"
#include "drawing/QvDrawFunctions.h"
#include "html/QvDrawHTML.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr uint8_t OpaciteLien = 30;
// The program's click cursor, which the hover shows over what takes a click.
constexpr int CurseurClic = 25;
// Overlay bits: controls shown over the cells, a column's hover buttons.
constexpr uint8_t DrapeauControles = 1, DrapeauBoutonsColonne = 2;

bool SurLaCellule(const TDrawControl &AControle) {
  return AControle.GetPlacement() == dckInnerCellsOverlay;
}
}  // namespace

TDrawControl *TControlesGrille::ControleSousPoint(int X, int Y, uint8_t AMasque) {
  // The last registered is drawn last, over the others: it answers first.
  for (size_t i = FControles.size(); i-- > 0;) {
    TDrawControl *c = FControles[i].get();
    const uint8_t placement = c->GetPlacement();
    if (placement > dckInnerCellsOverlay || !(AMasque & (1u << placement))) continue;
    if (c->GetListe() == &FGrille && c->PointDans(X, Y)) return c;
  }
  return nullptr;
}

void TControlesGrille::DessinerControlesSurvol() {
  const TRect client = FGrille.GetClientRect();
  for (const ComPtr<TDrawControl> &c : FControles) {
    if (!SurLaCellule(*c) || c->GetListe() != &FGrille || !c->GetVisible()) continue;
    TRect dedans;
    if (!IntersectRect(dedans, c->GetRect(), client)) continue;
    c->Dessiner(c.get() == FGrille.d_->FControleSurvole || c->GetAppuye(), c->GetTailleRef());
  }
}

void TControlesGrille::PlacerControlesSurvol(TShiftState AShift, int X, int Y) {
  TDrawControl *sous = ControleSousPoint(X, Y, 1u << dckInnerCellsOverlay);
  TDrawControl *avant = FGrille.d_->FControleSurvole;
  if (avant && !SurLaCellule(*avant)) avant = nullptr;
  if (sous != avant && avant) {
    ComPtr<TDrawControl> ancien(avant);
    FGrille.d_->FControleSurvole = nullptr;
    ancien->MouseLeave();
    FGrille.SetCursor(FGrille.d_->FNormalCursor);
  }
  if (sous) {
    // Held: the control's handlers may drop it. It is the hovered one once they ran, since a
    // control that repaints itself shows the bitmap again, which forgets the hovered control.
    ComPtr<TDrawControl> garde(sous);
    if (sous != avant) sous->MouseEnter();
    sous->MouseMove(AShift, X, Y);
    FGrille.d_->FControleSurvole = sous;
    FGrille.SetCursor(sous->GetCurseurPoint(X, Y));
  }
  DessinerControlesSurvol();
}

void TControlesGrille::MasquerControlesSurvol() {
  for (const ComPtr<TDrawControl> &c : FControles)
    if (SurLaCellule(*c) && c->GetListe() == &FGrille && c->GetVisible()) {
      if (c.get() == FGrille.d_->FControleSurvole) FGrille.d_->FControleSurvole = nullptr;
      c->SetVisible(false);
    }
}

uint8_t TControlesGrille::MontrerControlesSurvol(TListCoord ACellule, const TRect &ACelluleRect) {
  MasquerControlesSurvol();
  uint8_t bits = 0;
  const bool creation =
      FGrille.d_->FEdTOptions.Contains(AvecCreation) && ACellule.Y == FGrille.d_->FFixedRows - 1;
  if (TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(ACellule.X);
      col && (ACellule.Y >= FGrille.d_->FFixedRows || creation)) {
    uint32_t numero = 0;
    if (!creation && !FGrille.RecordLigne(ACellule.Y, numero, false))
      numero = static_cast<uint32_t>(ACellule.Y - FGrille.d_->FFixedRows + 1);
    if (col->AfficherBoutonsSurvol(numero, ACellule.Y, ACelluleRect)) bits |= DrapeauBoutonsColonne;
  }
  const TRect client = FGrille.GetClientRect();
  for (const ComPtr<TDrawControl> &c : FControles) {
    TRect dedans;
    if (SurLaCellule(*c) && c->GetListe() == &FGrille && c->GetVisible() &&
        IntersectRect(dedans, c->GetRect(), client))
      bits |= DrapeauControles;
  }
  return bits;
}

void TVelmoListePrive::OublierLienSurvole() {
  if (!FNoeudLienSurvole) return;
  FNoeudLienSurvole = nullptr;
  FZoneLienSurvole = TRect{};
  FGrille.EffacerSurcouche();
  FGrille.SetCursor(FNormalCursor);
}

bool TVelmoListePrive::SuivreLienSurvole(int X, int Y) {
  THtmlContent *lien = nullptr;
  for (THtmlDocument *d : FDocumentsHtml.Documents()) {
    THtmlContent *noeud = nullptr;
    if (d->HitTest(X, Y, noeud) && noeud) {
      lien = THtmlDocument::GetAHrefParent(noeud);
      if (lien) break;
    }
  }
  if (!lien) {
    OublierLienSurvole();
    return false;
  }
  if (lien == FNoeudLienSurvole) return true;
  FGrille.EffacerSurcouche();
  const TRect zone = lien->ZoneRect();
  FNoeudLienSurvole = lien;
  FZoneLienSurvole = zone;
  if (!zone.IsEmpty()) {
    const TColor couleur = FGrille.CouleurFocus();
    RemplirRectTransparent(*FGrille.GetCanvasControle(), OpaciteLien, zone, couleur, couleur);
    FMarqueDessinee = true;
  }
  FCelluleChaude = TListCoord{-1, -1};
  FRectCelluleChaude = TRect{};
  FGrille.SetCursor(CurseurClic);
  return true;
}
