// The fixed bottom rows (totals under the last data row) and fixed right columns of the skinned
// list: their sizes, their cells kept at the grid's column and row counts, their painting into
// two off-screen bitmaps by the column descriptors, the copy of those bitmaps beside the grid and
// the hit tests of their cells.
#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Polices.h"

namespace {

// A bitmap side beyond this is refused by the system's bitmaps.
constexpr int TailleMaxZoneFixe = 65535;

// Works on a copy: the caller's box keeps its full size for the frame while the result becomes the
// cell's inner rectangle.
TRect Retreci(TRect R, int DX, int DY) {
  R.Inflate(-DX, -DY);
  return R;
}

// The bitmap at the size asked, each side clamped; false (and an empty bitmap) when it cannot
// be allocated, so that the area stays unpainted rather than drawn on nothing.
bool Dimensionner(TBitmap &ABitmap, int ALargeur, int AHauteur) {
  ALargeur = std::clamp(ALargeur, 0, TailleMaxZoneFixe);
  AHauteur = std::clamp(AHauteur, 0, TailleMaxZoneFixe);
  // At an unchanged size the bitmap keeps its old pixels, and a zero side still answers false.
  if (ABitmap.GetWidth() == ALargeur && ABitmap.GetHeight() == AHauteur)
    return ALargeur > 0 && AHauteur > 0;
  // The old pixels are let go first: a failed allocation then leaves nothing to copy from.
  ABitmap.SetSize(0, 0);
  ABitmap.SetSize(ALargeur, AHauteur);
  // The sizes are read back from the bitmap, since that is how a failed allocation shows.
  return ALargeur > 0 && AHauteur > 0 && ABitmap.GetWidth() == ALargeur &&
         ABitmap.GetHeight() == AHauteur;
}

// A box framed in the grid's line colour and filled with the state's background.
void Encadrer(TVelmoListe &AGrille, TCanvas &ACanvas, const TRect &ABoite,
              TListEdTDrawState AEtat) {
  ACanvas.GetPen()->SetColor(AGrille.GetCouleurTraits());
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.GetBrush()->SetColor(AGrille.CouleurFondCellule(AEtat));
  ACanvas.Rectangle(ABoite);
}

// The solid style is set again each time because the cell painting leaves the brush at bsClear.
void Remplir(TCanvas &ACanvas, const TRect &AZone, TColor ACouleur) {
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.GetBrush()->SetColor(ACouleur);
  ACanvas.FillRect(AZone);
}

// Cells that were not drawn keep their zeroed rectangle.
void Deplacer(TRect &R, TPoint AOrigine) {
  if (!R.IsEmpty()) R.Offset(AOrigine.X, AOrigine.Y);
}

// The grid draws on the bitmap while a descriptor paints a fixed cell.
class TCanevasPrete {
 public:
  TCanevasPrete(TVelmoListe &AGrille, TCanvas *ACanvas)
      : grille_(AGrille), ancien_(AGrille.GetCanevasPeinture()) {
    grille_.SetCanevasPeinture(ACanvas);
  }
  // The previous canvas comes back on every way out of the painting method, exceptions included.
  // Copying is forbidden because a second destructor would restore it twice.
  ~TCanevasPrete() { grille_.SetCanevasPeinture(ancien_); }
  TCanevasPrete(const TCanevasPrete &) = delete;
  TCanevasPrete &operator=(const TCanevasPrete &) = delete;

 private:
  TVelmoListe &grille_;
  TCanvas *ancien_;
};

}  // namespace

// Rows that remain keep their height and cells; added ones start without cells, so the cell
// adjustment at the end must follow the resize. A negative count is taken as 0.
void TQvSkinListe::SetNbFixedBottomRows(int N) {
  N = std::max(0, N);
  FixedBottomRows.resize(size_t(N));
  SetAvecBoutonExportCSV(true);
  // The export button is an inner button of the vertical bar: with no bar, or no such button on
  // it, there is no menu to prepare.
  if (TQvFlatBoutonImage *b = FAscenseurV ? FAscenseurV->BoutonInterne(bExport) : nullptr)
    PreparerMenuExport(b);
  AjusterCellulesFixedBottomRows();
}

// The index is that of the first column showing a value; the title takes the room of the columns
// before it. At 0 the rows have no title, hence the tests on titre > 0 in the painting.
void TQvSkinListe::SetColonneTitreFixedBottom(int AIndex) {
  PremiereColonneValeurBas = std::max(0, AIndex);
  FZonesFixesSales = true;
  Realigner();
}

// A row still on its default follows the grid's default row height at each call, so nothing has to
// be updated when that height changes. A rank out of range counts as height 0.
int TQvSkinListe::GetHauteurFixedBottomRow(int ARang) const {
  if (ARang < 0 || ARang >= GetNbFixedBottomRows()) return 0;
  const TVelmoListe *g = GetGrille();
  const TypeFixedBottomRow &r = FixedBottomRows[size_t(ARang)];
  if (r.FDefaultRowHeight) return g->Zoome(g->GetDefaultRowHeight());
  return MettreALEchelle(g->Zoome(r.FRowHeight));
}

// Giving a height, even 0, ends the row's link with the grid's default height.
void TQvSkinListe::SetHauteurFixedBottomRow(int ARang, int AHauteur) {
  if (ARang < 0 || ARang >= GetNbFixedBottomRows()) return;
  TypeFixedBottomRow &r = FixedBottomRows[size_t(ARang)];
  r.FRowHeight = std::max(0, AHauteur);
  r.FDefaultRowHeight = false;
  FZonesFixesSales = true;
  Realigner();
}

// The cells are sized before the realignment, and the returned rank is the one the width accessors
// and the descriptor's paint calls use.
int TQvSkinListe::AjouterFixedRightCol(TAbstractInfoColonne *AInfoColonne, int AFooterCellCnt) {
  TypeFixedRightCol c;
  c.FInfoColonne = AInfoColonne;
  c.FFooterCellCnt = std::max(0, AFooterCellCnt);
  FixedRightCols.push_back(std::move(c));
  AjusterCellulesFixedRightCols();
  Realigner();
  return int(FixedRightCols.size()) - 1;
}

// The grid's default width is read at each call until SetLargeurFixedRightCol gives the column its
// own.
int TQvSkinListe::GetLargeurFixedRightCol(int ARang) const {
  if (ARang < 0 || ARang >= int(FixedRightCols.size())) return 0;
  const TypeFixedRightCol &c = FixedRightCols[size_t(ARang)];
  return c.FDefaultColWidth ? GetGrille()->GetDefaultColWidth() : c.FColWidth;
}

void TQvSkinListe::SetLargeurFixedRightCol(int ARang, int ALargeur) {
  if (ARang < 0 || ARang >= int(FixedRightCols.size())) return;
  TypeFixedRightCol &c = FixedRightCols[size_t(ARang)];
  c.FColWidth = std::max(0, ALargeur);
  c.FDefaultColWidth = false;
  FZonesFixesSales = true;
  Realigner();
}

// The null test comes first because an entry may itself hold a null descriptor, which would
// otherwise match a null argument.
bool TQvSkinListe::EstFixedRightCol(const TAbstractInfoColonne *AColonne) const {
  return AColonne &&
         std::any_of(FixedRightCols.begin(), FixedRightCols.end(),
                     [AColonne](const TypeFixedRightCol &c) { return c.FInfoColonne == AColonne; });
}

// Entries without a descriptor are left out, as DessinerFixedRightCols skips them too: this total
// is the width of its bitmap, and both must agree.
int TQvSkinListe::GetLargeurFixedRightCols() const {
  int total = 0;
  for (int k = 0; k < int(FixedRightCols.size()); ++k)
    if (FixedRightCols[size_t(k)].FInfoColonne) total += GetLargeurFixedRightCol(k);
  return total;
}

int TQvSkinListe::GetHauteurFixedBottomRows() const {
  int total = 0;
  for (int k = 0; k < GetNbFixedBottomRows(); ++k) total += GetHauteurFixedBottomRow(k);
  return total;
}

// One cell per grid column in each row. Resizing keeps the rectangles of the last painting until
// the next one clears them, hence the mark that the areas are out of date.
void TQvSkinListe::AjusterCellulesFixedBottomRows() {
  const size_t n = size_t(std::max(0, GetGrille()->GetColCount()));
  for (TypeFixedBottomRow &r : FixedBottomRows) r.Cells.resize(n);
  FZonesFixesSales = true;
  Realigner();
}

// Each column holds one cell per grid row followed by its footer cells: with 10 rows and 2 footers
// there are 12 cells, the second footer at index 11. Unlike the bottom rows' version it does not
// realign, which lets the painting call it.
void TQvSkinListe::AjusterCellulesFixedRightCols() {
  const int lignes = std::max(0, GetGrille()->GetRowCount());
  for (TypeFixedRightCol &c : FixedRightCols) c.Cells.resize(size_t(lignes + c.FFooterCellCnt));
  FZonesFixesSales = true;
}

// With nothing fixed the realignment is spared. The right columns go first because the bottom
// rows' adjustment ends by realigning, which should find both sets of cells at their new size.
void TQvSkinListe::AjusterCellulesFixes() {
  if (FixedBottomRows.empty() && FixedRightCols.empty()) return;
  AjusterCellulesFixedRightCols();
  AjusterCellulesFixedBottomRows();
}

// The origin is in the skinned list's coordinates. AfficherZonesFixes copies the bitmap there and
// DessinerFixedRightCols moves the cell rectangles by the same amount, so a hit test matches what
// is on screen; change one use and the other must follow.
TPoint TQvSkinListe::GetOrigineFixedRightCols() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  return TPoint{g->GetWidth() + 1, o.Contains(goFixedVertLine) || o.Contains(goVertLine) ? 0 : 1};
}

TPoint TQvSkinListe::GetOrigineFixedBottomRows() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  return TPoint{o.Contains(goFixedHorzLine) || o.Contains(goHorzLine) ? 0 : 1, g->GetHeight() + 1};
}

TAbstractInfoColonne *TQvSkinListe::GetFixedBottomCellEnPoint(TPoint APoint, TListCoord &ACellule) {
  // A miss returns null with both coordinates at -1.
  ACellule = TListCoord{-1, -1};
  TVelmoListe *g = GetGrille();
  const int titre = PremiereColonneValeurBas;
  for (int k = 0; k < GetNbFixedBottomRows(); ++k) {
    const std::vector<TypeFixedCell> &cellules = FixedBottomRows[size_t(k)].Cells;
    if (titre > 0 && titre < int(cellules.size()) &&
        cellules[size_t(titre)].TitleRect.Contains(APoint)) {
      ACellule = TListCoord{titre - 1, k};
      return g->Colonnes().GetColonneAfficheeParRang(titre - 1);
    }
    for (int j = 0; j < int(cellules.size()); ++j)
      if (cellules[size_t(j)].Rect.Contains(APoint)) {
        // Value columns are counted from the title index: with an index of 2, column 4 is reported
        // as 2, the same number its descriptor receives when painting. The descriptor itself is
        // looked up by the uncorrected rank.
        ACellule = TListCoord{j - titre, k};
        return g->Colonnes().GetColonneAfficheeParRang(j);
      }
  }
  return nullptr;
}

// The second coordinate is the index in Cells, so a value at or above the grid's row count is a
// footer. Title cells are found as well, their Rect being set equal to their TitleRect.
TAbstractInfoColonne *TQvSkinListe::GetFixedRightCellEnPoint(TPoint APoint, TListCoord &ACellule) {
  ACellule = TListCoord{-1, -1};
  for (int k = 0; k < int(FixedRightCols.size()); ++k) {
    const TypeFixedRightCol &c = FixedRightCols[size_t(k)];
    for (int r = 0; r < int(c.Cells.size()); ++r)
      if (c.Cells[size_t(r)].Rect.Contains(APoint)) {
        ACellule = TListCoord{k, r};
        return c.FInfoColonne;
      }
  }
  return nullptr;
}

void TQvSkinListe::DessinerFixedBottomRows() {
  // Every rectangle is emptied before the early returns, so an area that is not painted answers no
  // hit test.
  for (TypeFixedBottomRow &r : FixedBottomRows)
    for (TypeFixedCell &c : r.Cells) c = TypeFixedCell{};
  if (FixedBottomRows.empty()) {
    if (FBitmapLignesBas) FBitmapLignesBas->SetSize(0, 0);
    return;
  }
  TVelmoListe *g = GetGrille();
  if (g->GetColCount() <= 0) return;
  TBitmap *bitmap = BitmapLignesBas();
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  const int tv = infos.LargeurTraitV, th = infos.LargeurTraitH;
  const int derniere = std::min(infos.DerniereColVisible, g->GetColCount() - 1);
  // One more pixel is taken when columns remain beyond the last visible one: with a limit of 400
  // and lines of 1, the width is 402 instead of 401.
  const int W = std::clamp(infos.LimiteGrilleX + tv + (derniere < g->GetColCount() - 1 ? 1 : 0), 0,
                           TailleMaxZoneFixe);
  if (!Dimensionner(*bitmap, W, GetHauteurFixedBottomRows())) return;
  TCanvas *canvas = bitmap->GetCanvas();
  canvas->GetFont()->Assign(*g->GetFont());
  canvas->GetPen()->SetWidth(1);
  const TCanevasPrete prete(*g, canvas);
  const int titre = PremiereColonneValeurBas;
  // A title index past the last shown column: the title spans the whole row.
  const bool titreAuDela = titre > derniere;
  int y = 0;
  for (int k = 0; k < GetNbFixedBottomRows(); ++k) {
    std::vector<TypeFixedCell> &cellules = FixedBottomRows[size_t(k)].Cells;
    const int h = GetHauteurFixedBottomRow(k);
    bool titreDessine = false;
    int x = 0;
    for (int i = 0; i <= derniere && i < int(cellules.size()); ++i) {
      // Scrolled-out columns are not drawn: their cells keep an empty rectangle.
      if (i >= g->GetFixedCols() && i < g->GetLeftCol()) continue;
      const int largeur = g->LargeurColonne(i);
      TAbstractInfoColonne *colonne = g->Colonnes().GetColonneAfficheeParRang(i);
      TypeFixedCell &cellule = cellules[size_t(i)];
      // Columns before the title index are not framed, their room going to the title. When the
      // index lies past the last visible column, that last column paints the title in its place.
      if ((i >= titre || (i == derniere && titreAuDela)) && colonne) {
        // Neighbouring boxes overlap by one line so that they share it: with lines of 1, a column
        // of 80 at x 0 has a box from 0 to 82 and an inner rectangle from 1 to 81, and the next
        // box starts at 81.
        const TRect boite = Rect(x, y, x + largeur + 2 * tv, y + h + th);
        // The first drawn value column paints the title, once per row.
        const bool prendTitre = titre > 0 && !titreDessine;
        TListEdTDrawState etat;
        if (prendTitre || i < g->GetFixedCols())
          etat = TListEdTDrawState{gdFixed, gdNotEditable};
        else if (!colonne->GetEditable())
          etat = TListEdTDrawState{gdNotEditable};
        // Each cell starts again from the grid's font, whatever the previous descriptor left on
        // the canvas.
        canvas->GetFont()->Assign(*g->GetFont());
        cellule.Rect = Retreci(boite, tv, th);
        if (prendTitre) {
          // When the column before the title index is partly scrolled out its left edge is
          // negative, and the title starts there; otherwise it starts at 0.
          const int gauche = std::min(0, g->CellRect(titre - 1, 0, false).Left);
          TRect boiteTitre = Rect(gauche, boite.Top, cellule.Rect.Left, boite.Bottom);
          if (titreAuDela) {
            // The value rectangle shrinks to no width, since the title takes the row up to the
            // bitmap's right side.
            cellule.Rect.Right = cellule.Rect.Left;
            boiteTitre.Right = W;
          }
          Encadrer(*g, *canvas, boiteTitre, etat);
          cellule.TitleRect = Retreci(boiteTitre, tv, th);
          titreDessine = true;
        }
        // With the title over the whole row, framing the column's box here would cover part of it.
        if (!titreAuDela) Encadrer(*g, *canvas, boite, etat);
        // From here the descriptor writes over the background just filled, without a brush of its
        // own covering it.
        canvas->GetBrush()->SetStyle(bsClear);
        if (prendTitre) colonne->DessinerFixedBottomRowTitre(i - titre, k, cellule.TitleRect, etat);
        colonne->DessinerFixedBottomRow(i - titre, k, cellule.Rect, etat);
      }
      // Columns before the title index advance x too, which keeps the values under their grid
      // columns.
      x += largeur + tv;
      if (x > g->GetWidth()) break;
    }
    // Boxes are one line taller than this step, so that two rows share the line between them.
    y += h;
  }
  // The rectangles move from the bitmap's coordinates to the list's only now, because the
  // descriptors painted with the former.
  const TPoint origine = GetOrigineFixedBottomRows();
  for (TypeFixedBottomRow &r : FixedBottomRows)
    for (TypeFixedCell &c : r.Cells) {
      Deplacer(c.Rect, origine);
      Deplacer(c.TitleRect, origine);
    }
}

void TQvSkinListe::DessinerFixedRightCols() {
  // The grid's row count may have changed since the last adjustment, and the loops below index the
  // cells by grid row.
  AjusterCellulesFixedRightCols();
  for (TypeFixedRightCol &c : FixedRightCols)
    for (TypeFixedCell &cellule : c.Cells) cellule = TypeFixedCell{};
  if (FixedRightCols.empty()) {
    if (FBitmapColonnesDroite) FBitmapColonnesDroite->SetSize(0, 0);
    return;
  }
  TVelmoListe *g = GetGrille();
  TBitmap *bitmap = BitmapColonnesDroite();
  if (!Dimensionner(*bitmap, GetLargeurFixedRightCols(), GetClientHeight() - 1)) return;
  TCanvas *canvas = bitmap->GetCanvas();
  canvas->GetFont()->Assign(*g->GetFont());
  canvas->GetPen()->SetWidth(1);
  // Dimensionner keeps the old pixels when the size is unchanged, and the cells do not cover the
  // whole height.
  Remplir(*canvas, Rect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()), GetColor());
  const TCanevasPrete prete(*g, canvas);
  TInfosDessin infos;
  g->CalculerInfosDessin(infos);
  const int tv = infos.LargeurTraitV, th = infos.LargeurTraitH;
  const bool avecCreation = g->GetEdTOptions().Contains(AvecCreation);
  const int basGrille = g->GetHeight();
  const TListEdTDrawState fixe{gdFixed, gdNotEditable};
  int x = 0;
  for (int k = 0; k < int(FixedRightCols.size()); ++k) {
    TypeFixedRightCol &droite = FixedRightCols[size_t(k)];
    TAbstractInfoColonne *colonne = droite.FInfoColonne;
    if (!colonne) continue;
    const int w = GetLargeurFixedRightCol(k);
    int y = 0;
    for (int r = 0; r < g->GetFixedRows() && r < int(droite.Cells.size()); ++r) {
      const int h = g->HauteurLigne(r);
      // A hidden row takes no room, not even a line, and its cell keeps an empty rectangle.
      if (h <= 0) continue;
      const TRect boite = Rect(x, y, x + w + tv, y + h + 2 * th);
      // With AvecCreation the last fixed row gets a plain background here: no title, and no
      // rectangle for the hit test to find.
      if (avecCreation && r == g->GetFixedRows() - 1) {
        Remplir(*canvas, boite, g->GetCouleurFond());
      } else {
        Encadrer(*g, *canvas, boite, fixe);
        TypeFixedCell &cellule = droite.Cells[size_t(r)];
        cellule.TitleRect = cellule.Rect = Retreci(boite, tv, th);
        canvas->GetBrush()->SetStyle(bsClear);
        colonne->DessinerFixedRightColTitre(k, r, cellule.TitleRect, fixe);
      }
      y += h + th;
    }
    for (int r = g->GetTopRow(); r < g->GetRowCount() && r < int(droite.Cells.size()); ++r) {
      const int h = g->HauteurLigne(r);
      if (h <= 0) continue;
      // Rows past the grid's bottom are not shown.
      if (y > basGrille) break;
      const TRect boite = Rect(x, y, x + w + tv, y + h + 2 * th);
      Encadrer(*g, *canvas, boite, fixe);
      TypeFixedCell &cellule = droite.Cells[size_t(r)];
      cellule.Rect = Retreci(boite, tv, th);
      canvas->GetBrush()->SetStyle(bsClear);
      colonne->DessinerFixedRightCol(k, r, cellule.Rect, fixe);
      y += h + th;
      // With the grid's bottom at 300 and lines of 1, a box from 290 to 322 is repainted from 301
      // down, closed by a line at 301, and its cell ends at 300 for the hit test.
      if (boite.Bottom > basGrille) {
        // The part past the grid's bottom belongs to the empty area under the rows.
        const int gauche = cellule.Rect.Left - (k > 0 ? tv : 0);
        Remplir(*canvas, Rect(gauche, basGrille + th, cellule.Rect.Right + tv, boite.Bottom),
                g->GetCouleurFond());
        canvas->GetPen()->SetColor(g->GetCouleurTraits());
        canvas->MoveTo(cellule.Rect.Left, basGrille + th);
        canvas->LineTo(cellule.Rect.Right, basGrille + th);
        cellule.Rect.Bottom = basGrille;
      }
    }
    // The separator and the sort arrows go on the last title row, which is one higher when a
    // creation row follows: with 2 fixed rows, index 0 instead of 1.
    const int derniereTitre = g->GetFixedRows() - 1 - (avecCreation ? 1 : 0);
    if (derniereTitre >= 0 && derniereTitre < int(droite.Cells.size())) {
      // The rectangle is empty when that title row is hidden, and then neither separator nor arrow
      // is drawn.
      const TRect t = droite.Cells[size_t(derniereTitre)].TitleRect;
      if (colonne->DrawTitleLine && !t.IsEmpty())
        g->Peintre().DessinerSeparateur(t.Left - tv, t.Bottom, t.Right + tv);
      for (int c = 1; c <= NombreTris() && !t.IsEmpty(); ++c)
        if (CriteresTri()[size_t(c - 1)].FNumeroColonne == colonne->Numero)
          g->Peintre().DessinerFlecheTri(t, c);
    }
    // The footers start under the grid wherever the last row ended, since they stand beside the
    // bottom rows and take their heights.
    y = basGrille + th;
    // A footer cell beyond the number of bottom rows has no height to take and is not drawn.
    const int pieds = std::min(droite.FFooterCellCnt, GetNbFixedBottomRows());
    for (int j = 0; j < pieds; ++j) {
      const int h = GetHauteurFixedBottomRow(j);
      const TRect boite = Rect(x, y, x + w + tv, y + h + th);
      Encadrer(*g, *canvas, boite, fixe);
      const int r = g->GetRowCount() + j;
      if (r < int(droite.Cells.size())) {
        TypeFixedCell &cellule = droite.Cells[size_t(r)];
        cellule.Rect = Retreci(boite, tv, th);
        canvas->GetBrush()->SetStyle(bsClear);
        colonne->DessinerFixedRightCol(k, r, cellule.Rect, fixe);
      }
      y += h;
    }
    x += w;
  }
  const TPoint origine = GetOrigineFixedRightCols();
  for (TypeFixedRightCol &c : FixedRightCols)
    for (TypeFixedCell &cellule : c.Cells) {
      Deplacer(cellule.Rect, origine);
      Deplacer(cellule.TitleRect, origine);
    }
}

// Controls living in the fixed cells are hidden first, then the areas are painted, and only the
// controls made visible again by that painting are redrawn. One whose cell has gone or scrolled
// out therefore stays hidden.
void TQvSkinListe::RedessinerZonesFixes() {
  TVelmoListe *g = GetGrille();
  std::vector<TDrawControl *> controles;
  for (const ComPtr<TDrawControl> &c : g->GetControlesDessines()) {
    const TypeDrawCtrlKind surface = g->Controles().SurfaceDeControle(c.get());
    if (surface == dckFixedBottomCells || surface == dckFixedRightCells)
      controles.push_back(c.get());
  }
  // The descriptors show again the controls of the cells they paint.
  for (TDrawControl *c : controles) c->SetVisible(false);
  const TPoint bas = GetOrigineFixedBottomRows(), droite = GetOrigineFixedRightCols();
  // Here the origins are taken from the grid's own corner: with the grid at a left of 2, a right
  // origin of 501 becomes 499. They are set before the descriptors paint.
  OrigineLignesBas = TPoint{bas.X - g->GetLeft(), bas.Y - g->GetTop()};
  OrigineColonnesDroite = TPoint{droite.X - g->GetLeft(), droite.Y - g->GetTop()};
  DessinerFixedRightCols();
  DessinerFixedBottomRows();
  for (TDrawControl *c : controles) {
    if (!c->GetVisible()) continue;
    // Inside a disabled list a control is disabled before it is redrawn, so that it is painted in
    // that state.
    if (!GetEnabled()) c->SetEnabled(false);
    c->Redessiner();
  }
  // Cleared last, because DessinerFixedRightCols sets the flag again through the adjustment of its
  // cells.
  FZonesFixesSales = false;
}

// Only copies the bitmaps, without painting any cell. The result is the y at which the area under
// the list's content begins: the grid's bottom, or with bottom rows at 301, 40 high, and a visible
// bar of 17, 301 + 40 + 17 = 358.
int TQvSkinListe::AfficherZonesFixes() {
  TCanvas *canvas = GetCanvas();
  const TPoint droite = GetOrigineFixedRightCols(), bas = GetOrigineFixedBottomRows();
  if (!FixedRightCols.empty() && FBitmapColonnesDroite && FBitmapColonnesDroite->GetWidth() > 0)
    canvas->Draw(droite.X, droite.Y, FBitmapColonnesDroite.get());
  int y = GetGrille()->GetBoundsRect().Bottom;
  if (!FixedBottomRows.empty()) {
    if (FBitmapLignesBas && FBitmapLignesBas->GetWidth() > 0)
      canvas->Draw(bas.X, bas.Y, FBitmapLignesBas.get());
    y = bas.Y + GetHauteurFixedBottomRows() + (EstAscenseurHVisible() ? FHauteurAscenseurH : 0);
  }
  return y;
}

void TQvSkinListe::ChangeScale(int M, int D) {
  TQvCustomSkinListe::ChangeScale(M, D);
  // Equal values mean no change of scale, and a zero divisor gives no ratio.
  if (D == 0 || M == D) return;
  // The bars keep the system's thickness at the new resolution: their buttons are squares of
  // that side.
  FLargeurAscenseurV = MulDiv(FLargeurAscenseurV - 2, M, D) + 2;
  FHauteurAscenseurH = MulDiv(FHauteurAscenseurH - 2, M, D) + 2;
  if (!FEnMiseAJour) Realigner();
  bool change = false;
  // Only sizes given explicitly are scaled; default ones are read from the grid at each call.
  for (TypeFixedBottomRow &r : FixedBottomRows)
    if (!r.FDefaultRowHeight) {
      r.FRowHeight = MulDiv(r.FRowHeight, M, D);
      change = true;
    }
  for (TypeFixedRightCol &c : FixedRightCols)
    if (!c.FDefaultColWidth) {
      c.FColWidth = MulDiv(c.FColWidth, M, D);
      change = true;
    }
  // The second realignment is needed only when a fixed row or column has changed size.
  if (!change) return;
  FZonesFixesSales = true;
  Realigner();
}
