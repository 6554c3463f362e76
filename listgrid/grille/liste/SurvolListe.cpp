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
    FMarqueDessinee = true;
  }
}

void TVelmoListe::EffacerSurcouche() {
  if (!d_->FBitmapHorsEcran) return;
  GetCanvasControle()->Draw(0, 0, d_->FBitmapHorsEcran.get());
  FMarqueDessinee = false;
  DessinerSurcoucheRecherche();
}

void TVelmoListe::OublierSurvol() {
  d_->FSurcouche = 0;
  FZoneCumulChaude = TRect{};
  d_->FCelluleChaude = TListCoord{-1, -1};
  d_->FRectCelluleChaude = TRect{};
  Controles().MasquerControlesSurvol();
  EffacerSurcouche();
}

void TVelmoListe::CadrerCelluleSurvolee() {
  if (d_->FCelluleChaude.X <= 0 || d_->FCelluleChaude.Y < d_->FFixedRows) return;
  EffacerSurcouche();
  EncadrerCellule(*GetCanvasControle(), d_->FRectCelluleChaude);
  d_->FSurcouche |= BitCadreCtrl;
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
  CadrerCelluleSurvolee();
  return true;
}

void TVelmoListe::SuivreSouris(TShiftState AShift, int X, int Y) {
  if (d_->FEditeurOuvert || d_->FAvecFenetresEnfants) return;
  if (AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle)) {
    if (FEtatSouris < 1 || FEtatSouris > 4) EffacerSurcouche();
    return;
  }
  const uint8_t zone = ZoneDimensionEn(X, Y);
  if ((zone == 1 || zone == 2) && FEtatSouris != 1 && FEtatSouris != 2) {
    EffacerSurcouche();
    return;
  }
  if (GetEnabled() && SuivreControleHeberge(AShift, X, Y)) return;
  if (SuivreLienSurvole(X, Y)) return;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TListCoord cellule = MouseCoord(infos, X, Y);
  if (SuivreBoutonCumul(cellule, X)) return;
  if (!FZoneCumulChaude.IsEmpty()) {
    OublierSurvol();
    SetCursor(NormalCursor);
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
    if (FEtatSouris == 0 || FEtatSouris > 4) CadrerCelluleSurvolee();
    return;
  }
  if (FEtatSouris == 1 || FEtatSouris == 2 ||
      ((FEtatSouris == 3 || FEtatSouris == 4) && d_->FGlisserDemarre)) {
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
    SuivreSurvolLignes(AShift, X, Y, cellule, creation, infos);
  else
    SuivreSurvolTitres(X, Y, cellule, infos);
}

// A hosted control under the pointer takes the move and the cursor; the cell feedback gives way
// to it, and comes back once the pointer leaves it.
bool TVelmoListe::SuivreControleHeberge(TShiftState AShift, int X, int Y) {
  // The controls shown over the hot cell are followed with the hot cell, by the caller.
  TDrawControl *avant = FControleSurvole && FControleSurvole->GetPlacement() == dckInnerCells
                            ? FControleSurvole
                            : nullptr;
  TDrawControl *sous = Controles().ControleSousPoint(X, Y, 1u << dckInnerCells);
  if (sous != avant) EffacerSurcouche();
  if (sous || avant) Controles().SourisDeplaceeControle(AShift, X, Y);
  if (!sous) return false;
  if (sous != avant) {
    d_->FSurcouche = 0;
    d_->FCelluleChaude = TListCoord{-1, -1};
    d_->FRectCelluleChaude = TRect{};
  }
  return true;
}

// The expand arrow or a button of a group row under the pointer, made hot.
bool TVelmoListe::SuivreBoutonCumul(TListCoord ACellule, int X) {
  TypeInfoCumul cumul;
  if (ACellule.Y < d_->FFixedRows || !InfosCumulLigne(ACellule.Y, cumul) ||
      cumul.FLevel >= cumul.FLevelMax)
    return false;
  uint32_t numero = 0;
  RecordLigne(ACellule.Y, numero, false);
  const TRect ligne = CellRect(0, ACellule.Y, true);
  TypeBoutonCumul bouton{};
  TRect zone;
  bool fleche = false;
  if (Peintre().SurFleche(cumul, X) && cumul.EstDeployable() &&
      (AEnfants(numero) || cumul.GestionFlecheSansFils == gfssACalculer)) {
    zone = Rect(Peintre().GaucheFleche(cumul, true), ligne.Top, Peintre().DroiteFleche(cumul),
                ligne.Bottom);
    fleche = true;
  } else if (Peintre().BoutonEnX(cumul, X, bouton) >= 0) {
    zone = Rect(Peintre().GaucheBouton(cumul, bouton), ligne.Top,
                Peintre().DroiteBouton(cumul, bouton), ligne.Bottom);
  }
  if (zone.IsEmpty()) return false;
  if (zone != FZoneCumulChaude) {
    RestaurerEcran();
    TCanvas *canvas = GetCanvasControle();
    TRect sortie;
    if (fleche)
      Peintre().DessinerFleche(*canvas, numero, sortie, true, TListEdTDrawState{}, cumul,
                               CellRect(ACellule.X, ACellule.Y, true));
    else
      Peintre().DessinerGlyphe(*canvas, zone, true, Peintre().CodeBoutonCumul(bouton),
                               TListEdTDrawState{});
    FZoneCumulChaude = zone;
    d_->FSurcouche |= BitCumul;
    FMarqueDessinee = true;
    SetCursor(25);
  }
  return true;
}

// Below the titles: the frame of the hot row, column or cell.
void TVelmoListe::SuivreSurvolLignes(TShiftState AShift, int X, int Y, TListCoord ACellule,
                                     bool ACreation, const TInfosDessin &AInfos) {
  int genre = d_->FOptions.Contains(goCellSelect) ? 2 : 0;
  if (d_->FListe && d_->FListe->OnSelectKind) {
    TypeCellSelectKind k = static_cast<TypeCellSelectKind>(genre);
    d_->FListe->OnSelectKind(d_->FListe, ACellule.X, k, ACellule.Y);
    genre = k;
  }
  const bool cadre = EstSelectionnable(ACellule, false) || genre != ctkNoSelection;
  const uint8_t controles =
      Controles().MontrerControlesSurvol(d_->FCelluleChaude, d_->FRectCelluleChaude);
  // With only the previous frame on the window, its zone alone is shown again and the new
  // frame's zone alone is shown: a move repaints two bands, not the whole window.
  TCanvas *canvas = GetCanvasControle();
  auto *controle = dynamic_cast<TControlCanvas *>(canvas);
  // Controls drawn over the cell need the whole overlay drawn again under them.
  const bool partiel = controles == 0 && SurvolSeulAffiche();
  const bool seance = controle && !controle->HandleAllocated();
  if (!partiel) EffacerSurcouche();
  TRect voile, fixe, contour;
  const uint8_t bits =
      cadre && PiecesSurvol(ACellule, genre, ACreation, AInfos, voile, fixe, contour) ? BitCadre
                                                                                      : 0;
  const bool inchange = partiel && voile == d_->FCadreSurvol && fixe == d_->FFixeSurvol &&
                        contour == d_->FContourSurvol;
  // The old zone is shown by itself, then the new one: two bands, not the rows between them.
  if (partiel && !inchange) {
    MontrerZoneBitmap(d_->FZoneSurvol);
    controle->FreeHandle(d_->FZoneSurvol);
  }
  if (!inchange && !voile.IsEmpty()) PeindreSurvol(*canvas, voile, fixe, contour);
  if (controles) Controles().PlacerControlesSurvol(AShift, X, Y);
  FMarqueDessinee = !voile.IsEmpty() || controles != 0;
  d_->FSurcouche = bits | controles;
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
  d_->FSurvolSeul = partiel || seance;
  d_->FZoneSurvol = zone;
  d_->FCadreSurvol = voile;
  d_->FFixeSurvol = fixe;
  d_->FContourSurvol = contour;
  if (d_->FSurvolSeul) d_->FVersionSurvol = GetVersionSurface();
}

// The hover frame's pieces for the hot cell: the veiled band of the row, column or cell (the
// owner may change it), the row's fixed part, the outline of an editable creation row; false
// when the band is empty.
bool TVelmoListe::PiecesSurvol(TListCoord ACellule, int AGenre, bool ACreation,
                               const TInfosDessin &AInfos, TRect &AVoile, TRect &AFixe,
                               TRect &AContour) {
  TRect r;
  if (AGenre == ctkRow || ACreation)
    r = Rect(0, d_->FRectCelluleChaude.Top, AInfos.LimiteGrilleX, d_->FRectCelluleChaude.Bottom);
  else if (AGenre == ctkCol)
    r = Rect(d_->FRectCelluleChaude.Left, 0, d_->FRectCelluleChaude.Right, AInfos.LimiteGrilleY);
  else
    r = d_->FRectCelluleChaude;
  if (d_->FListe && d_->FListe->OnSelectCustomRect)
    d_->FListe->OnSelectCustomRect(d_->FListe, ACellule.X, r, AGenre, ACellule.Y);
  TypeInfoCumul groupe;
  if (!r.IsEmpty() && InfosCumulLigne(ACellule.Y, groupe) &&
      (groupe.EstDeployable() || groupe.DessinCumul == dcCellule || groupe.DessinCumul == dcCustom))
    r.Left = std::max(r.Left, Peintre().GaucheFleche(groupe, false));
  if (r.IsEmpty()) return false;
  AVoile = r;
  if (AGenre == ctkRow && d_->FFixedCols > 0) {
    AFixe = RectPartieFixe(ACellule.Y);
    if (d_->FListe && d_->FListe->OnSelectCustomRect)
      d_->FListe->OnSelectCustomRect(d_->FListe, d_->FFixedCols - 1, AFixe, 2, ACellule.Y);
  }
  // The creation row says it takes typing.
  if (ACreation && d_->FEdTOptions.Contains(AvecModification))
    AContour =
        Rect(0, d_->FRectCelluleChaude.Top, AInfos.LimiteGrilleX, d_->FRectCelluleChaude.Bottom);
  return true;
}

void TVelmoListe::PeindreSurvol(TCanvas &ACanvas, const TRect &AVoile, const TRect &AFixe,
                                const TRect &AContour) {
  RemplirSurvol(ACanvas, AVoile);
  if (!AFixe.IsEmpty()) RemplirSurvol(ACanvas, AFixe);
  if (AContour.IsEmpty()) return;
  ACanvas.GetBrush()->SetStyle(bsClear);
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.GetPen()->SetWidth(1);
  ACanvas.GetPen()->SetColor(d_->FJeuCouleurs.CouleurFoncee);
  ACanvas.Rectangle(AContour);
  ACanvas.GetBrush()->SetStyle(bsSolid);
}

// Over the titles: the sort hover when the owner sorts, the move hover when columns move.
void TVelmoListe::SuivreSurvolTitres(int X, int Y, TListCoord ACellule,
                                     const TInfosDessin &AInfos) {
  Controles().MasquerControlesSurvol();
  TAbstractInfoColonne *col = Colonnes().ColonneAffichee(ACellule.X);
  bool tri = d_->FListe && d_->FListe->NombreTris() > 0 && col &&
             !(Colonnes().GetAvecColonneNiveaux() && ACellule.X == 0) &&
             d_->FListe->RelaiAutoriserTri(X, Y, col->Nom);
  // With one criterion and no adapter, the sorted column cannot be sorted the other way.
  if (tri && d_->FListe->NombreTris() == 1 && !d_->FInterfaceurListe &&
      d_->FListe->CriteresTri()[0].FNumeroColonne == col->Numero)
    tri = false;
  const bool deplacement = d_->FOptions.Contains(goColMoving) && d_->FListe &&
                           d_->FListe->RelaiAutoriserDeplacementColonne(ACellule.X, ACellule.X);
  if (!tri && !deplacement) {
    d_->FCelluleChaude = TListCoord{-1, -1};
    if (d_->FSurcouche != 0) OublierSurvol();
    return;
  }
  EffacerSurcouche();
  TCanvas *canvas = GetCanvasControle();
  const TRect bande =
      Rect(d_->FRectCelluleChaude.Left, 0, d_->FRectCelluleChaude.Right, AInfos.LimiteFixeY);
  if (deplacement && !tri)
    RemplirRectTransparent(*canvas, OpaciteSurvol, bande, CouleurFocus(), CouleurFocus());
  else
    RemplirSurvol(*canvas, bande);
  if (tri) {
    int haut = 0;
    const int taille = Peintre().TailleFlecheTri(bande, haut);
    bool descendant = false;
    for (const TCurseurTri &c : d_->FListe->CriteresTri())
      if (c.FNumeroColonne == col->Numero) descendant = c.FSensTri < 0;
    TRect sortie;
    DessinerTriangle(*canvas, bande.Left + (bande.Width() - taille) / 2, bande.Bottom - taille,
                     sortie, CouleurFocus(), clWhite, descendant ? 3 : 2, taille);
  }
  d_->FSurcouche = BitTitre;
  FMarqueDessinee = true;
}

TListCoord TVelmoListe::GetCelluleChaude() const {
  return d_->FCelluleChaude;
}

uint8_t TVelmoListe::GetDrapeauxSurvol() const {
  return d_->FSurcouche;
}
