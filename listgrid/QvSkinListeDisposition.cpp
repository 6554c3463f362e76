/*
 * Lays out the grid, the scroll bars and the zoom buttons in the client area, and works out the
 * heights and widths that go with this layout. Between BeginUpdate and EndUpdate, Realigner only
 * notes its request, and EndUpdate then runs Disposer once. Disposer and the size methods count
 * the same borders, bars and lines, so a change to one margin must be carried into the others.
 */
#include <algorithm>

#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/QvSkinListe.h"
#include "listgrid/grille/liste/VelmoListe.h"

// There is no nesting count: only the call that opened the batch gets true, and only that caller
// may call EndUpdate. A nested caller that ended it would close the outer batch early.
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
  FEnMiseAJour = false;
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

// With the horizontal bar, one pixel above the grid plus the bar; without it, one pixel above and
// one below.
int TQvSkinListe::BaseHauteur() const {
  return FBarreHAffichee ? FHauteurAscenseurH + 1 : 2;
}

int TQvSkinListe::BaseLargeur() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goVertLine) || o.Contains(goFixedVertLine) ? g->GetListLineWidth() : 0;
  return (EstAscenseurVVisible() ? FLargeurAscenseurV + 1 : 2) + g->GetColCount() * trait;
}

void TQvSkinListe::Disposer() {
  TVelmoListe *g = GetGrille();
  if (!g) return;
  const int l = std::max(0, GetClientWidth()), h = std::max(0, GetClientHeight());
  const int hauteurH = FBarreHAffichee ? FHauteurAscenseurH : 0;
  const int e = std::max(0, h - BaseHauteur());
  // The vertical bar stays away while every row fits from the first one.
  bool barreV = false;
  // The row test assumes no vertical bar (width l - 2). A list already scrolled keeps its bar even
  // if the remaining rows fit, or the rows above could not be reached with it.
  if (FBarreVAffichee) {
    TInfosDessin infos;
    g->CalculerInfosDessinXY(infos, std::max(0, l - 2), e);
    barreV =
        g->GetTopRow() > g->GetFixedRows() || infos.DerniereLigneComplete < g->GetRowCount() - 1;
  }
  // The grid starts at x = 1 and stops where the bar begins: with l = 200 and a bar of 17, c =
  // 182, so the grid ends at 183, which is also the bar's left edge.
  const int c = std::max(0, l - (barreV ? FLargeurAscenseurV + 1 : 2));
  GetBarreVerticale()->SetVisible(barreV);
  if (barreV) GetBarreVerticale()->SetBounds(l - FLargeurAscenseurV, 0, FLargeurAscenseurV, e + 2);
  if (FBarreHAffichee) {
    const int y = h - hauteurH;
    GetBoutonZoomMoins()->SetBounds(0, y, hauteurH, hauteurH);
    GetBoutonZoomPlus()->SetBounds(hauteurH, y, hauteurH, hauteurH);
    const int fin = barreV ? l - FLargeurAscenseurV : l;
    GetBarreHorizontale()->SetBounds(2 * hauteurH, y, std::max(0, fin - 2 * hauteurH), hauteurH);
  }
  g->SetBounds(1, 1, c, e);
  MettreAJourBarres();
  Invalidate();
}

// Lines are counted between rows only: 3 rows of 20 with a line of 1 and no horizontal bar give 60
// + 2 + 2 = 64.
int TQvSkinListe::GetHauteurPourLignes(int N) const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? g->GetListLineWidth() : 0;
  return N * g->GetDefaultRowHeight() + std::max(0, N - 1) * trait + 1 +
         (FBarreHAffichee ? FHauteurAscenseurH : 1);
}

int TQvSkinListe::GetHauteurTotale() const {
  const TVelmoListe *g = GetGrille();
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goHorzLine) || o.Contains(goFixedHorzLine) ? g->GetListLineWidth() : 0;
  int total = BaseHauteur();
  for (int i = 0; i < g->GetRowCount(); ++i) total += g->HauteurLigne(i) + trait;
  return total;
}

int TQvSkinListe::GetLargeurTotaleColonnes() const {
  const TVelmoListe *g = GetGrille();
  int total = BaseLargeur();
  for (int i = 0; i < g->GetColCount(); ++i) total += g->LargeurColonne(i);
  return total;
}

// The width that would make the columns fill the client area exactly, the others unchanged. Client
// 300, base 2, columns 100 and 150: the first gets 300 + 100 - 252 = 148. It is negative when the
// others already overflow.
int TQvSkinListe::GetLargeurDisponibleColonne(int ANumero) const {
  return GetClientWidth() + GetGrille()->GetLargeurColonneParNumero(ANumero) -
         GetLargeurTotaleColonnes();
}

void TQvSkinListe::AjusterLargeursColonnes() {
  TVelmoListe *g = GetGrille();
  const int n = g->GetColCount();
  if (n <= 0) return;
  // Measured again here only when the column count differs, so repeated calls share by the same
  // proportions and not by widths already stretched.
  if (int(FLargeursReference.size()) != n) {
    FLargeursReference.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) FLargeursReference[size_t(i)] = g->AjusterLargeurColonne(i, false);
  }
  int64_t somme = 0;
  for (int r : FLargeursReference) somme += std::max(0, r);
  if (somme == 0) return;
  const int d = GetClientWidth() - BaseLargeur();
  const bool debut = BeginUpdate();
  std::vector<int> largeurs(size_t(n), 0);
  std::vector<bool> servies(size_t(n), false);
  int64_t totalServi = 0, sommeRestante = 0;
  // Columns whose minimum exceeds their share are served first, and the others split what is left.
  // With d = 300 and references 100, 100, 400, the shares are 50, 50, 200; if the first needs 80,
  // the others split 220 into 44 and 176.
  for (int i = 0; i < n; ++i) {
    const int part = int(int64_t(d) * FLargeursReference[size_t(i)] / somme);
    const int permise = g->BornerLargeurColonne(i, part);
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
    largeurs[size_t(i)] = g->BornerLargeurColonne(i, part);
  }
  int64_t utilise = 0;
  for (int w : largeurs) utilise += w;
  int64_t restant = d - utilise;
  // Pixels lost to integer division or refused by a maximum go to the first column that accepts
  // them, and what it refuses passes to the next.
  for (int i = 0; i < n && restant > 0; ++i) {
    const int voulue = int(largeurs[size_t(i)] + restant);
    const int prise = g->BornerLargeurColonne(i, voulue);
    restant = voulue - prise;
    largeurs[size_t(i)] = prise;
  }
  for (int i = 0; i < n; ++i) g->SetColWidth(i, largeurs[size_t(i)]);
  if (debut) EndUpdate();
}
