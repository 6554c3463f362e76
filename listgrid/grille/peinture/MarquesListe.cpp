// What is drawn straight on the window over the shown bitmap while a row or column is sized or
// moved (erased by showing the bitmap again), the statistics frame of a cell, and the list of
// blinking rectangles.
#include <algorithm>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// Paints the feedback of a mouse drag over the window, frames a cell and replaces the set of
// blinking rectangles. FEtatSouris selects the mark: 1 and 2 size a row and a column, 3 and 4 move
// a row and a column. Both mark methods call EffacerMarque first and raise FMarqueDessinee once
// they have painted, so that the next call knows there is something to erase. The move mark takes
// its pixels from the off-screen bitmap, which must therefore still hold the picture without any
// mark.
constexpr uint8_t OpaciteMarque = 30;

// A negative N shrinks the rectangle instead.
TRect Gonfle(const TRect &R, int N) {
  return Rect(R.Left - N, R.Top - N, R.Right + N, R.Bottom + N);
}

// FrameRect draws its one-pixel border with the brush, so the colour is set there and not on the
// pen.
void Encadrer(TCanvas &ACanvas, const TRect &R, TColor ACouleur) {
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.GetBrush()->SetColor(ACouleur);
  ACanvas.FrameRect(R);
}
}  // namespace

void TVelmoListe::EncadrerCellule(TCanvas &ACanvas, const TRect &ARect) {
  const TColor surbrillance = CouleurSelection();
  const TRect r = Gonfle(ARect, 1);
  // Both bands start at 0, so they run from the edge of the window to the cell and lead the eye
  // back to its row and column headings.
  const TRect ligne = Rect(0, r.Top, r.Right, r.Bottom);
  const TRect colonne = Rect(r.Left, 0, r.Right, r.Bottom);
  for (const TRect &bande : {ligne, colonne}) {
    Encadrer(ACanvas, bande, surbrillance);
    Encadrer(ACanvas, Gonfle(bande, 1), clWhite);
  }
  // White, twice the highlight, white: each frame one pixel further in.
  const TColor cadres[] = {clWhite, surbrillance, surbrillance, clWhite};
  // r is already one pixel larger than the cell, so a cell whose left edge is at 10 gets frames at
  // 9, 10, 11 and 12.
  for (int i = 0; i < 4; ++i) Encadrer(ACanvas, Gonfle(r, -i), cadres[i]);
}

void TVelmoListe::EffacerMarque() {
  if (d_->FMarqueDessinee) RestaurerEcran();
}

// Does nothing but erase the old mark when FEtatSouris is neither 1 nor 2.
void TVelmoListe::DessinerMarqueDimension() {
  EffacerMarque();
  TCanvas *canvas = GetCanvasControle();
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  const TColor surbrillance = CouleurSelection();
  if (d_->FEtatSouris == 1) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(surbrillance);
    canvas->FillRect(
        Rect(0, d_->FPosDimension, infos.LimiteGrilleX, d_->FPosDimension + MettreALEchelle(2)));
    d_->FMarqueDessinee = true;
  } else if (d_->FEtatSouris == 2) {
    const int gauche = CellRect(d_->FNumDimension, 0, false).Left;
    // The pointer may pass to the left of the column's own edge, so the two sides are put in
    // order: an edge at 100 and a pointer at 80 give a band from 80 to 100.
    const TRect bande = Rect(std::min(gauche, d_->FPosDimension), 0,
                             std::max(gauche, d_->FPosDimension), infos.HauteurClient);
    RemplirRectTransparent(*canvas, OpaciteMarque, bande, surbrillance, clNone);
    const int taille = d_->FTailleChiffre.cy;
    // Centred in the height of the fixed rows; when they are lower than the triangle, or there are
    // none, it sits at the top.
    const int haut = std::max(0, infos.LimiteFixeY - taille) / 2;
    TRect rect;
    // One triangle ends at the band's right edge and the other starts there, one on each side of
    // the limit.
    DessinerTriangle(*canvas, bande.Right - taille, haut, rect, surbrillance, clWhite, 0, taille);
    DessinerTriangle(*canvas, bande.Right, haut, rect, surbrillance, clWhite, 1, taille);
    if (SurDessinerDimension) SurDessinerDimension(canvas, bande, d_->FNumDimension);
    d_->FMarqueDessinee = true;
  }
}

void TVelmoListe::DessinerMarqueDeplacement() {
  EffacerMarque();
  if (d_->FEtatSouris != 3 && d_->FEtatSouris != 4) return;
  TCanvas *canvas = GetCanvasControle();
  // Source and target ranges overlap on the window; reading from the bitmap keeps each copy from
  // picking up pixels that the previous one has just moved.
  TCanvas *bitmap = d_->FBitmapHorsEcran->GetCanvas();
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  TRect image;
  if (d_->FEtatSouris == 3) {
    const TRect cible = CellRect(0, d_->FPosDeplacement, false);
    // Starts on the line above the target row, which is where a row moved up lands.
    int haut = cible.Top - infos.LargeurTraitH;
    // Moving down, the row lands under the target row.
    if (d_->FPosDeplacement > d_->FNumDeplacement)
      haut += HauteurLigne(d_->FPosDeplacement) + infos.LargeurTraitH;
    image = Rect(d_->FRectDeplacement.Left, haut, d_->FRectDeplacement.Right,
                 haut + d_->FRectDeplacement.Height());
    canvas->CopyRect(image, bitmap, d_->FRectDeplacement);
  } else {
    const int largeur = d_->FRectDeplacement.Width();
    const int de = std::min(d_->FNumDeplacement, d_->FPosDeplacement);
    const int a = std::max(d_->FNumDeplacement, d_->FPosDeplacement);
    // The columns in between move one column width over, towards the moved column's place.
    const TRect entre =
        Rect(CellRect(de, 0, false).Left - infos.LargeurTraitV, 0,
             CellRect(a, 0, false).Right + infos.LargeurTraitV, infos.HauteurClient);
    // Moving right, with the range from 100 to 400 and a column 80 wide: the strip from 180 to 400
    // is shown at 100, and the moved column takes 320 to 400.
    if (d_->FPosDeplacement > d_->FNumDeplacement) {
      const TRect source = Rect(entre.Left + largeur, 0, entre.Right, entre.Bottom);
      canvas->CopyRect(Rect(entre.Left, 0, entre.Right - largeur, entre.Bottom), bitmap, source);
      image = Rect(entre.Right - largeur, 0, entre.Right, entre.Bottom);
    } else {
      // Moving left is the mirror case: the strip from 100 to 320 is shown at 180, and the moved
      // column takes 100 to 180.
      const TRect source = Rect(entre.Left, 0, entre.Right - largeur, entre.Bottom);
      canvas->CopyRect(Rect(entre.Left + largeur, 0, entre.Right, entre.Bottom), bitmap, source);
      image = Rect(entre.Left, 0, entre.Left + largeur, entre.Bottom);
    }
    canvas->CopyRect(image, bitmap, d_->FRectDeplacement);
    if (d_->FEdTOptions.Contains(AvecCreation) && d_->FFixedRows > 0) {
      // The creation row's caption does not move with the columns.
      const TRect creation = CellRect(0, d_->FFixedRows - 1, false);
      const TRect glyphe = Rect(entre.Left, creation.Top, entre.Right, creation.Bottom);
      canvas->CopyRect(glyphe, bitmap, glyphe);
    }
  }
  // Only the landing place is tinted, after the copies, which would otherwise cover the tint.
  RemplirRectTransparent(*canvas, OpaciteMarque, image, CouleurSelection(), clNone);
  d_->FMarqueDessinee = true;
}

// An empty ARects simply stops the blinking.
void TVelmoListe::SetRectsClignotants(const std::vector<TRect> &ARects) {
  d_->ArreterClignotement();
  if (!d_->FRectsClignotants.empty()) {
    // The phase and the step go back to 0 before the redraw, and the old list is dropped only
    // after it.
    d_->FPhaseClignotement = 0;
    d_->FPasClignotement = 0;
    d_->Redessiner();
    d_->FRectsClignotants.clear();
  }
  d_->FRectsClignotants.insert(d_->FRectsClignotants.end(), ARects.begin(), ARects.end());
  if (!d_->FRectsClignotants.empty()) d_->DemarrerClignotement();
}
