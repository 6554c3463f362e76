// The grid's layout: widths and heights, the drawing layout of the visible part, rectangles of
// cells and the cell under a point, merged cells, the size change and the DPI change. Every walk
// starts at the scrolled origin and stops past the client area, so a grid of a million rows costs
// what a grid of a screenful costs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QScopedValueRollback>

#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/TextesListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/ALaSortie.h"
#include "platform/vcl/graphique/Polices.h"

namespace {
// N x ANum / ADen rounded half to even. The ratio is kept as the two measured heights rather than
// as a double: a double's product lands on either side of a tie, which then rounds at random.
int ArrondirRapport(int N, int ANum, int ADen) {
  // With a divisor of zero or less there is no usable ratio, so N comes back unchanged.
  if (ADen <= 0) return N;
  const int64_t produit = int64_t(N) * ANum;
  int64_t q = produit / ADen, r = produit % ADen;
  // Integer division truncates toward zero; this turns it into a floor, so the tie test below also
  // holds for a negative N: -9 / 2 gives -4 remainder -1, which becomes -5 remainder 1.
  if (r < 0) {
    r += ADen;
    --q;
  }
  // Above half goes up and an exact half goes to the even neighbour: 3 x 3 / 2 is 4 remainder 1, a
  // tie, and stays 4, while 5 x 3 / 2 is 7 remainder 1 and becomes 8.
  if (2 * r > ADen || (2 * r == ADen && (q & 1) != 0)) ++q;
  return static_cast<int>(q);
}

// The columns' widths as a layout walk reads them, column after column: the bounds are taken
// once, where the checked accessor tests them at every call.
class TLargeursColonnes {
 public:
  // Slot 0 of the array is not a width, so column C sits at C + 1. The object keeps a raw pointer
  // into the vector: build one for each walk and do not resize the vector while it is in use.
  TLargeursColonnes(const TEtendues &ALargeurs, int ANbColonnes, int ADefaut)
      : FValeurs(ALargeurs.empty() ? nullptr : ALargeurs.data() + 1),
        FNombre(std::min(ANbColonnes, NombreEtendues(ALargeurs))),
        FDefaut(ADefaut) {}
  // The unsigned casts fold the test for a negative index into the upper bound: -1 becomes a huge
  // value and gets the default width.
  int operator()(int C) const { return unsigned(C) < unsigned(FNombre) ? FValeurs[C] : FDefaut; }

 private:
  const int32_t *FValeurs;
  int FNombre;
  int FDefaut;
};
}  // namespace

// An index out of range gets the default width rather than an error, so rectangle code may ask for
// the column just past the last one.
int TVelmoListe::LargeurColonne(int I) const {
  if (!d_->FLargeursColonnes.empty() && I >= 0 && I < d_->FColCount &&
      I < NombreEtendues(d_->FLargeursColonnes))
    return d_->FLargeursColonnes[static_cast<size_t>(I) + 1];
  return d_->FDefaultColWidth;
}

// The stored height before zoom, blind to title heights and hidden rows. Layout code goes through
// HauteurLigne, which adds both.
int TVelmoListe::HauteurLigneBrute(int I) const {
  if (!d_->FHauteursLignes.empty() && I >= 0 && I < d_->FRowCount &&
      I < NombreEtendues(d_->FHauteursLignes))
    return d_->FHauteursLignes[static_cast<size_t>(I) + 1];
  return d_->FDefaultRowHeight;
}

int TVelmoListe::Zoome(int N) const {
  // At zoom 1 (nearly always) the rounding is the identity: every row of a layout comes here.
  return d_->FZoom == 1 ? N : ArrondirRapport(N, d_->hauteurChiffreZoome_, d_->hauteurChiffreBase_);
}

int TVelmoListe::MisALEchelle(int N) const {
  return Zoome(MettreALEchelle(N));
}

bool TVelmoListe::GetTitresUniformes() const {
  return d_->TitresUniformes();
}

// True while the title rows keep the standard height, in which case HauteurLigne may replace their
// stored heights with the title heights. A single title row of another height turns it off for all
// of them. With AvecCreation on, the last fixed row is not a title and is left out of the
// comparison.
bool TVelmoListePrive::TitresUniformes() {
  if (FListe && FListe->HauteursTitresLibres) return false;
  if (FHauteursLignes.empty()) return true;
  const int creation = FEdTOptions.Contains(AvecCreation) ? 1 : 0;
  const int reference = MettreALEchelle(std::min(22, FDefaultRowHeight));
  for (int i = 0; i < FFixedRows - creation; ++i)
    if (FGrille.HauteurLigneBrute(i) != reference) return false;
  return true;
}

// The order of the cases matters: uniform titles take their own heights first, then a data row
// masked by the owner gives 0, and only then does the stored or default height count. A result of
// 0 means the row takes no space and draws no line.
int TVelmoListe::HauteurLigne(int I) const {
  const int creation = d_->FEdTOptions.Contains(AvecCreation) ? 1 : 0;
  const int titres = d_->FFixedRows - creation;
  if (I < titres && d_->TitresUniformes()) {
    if (titres == 1 && I == 0) return Zoome(d_->FHauteurTitre);
    // With column groups, row 0 of the two titles carries the groups and row 1 the column titles.
    if (titres == 2 && !Colonnes().GetGroupesColonnes().empty())
      return Zoome(I == 0 ? d_->FHauteurTitreGroupe : d_->FHauteurTitre);
    if (d_->FListe && d_->FListe->NombreTris() > 0 && I == titres - 1)
      return Zoome(d_->FHauteurTitre);
  }
  if (I >= d_->FFixedRows && d_->FListe && d_->FListe->EstLigneMasquee(I)) return 0;
  return Zoome(HauteurLigneBrute(I));
}

int TVelmoListePrive::PasLignesUniformes(int ALargeurTrait) {
  // No height of its own and no row hidden by the search: every data row has the default
  // height, so rows are counted rather than walked.
  if (!FHauteursLignes.empty() || (FListe && FListe->RechercheAffichee())) return 0;
  // The step includes the line under the row. A return of 0 tells the callers to walk row by row,
  // and it also covers a height of zero or less, so their divisions cannot meet a zero step.
  const int h = FGrille.Zoome(FDefaultRowHeight);
  return h > 0 ? h + ALargeurTrait : 0;
}

void TVelmoListe::CalculerInfosDessin(TInfosDessin &AInfos) {
  CalculerInfosDessinXY(AInfos, GetClientWidth(), GetClientHeight());
}

// Places the fixed part from 0, then the scrolled part from FHautGauche until something overflows,
// columns first and rows after. As a side effect it writes the display rectangle of the columns it
// passes, which ColonneEnX reads later.
void TVelmoListePrive::MettreEnPage(TInfosDessin &AInfos, int W, int H) {
  AInfos = TInfosDessin();
  const bool traitV = FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine);
  const bool traitH = FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
  AInfos.LargeurTraitV = traitV ? FListLineWidth : 0;
  AInfos.LargeurTraitH = traitH ? FListLineWidth : 0;
  // Every change of the grid lays it out again: the widths and the displayed descriptors are
  // read straight from their arrays, bounds taken once.
  const std::vector<TAbstractInfoColonne *> &colonnes =
      FGrille.Colonnes().GetColonnesAffichees()->Items();
  const int nbColonnes = static_cast<int>(colonnes.size());
  const TLargeursColonnes largeur(FLargeursColonnes, FColCount, FDefaultColWidth);
  auto placer = [&](int c, int x, int l) {
    if (unsigned(c) < unsigned(nbColonnes))
      colonnes[static_cast<size_t>(c)]->SetDisplayRect(Rect(x, 0, x + l, H));
  };
  int x = 0;
  for (int c = 0; c < FFixedCols; ++c) {
    const int l = largeur(c);
    placer(c, x, l);
    x += l + AInfos.LargeurTraitV;
  }
  AInfos.LimiteFixeX = x;
  int y = 0;
  for (int r = 0; r < FFixedRows; ++r) {
    const int h = FGrille.HauteurLigne(r);
    // A hidden row adds no line either; otherwise a run of masked rows would leave a band of
    // lines.
    if (h > 0) y += h + AInfos.LargeurTraitH;
  }
  AInfos.LimiteFixeY = y;
  AInfos.DebutDonneesY = y;
  // The line after the last column may fall outside the client area. With W = 100 and a line of 1,
  // a column ending at 100 gives suivant = 101, which does not exceed EtendueX = 101, so it counts
  // as complete.
  AInfos.EtendueX = W + AInfos.LargeurTraitV;
  AInfos.HauteurClient = H;
  AInfos.LargeurClient = W;

  // The first scrolled column is reported as complete even when it is wider than the space left,
  // so counts made from this field start at 1 rather than 0.
  AInfos.DerniereColComplete = FHautGauche.X;
  AInfos.DerniereColVisible = FHautGauche.X;
  x = AInfos.LimiteFixeX;
  AInfos.LimiteGrilleX = x;
  for (int c = FHautGauche.X; c < FColCount; ++c) {
    const int l = largeur(c);
    placer(c, x, l);
    const int suivant = x + l + AInfos.LargeurTraitV;
    // The first column that overflows ends the walk, after placer has given it a rectangle. The
    // grid then fills the client width, hence LimiteGrilleX = W.
    if (suivant > AInfos.EtendueX) {
      if (AInfos.EtendueX - x > AInfos.LargeurTraitH) AInfos.DerniereColVisible = c;
      AInfos.LimiteGrilleX = W;
      break;
    }
    AInfos.DerniereColComplete = c;
    AInfos.DerniereColVisible = c;
    AInfos.BordColComplete = suivant;
    AInfos.LimiteGrilleX = suivant;
    x = suivant;
  }

  AInfos.DerniereLigneComplete = FHautGauche.Y;
  y = AInfos.LimiteFixeY;
  AInfos.LimiteGrilleY = y;
  // Gives the same result as the walk below without visiting rows. With H = 100, a line of 1,
  // fixed rows ending at 21 and a step of 21, place is 80, so 3 rows are complete and their edge
  // is 21 + 63 = 84.
  if (const int pas = PasLignesUniformes(AInfos.LargeurTraitH); pas > 0) {
    const int64_t restantes = std::max(0, FRowCount - FHautGauche.Y);
    const int64_t place = int64_t(H) + AInfos.LargeurTraitH - y;
    // Place is negative when the fixed rows are taller than the client area; no data row is
    // complete then.
    const int64_t completes = place < 0 ? 0 : std::min<int64_t>(restantes, place / pas);
    if (completes > 0) {
      AInfos.DerniereLigneComplete = FHautGauche.Y + static_cast<int>(completes) - 1;
      AInfos.BordLigneComplete = y + static_cast<int>(completes * pas);
      AInfos.LimiteGrilleY = AInfos.BordLigneComplete;
    }
    // If rows remain, one is cut by the bottom edge and the grid reaches H; if none remain, it
    // ends under its last row.
    if (completes < restantes) AInfos.LimiteGrilleY = H;
    return;
  }
  for (int r = FHautGauche.Y; r < FRowCount; ++r) {
    const int h = FGrille.HauteurLigne(r);
    // A hidden row leaves y where it is but still counts as complete, so DerniereLigneComplete can
    // name a hidden row.
    const int suivant = h > 0 ? y + h + AInfos.LargeurTraitH : y;
    if (suivant > H + AInfos.LargeurTraitH) {
      AInfos.LimiteGrilleY = H;
      break;
    }
    AInfos.DerniereLigneComplete = r;
    AInfos.BordLigneComplete = suivant;
    AInfos.LimiteGrilleY = suivant;
    y = suivant;
  }
}

// Left edge of column C. A column scrolled out gives 0, as does one starting past EtendueX when
// only visible ones are wanted; callers read 0 as "no position", though column 0 has it
// legitimately. An index past the last column gives EtendueX.
int TVelmoListePrive::PositionColonne(const TInfosDessin &AInfos, int C, bool AVisibleSeulement) {
  const TLargeursColonnes largeur(FLargeursColonnes, FColCount, FDefaultColWidth);
  if (C < FFixedCols) {
    int p = 0;
    for (int i = 0; i < C; ++i) p += largeur(i) + AInfos.LargeurTraitV;
    return p;
  }
  if (C > FColCount - 1) return AInfos.EtendueX;
  if (C < FHautGauche.X) return 0;
  int p = AInfos.LimiteFixeX;
  for (int i = FHautGauche.X; i < C; ++i) {
    p += largeur(i) + AInfos.LargeurTraitV;
    if (AVisibleSeulement && p > AInfos.EtendueX) return 0;
  }
  return p;
}

// Top edge of row R, with the same convention as PositionColonne: 0 for a row scrolled out or, on
// request, below the client area, and HauteurClient for an index past the last row.
int TVelmoListePrive::PositionLigne(const TInfosDessin &AInfos, int R, bool AVisibleSeulement) {
  if (R < FFixedRows) {
    int p = 0;
    for (int i = 0; i < R; ++i) {
      const int h = FGrille.HauteurLigne(i);
      if (h > 0) p += h + AInfos.LargeurTraitH;
    }
    return p;
  }
  if (R > FRowCount - 1) return AInfos.HauteurClient;
  if (R < FHautGauche.Y) return 0;
  if (const int pas = PasLignesUniformes(AInfos.LargeurTraitH); pas > 0) {
    const int64_t p = AInfos.LimiteFixeY + int64_t(R - FHautGauche.Y) * pas;
    // The first scrolled row is exempt because the walk below tests the limit only after passing a
    // row; both paths must agree.
    if (R > FHautGauche.Y && p > AInfos.HauteurClient && AVisibleSeulement) return 0;
    // A far row on a long grid can exceed 32 bits, so the position is computed in 64 and capped.
    return static_cast<int>(std::min<int64_t>(p, INT32_MAX));
  }
  int p = AInfos.LimiteFixeY;
  for (int i = FHautGauche.Y; i < R; ++i) {
    const int h = FGrille.HauteurLigne(i);
    if (h > 0) p += h + AInfos.LargeurTraitH;
    if (AVisibleSeulement && p > AInfos.HauteurClient) return 0;
  }
  return p;
}

TRect TVelmoListe::RectCellules(int ACol1, int ARow1, int ACol2, int ARow2, bool AVisibleSeulement,
                                bool AAvecTrait) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  return RectCellules(infos, ACol1, ARow1, ACol2, ARow2, AVisibleSeulement, AAvecTrait);
}

// Rectangle of a block of cells, both corners included. It is empty when the corners are reversed
// or when the block lies wholly in the part scrolled out.
TRect TVelmoListe::RectCellules(const TInfosDessin &AInfos, int ACol1, int ARow1, int ACol2,
                                int ARow2, bool AVisibleSeulement, bool AAvecTrait) const {
  TRect r;
  if (ACol2 < ACol1 || ARow2 < ARow1) return r;
  if (AVisibleSeulement &&
      (ACol1 > AInfos.DerniereColComplete + 1 || ARow1 > AInfos.DerniereLigneComplete + 1))
    return r;
  // A block that starts in the scrolled-out part is cut to the first scrolled column. One that
  // starts in a fixed column keeps its start, since that column is still on screen.
  if (ACol1 >= d_->FFixedCols && ACol1 < d_->FHautGauche.X) {
    if (ACol2 < d_->FHautGauche.X) return r;
    ACol1 = d_->FHautGauche.X;
  }
  if (ACol2 > AInfos.DerniereColComplete) {
    ACol2 = AInfos.DerniereColComplete == d_->FColCount - 1 ? AInfos.DerniereColComplete + 1
                                                            : AInfos.DerniereColComplete + 2;
    if (d_->PositionColonne(AInfos, ACol2, AVisibleSeulement) == 0) --ACol2;
  }
  // The same cut for rows: with 1 fixed row and row 10 at the top, rows 5 to 12 become 10 to 12,
  // and rows 5 to 8 give an empty rectangle.
  if (ARow1 >= d_->FFixedRows && ARow1 < d_->FHautGauche.Y) {
    if (ARow2 < d_->FHautGauche.Y) return r;
    ARow1 = d_->FHautGauche.Y;
  }
  // The end row is brought back to at most one past the last complete row, the one that may be cut
  // by the bottom edge. If that row has no visible position, the block ends one row earlier.
  if (AVisibleSeulement && ARow2 > AInfos.DerniereLigneComplete) {
    ARow2 = AInfos.DerniereLigneComplete == d_->FRowCount - 1 ? AInfos.DerniereLigneComplete
                                                              : AInfos.DerniereLigneComplete + 1;
    if (d_->PositionLigne(AInfos, ARow2, AVisibleSeulement) == 0) --ARow2;
  }
  // One cell (the usual query) walks its column and its row once.
  r.Left = d_->PositionColonne(AInfos, ACol1, AVisibleSeulement);
  const int x2 = ACol2 == ACol1 ? r.Left : d_->PositionColonne(AInfos, ACol2, AVisibleSeulement);
  // When the far corner has no position, the width falls back to that of the first column. For a
  // single column at 0 both branches give the same value.
  r.Right = x2 != 0 ? x2 + LargeurColonne(ACol2) : r.Left + LargeurColonne(ACol1);
  r.Top = d_->PositionLigne(AInfos, ARow1, AVisibleSeulement);
  const int y2 = ARow2 == ARow1 ? r.Top : d_->PositionLigne(AInfos, ARow2, AVisibleSeulement);
  r.Bottom = y2 != 0 ? y2 + HauteurLigne(ARow2) : r.Top + HauteurLigne(ARow1);
  if (AAvecTrait) {
    r.Right += AInfos.LargeurTraitV;
    r.Bottom += AInfos.LargeurTraitH;
  }
  if (AVisibleSeulement) {
    r.Right = std::min(r.Right, AInfos.LargeurClient);
    r.Bottom = std::min(r.Bottom, AInfos.HauteurClient);
  }
  return r;
}

TRect TVelmoListe::CellRect(int ACol, int ARow, bool AVisibleSeulement) {
  return RectCellules(ACol, ARow, ACol, ARow, AVisibleSeulement, false);
}

TRect TVelmoListe::CellRectEcran(int ACol, int ARow, bool AVisibleSeulement) {
  TRect r = CellRect(ACol, ARow, AVisibleSeulement);
  const TPoint origine = ClientToScreen(TPoint(0, 0));
  // An empty rectangle is shifted as well and stays empty, so callers can still test it with
  // IsEmpty.
  r.Offset(origine.X, origine.Y);
  return r;
}

TListCoord TVelmoListe::MouseCoord(int X, int Y) {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  return MouseCoord(infos, X, Y);
}

// Gives {-1, -1} unless both a column and a row are found: the space right of the last column or
// below the last row belongs to no cell.
TListCoord TVelmoListe::MouseCoord(const TInfosDessin &AInfos, int X, int Y) const {
  const TListCoord aucune{-1, -1};
  if (X < 0 || Y < 0 || X > AInfos.LargeurClient || Y > AInfos.HauteurClient) return aucune;
  int col = -1;
  const TLargeursColonnes largeur(d_->FLargeursColonnes, d_->FColCount, d_->FDefaultColWidth);
  // Returns the first column whose right edge, line included, passes X, so a click on a line
  // belongs to the column on its left.
  auto essayer = [&](int ADebut, int AFin, int x) {
    for (int c = ADebut; c <= AFin; ++c) {
      x += largeur(c) + AInfos.LargeurTraitV;
      if (x > X) return c;
    }
    return -1;
  };
  if (X < AInfos.LimiteFixeX)
    col = essayer(0, d_->FFixedCols - 1, 0);
  else if (X > AInfos.EtendueX)
    col = essayer(d_->FColCount - 1, d_->FColCount - 1, AInfos.EtendueX);
  else
    col = essayer(d_->FHautGauche.X, d_->FColCount - 1, AInfos.LimiteFixeX);
  int ligne = -1;
  const int pas = d_->PasLignesUniformes(AInfos.LargeurTraitH);
  // Uniform data rows are found by division: with fixed rows ending at 21 and a step of 21, Y = 70
  // gives 49 / 21 = 2, the third row shown. Fixed rows still go through the walk, because their
  // heights may differ.
  if (Y >= AInfos.LimiteFixeY && pas > 0) {
    // In 32 bits: the division is most of a hit test's cost.
    const int64_t r = d_->FHautGauche.Y + int64_t((Y - AInfos.LimiteFixeY) / pas);
    if (r < d_->FRowCount && col >= 0) return TListCoord{col, static_cast<int>(r)};
    return aucune;
  }
  int y = Y < AInfos.LimiteFixeY ? 0 : AInfos.LimiteFixeY;
  const int debut = Y < AInfos.LimiteFixeY ? 0 : d_->FHautGauche.Y;
  const int fin = Y < AInfos.LimiteFixeY ? d_->FFixedRows - 1 : d_->FRowCount - 1;
  for (int r = debut; r <= fin; ++r) {
    const int h = HauteurLigne(r);
    // A hidden row has no pixel, so it cannot be hit.
    if (h <= 0) continue;
    y += h + AInfos.LargeurTraitH;
    if (y > Y) {
      ligne = r;
      break;
    }
  }
  if (col < 0 || ligne < 0) return aucune;
  return TListCoord{col, ligne};
}

TAbstractInfoColonne *TVelmoListe::ColonneEnX(int X) {
  TInfosDessin infos;
  // The layout is needed for the bounds of the second loop and for the display rectangles tested
  // below.
  CalculerInfosDessin(infos);
  // Only the columns this layout placed: a column scrolled out keeps an old rectangle.
  auto contient = [X](TAbstractInfoColonne *c) {
    // Both edges are included; where two neighbours share a pixel, the left one wins because it is
    // tried first.
    return c && X >= c->GetDisplayRect().Left && X <= c->GetDisplayRect().Right;
  };
  for (int i = 0; i < d_->FFixedCols; ++i)
    if (contient(Colonnes().ColonneAffichee(i))) return Colonnes().ColonneAffichee(i);
  // One column past the last visible one is tried too, since the layout places the column that
  // overflows even when too little of it shows to count as visible.
  for (int i = d_->FHautGauche.X; i <= std::min(d_->FColCount - 1, infos.DerniereColVisible + 1);
       ++i)
    if (contient(Colonnes().ColonneAffichee(i))) return Colonnes().ColonneAffichee(i);
  return nullptr;
}

// Looks for the merged cell that covers ACoord. On false, AInfos still describes the cell alone,
// with equal first and last columns. On true, the span may be just 1, when the cell itself
// declares a ColSpan of 1.
bool TVelmoListe::InfosFusion(TListCoord ACoord, TInfosFusion &AInfos, bool ADepuisDebut) {
  AInfos = TInfosFusion();
  AInfos.PremiereColonne = ACoord.X;
  AInfos.DerniereColonne = ACoord.X;
  const bool calculTaille = d_->FCanevasExport && d_->FCanevasExport->ModeExport() == meCalcSize;
  if (calculTaille || !d_->FInterfaceurListe) return false;
  const bool fixe = ACoord.X < d_->FFixedCols;
  // A merge may begin left of the cell, so a full search starts at the first column of the same
  // zone, fixed or not, including columns scrolled out. Without ADepuisDebut only a merge that
  // begins at ACoord is found.
  const int debut = ADepuisDebut ? (fixe ? 0 : d_->FFixedCols) : ACoord.X;
  // Data rows are numbered from 1 and every title row gives 0: with 2 fixed rows, row 2 is number
  // 1 and rows 0 and 1 are number 0.
  const uint32_t numero = static_cast<uint32_t>(std::max(0, ACoord.Y - d_->FFixedRows + 1));
  for (int c = debut; c <= ACoord.X;) {
    int n = 0;
    if (TAbstractInfoColonne *col = Colonnes().ColonneAffichee(c)) {
      TypeInfosCell infos;
      TListEdTDrawState etat;
      bool decrite = false;
      {
        // The flag is up only during this call and returns to its former value even if the call
        // throws.
        const QScopedValueRollback lecture(d_->FLectureInfosCellule, true);
        decrite = col->GetInfosCell(numero, etat, infos);
      }
      if (decrite) n = infos.ColSpan;
    }
    // The span covers the cell when its last column reaches it: starting at 2 with a ColSpan of 3
    // it covers 2 to 4, so column 4 is inside and column 5 is not.
    if (n > 0 && c + n - 1 >= ACoord.X) {
      int derniere = c + n - 1;
      if (derniere > d_->FColCount - 1) {
        derniere = d_->FColCount - 1;
        AInfos.Tronquee = true;
      }
      // A merge begun in the fixed columns stops at their edge, since the columns after them
      // scroll separately.
      if (fixe && derniere > d_->FFixedCols - 1) {
        derniere = d_->FFixedCols - 1;
        AInfos.Tronquee = true;
      }
      AInfos.PremiereColonne = c;
      AInfos.DerniereColonne = derniere;
      const TRect premiere = CellRect(c, ACoord.Y), fin = CellRect(derniere, ACoord.Y);
      AInfos.Rect = Rect(premiere.Left, premiere.Top, fin.Right, premiere.Bottom);
      // The declared span, not the truncated one; compare the first and last columns for what is
      // really covered.
      AInfos.Etendue = n;
      return true;
    }
    // Jumps over the columns a span covers, and moves by at least one so that a ColSpan of 0
    // cannot stall the loop.
    c += std::max(1, n);
  }
  return false;
}

TListCoord TVelmoListe::CelluleMaitre(TListCoord ACoord) {
  TInfosFusion infos;
  // The full search is needed here, as the master cell is usually to the left of the one asked
  // for.
  if (InfosFusion(ACoord, infos, true)) ACoord.X = infos.PremiereColonne;
  return ACoord;
}

TListCoord TVelmoListe::NbCellulesVisibles() {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  return TListCoord{std::max(1, infos.DerniereColComplete - d_->FHautGauche.X),
                    std::max(1, infos.DerniereLigneComplete - d_->FHautGauche.Y + 1)};
}

int TVelmoListe::NbColonnesCompletes() {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  // At least 1, even if the first scrolled column does not fit, because the layout starts its last
  // complete column there.
  return infos.DerniereColComplete - d_->FHautGauche.X + 1;
}

int TVelmoListe::LargeurDessinee() {
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  int l = infos.LimiteFixeX;
  // The column after the last complete one is counted at its full width, so the result can exceed
  // the client width.
  const int fin = std::min(d_->FColCount - 1, infos.DerniereColComplete + 1);
  for (int c = d_->FHautGauche.X; c <= fin; ++c) l += LargeurColonne(c) + infos.LargeurTraitV;
  return l;
}

int TVelmoListe::GaucheLibelleCreation() {
  if (Colonnes().GetAvecColonneNiveaux() && d_->FColonneLibelleCreation < 2)
    return LargeurColonne(0) + d_->FListLineWidth;
  if (d_->FColonneLibelleCreation < 1 || d_->FColonneLibelleCreation > d_->FColCount - 1) return 0;
  int col = d_->FColonneLibelleCreation;
  // If the label's column has scrolled out, the label moves to the first scrolled column still
  // shown.
  if (col >= d_->FFixedCols) col = std::max(col, d_->FHautGauche.X);
  return CellRect(col, std::max(0, d_->FFixedRows - 1)).Left - d_->FListLineWidth;
}

// Changes the number of columns and rows in a strict order: the binding notes the old state,
// search data tied to old rows is dropped, the sizes change under a rollback, and only then does
// the binding restore what it can.
void TVelmoListe::ModifierTaille(int ANbCols, int ANbLignes, bool APreserverSelection) {
  // The rows are found again by identity once an adapter is bound.
  if (APreserverSelection) Liaison().AvantChangementTaille();
  // The gathered cells and the keys made from them belong to the old rows.
  d_->FCellulesRecherche.clear();
  d_->FRechercheClavier.OublierCles();
  const int ancienCols = d_->FColCount, ancienLignes = d_->FRowCount;
  const int ancienFixedCols = d_->FFixedCols, ancienFixedRows = d_->FFixedRows;
  if (d_->FListe) {
    d_->FListe->MettreAJourLibelles();
    if (d_->FInterfaceurListe)
      d_->FListe->RafraichirRecherche();
    else
      d_->FListe->EffacerRecherche(ANbLignes == ancienLignes);
  }
  // Copies taken before any change, so that a failure halfway can put back widths and heights
  // along with the counts.
  const TEtendues anciennesLargeurs = d_->FLargeursColonnes,
                  anciennesHauteurs = d_->FHauteursLignes;
  {
    // Runs if anything in this block throws, notifications and redraw included, and restores
    // counts, sizes and layout together. What was cleared before the block is not brought back.
    auto annuler = ALaSortie([&] {
      d_->FColCount = ancienCols;
      d_->FRowCount = ancienLignes;
      d_->FFixedCols = ancienFixedCols;
      d_->FFixedRows = ancienFixedRows;
      d_->FLargeursColonnes = anciennesLargeurs;
      d_->FHauteursLignes = anciennesHauteurs;
      d_->OublierMiseEnPage();
    });
    d_->FColCount = ANbCols;
    d_->FRowCount = ANbLignes;
    // Fixed counts can only go down here; enlarging the grid later does not raise them again.
    d_->FFixedCols = std::min(d_->FFixedCols, ANbCols);
    d_->FFixedRows = std::min(d_->FFixedRows, ANbLignes);
    if (ANbLignes != ancienLignes) RowCountChanging(ANbLignes);
    if (!d_->FLargeursColonnes.empty())
      MettreAJourEtendues(d_->FLargeursColonnes, ANbCols, d_->FDefaultColWidth);
    if (!d_->FHauteursLignes.empty())
      MettreAJourEtendues(d_->FHauteursLignes, ANbLignes, d_->FDefaultRowHeight);
    d_->OublierMiseEnPage();
    d_->Redessiner();
    if (ANbLignes != ancienLignes) RowCountChanged();
    // Past this point the new size stands, even if a later step throws.
    annuler.release();
  }
  // With fewer fixed columns, the first scrolled column moves left to follow them; otherwise the
  // columns in between would be neither fixed nor shown.
  if (d_->FFixedCols < ancienFixedCols) DeplacerHautGauche(d_->FFixedCols, d_->FHautGauche.Y);
  Liaison().ApresChangementTaille(APreserverSelection);
  d_->Redessiner();
}

void TVelmoListe::SetColWidth(int I, int N) {
  if (I < 0 || I >= d_->FColCount) throw EInvalidListOperation(TexteIndiceGrilleHorsLimites());
  // The first individual width creates the whole array, filled with the default width, so the
  // other columns do not change.
  if (d_->FLargeursColonnes.empty())
    MettreAJourEtendues(d_->FLargeursColonnes, d_->FColCount, d_->FDefaultColWidth);
  d_->FLargeursColonnes[static_cast<size_t>(I) + 1] = std::max(N, d_->FDefaultMinColWidth);
  d_->OublierMiseEnPage();
  // In a batch only a flag is left and the columns are synchronised later. The layout was already
  // forgotten above, so a layout asked for meanwhile sees the new width.
  if (d_->FMiseAJourBloquee) {
    d_->FMisesAJourDifferees.Include(mddLargeurs);
    return;
  }
  Colonnes().SynchroniserLargeurs();
  d_->Redessiner();
}

void TVelmoListe::SetRowHeight(int I, int N) {
  if (I < 0 || I >= d_->FRowCount) throw EInvalidListOperation(TexteIndiceGrilleHorsLimites());
  // Once this array exists, PasLignesUniformes returns 0 and layouts walk the rows, until
  // SetDefaultRowHeight empties it.
  if (d_->FHauteursLignes.empty())
    MettreAJourEtendues(d_->FHauteursLignes, d_->FRowCount, d_->FDefaultRowHeight);
  // Unlike a width, a height has no minimum; 0 makes the row vanish from the layout.
  d_->FHauteursLignes[static_cast<size_t>(I) + 1] = N;
  d_->OublierMiseEnPage();
  d_->SuivreHauteurLigne(I);
  if (d_->FMiseAJourBloquee) {
    d_->FMisesAJourDifferees.Include(mddHauteurs);
    return;
  }
  RowHeightsChanged();
  d_->Redessiner();
}

void TVelmoListe::SetDefaultColWidth(int N) {
  // Swapping with a temporary empties the array and frees its memory; every individual width is
  // lost and all columns take the new default.
  TEtendues().swap(d_->FLargeursColonnes);
  d_->OublierMiseEnPage();
  d_->FDefaultColWidth = std::max(N, d_->FDefaultMinColWidth);
  if (d_->FMiseAJourBloquee) {
    d_->FMisesAJourDifferees.Include(mddLargeurs);
    return;
  }
  Colonnes().SynchroniserLargeurs();
  d_->Redessiner();
}

void TVelmoListe::SetDefaultRowHeight(int N) {
  // Dropping the individual heights also lets the layout count rows again instead of walking them.
  TEtendues().swap(d_->FHauteursLignes);
  d_->OublierMiseEnPage();
  d_->FDefaultRowHeight = N;
  d_->OublierCumulsLignes();
  if (d_->FMiseAJourBloquee) {
    d_->FMisesAJourDifferees.Include(mddHauteurs);
    return;
  }
  RowHeightsChanged();
  d_->Redessiner();
}

void TVelmoListe::SetDefaultMinColWidth(int N) {
  if (N == d_->FDefaultMinColWidth) return;
  // Columns still on the default need widths of their own before the loop below can raise them.
  if (d_->FLargeursColonnes.empty())
    MettreAJourEtendues(d_->FLargeursColonnes, d_->FColCount, d_->FDefaultColWidth);
  d_->FDefaultMinColWidth = N;
  // Starts at 1 because slot 0 is not a width. Widths are only raised: with N = 80 a width of 64
  // becomes 80, and a later minimum of 10 leaves it at 80.
  for (size_t i = 1; i < d_->FLargeursColonnes.size(); ++i)
    d_->FLargeursColonnes[i] = std::max(d_->FLargeursColonnes[i], N);
  d_->OublierMiseEnPage();
  Colonnes().SynchroniserLargeurs();
  d_->Redessiner();
}

void TVelmoListe::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  // An equal ratio changes nothing, and a zero divisor gives no ratio to apply.
  if (M == D || D == 0) return;
  DebutMiseAJour();
  // The batch is closed whatever happens; what its pending work raises after a clean change is
  // the caller's.
  const auto fin = ALaSortie([this] { FinMiseAJour(); });
  d_->RemettreALEchelle(M, D);
}

// Applies the ratio M / D to the stored pixel sizes; from 96 to 120, a height of 20 becomes 25. It
// runs inside the batch ChangeScale opens, so it records what changed in FMisesAJourDifferees and
// leaves the follow-up to the end of the batch.
void TVelmoListePrive::RemettreALEchelle(int M, int D) {
  // When goRowSizing is on, row and title heights are left as they are.
  if (!FOptions.Contains(goRowSizing)) {
    FGrille.ReinitialiserZoom(false);
    // At level 1 the zoom keeps its measures, but the digit and the level button follow the DPI.
    FGrille.MesurerChiffre();
    // Computed after MesurerChiffre because it depends on the digit's new size.
    FLargeurBoutonNiveau = (FGrille.GetMargeTexte() + FTailleChiffre.cy) * 2;
    for (size_t i = 1; i < FHauteursLignes.size(); ++i)
      FHauteursLignes[i] = MulDiv(FHauteursLignes[i], M, D);
    OublierCumulsLignes();
    OublierMiseEnPage();
    FDefaultRowHeight = MulDiv(FDefaultRowHeight, M, D);
    FHauteurTitre = MulDiv(FHauteurTitre, M, D);
    FHauteurTitreGroupe = MulDiv(FHauteurTitreGroupe, M, D);
    FEcartRupture = MulDiv(FEcartRupture, M, D);
    FMisesAJourDifferees.Include(mddHauteurs);
  }
  if (FOptions.Contains(goColSizing)) {
    // Stops at FColCount as well, since SetColWidth throws for an index beyond it.
    for (int i = 0; i < FGrille.Colonnes().GetColonnesAffichees()->Count() && i < FColCount; ++i) {
      TAbstractInfoColonne *c = (*FGrille.Colonnes().GetColonnesAffichees())[i];
      // Widths restart from each column's default at the new DPI rather than being multiplied, so
      // repeated DPI changes do not pile up rounding. A width read from persistence is kept.
      if (!c->GetLargeurLuePersistance()) FGrille.SetColWidth(i, c->GetLargeurDefaultAuDPI());
    }
  } else {
    for (size_t i = 1; i < FLargeursColonnes.size(); ++i)
      FLargeursColonnes[i] = MulDiv(FLargeursColonnes[i], M, D);
    OublierMiseEnPage();
    FDefaultColWidth = MulDiv(FDefaultColWidth, M, D);
    FMisesAJourDifferees.Include(mddLargeurs);
  }
}
