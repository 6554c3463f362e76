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
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/graphique/Polices.h"

namespace {
constexpr int ZoomMin = 1;
constexpr int ZoomMax = 6;
// One notch of a classic wheel.
constexpr int DeltaCran = 120;
}  // namespace

void TVelmoListe::SetLeftCol(int N) {
  if (N != FHautGauche.X) DeplacerHautGauche(N, FHautGauche.Y);
}

void TVelmoListe::SetTopRow(int N) {
  if (N != FHautGauche.Y) DeplacerHautGauche(FHautGauche.X, N);
}

void TVelmoListe::DeplacerHautGauche(int ALeft, int ATop) {
  const TListCoord nouveau{ALeft, ATop};
  if (nouveau == FHautGauche) return;
  const TListCoord ancien = FHautGauche;
  FHautGauche = nouveau;
  TopLeftMoved(ancien, nouveau);
  Redessiner();
  TopLeftChanged();
}

void TVelmoListe::InitialiserHautGauche() {
  if (GetComponentState().Contains(csDestroying)) return;
  const TListCoord premiere{FFixedCols, FFixedRows};
  if (FHautGauche != premiere) {
    FHautGauche = premiere;
    FCourante = premiere;
    // Outside cell selection the anchor spans the whole row.
    FAncre = TListCoord{FOptions.Contains(goCellSelect) ? FCourante.X : FColCount - 1, FCourante.Y};
    TopLeftChanged();
  }
  ReinitialiserRecherche();
}

TListCoord TVelmoListe::HautGaucheMax(TListCoord ACoord, const TInfosDessin &AInfos) const {
  TListCoord resultat = ACoord;
  if (ACoord.X >= FFixedCols) {
    int s = AInfos.LargeurClient - AInfos.LargeurTraitV;
    for (int c = std::min(ACoord.X, FColCount - 1); c >= FFixedCols; --c) {
      s -= LargeurColonne(c) + AInfos.LargeurTraitV;
      if (s < AInfos.LimiteFixeX) break;
      resultat.X = c;
    }
  }
  if (ACoord.Y >= FFixedRows) {
    int s = AInfos.HauteurClient + AInfos.LargeurTraitH;
    for (int r = std::min(ACoord.Y, FRowCount - 1); r >= FFixedRows; --r) {
      const int h = HauteurLigne(r);
      if (h > 0) s -= h + AInfos.LargeurTraitH;
      if (s < AInfos.LimiteFixeY) break;
      resultat.Y = r;
    }
  }
  return resultat;
}

void TVelmoListe::MontrerCellule(TListCoord ACoord) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord cible{std::max(ACoord.X, FFixedCols), std::max(ACoord.Y, FFixedRows)};
  const bool colonneVue = cible.X >= FHautGauche.X && cible.X <= infos.DerniereColComplete;
  const bool ligneVue = cible.Y >= FHautGauche.Y && cible.Y <= infos.DerniereLigneComplete;
  if (colonneVue && ligneVue) return;
  const TListCoord max = HautGaucheMax(ACoord, infos);
  // The origin moves from what the screen shows now.
  Update();
  TListCoord nouveau = FHautGauche;
  if (cible.X < FHautGauche.X)
    nouveau.X = cible.X;
  else if (cible.X > infos.DerniereColComplete)
    nouveau.X = max.X;
  if (cible.Y < FHautGauche.Y)
    nouveau.Y = cible.Y;
  else if (cible.Y > infos.DerniereLigneComplete)
    nouveau.Y = max.Y;
  DeplacerHautGauche(nouveau.X, nouveau.Y);
}

void TVelmoListe::MontrerSiPasDerniere(TListCoord ACoord) {
  if (ACoord.X >= FColCount - 1 || !FOptions.Contains(goColSizing)) return;
  MontrerCellule(ACoord);
  if (FListe) FListe->Invalidate();
}

bool TVelmoListe::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Wheel down is a negative delta.
  cumulMolette_ += WheelDelta;
  bool traite = false;
  while (std::abs(cumulMolette_) >= DeltaCran) {
    if (cumulMolette_ < 0) {
      cumulMolette_ += DeltaCran;
      traite = DoMouseWheelDown(Shift, MousePos) || traite;
    } else {
      cumulMolette_ -= DeltaCran;
      traite = DoMouseWheelUp(Shift, MousePos) || traite;
    }
  }
  return traite;
}

bool TVelmoListe::DoMouseWheelDown(TShiftState AShift, TPoint) {
  if (FListe && FListe->ListeDeroulanteAffichee()) {
    FListe->DeplacerSelectionListeDeroulante(1);
    return false;
  }
  // The toolkit has no handler of its own for one notch; the open editor keeps the wheel.
  if (FEditeurOuvert) return false;
  if (AShift.Contains(ssCtrl)) {
    ChangerZoom(-1);
    return true;
  }
  if (FListe && !FListe->GetBarreVerticale()->GetEnabled()) return false;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord max = HautGaucheMax(TListCoord{FColCount - 1, FRowCount - 1}, infos);
  if (FHautGauche.Y < max.Y) DeplacerHautGauche(FHautGauche.X, FHautGauche.Y + 1);
  return true;
}

bool TVelmoListe::DoMouseWheelUp(TShiftState AShift, TPoint) {
  if (FListe && FListe->ListeDeroulanteAffichee()) {
    FListe->DeplacerSelectionListeDeroulante(-1);
    return false;
  }
  if (FEditeurOuvert) return false;
  if (AShift.Contains(ssCtrl)) {
    ChangerZoom(1);
    return true;
  }
  if (FListe && !FListe->GetBarreVerticale()->GetEnabled()) return false;
  if (FHautGauche.Y > FFixedRows) DeplacerHautGauche(FHautGauche.X, FHautGauche.Y - 1);
  return true;
}

void TVelmoListe::ChangerZoom(int ADelta) {
  const bool autorise =
      FZoomAutorise &&
      (!FListe || (!FListe->ZoomBloque && FListe->GetBarreVerticale()->GetVisible()));
  if (autorise) {
    if (FZoom == ZoomMin) ReinitialiserZoom(false);
    const int niveau = std::clamp(FZoom + ADelta, ZoomMin, ZoomMax);
    if (FListe) {
      FListe->GetBoutonZoomMoins()->SetEnabled(niveau > ZoomMin);
      FListe->GetBoutonZoomPlus()->SetEnabled(niveau < ZoomMax);
    }
    if (niveau == FZoom) return;
    FZoom = niveau;
    // The ratios come from the digit, the unit every grid length is thought in.
    TFont police;
    police.Assign(*GetFont());
    police.SetStyle({});
    police.SetSize(TaillePoliceListe(1));
    const TSize base = MesurerTexte(&police, QStringLiteral("0"), GetCurrentPPI());
    police.SetSize(TaillePoliceListe(FZoom));
    const TSize zoome = MesurerTexte(&police, QStringLiteral("0"), GetCurrentPPI());
    hauteurChiffreZoome_ = base.cy > 0 ? zoome.cy : 1;
    hauteurChiffreBase_ = base.cy > 0 ? base.cy : 1;
    FRatioZoomY = double(hauteurChiffreZoome_) / hauteurChiffreBase_;
    FRatioZoomX = base.cx > 0 ? zoome.cx * FRatioZoomY / base.cx : 1.0;
    Redessiner();
  }
  if (FListe) FListe->MasquerListeDeroulante();
}

void TVelmoListe::ReinitialiserZoom(bool ARepeindre) {
  if (FListe) {
    FListe->GetBoutonZoomMoins()->SetEnabled(false);
    FListe->GetBoutonZoomPlus()->SetEnabled(true);
  }
  if (FZoom == ZoomMin) return;
  FZoom = ZoomMin;
  FRatioZoomX = 1.0;
  FRatioZoomY = 1.0;
  hauteurChiffreZoome_ = hauteurChiffreBase_ = 1;
  MesurerChiffre();
  FLargeurBoutonNiveau = (GetMargeTexte() + FTailleChiffre.cy) * 2;
  if (ARepeindre) Redessiner();
}

void TVelmoListe::PoliceNormale() {
  TFont *police = GetCanvasDessin()->GetFont();
  police->SetSize(TaillePoliceListe(FZoom));
  police->SetStyle({});
}

void TVelmoListe::PoliceGrasse() {
  TFont *police = GetCanvasDessin()->GetFont();
  police->SetSize(TaillePoliceListe(FZoom));
  police->SetStyle({fsBold});
}

void TVelmoListe::MesurerChiffre() {
  PoliceNormale();
  FTailleChiffre = MesurerTexte(GetCanvasDessin()->GetFont(), QStringLiteral("0"), GetCurrentPPI());
}
