// The selection list's column widths and title heights: the frame's width spread over its
// displayed columns, fixed widths first and the rest by weight, again after each resize; the title
// rows' heights from their factors.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/QvDPI.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/Ecran.h"

int32_t TListeSelec::GetLargeurCourante(int32_t AIdentifiant) const {
  if (auto it = FLargeursCourantes.find(AIdentifiant); it != FLargeursCourantes.end())
    return it->second;
  const int32_t c = GetColonneGrille(AIdentifiant);
  return c < 0 ? 0 : FGrille->LargeurColonne(c);
}

int32_t TListeSelec::LargeurHorsColonnes() const {
  const int trait = ListeChoix->GetListLineWidth();
  int32_t n = 0;
  for (int32_t id : FColonnesAffichees)
    if (GetColonneGrille(id) >= 0) ++n;
  int32_t l = n * trait + (ListeChoix->EstAscenseurVVisible()
                               ? GetSystemMetricsForDpi(SM_CXVSCROLL, GetCurrentPPI()) + 3
                               : 2);
  if (FOptions.Contains(olsSansTraitsVerticaux)) --l;
  if (FOptions.Contains(olsAvecCoches)) l += FGrille->LargeurColonne(0) + trait;
  return l;
}

void TListeSelec::RepartirLargeurs(int32_t ALargeur, bool ADejaNette, int32_t ALargeurMin) {
  if (!FOptionsDefinies) return;
  const bool personnalisables = FOptions.Contains(olsColonnesPersonnalisables);
  const auto declaree = [this](int32_t AId) {
    auto it = FLargeursDeclarees.find(AId);
    return it == FLargeursDeclarees.end() ? 0 : it->second;
  };
  int64_t proportionnel = 0;
  int64_t fixe = 0;
  for (int32_t id : FColonnesAffichees) {
    const int32_t d = declaree(id);
    if (d > 0)
      proportionnel += personnalisables ? GetLargeurCourante(id) : d;
    else if (d < 0)
      fixe += personnalisables ? std::abs(GetLargeurCourante(id))
                               : -MettreALEchelleDPI(d, GetCurrentPPI());
  }
  const int32_t dehors = LargeurHorsColonnes();
  int64_t disponible = ADejaNette ? ALargeur : ALargeur - dehors;
  const int64_t minimum = int64_t(std::max(ALargeurMin, GetConstraints().GetMinWidth())) - dehors;
  if (disponible < minimum) disponible = minimum;
  if (disponible < fixe) disponible = fixe;
  disponible -= fixe;
  int64_t total = 0;
  int32_t dernier = -1;
  bool epuise = true;
  for (int32_t id : FColonnesAffichees) {
    if (declaree(id) <= 0) continue;
    const int32_t poids = personnalisables ? GetLargeurCourante(id) : declaree(id);
    // Halves go to the even neighbour, as the rounding of the default floating-point mode.
    int64_t v =
        proportionnel > 0
            ? int64_t(std::nearbyint(double(poids) / double(proportionnel) * double(disponible)))
            : 0;
    if (v < FLargeurMinColonne) {
      epuise = false;
      break;
    }
    v = std::min(v, disponible - total);
    const int32_t c = GetColonneGrille(id);
    if (c >= 0 && c < ListeChoix->GetColCount()) ListeChoix->SetColWidth(c, int32_t(v));
    FLargeursCourantes[id] = int32_t(v);
    total += v;
    dernier = id;
  }
  if (epuise && dernier >= 0 && total != disponible)
    FLargeursCourantes[dernier] += int32_t(disponible - total);
}

void TListeSelec::AppliquerHauteursTitres() {
  // The smallest normal single-precision value: any positive factor counts, and a product just
  // below a whole number is not lost to the rounding down.
  constexpr double Epsilon = 1.1754944E-38;
  const int defaut = ListeChoix->GetDefaultRowHeight();
  for (size_t i = 0; i < FHauteursTitres.size(); ++i) {
    const double f = FHauteursTitres[i];
    if (!(f >= Epsilon) || int(i) >= ListeChoix->GetRowCount()) continue;
    // A huge factor is cut to a height a row can have rather than overflowing.
    ListeChoix->SetRowHeight(int(i), int(std::min(std::floor(defaut * f + Epsilon), 30000.0)));
  }
}

void TListeSelec::ChangeScale(int M, int D) {
  TQvSkinFrame::ChangeScale(M, D);
  if (M == D || D == 0) return;
  // The list scales its columns itself; the widths spread to them are kept here as well.
  for (auto &[id, largeur] : FLargeursCourantes) largeur = MulDiv(largeur, M, D);
  if (FHauteurMinimale > 0) FHauteurMinimale = MulDiv(FHauteurMinimale, M, D);
}

void TListeSelec::Resize() {
  if (!FActualisation && GetVisible() && GetShowing() && FOptionsDefinies &&
      !FOptions.Contains(olsLargeursLibres)) {
    RepartirLargeurs(GetWidth());
    // New widths wrap the texts again.
    if (FNbLignes > 0 && FOptions.Contains(olsHauteurLignesAuto)) AjusterHauteursLignes();
  }
  TQvSkinFrame::Resize();
}
