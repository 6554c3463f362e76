// The feedback the mouse leaves over the shown grid: the translucent frame of the hot row, column
// or cell, the fixed part of the hot row, the Ctrl frame of a cell, the hot expand arrow or button
// of a group row, the creation row's outline, the title hover with the sort arrow, and the marks
// of rows holding selected cells.
// All of it is drawn on the window over the bitmap and goes when the bitmap is shown again.
#include <algorithm>
#include <set>

#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
constexpr uint8_t OpaciteSurvol = 30;
// The overlay flags: the controls shown over the cells and the column's hover buttons, then
// those of this file.
constexpr uint8_t BitControles = 1, BitBoutonsColonne = 2;
constexpr uint8_t BitCadre = 4, BitCadreCtrl = 8, BitTitre = 16, BitCumul = 32;
}  // namespace

void TVelmoListe::RemplirSurvol(TCanvas &ACanvas, const TRect &ARect) {
  const TColor couleur =
      d_->FEdTOptions.Contains(SansSelection) ? CouleurGrisee(true) : CouleurFocus();
  RemplirRectTransparent(ACanvas, OpaciteSurvol, ARect, couleur, clNone);
}

TRect TVelmoListe::RectPartieFixe(int ARow) {
  const int colonne = std::max(0, d_->FFixedCols - 1);
  TInfosFusion fusion;
  const TRect cellule = InfosFusion(TListCoord{colonne, ARow}, fusion, true)
                            ? fusion.Rect
                            : CellRect(colonne, ARow, true);
  return Rect(0, cellule.Top, cellule.Right, cellule.Bottom);
}

void TVelmoListe::MarquerLignesSelection() {
  if (d_->FEdTOptions.Contains(SansSelection) || (d_->FListe && d_->FListe->ModeStatistiques))
    return;
  std::set<int> lignes;
  for (const TListCoord &c : d_->FSelection.Cellules()) lignes.insert(c.Y);
  TCanvas *canvas = GetCanvasControle();
  for (int ligne : lignes) {
    TRect r = RectPartieFixe(ligne);
    if (d_->FListe && d_->FListe->OnSelectCustomRect)
      d_->FListe->OnSelectCustomRect(d_->FListe, std::max(0, d_->FFixedCols - 1), r, 2, ligne);
    if (r.IsEmpty()) return;
    RemplirSurvol(*canvas, r);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(CouleurFocus());
    canvas->FillRect(Rect(r.Right - 2, r.Top, r.Right, r.Bottom));
    d_->FMarqueDessinee = true;
  }
}

void TVelmoListe::EffacerSurcouche() {
  if (!d_->FBitmapHorsEcran) return;
  GetCanvasControle()->Draw(0, 0, d_->FBitmapHorsEcran.get());
  d_->FMarqueDessinee = false;
  d_->DessinerSurcoucheRecherche();
}

void TVelmoListe::OublierSurvol() {
  d_->FSurcouche = 0;
  FZoneCumulChaude = TRect{};
  d_->FCelluleChaude = TListCoord{-1, -1};
  d_->FRectCelluleChaude = TRect{};
  Controles().MasquerControlesSurvol();
  EffacerSurcouche();
}

void TVelmoListePrive::CadrerCelluleSurvolee() {
  if (FCelluleChaude.X <= 0 || FCelluleChaude.Y < FFixedRows) return;
  FGrille.EffacerSurcouche();
  FGrille.EncadrerCellule(*FGrille.GetCanvasControle(), FRectCelluleChaude);
  FSurcouche |= BitCadreCtrl;
  FMarqueDessinee = true;
}

bool TVelmoListe::AfficherCadreCtrl() {
  if (d_->FSurcouche & BitCadreCtrl) return false;
  const TPoint p = ScreenToClient(GetCursorPos());
  const TListCoord c = MouseCoord(p.X, p.Y);
  if (c.X < 0 || c.Y < 0) return false;
  TInfosFusion fusion;
  const bool fusionnee = InfosFusion(c, fusion, true);
  d_->FCelluleChaude = fusionnee ? TListCoord{fusion.PremiereColonne, c.Y} : c;
  d_->FRectCelluleChaude = fusionnee ? fusion.Rect : CellRect(c.X, c.Y, true);
  d_->CadrerCelluleSurvolee();
  return true;
}

void TVelmoListe::SuivreSouris(TShiftState AShift, int X, int Y) {
  if (d_->FEditeurOuvert || d_->FAvecFenetresEnfants) return;
  if (AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle)) {
    if (d_->FEtatSouris < 1 || d_->FEtatSouris > 4) EffacerSurcouche();
    return;
  }
  const uint8_t zone = d_->ZoneDimensionEn(X, Y);
  if ((zone == 1 || zone == 2) && d_->FEtatSouris != 1 && d_->FEtatSouris != 2) {
    EffacerSurcouche();
    return;
  }
  if (GetEnabled() && d_->SuivreControleHeberge(AShift, X, Y)) return;
  if (d_->SuivreLienSurvole(X, Y)) return;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord cellule = MouseCoord(infos, X, Y);
  if (d_->SuivreBoutonCumul(cellule, X)) return;
  if (!FZoneCumulChaude.IsEmpty()) {
    OublierSurvol();
    SetCursor(d_->FNormalCursor);
    RestaurerEcran();
    return;
  }
  if (cellule == d_->FCelluleChaude) {
    if (d_->FSurcouche & (BitControles | BitBoutonsColonne))
      Controles().PlacerControlesSurvol(AShift, X, Y);
    return;
  }

  TInfosFusion fusion;
  const bool fusionnee = cellule.X >= 0 && InfosFusion(cellule, fusion, true);
  d_->FCelluleChaude = fusionnee ? TListCoord{fusion.PremiereColonne, cellule.Y} : cellule;
  d_->FRectCelluleChaude = fusionnee        ? fusion.Rect
                           : cellule.X >= 0 ? CellRect(cellule.X, cellule.Y, true)
                                            : TRect{};
  if (AShift.Contains(ssCtrl)) {
    if (d_->FEtatSouris == 0 || d_->FEtatSouris > 4) d_->CadrerCelluleSurvolee();
    return;
  }
  if (d_->FEtatSouris == 1 || d_->FEtatSouris == 2 ||
      ((d_->FEtatSouris == 3 || d_->FEtatSouris == 4) && d_->FGlisserDemarre)) {
    OublierSurvol();
    return;
  }
  if (cellule.X < 0 || cellule.Y < 0) {
    if (d_->FSurcouche != 0) OublierSurvol();
    return;
  }
  // The creation row is the last fixed row but no title: it gets the hover of the data rows.
  const bool creation = d_->FEdTOptions.Contains(AvecCreation) && cellule.Y == d_->FFixedRows - 1;
  if (cellule.Y >= d_->FFixedRows || creation)
    d_->SuivreSurvolLignes(AShift, X, Y, cellule, creation, infos);
  else
    d_->SuivreSurvolTitres(X, Y, cellule, infos);
}

// A hosted control under the pointer takes the move and the cursor; the cell feedback gives way
// to it, and comes back once the pointer leaves it.
bool TVelmoListePrive::SuivreControleHeberge(TShiftState AShift, int X, int Y) {
  // The controls shown over the hot cell are followed with the hot cell, by the caller.
  TDrawControl *avant = FControleSurvole && FControleSurvole->GetPlacement() == dckInnerCells
                            ? FControleSurvole
                            : nullptr;
  TDrawControl *sous = FGrille.Controles().ControleSousPoint(X, Y, 1u << dckInnerCells);
  if (sous != avant) FGrille.EffacerSurcouche();
  if (sous || avant) FGrille.Controles().SourisDeplaceeControle(AShift, X, Y);
  if (!sous) return false;
  if (sous != avant) {
    FSurcouche = 0;
    FCelluleChaude = TListCoord{-1, -1};
    FRectCelluleChaude = TRect{};
  }
  return true;
}

// The expand arrow or a button of a group row under the pointer, made hot.
bool TVelmoListePrive::SuivreBoutonCumul(TListCoord ACellule, int X) {
  TypeInfoCumul cumul;
  if (ACellule.Y < FFixedRows || !FGrille.InfosCumulLigne(ACellule.Y, cumul) ||
      cumul.FLevel >= cumul.FLevelMax)
    return false;
  uint32_t numero = 0;
  FGrille.RecordLigne(ACellule.Y, numero, false);
  const TRect ligne = FGrille.CellRect(0, ACellule.Y, true);
  TypeBoutonCumul bouton{};
  TRect zone;
  bool fleche = false;
  if (FGrille.Peintre().SurFleche(cumul, X) && cumul.EstDeployable() &&
      (FGrille.AEnfants(numero) || cumul.GestionFlecheSansFils == gfssACalculer)) {
    zone = Rect(FGrille.Peintre().GaucheFleche(cumul, true), ligne.Top,
                FGrille.Peintre().DroiteFleche(cumul), ligne.Bottom);
    fleche = true;
  } else if (FGrille.Peintre().BoutonEnX(cumul, X, bouton) >= 0) {
    zone = Rect(FGrille.Peintre().GaucheBouton(cumul, bouton), ligne.Top,
                FGrille.Peintre().DroiteBouton(cumul, bouton), ligne.Bottom);
  }
  if (zone.IsEmpty()) return false;
  if (zone != FGrille.FZoneCumulChaude) {
    FGrille.RestaurerEcran();
    TCanvas *canvas = FGrille.GetCanvasControle();
    TRect sortie;
    if (fleche)
      FGrille.Peintre().DessinerFleche(*canvas, numero, sortie, true, TListEdTDrawState{}, cumul,
                                       FGrille.CellRect(ACellule.X, ACellule.Y, true));
    else
      FGrille.Peintre().DessinerGlyphe(
          *canvas, zone, true, FGrille.Peintre().CodeBoutonCumul(bouton), TListEdTDrawState{});
    FGrille.FZoneCumulChaude = zone;
    FSurcouche |= BitCumul;
    FMarqueDessinee = true;
    FGrille.SetCursor(25);
  }
  return true;
}

// Below the titles: the frame of the hot row, column or cell.
void TVelmoListePrive::SuivreSurvolLignes(TShiftState AShift, int X, int Y, TListCoord ACellule,
                                          bool ACreation, const TInfosDessin &AInfos) {
  int genre = FOptions.Contains(goCellSelect) ? 2 : 0;
  if (FListe && FListe->OnSelectKind) {
    TypeCellSelectKind k = static_cast<TypeCellSelectKind>(genre);
    FListe->OnSelectKind(FListe, ACellule.X, k, ACellule.Y);
    genre = k;
  }
  const bool cadre = FGrille.EstSelectionnable(ACellule, false) || genre != ctkNoSelection;
  const uint8_t controles =
      FGrille.Controles().MontrerControlesSurvol(FCelluleChaude, FRectCelluleChaude);
  // With only the previous frame on the window, its zone alone is shown again and the new
  // frame's zone alone is shown: a move repaints two bands, not the whole window.
  TCanvas *canvas = FGrille.GetCanvasControle();
  auto *controle = dynamic_cast<TControlCanvas *>(canvas);
  // Controls drawn over the cell need the whole overlay drawn again under them.
  const bool partiel = controles == 0 && SurvolSeulAffiche();
  const bool seance = controle && !controle->HandleAllocated();
  if (!partiel) FGrille.EffacerSurcouche();
  TRect voile, fixe, contour;
  const uint8_t bits =
      cadre && PiecesSurvol(ACellule, genre, ACreation, AInfos, voile, fixe, contour) ? BitCadre
                                                                                      : 0;
  const bool inchange =
      partiel && voile == FCadreSurvol && fixe == FFixeSurvol && contour == FContourSurvol;
  // The old zone is shown by itself, then the new one: two bands, not the rows between them.
  if (partiel && !inchange) {
    MontrerZoneBitmap(FZoneSurvol);
    controle->FreeHandle(FZoneSurvol);
  }
  if (!inchange && !voile.IsEmpty()) PeindreSurvol(*canvas, voile, fixe, contour);
  if (controles) FGrille.Controles().PlacerControlesSurvol(AShift, X, Y);
  FMarqueDessinee = !voile.IsEmpty() || controles != 0;
  FSurcouche = bits | controles;
  TRect zone;
  UnionRect(zone, voile, fixe);
  UnionRect(zone, zone, contour);
  // The drawing of this move ends now, so that whatever draws on the window after it opens
  // another and moves the surface's version.
  if (partiel) {
    if (!inchange) controle->FreeHandle(zone);
  } else if (seance) {
    controle->FreeHandle();
  }
  FSurvolSeul = partiel || seance;
  FZoneSurvol = zone;
  FCadreSurvol = voile;
  FFixeSurvol = fixe;
  FContourSurvol = contour;
  if (FSurvolSeul) FVersionSurvol = FGrille.GetVersionSurface();
}

// The hover frame's pieces for the hot cell: the veiled band of the row, column or cell (the
// owner may change it), the row's fixed part, the outline of an editable creation row; false
// when the band is empty.
bool TVelmoListePrive::PiecesSurvol(TListCoord ACellule, int AGenre, bool ACreation,
                                    const TInfosDessin &AInfos, TRect &AVoile, TRect &AFixe,
                                    TRect &AContour) {
  TRect r;
  if (AGenre == ctkRow || ACreation)
    r = Rect(0, FRectCelluleChaude.Top, AInfos.LimiteGrilleX, FRectCelluleChaude.Bottom);
  else if (AGenre == ctkCol)
    r = Rect(FRectCelluleChaude.Left, 0, FRectCelluleChaude.Right, AInfos.LimiteGrilleY);
  else
    r = FRectCelluleChaude;
  if (FListe && FListe->OnSelectCustomRect)
    FListe->OnSelectCustomRect(FListe, ACellule.X, r, AGenre, ACellule.Y);
  TypeInfoCumul groupe;
  if (!r.IsEmpty() && FGrille.InfosCumulLigne(ACellule.Y, groupe) &&
      (groupe.EstDeployable() || groupe.DessinCumul == dcCellule || groupe.DessinCumul == dcCustom))
    r.Left = std::max(r.Left, FGrille.Peintre().GaucheFleche(groupe, false));
  if (r.IsEmpty()) return false;
  AVoile = r;
  if (AGenre == ctkRow && FFixedCols > 0) {
    AFixe = FGrille.RectPartieFixe(ACellule.Y);
    if (FListe && FListe->OnSelectCustomRect)
      FListe->OnSelectCustomRect(FListe, FFixedCols - 1, AFixe, 2, ACellule.Y);
  }
  // The creation row says it takes typing.
  if (ACreation && FEdTOptions.Contains(AvecModification))
    AContour = Rect(0, FRectCelluleChaude.Top, AInfos.LimiteGrilleX, FRectCelluleChaude.Bottom);
  return true;
}

void TVelmoListePrive::PeindreSurvol(TCanvas &ACanvas, const TRect &AVoile, const TRect &AFixe,
                                     const TRect &AContour) {
  FGrille.RemplirSurvol(ACanvas, AVoile);
  if (!AFixe.IsEmpty()) FGrille.RemplirSurvol(ACanvas, AFixe);
  if (AContour.IsEmpty()) return;
  ACanvas.GetBrush()->SetStyle(bsClear);
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.GetPen()->SetWidth(1);
  ACanvas.GetPen()->SetColor(FJeuCouleurs.CouleurFoncee);
  ACanvas.Rectangle(AContour);
  ACanvas.GetBrush()->SetStyle(bsSolid);
}

// Over the titles: the sort hover when the owner sorts, the move hover when columns move.
void TVelmoListePrive::SuivreSurvolTitres(int X, int Y, TListCoord ACellule,
                                          const TInfosDessin &AInfos) {
  FGrille.Controles().MasquerControlesSurvol();
  TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(ACellule.X);
  bool tri = FListe && FListe->NombreTris() > 0 && col &&
             !(FGrille.Colonnes().GetAvecColonneNiveaux() && ACellule.X == 0) &&
             FListe->RelaiAutoriserTri(X, Y, col->Nom);
  // With one criterion and no adapter, the sorted column cannot be sorted the other way.
  if (tri && FListe->NombreTris() == 1 && !FInterfaceurListe &&
      FListe->CriteresTri()[0].FNumeroColonne == col->Numero)
    tri = false;
  const bool deplacement = FOptions.Contains(goColMoving) && FListe &&
                           FListe->RelaiAutoriserDeplacementColonne(ACellule.X, ACellule.X);
  if (!tri && !deplacement) {
    FCelluleChaude = TListCoord{-1, -1};
    if (FSurcouche != 0) FGrille.OublierSurvol();
    return;
  }
  FGrille.EffacerSurcouche();
  TCanvas *canvas = FGrille.GetCanvasControle();
  const TRect bande =
      Rect(FRectCelluleChaude.Left, 0, FRectCelluleChaude.Right, AInfos.LimiteFixeY);
  if (deplacement && !tri)
    RemplirRectTransparent(*canvas, OpaciteSurvol, bande, FGrille.CouleurFocus(),
                           FGrille.CouleurFocus());
  else
    FGrille.RemplirSurvol(*canvas, bande);
  if (tri) {
    int haut = 0;
    const int taille = FGrille.Peintre().TailleFlecheTri(bande, haut);
    bool descendant = false;
    for (const TCurseurTri &c : FListe->CriteresTri())
      if (c.FNumeroColonne == col->Numero) descendant = c.FSensTri < 0;
    TRect sortie;
    DessinerTriangle(*canvas, bande.Left + (bande.Width() - taille) / 2, bande.Bottom - taille,
                     sortie, FGrille.CouleurFocus(), clWhite, descendant ? 3 : 2, taille);
  }
  FSurcouche = BitTitre;
  FMarqueDessinee = true;
}

TListCoord TVelmoListe::GetCelluleChaude() const {
  return d_->FCelluleChaude;
}

uint8_t TVelmoListe::GetDrapeauxSurvol() const {
  return d_->FSurcouche;
}
