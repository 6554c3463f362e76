/*
 * Lays out a grid between a side bar, a bottom bar, fixed right columns, fixed bottom rows and a
 * free text zone, and computes the sizes the list needs for its rows and columns. Layout requests
 * go through Realigner, which runs Disposer at once or, between BeginUpdate and EndUpdate, only
 * notes the request so that one pass runs at the end. Disposer settles which bars show, shrinks
 * the grid to what it displays, then places the bars and the grid. The size methods build on
 * BaseHauteur and BaseLargeur, which count everything except the rows and columns themselves.
 */
#include <algorithm>
#include <cmath>

#include "controls/boutons/QvStdCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/DessinTexte.h"

// Returns true only to the caller that really opened the update. Nested callers get false and must
// not call EndUpdate, or they would close the outer batch too early.
bool TQvSkinListe::BeginUpdate() {
  if (FEnMiseAJour) return false;
  FDispositionDifferee = false;
  FEnMiseAJour = true;
  GetGrille()->DebutMiseAJour();
  return true;
}

void TQvSkinListe::EndUpdate() {
  // An end without a start would end the grid's batch of someone else.
  if (!FEnMiseAJour) return;
  // The grid's pending work may ask for layouts: they are noted, then run once.
  GetGrille()->FinMiseAJour();
  // Cleared only after the grid has ended its batch, so that requests made meanwhile are still
  // deferred, and before the layout below.
  FEnMiseAJour = false;
  // The bars settle their visibility before the layout, because Disposer sizes the grid from what
  // they show.
  if (FBarresDifferees) {
    FBarresDifferees = false;
    FAscenseurH->MettreAJourVisibilite();
    FAscenseurV->MettreAJourVisibilite();
  }
  if (FDispositionDifferee) {
    FDispositionDifferee = false;
    Disposer();
  }
  MettreAJourEtatBoutons();
}

void TQvSkinListe::Realigner() {
  if (FEnMiseAJour) {
    FDispositionDifferee = true;
    return;
  }
  Disposer();
}

// Every size computed here asks this method, so the sizes and the layout agree on the bottom bar.
bool TQvSkinListe::BarreHVisible() const {
  return EstAscenseurHVisible();
}

// Height taken by all but the rows: one frame pixel on top, the lines between rows, then the
// bottom bar or a closing pixel. Five rows with 1-pixel lines and no bar give 1 + 4 + 1 = 6; an
// empty grid gives 2.
int TQvSkinListe::BaseHauteur() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? g->GetListLineWidth() : 0;
  return 1 + std::max(0, g->GetRowCount() - 1) * trait + (BarreHVisible() ? FHauteurAscenseurH : 1);
}

int TQvSkinListe::BaseLargeur() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goVertLine) || o.Contains(goFixedVertLine) ? g->GetListLineWidth() : 0;
  return 1 + std::max(0, g->GetColCount() - 1) * trait +
         (EstAscenseurVVisible() ? FLargeurAscenseurV : 1);
}

// Returns 0 when there is nothing to show, which makes Disposer reserve no room. Otherwise the
// text is wrapped at the width AC and gets a margin, with a floor of one and a half default rows:
// a text 41 high over rows of 22 gives max(49, 33) = 49, and a text 15 high gives 33.
int TQvSkinListe::CalculerHauteurZoneLibre(int AC) const {
  if (!FZoneLibre || !FZoneLibre->GetVisible() || FZoneLibre->GetCaption().isEmpty()) return 0;
  TSize taille;
  MesurerTexteRect(GetGrille()->GetFont(), FZoneLibre->GetCaption(), Rect(0, 0, AC, 0), taille,
                   GetCurrentPPI(), DT_WORDBREAK | DT_CALCRECT);
  return std::max(int(1.2 * taille.cy), int(1.5 * GetGrille()->GetDefaultRowHeight()));
}

void TQvSkinListe::Disposer() {
  TVelmoListe *g = GetGrille();
  if (!g || !FAscenseurV) return;
  // A copy notice belongs to the layout it was shown over.
  g->MasquerNotice();
  const int l = std::max(0, GetClientWidth()), h = std::max(0, GetClientHeight());
  const bool barreH = BarreHVisible();
  // The fixed right columns and bottom rows take their room beside the grid.
  const int droite = GetLargeurFixedRightCols(), bas = GetHauteurFixedBottomRows();
  // Height left to the grid: the bar's height plus the top frame pixel is taken off, or two frame
  // pixels without a bar. With h = 400, no bottom rows and a bar of 17, e is 382.
  int e = std::max(0, h - bas - (barreH ? FHauteurAscenseurH + 1 : 2));
  TInfosDessin infos;
  // The side bar's scroll bar stays away while every row fits from the first one.
  bool defileV = false;
  if (FBarreVAffichee) {
    // Measured as if the side bar were absent, since its presence is not decided yet.
    const int zone = CalculerHauteurZoneLibre(std::max(0, l - 2));
    g->CalculerInfosDessinXY(infos, std::max(0, l - 2), std::max(0, e - zone));
    defileV =
        g->GetTopRow() > g->GetFixedRows() || infos.DerniereLigneComplete < g->GetRowCount() - 1;
  }
  GetBarreVerticale()->SetVisible(defileV);
  bool visible = false;
  // Runs after the scroll bar's visibility is set, since that bar counts among the controls: the
  // side bar shows as soon as one of them does.
  for (int i = 0; i < FAscenseurV->GetControlCount(); ++i)
    visible = visible || FAscenseurV->GetControls(i)->GetVisible();
  FAscenseurV->SetVisible(visible);
  const bool barreV = visible;
  int c = std::max(0, l - droite - (barreV ? FLargeurAscenseurV + 1 : 2));
  g->CalculerInfosDessinXY(infos, c, e);
  // The side bar follows the last column unless the columns overflow the list. Columns of no
  // width left of the first one shown (hidden ones) are no scrolling.
  bool defileeH = false;
  for (int i = g->GetFixedCols(); i < g->GetLeftCol() && !defileeH; ++i)
    defileeH = g->LargeurColonne(i) > 0;
  const bool colle = droite > 0 || bas > 0 ||
                     !(barreH && GetBarreHorizontale()->GetVisible() &&
                       (infos.DerniereColComplete < g->GetColCount() - 1 || defileeH));
  // Shrinks the width to the columns really displayed. When scrolled, columns left of the first
  // one shown are counted back in while they fit: with c = 500, a limit of 420 and previous
  // columns of 60 then 50 with a 1-pixel line, 480 fits, 531 does not, and c becomes 480.
  if (barreV) {
    const int trait = infos.LargeurTraitV;
    int limite = infos.LimiteGrilleX;
    bool revenu = false;
    for (int i = g->GetLeftCol() - 1; i >= g->GetFixedCols(); --i) {
      const int ajout = g->LargeurColonne(i) + (i == g->GetLeftCol() - 1 ? 0 : trait);
      if (limite + ajout > c) break;
      limite += ajout;
      if (i == g->GetLeftCol() - 1) revenu = true;
    }
    // The line after the last column is dropped because the right neighbour draws its own edge
    // there; it stays when columns were counted back in.
    const bool retirerTrait = !revenu && colle && g->GetColCount() - 1 == infos.DerniereColVisible;
    c = std::max(0, std::min(c, limite - (retirerTrait ? trait : 0)));
  }
  // Measured again with the final width, since a narrower grid may wrap the text on more lines.
  // Paint reads the kept value.
  FHauteurZoneLibre = CalculerHauteurZoneLibre(c);
  e = std::max(0, e - FHauteurZoneLibre);
  int y = h - FHauteurAscenseurH;
  int hauteurV = e + 2;
  if (!FixedBottomRows.empty()) {
    // The grid shrinks to its rows so that the bottom rows follow the last one.
    g->CalculerInfosDessinXY(infos, c, e);
    int limite = infos.LimiteGrilleY;
    for (int i = g->GetTopRow() - 1; i >= g->GetFixedRows(); --i) {
      const int hl = g->HauteurLigne(i);
      // Hidden rows add neither height nor a line.
      if (hl <= 0) continue;
      if (limite + hl + infos.LargeurTraitH > e) break;
      limite += hl + infos.LargeurTraitH;
    }
    const bool derniereVisible = infos.DerniereLigneComplete >= g->GetRowCount() - 1;
    e = std::clamp(limite - (derniereVisible ? infos.LargeurTraitH : 0), 0, e);
    // The side bar needs room for its buttons, so a grid with few rows is kept taller than its
    // rows.
    if (barreV && e < FAscenseurV->HautBarre())
      e = std::max(0, FAscenseurV->HauteurMinimale() - bas);
    hauteurV = std::max(barreV ? FAscenseurV->HauteurMinimale() : 0, e + 2);
    y = 1 + e + bas;
  }
  const int x = colle ? droite + c + 1 : l - FLargeurAscenseurV;
  if (barreV) {
    FAscenseurV->SetBounds(x, 0, FLargeurAscenseurV, hauteurV);
    // Its scroll bar may have come or gone above at an unchanged size, which lays nothing out.
    FAscenseurV->DisposerControles();
  }
  if (barreH) {
    FAscenseurH->BordGaucheMinimal =
        g->GetFixedCols() == 0
            ? 0
            : g->CellRect(g->GetFixedCols() - 1, 0, false).Right + infos.LargeurTraitV + 1;
    // Beside the side bar, the bottom bar stops where it starts: the side bar's left line closes
    // both (the list paints it on down the corner). Alone, the bar keeps its own last line.
    FAscenseurH->UnPixelEnMoins = colle && !barreV;
    FAscenseurH->SetBounds(0, y, colle ? c + (barreV ? 1 : 2) : (barreV ? x : l),
                           FHauteurAscenseurH);
    FAscenseurH->DisposerControles();
  }
  // The spreadsheet headers take their room out of the grid's.
  const int lh = std::min(c, LargeurEntetesLignes()), th = std::min(e, HauteurEntetesColonnes());
  // The offset of 1 leaves the frame's pixel free. The header sizes were capped by c and e, so
  // neither dimension goes negative.
  g->SetBounds(1 + lh, 1 + th, c - lh, e - th);
  FZonesFixesSales = true;
  // The scroll ranges depend on the grid's size, so they are refreshed only once its bounds are
  // set.
  FAscenseurH->MettreAJourPlage();
  if (barreV) FAscenseurV->MettreAJourPlage();
  Invalidate();
  PlacerPanneauRecherche();
}

// Height for N rows at the default height, whatever the real rows measure: 10 rows of 22 with
// 1-pixel lines and no bar give 220 + 9 + 1 + 1 = 231.
int TQvSkinListe::GetHauteurPourLignes(int N) const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? g->GetListLineWidth() : 0;
  return N * g->GetDefaultRowHeight() + std::max(0, N - 1) * trait + 1 +
         (BarreHVisible() ? FHauteurAscenseurH : 1);
}

int TQvSkinListe::GetHauteurTotale() const {
  const TVelmoListe *g = GetGrille();
  int total = BaseHauteur();
  for (int i = 0; i < g->GetRowCount(); ++i) total += g->HauteurLigne(i);
  return std::max(total + GetHauteurFixedBottomRows(), GetHauteurMinimale());
}

int TQvSkinListe::GetHauteurMinimale() const {
  const TVelmoListe *g = GetGrille();
  const int minimale = (EstAscenseurVVisible() ? FAscenseurV->HauteurMinimale() : 0) +
                       (BarreHVisible() ? FHauteurAscenseurH : 0);
  int somme = BaseHauteur();
  // Stops adding as soon as the rows pass what the bars need, so a long list is not walked to its
  // end.
  for (int i = 0; i < g->GetRowCount(); ++i) {
    somme += g->HauteurLigne(i);
    if (somme > minimale) return minimale;
  }
  return std::max(somme + GetHauteurFixedBottomRows(), minimale);
}

int TQvSkinListe::GetLargeurTotaleColonnes() const {
  const TVelmoListe *g = GetGrille();
  int total = BaseLargeur() + GetLargeurFixedRightCols();
  for (int i = 0; i < g->GetColCount(); ++i) total += g->LargeurColonne(i);
  return total;
}

// Width the column could have with the others unchanged: its own width plus the unused room. A
// client width of 600, a total of 650 and a column of 100 give 50; a larger overflow gives a
// negative result.
int TQvSkinListe::GetLargeurDisponibleColonne(int ANumero) const {
  return GetClientWidth() + GetGrille()->Colonnes().GetLargeurColonneParNumero(ANumero) -
         GetLargeurTotaleColonnes();
}

// Shares the client width in proportion to reference widths, which are measured again only when
// the number of columns changes. Columns whose lower bound exceeds their share are served first
// and the others divide the rest. With 300 pixels, references 100, 100, 400 and a minimum of 80 on
// the first, it gets 80 and the others 220 * 100 / 500 = 44 and 176.
void TQvSkinListe::AjusterLargeursColonnes() {
  TVelmoListe *g = GetGrille();
  const int n = g->GetColCount();
  if (n <= 0) return;
  if (int(FLargeursReference.size()) != n) {
    FLargeursReference.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i)
      FLargeursReference[size_t(i)] = g->Colonnes().AjusterLargeurColonne(i, false);
  }
  int64_t somme = 0;
  for (int r : FLargeursReference) somme += std::max(0, r);
  if (somme == 0) return;
  const int d = GetClientWidth() - BaseLargeur();
  const bool debut = BeginUpdate();
  std::vector<int> largeurs(size_t(n), 0);
  std::vector<bool> servies(size_t(n), false);
  int64_t totalServi = 0, sommeRestante = 0;
  for (int i = 0; i < n; ++i) {
    // The product is made in 64 bits, as width times reference could overflow an int.
    const int part = int(int64_t(d) * FLargeursReference[size_t(i)] / somme);
    const int permise = g->Colonnes().BornerLargeurColonne(i, part);
    if (permise > part) {
      largeurs[size_t(i)] = permise;
      servies[size_t(i)] = true;
      totalServi += permise;
    } else {
      sommeRestante += FLargeursReference[size_t(i)];
    }
  }
  const int64_t reste = d - totalServi;
  for (int i = 0; i < n; ++i) {
    if (servies[size_t(i)]) continue;
    const int part =
        sommeRestante > 0 ? int(reste * FLargeursReference[size_t(i)] / sommeRestante) : 0;
    largeurs[size_t(i)] = g->Colonnes().BornerLargeurColonne(i, part);
  }
  int64_t utilise = 0;
  for (int w : largeurs) utilise += w;
  int64_t restant = d - utilise;
  // Pixels lost to integer division or refused by an upper bound are offered from left to right;
  // each column takes what its bounds allow and passes on the remainder.
  for (int i = 0; i < n && restant > 0; ++i) {
    const int voulue = int(largeurs[size_t(i)] + restant);
    const int prise = g->Colonnes().BornerLargeurColonne(i, voulue);
    restant = voulue - prise;
    largeurs[size_t(i)] = prise;
  }
  for (int i = 0; i < n; ++i) g->SetColWidth(i, largeurs[size_t(i)]);
  if (debut) EndUpdate();
}

// Density 0, 1 or any other value selects a height of 18, 22 or 26 before DPI scaling.
void TQvSkinListe::SetDensiteLignes(int ADensite) {
  TVelmoListe *g = GetGrille();
  const int hauteur = ADensite == 0 ? 18 : ADensite == 1 ? 22 : 26;
  const int dpi = GetCurrentPPI();
  g->SetHauteurTitre(MettreALEchelleDPI(30, dpi));
  g->SetHauteurTitreGroupe(MettreALEchelleDPI(16, dpi));
  TFont defaut;
  InitialiserPoliceDefaut(&defaut);
  const int base = MesurerTexte(&defaut, QStringLiteral("0"), dpi).cy;
  // The fonts are set before the ratio is measured on the grid's font.
  InitialiserPoliceNiveau(GetFont());
  InitialiserPoliceNiveau(g->GetFont());
  double ratio = 1.0;
  if (GetNiveauTaillePolice() != 0 && base > 0)
    ratio = double(MesurerTexte(g->GetFont(), QStringLiteral("0"), dpi).cy) / base;
  // Halves go to the even neighbour, as the grid rounds its zoomed lengths.
  g->SetDefaultRowHeight(int(std::nearbyint(ratio * MettreALEchelleDPI(hauteur, dpi))));
}
