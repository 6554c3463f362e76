// The grid's paint: the whole table goes into the off-screen bitmap in one pass (the paint hook,
// the grid lines and cells of the six regions, the fills around the table, the creation-row
// caption, the title separators and sort marks, the selection marks, highlighted columns and the
// disabled veil), then the bitmap is shown on the window in one copy. Only the visible rows are
// walked, so a list of a million rows paints like a screenful.
#include <algorithm>

#include "core/systeme/OptionsDynamiques.h"
#include "core/texte/Chaine.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/peinture/CellulesChoisiesLignes.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// CorpsPeinture clamps both sides of the off-screen bitmap to this, so a table drawn wider is cut
// at the right instead of asking for a larger image.
constexpr int TailleMaxBitmap = 65535;
constexpr uint8_t OpaciteSurbrillance = 30;
constexpr uint8_t OpaciteVoile = 80;

// The painting flags set for one paint, cleared whatever way it ends.
class TPeintureEnCours {
 public:
  TPeintureEnCours(bool &AEnPeinture, int &AReentrees)
      : enPeinture_(AEnPeinture), reentrees_(AReentrees) {
    // A flag already set means that this paint started inside another one; it is counted, not
    // refused.
    if (enPeinture_) ++reentrees_;
    enPeinture_ = true;
  }
  ~TPeintureEnCours() {
    enPeinture_ = false;
    reentrees_ = 0;
  }
  // A copy would clear the flags when it is destroyed, while the paint it was copied from still
  // runs.
  TPeintureEnCours(const TPeintureEnCours &) = delete;
  TPeintureEnCours &operator=(const TPeintureEnCours &) = delete;

 private:
  bool &enPeinture_;
  int &reentrees_;
};
}  // namespace

// SurPeindre is called at up to three stages: 0 before anything, 1 from CorpsPeinture once the
// bitmap is sized and cleared, 2 after the table and the right fixed columns. RestaurerEcran stays
// outside the protected call so that it also runs after a paint that failed.
void TVelmoListe::Paint() {
  // An exception must not cross the toolkit's paint handler: it is shown as the application
  // shows any, and what was painted so far is still put on the window.
  AppelSansException(
      [this] {
        bool defaut = true;
        // Clearing the flag here replaces the whole drawing: the body, the right fixed columns and
        // stage 2 are all skipped.
        if (SurPeindre) SurPeindre(this, 0, defaut);
        if (defaut) {
          d_->CorpsPeinture();
          if (d_->FListe) d_->FListe->PeindreColonnesFixesDroite();
          // Stage 2 has nothing left to prevent, so its answer is not read.
          bool fin = true;
          if (SurPeindre) SurPeindre(this, 2, fin);
        }
      },
      [] { TraiterExceptionEnCoursApplication(); });
  RestaurerEcran();
}

void TVelmoListe::RestaurerEcran() {
  EffacerSurcouche();
  // What the pointer hovered is drawn no more: the next move finds it again.
  d_->FControleSurvole = nullptr;
  FLienSurvole.clear();
  d_->FNoeudLienSurvole = nullptr;
  d_->FZoneLienSurvole = TRect{};
  SetCursor(d_->FNormalCursor);
  for (int i = 0; i < GetControlCount(); ++i)
    if (auto *enfant = dynamic_cast<TWinControl *>(GetControls(i))) enfant->Invalidate();
  // The controls shown over the hot cell stay shown over the bitmap.
  if (d_->FSurcouche & 3) Controles().DessinerControlesSurvol();
}

// Fills the bitmap from back to front: background, stage 1 of the hook, lines and cells, titles
// and marks, editor frame, veil. The per-paint state (selection colour, search words, lists of
// what was drawn, layout) is renewed first because the cell painters read or refill it.
void TVelmoListePrive::CorpsPeinture() {
  // While this flag is set the bitmap keeps what it held; the test comes before the guard, so the
  // painting flags are not touched either.
  if (FDansRappelListe) return;
  TPeintureEnCours enCours(FEnPeinture, FReentreesPeinture);
  FCouleurSelection = FGrille.CouleurFocus();
  // Emptied on every paint, so closing the search removes its highlights. Empty parts are dropped
  // at the split: two words separated by two spaces give two entries, not an empty third one.
  FMotsRecherche.clear();
  if (FListe && FListe->RechercheAffichee()) {
    const QString mots = SupprimerAccents(FListe->TexteRechercheNormalise());
    FMotsRecherche = mots.split(QChar(' '), Qt::SkipEmptyParts);
  }
  FCanevasPeinture = nullptr;
  // Emptied before the return for a control without area, so that neither list keeps entries of an
  // earlier paint.
  FGrille.FBullesDessinees.clear();
  FHtmlPeints.clear();
  if (FListe) FListe->MettreAJourLibelles();

  TCanvas *canvas = FBitmapHorsEcran->GetCanvas();
  // The font of this paint: the control's, at the zoomed size (kept while a paint runs).
  canvas->GetFont()->Assign(*FGrille.GetFont());
  TInfosDessin infos;
  FGrille.CalculerInfosDessin(infos);
  // DessinerLignes, DessinerCellules and DrawCell take no layout argument and read this copy, so
  // it must be stored before any of them is called.
  infosPeinture_ = infos;
  FGrille.MesurerChiffre();
  const int W = FGrille.LargeurDessinee();
  // The wider of the client area and the drawn table: a client of 800 with a table of 1000 gives
  // 1000, with a table of 300 it gives 800, which leaves room for the fill at the right. Negative
  // sizes become 0 and end the paint just below.
  FBitmapHorsEcran->SetSize(std::clamp(std::max(infos.LargeurClient, W), 0, TailleMaxBitmap),
                            std::clamp(infos.HauteurClient, 0, TailleMaxBitmap));
  // A control without area has nothing to paint (and an empty image takes no painter).
  if (FBitmapHorsEcran->GetWidth() == 0 || FBitmapHorsEcran->GetHeight() == 0) return;
  canvas->GetPen()->SetWidth(1);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(FCouleurFond);
  canvas->FillRect(Rect(0, 0, FBitmapHorsEcran->GetWidth(), FBitmapHorsEcran->GetHeight()));

  bool defaut = true;
  // The hook finds a bitmap already sized and filled with the background. Refusing the default
  // drawing ends the body here, without cells, titles, TerminerPeinture or veil; the guard still
  // clears the flags.
  if (FGrille.SurPeindre) FGrille.SurPeindre(&FGrille, 1, defaut);
  if (!defaut) return;
  PeindreLignesEtCellules(infos, W);
  // DessinerLignes sets the pen to the grid line thickness, which may be more than one pixel.
  canvas->GetPen()->SetWidth(1);
  const bool avecCreation = FEdTOptions.Contains(AvecCreation);
  // When the only fixed row is the creation row there are no titles to mark, and the whole step is
  // skipped, column highlights included.
  if (!(FFixedRows == 1 && avecCreation)) PeindreTitresEtMarques(infos, W);

  // Cleared by hand so that the editor frame and TerminerPeinture run with the paint marked as
  // over. The guard clears them again without effect; it is there for the early returns and
  // exceptions.
  FEnPeinture = false;
  FReentreesPeinture = 0;
  FGrille.DessinerCadreEditeur();
  canvas->GetBrush()->SetColor(FCouleurFond);
  if (FListe) FListe->TerminerPeinture();
  // The veil comes last to cover everything, editor frame included, and is limited to the client
  // area even when the bitmap is wider.
  if (!FGrille.GetEnabled() && FVoileDesactive)
    RemplirRectTransparent(*canvas, OpaciteVoile,
                           Rect(0, 0, infos.LargeurClient, infos.HauteurClient), clSilver, clNone);
}

// The lines must go down before the cells: a merged cell, or one whose column drops a border or
// its lines, is filled over the lines it does not want.
void TVelmoListePrive::PeindreLignesEtCellules(const TInfosDessin &AInfos, int W) {
  TCanvas *canvas = FBitmapHorsEcran->GetCanvas();
  const bool fixH = FOptions.Contains(goFixedHorzLine), fixV = FOptions.Contains(goFixedVertLine);
  const bool h = FOptions.Contains(goHorzLine), v = FOptions.Contains(goVertLine);
  // The first scrolled column and row shown; the regions that scroll start from them, the fixed
  // ones from 0.
  const int gauche = FHautGauche.X, haut = FHautGauche.Y;
  FGrille.DessinerLignes(fixH, fixV, 0, 0, 0, 0, AInfos.LimiteFixeX, AInfos.LimiteFixeY,
                         FCouleurTraitsFixes, FCouleurFixe);
  FGrille.DessinerLignes(fixH, fixV, gauche, 0, AInfos.LimiteFixeX, 0, W, AInfos.LimiteFixeY,
                         FCouleurTraitsFixes, FCouleurFixe);
  FGrille.DessinerLignes(fixH, fixV, 0, haut, 0, AInfos.LimiteFixeY, AInfos.LimiteFixeX,
                         AInfos.LimiteGrilleY, FCouleurTraitsFixes, FCouleurFixe);
  FGrille.DessinerLignes(h, v, gauche, haut, AInfos.LimiteFixeX, AInfos.LimiteFixeY, W,
                         AInfos.LimiteGrilleY, FCouleurTraits, FGrille.GetColor());
  FGrille.DessinerLignes(fixH, fixV, FColCount - 1, 0, AInfos.EtendueX, 0, AInfos.LimiteGrilleX,
                         AInfos.DebutDonneesY, FCouleurTraitsFixes, FCouleurFixe);
  FGrille.DessinerLignes(fixH, fixV, FColCount - 1, haut, AInfos.EtendueX, AInfos.DebutDonneesY,
                         AInfos.LimiteGrilleX, AInfos.LimiteGrilleY, FCouleurTraitsFixes,
                         FCouleurFixe);

  const TListEdTDrawState fixe{gdFixed, gdNotEditable};
  FGrille.DessinerCellules(0, fixe, FCouleurFixe, 0, 0, AInfos.LimiteFixeX, AInfos.LimiteFixeY, 0);
  FGrille.DessinerCellules(gauche, fixe, FCouleurFixe, AInfos.LimiteFixeX, 0, AInfos.EtendueX,
                           AInfos.DebutDonneesY, 0);
  FGrille.DessinerCellules(0, fixe, FCouleurFixe, 0, AInfos.LimiteFixeY, AInfos.LimiteFixeX,
                           AInfos.LimiteGrilleY, haut);
  // The data region starts from an empty state; DessinerCellules adds the selected and
  // not-editable marks cell by cell.
  FGrille.DessinerCellules(gauche, {}, FGrille.GetColor(), AInfos.LimiteFixeX, AInfos.LimiteFixeY,
                           AInfos.EtendueX, AInfos.LimiteGrilleY, haut);
  FGrille.DessinerCellules(FColCount, fixe, FCouleurFixe, AInfos.EtendueX, 0, AInfos.LimiteGrilleX,
                           AInfos.DebutDonneesY, 0);
  FGrille.DessinerCellules(FColCount, fixe, FCouleurFixe, AInfos.EtendueX, AInfos.DebutDonneesY,
                           AInfos.LimiteGrilleX, AInfos.LimiteGrilleY, haut);

  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(FCouleurFond);
  // This piece stops at the table's bottom and the next one takes the full width below it. With W
  // 600, a client of 800 by 500 and a table 400 high, they are 600 to 800 by 0 to 400, then 0 to
  // 800 by 400 to 500.
  if (W < AInfos.LargeurClient)
    canvas->FillRect(Rect(W, 0, AInfos.LargeurClient, AInfos.LimiteGrilleY));
  if (AInfos.LimiteGrilleY < AInfos.HauteurClient)
    canvas->FillRect(Rect(0, AInfos.LimiteGrilleY, AInfos.LargeurClient, AInfos.HauteurClient));
  const bool avecCreation = FEdTOptions.Contains(AvecCreation) && FFixedRows > 0;
  // The part of the creation row left of the caption goes back to the background colour, up to one
  // line thickness before the caption.
  if (avecCreation && (FColonneLibelleCreation > 0 || FGrille.Colonnes().GetAvecColonneNiveaux())) {
    const TRect ligne = FGrille.CellRect(0, FFixedRows - 1, false);
    canvas->FillRect(
        Rect(0, ligne.Top, FGrille.GaucheLibelleCreation() - AInfos.LargeurTraitV, ligne.Bottom));
  }
  // Drawn after the fills, which would otherwise erase it, and over the full client height, even
  // below the last row.
  if (FListe && FListe->PositionSeparateur > 0) {
    const int x = FListe->PositionSeparateur - (FListe->SeparateurDecale ? 1 : 0);
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetColor(FCouleurTraits);
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, AInfos.HauteurClient);
  }
  // After the cells, because the band is filled over those of the creation row.
  if (avecCreation && FModeEdition != 4) FGrille.DessinerLigneCreation();
  canvas->GetBrush()->SetStyle(bsClear);
  FGrille.d_->PoserBoutonsDebugHtml();
}

// Works from the display rectangles of the columns, so it keeps to the fixed columns and those
// from FHautGauche.X to DerniereColVisible: the others were not laid out by this paint.
void TVelmoListePrive::PeindreTitresEtMarques(const TInfosDessin &AInfos, int W) {
  TCanvas *canvas = FBitmapHorsEcran->GetCanvas();
  const bool avecCreation = FEdTOptions.Contains(AvecCreation);
  if (FFixedRows > 0) {
    // The line under the last title row. With LimiteFixeY 61, lines of 1 and a creation row 20
    // high, y is 60, then 60 - 21 = 39.
    int y = AInfos.LimiteFixeY - AInfos.LargeurTraitH;
    if (avecCreation) y -= FGrille.HauteurLigne(FFixedRows - 1) + AInfos.LargeurTraitH;
    bool colonnes = false;
    // Each band is widened by a line thickness on both sides so that neighbouring bands meet
    // across the vertical line. A column that wants no band still counts as found, which rules out
    // the full-width band below.
    auto separer = [&](int c) {
      TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(c);
      if (!col) return;
      colonnes = true;
      if (!col->DrawTitleLine) return;
      const TRect &r = col->GetDisplayRect();
      FGrille.Peintre().DessinerSeparateur(r.Left - AInfos.LargeurTraitV, y,
                                           r.Right + AInfos.LargeurTraitV);
    };
    for (int c = 0; c < FFixedCols; ++c) separer(c);
    for (int c = FHautGauche.X; c <= AInfos.DerniereColVisible && c < FColCount; ++c) separer(c);
    if (!colonnes) FGrille.Peintre().DessinerSeparateur(0, y, W);
    // Each sort criterion's arrow in the last title cell of its column, when that is painted.
    const int derniereLigneTitre = FFixedRows - 1 - (avecCreation ? 1 : 0);
    // k is the rank of the criterion, from 1, while the list of criteria is indexed from 0. With a
    // single fixed row used for creation the title row works out at -1 and no arrow is drawn.
    for (int k = 1; FListe && k <= FListe->NombreTris() && derniereLigneTitre >= 0; ++k) {
      const int numero = FListe->CriteresTri()[static_cast<size_t>(k - 1)].FNumeroColonne;
      // A criterion holds a column number, not a position: it is turned into the displayed
      // position, and a sorted column that is not displayed is passed over.
      const int c = FGrille.Colonnes().GetColonnesAffichees()->IndexOf(
          FGrille.Colonnes().GetColonnesAffichees()->GetByNumero(numero));
      if (c < 0 || c >= FColCount) continue;
      if (c >= FFixedCols && (c < FHautGauche.X || c > AInfos.DerniereColVisible)) continue;
      FGrille.Peintre().DessinerFlecheTri(
          FGrille.RectCellules(AInfos, c, derniereLigneTitre, c, derniereLigneTitre, false, false),
          k);
    }
  }
  // The selection marks in the rows' fixed part come with the selection painters.
  for (int c = 0; c < FColCount; ++c) {
    if (c >= FFixedCols && (c < FHautGauche.X || c > AInfos.DerniereColVisible)) continue;
    TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(c);
    if (!col || !col->Highlighted) continue;
    // Laid half transparent over the finished cells, so their text stays readable.
    RemplirRectTransparent(*canvas, OpaciteSurbrillance, col->GetDisplayRect(), clHighlight,
                           clHighlight);
  }
}

// Draws the lines of one region, ACol and ALigne being the first column and row at AX1, AY1. A
// direction switched off is still drawn, in ACouleurOff: the cells leave a gap of one line
// thickness between them, which has to take a background colour.
void TVelmoListe::DessinerLignes(bool AHoriz, bool AVert, int ACol, int ALigne, int AX1, int AY1,
                                 int AX2, int AY2, TColor ACouleurOn, TColor ACouleurOff) {
  const TInfosDessin &infos = d_->infosPeinture_;
  const int lv = infos.LargeurTraitV, lh = infos.LargeurTraitH;
  if ((lv == 0 && lh == 0) || AX1 == AX2 || AY1 == AY2) return;
  TCanvas *canvas = GetCanvasDessin();
  canvas->GetPen()->SetWidth(std::max(1, lv));
  auto verticales = [&] {
    if (lv <= 0) return;
    canvas->GetPen()->SetColor(AVert ? ACouleurOn : ACouleurOff);
    int c = ACol;
    // The middle of the gap after the column. From AX1 0 with a width of 100 and lines of 3, the
    // gap covers 100 to 102 and x is 101.
    int x = AX1 + LargeurColonne(c) + lv / 2;
    do {
      canvas->MoveTo(x, AY1);
      canvas->LineTo(x, AY2);
      // A list breaker gets a second line to the left, leaving an empty strip: with FEcartRupture
      // 3, a line at 200 has its twin at 194. The horizontal segments and the cell fill in
      // DessinerCellules stop short by the same amount, so the three must change together.
      if (TAbstractInfoColonne *col = Colonnes().ColonneAffichee(c);
          col && col->GetIsListBreaker()) {
        canvas->MoveTo(x - 2 * d_->FEcartRupture, AY1);
        canvas->LineTo(x - 2 * d_->FEcartRupture, AY2);
      }
      ++c;
      x += LargeurColonne(c) + lv;
    } while (x <= AX2 && c < d_->FColCount);
  };
  auto horizontales = [&] {
    if (lh <= 0) return;
    canvas->GetPen()->SetColor(AHoriz ? ACouleurOn : ACouleurOff);
    // Hidden rows have no line of their own, since it would fall into the gap of the row before.
    int r = ALigne;
    while (r < d_->FRowCount && HauteurLigne(r) <= 0) ++r;
    if (r >= d_->FRowCount) return;
    const bool avecColonnes = Colonnes().GetColonnesAffichees()->Count() > 0;
    int y = AY1 + HauteurLigne(r) + lh / 2;
    while (true) {
      if (avecColonnes) {
        auto segment = [&](int c) {
          TAbstractInfoColonne *col = Colonnes().ColonneAffichee(c);
          if (!col || !col->DrawLines || (c == 0 && Colonnes().GetAvecColonneNiveaux())) return;
          const TRect &d = col->GetDisplayRect();
          // Keeps the columns whose left edge is in this region, with one pixel of tolerance at
          // the start. Between 101 and 400, a left edge at 100 is taken and one at 400 is left to
          // the next region.
          if (d.Left + 1 < AX1 || d.Left + 1 > AX2) return;
          const int droite = col->GetIsListBreaker() ? d.Right - 2 * d_->FEcartRupture : d.Right;
          canvas->MoveTo(d.Left, y);
          canvas->LineTo(droite, y);
        };
        // Only the columns laid out by this paint: the others keep the rectangles of an older one.
        for (int c = 0; c < d_->FFixedCols; ++c) segment(c);
        for (int c = d_->FHautGauche.X; c <= infos.DerniereColVisible && c < d_->FColCount; ++c)
          segment(c);
      } else {
        canvas->MoveTo(AX1, y);
        canvas->LineTo(AX2, y);
      }
      ++r;
      while (r < d_->FRowCount && HauteurLigne(r) <= 0) ++r;
      if (r >= d_->FRowCount) break;
      y += HauteurLigne(r) + lh;
      if (y > AY2) break;
    }
  };
  // What is drawn last wins at the crossings. Visible verticals go over the horizontals; verticals
  // in the background colour go first, or they would cut the horizontals into pieces.
  if (AVert) {
    horizontales();
    verticales();
  } else {
    verticales();
    horizontales();
  }
}

// Paints the cells of one region, from row ALigne at AY1 and column ACol at AX1 until the far
// edges are reached. Each cell gets its state, default colours and background here, then DrawCell
// paints its content. The data cursor hooks follow the rows as they are walked.
void TVelmoListe::DessinerCellules(int ACol, TListEdTDrawState AEtat, TColor ACouleur, int AX1,
                                   int AY1, int AX2, int AY2, int ALigne) {
  if (ACol > d_->FColCount - 1) return;
  const TInfosDessin &infos = d_->infosPeinture_;
  const int lv = infos.LargeurTraitV, lh = infos.LargeurTraitH;
  TCanvas *canvas = GetCanvasDessin();
  const TRect clip = canvas->GetClipRect();
  const bool avecCreation = d_->FEdTOptions.Contains(AvecCreation) && d_->FFixedRows > 0;
  const int ligneCreation = avecCreation ? d_->FFixedRows - 1 : -1;
  const int gaucheLibelle = avecCreation ? GaucheLibelleCreation() : 0;
  const bool celluleSelect = d_->FOptions.Contains(goCellSelect);
  const bool sansSelection = d_->FEdTOptions.Contains(SansSelection);
  bool curseur = false;
  // The rows this call reaches, for the selected cells among them.
  int derniere = ALigne;
  // Steps as the paint loop below does, and ends one past the last row reached. From 0 to 50 with
  // rows of 20 and lines of 1, the position goes 21, 42, 63: three rows.
  for (int bas = AY1; bas < AY2 && derniere < d_->FRowCount; ++derniere)
    if (HauteurLigne(derniere) > 0) bas += HauteurLigne(derniere) + lh;
  static const TGridCellsSelection aucune;
  const TCellulesChoisiesLignes choisies(
      celluleSelect && !sansSelection ? d_->FSelection.Cellules() : aucune, ALigne, derniere);
  canvas->GetBrush()->SetColor(ACouleur);
  int y = AY1;
  d_->FAlternance = 3;
  for (int r = ALigne; y < AY2 && r < d_->FRowCount; ++r) {
    const bool ligneDonnees = r >= d_->FFixedRows || d_->FFixedRows == 0;
    if (ligneDonnees && d_->FListe) {
      const TListCoord cellule{ACol, r};
      // The first data row saves the position and goes to its record; later ones only advance.
      // This is done before hidden rows are skipped, so the data stays in step with r.
      if (!curseur) {
        if (d_->FListe->SurSauverPointeurs) d_->FListe->SurSauverPointeurs(d_->FListe);
        if (d_->FListe->SurAccederAuPremier) d_->FListe->SurAccederAuPremier(d_->FListe, cellule);
      } else if (d_->FListe->SurAvancer) {
        d_->FListe->SurAvancer(d_->FListe, cellule);
      }
      curseur = true;
    }
    const int h = HauteurLigne(r);
    if (h <= 0) continue;
    // Alternates 2, 3, 2 over the visible rows, starting again at 2 with each call, so it depends
    // on the place on screen and not on the row number.
    d_->FAlternance = d_->FAlternance == 2 ? 3 : 2;
    int x = AX1;
    for (int c = ACol; x < AX2 && c < d_->FColCount;) {
      TAbstractInfoColonne *col = Colonnes().ColonneAffichee(c);
      int gaucheExt = 0, droiteExt = 0, basExt = 0;
      if (col) {
        if (!col->DrawLines) basExt = lh;
        const bool traitV =
            d_->FOptions.Contains(c < d_->FFixedCols ? goFixedVertLine : goVertLine);
        // A vertical line survives only if the columns on both sides ask for it; otherwise the
        // cell is extended over it. A column with only cbLeft, after one with cbRight, keeps its
        // left line and covers the right one.
        if (col->Borders != TCellBorders{cbLeft, cbRight} && traitV) {
          TAbstractInfoColonne *avant = Colonnes().ColonneAffichee(c - 1),
                               *apres = Colonnes().ColonneAffichee(c + 1);
          if (!(col->Borders.Contains(cbLeft) && avant && avant->Borders.Contains(cbRight)))
            gaucheExt = lv;
          if (!(col->Borders.Contains(cbRight) && apres && apres->Borders.Contains(cbLeft)))
            droiteExt = lv;
        }
      }
      TRect cellule = Rect(x, y, x + LargeurColonne(c), y + h);
      int suivante = c + 1;
      TInfosFusion fusion;
      // A merged cell is painted once, from the current x to the merge's right edge, then the walk
      // jumps past it. If columns 2 to 4 are merged and 3 is the first one shown, the width is
      // measured from column 3, the content comes from column 2 and the next column is 5. The
      // width must be taken before c changes.
      if (InfosFusion(TListCoord{c, r}, fusion, c == ACol) && fusion.DerniereColonne > c) {
        const int largeur = fusion.Rect.Right - CellRect(c, r, false).Left;
        cellule.Right = x + std::max(0, largeur);
        c = fusion.PremiereColonne;
        suivante = fusion.DerniereColonne + 1;
      }
      TRect peinte = Rect(cellule.Left - gaucheExt, cellule.Top, cellule.Right + droiteExt,
                          cellule.Bottom + basExt);
      if (col && col->GetIsListBreaker()) peinte.Right -= 2 * d_->FEcartRupture;
      // Cells outside the clip are not painted but still move x forward.
      if (peinte.Right > clip.Left && peinte.Left < clip.Right && peinte.Bottom > clip.Top &&
          peinte.Top < clip.Bottom) {
        TListEdTDrawState etat = AEtat;
        // The cell being edited is not shown selected while its editor is open.
        if (ligneDonnees && !sansSelection &&
            !(d_->FEditeurOuvert && d_->FCelluleEditee == TListCoord{c, r})) {
          const bool choisie =
              celluleSelect ? choisies.Contains(TListCoord{c, r})
                            : d_->FSelection.Lignes().Contains(uint32_t(r - d_->FFixedRows + 1));
          if (choisie) etat.Include(gdSelected);
        }
        if (col && !col->GetEditable()) etat.Include(gdNotEditable);
        const bool niveau = c == 0 && Colonnes().GetAvecColonneNiveaux();
        canvas->GetBrush()->SetStyle(bsSolid);
        if (!niveau) {
          PoliceNormale();
          TColor fond = CouleurFondCellule(etat);
          TColor texte = CouleurTexteCellule(etat, clNone);
          if (r < d_->FFixedRows && r != ligneCreation) texte = d_->FCouleurs.TexteTitre;
          // The selection colours take precedence, then the creation row, then the titles; other
          // cells keep the colours of their state.
          if (etat.Contains(gdSelected) && r >= d_->FFixedRows) {
            fond = d_->FCouleurSelection;
            texte = CouleurTexteSelection();
          } else if (r == ligneCreation) {
            fond = peinte.Left < gaucheLibelle ? d_->FCouleurFond : d_->FCouleurLigneCreation;
          } else if (r < d_->FFixedRows) {
            fond = d_->FCouleurs.FondTitre;
          }
          canvas->GetFont()->SetColor(texte);
          canvas->GetBrush()->SetColor(fond);
        } else {
          canvas->GetFont()->SetColor(CouleurTexteCellule(etat, clNone));
          canvas->GetBrush()->SetColor(d_->FCouleurFond);
        }
        canvas->FillRect(peinte);
        DrawCell(c, r, peinte, etat);
      }
      // Advances from the cell's own edge, not the extended one, so covering a line does not shift
      // the next column.
      x = cellule.Right + lv;
      c = suivante;
    }
    y += h + lh;
  }
  if (curseur && d_->FListe && d_->FListe->SurRestaurerPointeurs)
    d_->FListe->SurRestaurerPointeurs(d_->FListe);
}

// A position without a column descriptor keeps just the background already filled.
void TVelmoListe::DrawCell(int ACol, int ARow, TRect ARect, TListEdTDrawState AEtat) {
  if (!Colonnes().ColonneAffichee(ACol)) return;
  DebutTraceCellule();
  TypeInfosCell cellule;
  Peintre().PeindreCellule(d_->infosPeinture_, ACol, cellule, AEtat, ARect, ARow);
  FinTraceCellule(TListCoord{ACol, ARow}, ARect);
}

void TVelmoListe::DessinerLigneCreation() {
  if (d_->FLibelleCreationCourt.isEmpty() && d_->FLibelleCreationLong.isEmpty()) return;
  if (d_->FFixedRows <= 0) return;
  const TRect ligne = CellRect(0, d_->FFixedRows - 1, false);
  if (ligne.Height() <= 0) return;
  TInfosDessin infos;
  // The layout is worked out again here, so the caption does not depend on the copy kept by the
  // paint.
  CalculerInfosDessin(infos);
  TRect r = Rect(GaucheLibelleCreation(), ligne.Top, infos.LimiteGrilleX - 1, ligne.Bottom);
  TCanvas *canvas = GetCanvasDessin();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(d_->FCouleurLigneCreation);
  canvas->FillRect(r);
  const int premiere = Colonnes().GetAvecColonneNiveaux() ? 1 : 0;
  // The left edge gets a line only when a column other than the level column stands before the
  // caption: with a level column, caption column 1 has none and 2 has one.
  if (d_->FColonneLibelleCreation > premiere) {
    canvas->GetPen()->SetColor(d_->FCouleurTraits);
    canvas->GetPen()->SetWidth(1);
    canvas->MoveTo(r.Left, r.Top);
    canvas->LineTo(r.Left, r.Bottom);
  }
  // The band's colour is the owner's (black unless set; the skinned list gives its base colour):
  // a caption as dark as its band, or as light, would not show at all, so it then takes the
  // colour that stands out from the band.
  TColor couleurTexte = CouleurTexte(GetEnabled());
  if (CouleurTexteContrastee(couleurTexte) == CouleurTexteContrastee(d_->FCouleurLigneCreation))
    couleurTexte = CouleurTexteContrastee(d_->FCouleurLigneCreation);
  InitialiserPolice(canvas->GetFont(), {}, 8, couleurTexte);
  PoliceNormale();
  // The height comes from the long caption when there is one, whichever text is finally shown, so
  // the circle and the baseline do not depend on the width available.
  const QString mesure =
      d_->FLibelleCreationLong.isEmpty() ? d_->FLibelleCreationCourt : d_->FLibelleCreationLong;
  const int hauteur = canvas->TextHeight(mesure);
  const int haut = r.Top + (r.Height() - hauteur) / 2;
  r.Left += GetMargeTexte();
  // The circle fills a square as high as the text. Without a graphics object it is left out, but
  // its room is still kept.
  if (auto graphiques = CreerGraphicsGdiPlus(*canvas))
    DessinerCerclePlus(*graphiques, *canvas, d_->FCouleurs.CerclePlusCreation,
                       Rect(r.Left, haut, r.Left + hauteur, haut + hauteur));
  // Text 16 high moves the caption by 22, 22.4 cut to a whole number, which leaves 6 pixels after
  // the circle.
  r.Left += static_cast<int>(hauteur * 1.4);
  // The short caption is used without being measured; if it is empty and the long one does not
  // fit, the band shows no text.
  const QString texte = !d_->FLibelleCreationLong.isEmpty() &&
                                canvas->TextWidth(d_->FLibelleCreationLong) <= r.Right - r.Left
                            ? d_->FLibelleCreationLong
                            : d_->FLibelleCreationCourt;
  // A clear brush lets the band show behind the letters.
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->TextOut(r.Left, haut, texte);
  canvas->GetFont()->SetStyle({});
}
