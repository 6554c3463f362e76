// The grid's scrolling and zoom: the scrolled origin and its events, the largest useful origin,
// bringing a cell into view, the mouse wheel, and the zoom levels that enlarge the grid font and
// scale every row height and grid length with it.
#include <algorithm>
#include <cstdlib>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/TaillePoliceListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Polices.h"

namespace {
// One notch of a classic wheel.
constexpr int DeltaCran = 120;
}  // namespace

void TVelmoListe::SetLeftCol(int N) {
  if (N != d_->FHautGauche.X) DeplacerHautGauche(N, d_->FHautGauche.Y);
}

void TVelmoListe::SetTopRow(int N) {
  if (N != d_->FHautGauche.Y) DeplacerHautGauche(d_->FHautGauche.X, N);
}

// The single way by which scrolling changes the origin. The new origin is stored before
// TopLeftMoved, which gets both positions, and TopLeftChanged comes after the redraw request. The
// values are not clamped here: callers pass a valid origin.
void TVelmoListe::DeplacerHautGauche(int ALeft, int ATop) {
  const TListCoord nouveau{ALeft, ATop};
  if (nouveau == d_->FHautGauche) return;
  const TListCoord ancien = d_->FHautGauche;
  d_->FHautGauche = nouveau;
  TopLeftMoved(ancien, nouveau);
  d_->Redessiner();
  TopLeftChanged();
}

void TVelmoListe::InitialiserHautGauche() {
  if (GetComponentState().Contains(csDestroying)) return;
  const TListCoord premiere{d_->FFixedCols, d_->FFixedRows};
  // The current cell and the anchor go back to the first data cell only when the origin had moved;
  // the search is reset in both cases. TopLeftMoved is not called, and no redraw is asked for
  // here.
  if (d_->FHautGauche != premiere) {
    d_->FHautGauche = premiere;
    d_->FCourante = premiere;
    // Outside cell selection the anchor spans the whole row.
    d_->FAncre = TListCoord{
        d_->FOptions.Contains(goCellSelect) ? d_->FCourante.X : d_->FColCount - 1, d_->FCourante.Y};
    TopLeftChanged();
  }
  ReinitialiserRecherche();
}

// Walks back from ACoord while the cells still fit, which gives the smallest origin that shows
// ACoord whole. With a client width of 100, lines of 1, columns of 30 and a fixed limit of 20,
// column 9 leaves 68, column 8 leaves 37 and column 7 only 6, so the origin is 8. A cell too large
// to fit is its own origin, and a fixed coordinate is returned unchanged.
TListCoord TVelmoListe::HautGaucheMax(TListCoord ACoord, const TInfosDessin &AInfos) const {
  TListCoord resultat = ACoord;
  if (ACoord.X >= d_->FFixedCols) {
    int s = AInfos.LargeurClient - AInfos.LargeurTraitV;
    for (int c = std::min(ACoord.X, d_->FColCount - 1); c >= d_->FFixedCols; --c) {
      s -= LargeurColonne(c) + AInfos.LargeurTraitV;
      if (s < AInfos.LimiteFixeX) break;
      resultat.X = c;
    }
  }
  if (ACoord.Y >= d_->FFixedRows) {
    int s = AInfos.HauteurClient + AInfos.LargeurTraitH;
    for (int r = std::min(ACoord.Y, d_->FRowCount - 1); r >= d_->FFixedRows; --r) {
      const int h = HauteurLigne(r);
      // A hidden row takes neither height nor line, so the walk passes over it at no cost.
      if (h > 0) s -= h + AInfos.LargeurTraitH;
      if (s < AInfos.LimiteFixeY) break;
      resultat.Y = r;
    }
  }
  return resultat;
}

// Scrolls as little as it can: a cell before the origin becomes the origin, a cell past the last
// complete one is brought to the far edge through HautGaucheMax. An axis already in view stays
// put, and both axes move in one step, so the events are raised once.
void TVelmoListe::MontrerCellule(TListCoord ACoord) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  // Fixed cells do not scroll, so a fixed coordinate stands for the first scrolling one.
  const TListCoord cible{std::max(ACoord.X, d_->FFixedCols), std::max(ACoord.Y, d_->FFixedRows)};
  const bool colonneVue = cible.X >= d_->FHautGauche.X && cible.X <= infos.DerniereColComplete;
  const bool ligneVue = cible.Y >= d_->FHautGauche.Y && cible.Y <= infos.DerniereLigneComplete;
  if (colonneVue && ligneVue) return;
  const TListCoord max = HautGaucheMax(ACoord, infos);
  // The origin moves from what the screen shows now.
  Update();
  TListCoord nouveau = d_->FHautGauche;
  if (cible.X < d_->FHautGauche.X)
    nouveau.X = cible.X;
  else if (cible.X > infos.DerniereColComplete)
    nouveau.X = max.X;
  if (cible.Y < d_->FHautGauche.Y)
    nouveau.Y = cible.Y;
  else if (cible.Y > infos.DerniereLigneComplete)
    nouveau.Y = max.Y;
  DeplacerHautGauche(nouveau.X, nouveau.Y);
}

void TVelmoListe::MontrerSiPasDerniere(TListCoord ACoord) {
  if (ACoord.X >= d_->FColCount - 1 || !d_->FOptions.Contains(goColSizing)) return;
  MontrerCellule(ACoord);
  if (d_->FListe) d_->FListe->Invalidate();
}

bool TVelmoListe::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Wheel down is a negative delta.
  d_->cumulMolette_ += WheelDelta;
  bool traite = false;
  // Small deltas add up until they make a notch: three of 40 give one step, and one of 300 gives
  // two and leaves 60 for the next message.
  while (std::abs(d_->cumulMolette_) >= DeltaCran) {
    if (d_->cumulMolette_ < 0) {
      d_->cumulMolette_ += DeltaCran;
      // The call stands before traite so that each notch is carried out; the other way round, the
      // first one handled would stop the rest.
      traite = DoMouseWheelDown(Shift, MousePos) || traite;
    } else {
      d_->cumulMolette_ -= DeltaCran;
      traite = DoMouseWheelUp(Shift, MousePos) || traite;
    }
  }
  return traite;
}

bool TVelmoListe::DoMouseWheelDown(TShiftState AShift, TPoint) {
  // An open drop-down list takes the wheel before the grid does: its selection moves and the rows
  // stay still.
  if (d_->FListe && d_->FListe->ListeDeroulanteAffichee()) {
    d_->FListe->DeplacerSelectionListeDeroulante(1);
    return false;
  }
  // The toolkit has no handler of its own for one notch; the open editor keeps the wheel.
  if (d_->FEditeurOuvert) return false;
  if (AShift.Contains(ssCtrl)) {
    ChangerZoom(-1);
    return true;
  }
  if (d_->FListe && !d_->FListe->GetBarreVerticale()->GetEnabled()) return false;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  // The origin that shows the last row whole is the limit. Once there, the notch still counts as
  // handled.
  const TListCoord max = HautGaucheMax(TListCoord{d_->FColCount - 1, d_->FRowCount - 1}, infos);
  if (d_->FHautGauche.Y < max.Y) DeplacerHautGauche(d_->FHautGauche.X, d_->FHautGauche.Y + 1);
  return true;
}

bool TVelmoListe::DoMouseWheelUp(TShiftState AShift, TPoint) {
  if (d_->FListe && d_->FListe->ListeDeroulanteAffichee()) {
    d_->FListe->DeplacerSelectionListeDeroulante(-1);
    return false;
  }
  if (d_->FEditeurOuvert) return false;
  if (AShift.Contains(ssCtrl)) {
    ChangerZoom(1);
    return true;
  }
  if (d_->FListe && !d_->FListe->GetBarreVerticale()->GetEnabled()) return false;
  // Going up needs no measuring: the first data row is the limit.
  if (d_->FHautGauche.Y > d_->FFixedRows)
    DeplacerHautGauche(d_->FHautGauche.X, d_->FHautGauche.Y - 1);
  return true;
}

void TVelmoListe::ChangerZoom(int ADelta) {
  const bool autorise =
      d_->FZoomAutorise &&
      (!d_->FListe || (!d_->FListe->ZoomBloque && d_->FListe->GetBarreVerticale()->GetVisible()));
  if (autorise) {
    if (d_->FZoom == ZoomListeMin) ReinitialiserZoom(false);
    const int niveau = std::clamp(d_->FZoom + ADelta, ZoomListeMin, ZoomListeMax);
    // Set before the early return below, so the buttons match the level even when it is already at
    // its limit.
    if (d_->FListe) {
      d_->FListe->GetBoutonZoomMoins()->SetEnabled(niveau > ZoomListeMin);
      d_->FListe->GetBoutonZoomPlus()->SetEnabled(niveau < ZoomListeMax);
    }
    if (niveau == d_->FZoom) return;
    d_->FZoom = niveau;
    // The ratios come from the digit, the unit every grid length is thought in.
    TFont police;
    police.Assign(*GetFont());
    // Both sizes are measured in plain style on a copy of the font, so that only the level makes
    // them differ and the grid's own font is left alone.
    police.SetStyle({});
    police.SetSize(TaillePoliceListe(1));
    const TSize base = MesurerTexte(&police, QStringLiteral("0"), GetCurrentPPI());
    police.SetSize(TaillePoliceListe(d_->FZoom));
    const TSize zoome = MesurerTexte(&police, QStringLiteral("0"), GetCurrentPPI());
    // A digit measured with no height gives 1 and 1, hence a ratio of 1 and no division by zero.
    // Heights of 14 and 21 give 1.5. Both integers are also in the key of the row sums, which are
    // therefore built again after a zoom.
    d_->hauteurChiffreZoome_ = base.cy > 0 ? zoome.cy : 1;
    d_->hauteurChiffreBase_ = base.cy > 0 ? base.cy : 1;
    d_->FRatioZoomY = double(d_->hauteurChiffreZoome_) / d_->hauteurChiffreBase_;
    d_->FRatioZoomX = base.cx > 0 ? zoome.cx * d_->FRatioZoomY / base.cx : 1.0;
    d_->Redessiner();
  }
  if (d_->FListe) d_->FListe->MasquerListeDeroulante();
}

// The buttons are set even when the zoom is already at its lowest; the rest is then skipped.
void TVelmoListe::ReinitialiserZoom(bool ARepeindre) {
  if (d_->FListe) {
    d_->FListe->GetBoutonZoomMoins()->SetEnabled(false);
    d_->FListe->GetBoutonZoomPlus()->SetEnabled(true);
  }
  if (d_->FZoom == ZoomListeMin) return;
  d_->FZoom = ZoomListeMin;
  d_->FRatioZoomX = 1.0;
  d_->FRatioZoomY = 1.0;
  d_->hauteurChiffreZoome_ = d_->hauteurChiffreBase_ = 1;
  // Has to follow the change of FZoom, which sets the font size measured, and precede the button
  // width, which uses the digit: a margin of 2 and a height of 14 give 32.
  MesurerChiffre();
  d_->FLargeurBoutonNiveau = (GetMargeTexte() + d_->FTailleChiffre.cy) * 2;
  if (ARepeindre) d_->Redessiner();
}

void TVelmoListe::PoliceNormale() {
  TFont *police = GetCanvasDessin()->GetFont();
  police->SetSize(TaillePoliceListe(d_->FZoom));
  police->SetStyle({});
}

void TVelmoListe::PoliceGrasse() {
  TFont *police = GetCanvasDessin()->GetFont();
  police->SetSize(TaillePoliceListe(d_->FZoom));
  police->SetStyle({fsBold});
}

// Leaves the drawing canvas in the normal font, so a caller that was drawing in bold has to set it
// again.
void TVelmoListe::MesurerChiffre() {
  PoliceNormale();
  d_->FTailleChiffre =
      MesurerTexte(GetCanvasDessin()->GetFont(), QStringLiteral("0"), GetCurrentPPI());
}
