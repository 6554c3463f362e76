// What the skinned list adds to the sort criteria its grid drives: cursors kept across a lower
// criterion count, the sort menu with its triangles and its choice (the criteria swap their
// columns), and each object's row height and the selection kept across a re-sort.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "controls/outils/QvPopupMenu.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Couleurs.h"

// Criteria up to NombreTris() answer with the live cursor; a higher one, such as 2 when the list
// sorts by one, gets a cursor kept aside. That cursor is initialised on its first request only, so
// later calls find the column it remembers. A number outside 1 to 2 gives null.
TCurseurTri *TQvSkinListe::GetCurseurTri(int ACritere) {
  if (ACritere < 1 || ACritere > 2) return nullptr;
  if (ACritere <= NombreTris()) return &CriteresTri()[size_t(ACritere - 1)];
  TCurseurTri &garde = FCurseursGardes[size_t(ACritere - 1)];
  if (!FCurseursGardesExistent[size_t(ACritere - 1)]) {
    garde = TCurseurTri{};
    garde.Init(ACritere, this);
    FCurseursGardesExistent[size_t(ACritere - 1)] = true;
  }
  return &garde;
}

void TQvSkinListe::SetNomColonneTri(int ACritere, const QString &ANom) {
  TCurseurTri *c = GetCurseurTri(ACritere);
  if (!c) return;
  if (ACritere <= NombreTris()) {
    c->SetNomColonne(ANom);
    return;
  }
  // A criterion beyond the count sorts nothing: it only remembers its column.
  const int numero = GetGrille()->Colonnes().GetNumeroColonneParNom(ANom);
  // A number of zero or less leaves the remembered column as it was.
  if (numero > 0) c->FNumeroColonne = numero;
}

// Turns a position in the scrolled grid into the one it would have with no column scrolled out.
// With one fixed column of 50, lines of 1 and two scrolled-out columns of 80, 60 becomes 60 + 162
// = 222, while 30 lies in the fixed band (below 51) and stays 30.
int TQvSkinListe::GetXNonDefile(int X) {
  TVelmoListe *g = GetGrille();
  const int trait = g->GetListLineWidth();
  int finFixes = 0;
  for (int c = 0; c < g->GetFixedCols(); ++c) finFixes += g->LargeurColonne(c) + trait;
  if (X < finFixes) return X;
  int decalage = 0;
  for (int c = g->GetFixedCols(); c < g->GetLeftCol(); ++c)
    decalage += g->LargeurColonne(c) + trait;
  return X + decalage;
}

// The numbers keep the order of the display index. Without an adapter or an index the result is
// empty, which AvantTriLignes takes as nothing to record.
std::vector<uint32_t> TQvSkinListe::GetNumerosObjetsAffiches() const {
  std::vector<uint32_t> numeros;
  IInterfaceurListe *adaptateur = GetGrille()->GetInterfaceurListe();
  TIndexXi *index = adaptateur ? adaptateur->GetIndexAffichage() : nullptr;
  if (!index) return numeros;
  for (const int32_t n : index->GetNumeros()) numeros.push_back(static_cast<uint32_t>(n));
  return numeros;
}

namespace {

// A triangle pointing up (ascending) or down in a square of side ATaille: black for criterion 1,
// white for criterion 2, outlined in black, on the menu's background.
void DessinerGlypheTri(TBitmap &ABitmap, int ATaille, int ACritere, bool ACroissant) {
  ABitmap.SetSize(ATaille, ATaille);
  TCanvas *c = ABitmap.GetCanvas();
  c->GetBrush()->SetColor(clMenu);
  c->FillRect(Rect(0, 0, ATaille, ATaille));
  ABitmap.SetTransparentColor(clMenu);
  ABitmap.SetTransparent(true);
  // For a side of 15, t is 10, x is 2 and y is 5: the ascending triangle has its base at y 10 and
  // its tip at (7, 5), the descending one its base at y 5 and its tip at (7, 10).
  const int t = (2 * ATaille) / 3;
  const int x = (ATaille - t) / 2;
  const int y = t / 2;
  std::array<TPoint, 3> p;
  if (ACroissant)
    p = {Point(x, y + t / 2), Point(x + t, y + t / 2), Point(x + t / 2, y)};
  else
    p = {Point(x, y), Point(x + t, y), Point(x + t / 2, y + t / 2)};
  c->GetPen()->SetColor(clBlack);
  c->GetBrush()->SetColor(ACritere == 1 ? clBlack : clWhite);
  c->Polygon(p);
}

}  // namespace

void TQvSkinListe::ConstruireMenuTri() {
  if (NombreTris() <= 1) return;
  if (!FMenuTri) FMenuTri = new TQvPopupMenu(this);
  TMenuItem *racine = FMenuTri->GetItems();
  // Rebuilt at each opening, since the items depend on the adapter and the glyph size on the
  // current resolution.
  racine->Clear();
  const int taille = GetSystemMetricsForDpi(SM_CYMENUCHECK, GetCurrentPPI());
  const bool avecAdaptateur = GetGrille()->GetInterfaceurListe() != nullptr;
  const auto item = [&](int ACritere, int ASens, const QString &AFormat) {
    auto *i = new TMenuItem(racine);
    i->SetCaption(AFormat.arg(ACritere));
    // The sign carries the direction: -2 is criterion 2 descending, which ChoisirMenuTri splits
    // again.
    i->SetTag(ASens < 0 ? -ACritere : ACritere);
    TBitmap glyphe;
    DessinerGlypheTri(glyphe, taille, ACritere, ASens > 0);
    i->SetBitmap(&glyphe);
    const int tag = static_cast<int>(i->GetTag());
    i->OnClick = [this, tag](TComponent *) { ChoisirMenuTri(tag); };
    racine->Add(i);
  };
  for (int k = 1; k <= 2; ++k) {
    if (avecAdaptateur) {
      item(k, 1, QStringLiteral("Tri %1 croissant"));
      item(k, -1, QStringLiteral("Tri %1 décroissant"));
    } else {
      item(k, 1, QStringLiteral("Tri %1"));
    }
  }
}

void TQvSkinListe::OuvrirMenuTri(TPoint APointEcran) {
  // ConstruireMenuTri creates no menu below two criteria, so FMenuTri could still be null past
  // this point.
  if (NombreTris() < 2) return;
  ConstruireMenuTri();
  FMenuTri->Popup(APointEcran.X, APointEcran.Y);
}

void TQvSkinListe::ChoisirMenuTri(int ATag) {
  if (NombreTris() < 2 || ATag == 0) return;
  const int sens = ATag < 0 ? -1 : 1;
  const int k = std::abs(ATag);
  if (k > 2) return;
  const int colonne = ColonneMenuTri;
  TCurseurTri &ce = CriteresTri()[size_t(k - 1)];
  TCurseurTri &autre = CriteresTri()[size_t(2 - k)];
  bool echange = false;
  // With criterion 1 on column 3 and criterion 2 on column 5, choosing criterion 1 for column 5
  // hands column 3 to criterion 2.
  if (autre.FNumeroColonne == colonne) {
    // The criteria swap their columns.
    autre.FNumeroColonne = ce.FNumeroColonne;
    autre.FChange = true;
    echange = true;
  }
  // Choosing what is already in force does nothing, unless the other criterion has just been
  // changed and needs the new sort.
  if (!echange && ce.FNumeroColonne == colonne && ce.FSensTri == sens) return;
  AppliquerTri(k, colonne, sens);
}

void TQvSkinListe::AvantTriLignes() {
  // Dropped before the early return, so that ApresTriLignes never applies the heights of an
  // earlier sort.
  FHauteursTri.reset();
  TVelmoListe *g = GetGrille();
  const std::vector<uint32_t> objets = GetNumerosObjetsAffiches();
  const int donnees = g->GetRowCount() - g->GetFixedRows();
  // Object r is paired with data row r below, which only holds with exactly one object per data
  // row.
  if (objets.empty() || donnees != static_cast<int>(objets.size())) return;
  EnregistrerIdentites();
  FHauteursTri = std::make_unique<std::unordered_map<uint32_t, int>>();
  for (int r = 0; r < donnees; ++r)
    (*FHauteursTri)[objets[size_t(r)]] = g->HauteurLigneBrute(r + g->GetFixedRows());
}

void TQvSkinListe::ApresTriLignes() {
  TVelmoListe *g = GetGrille();
  // Taken out of the field, so the heights serve a single re-sort.
  const std::unique_ptr<std::unordered_map<uint32_t, int>> hauteurs = std::move(FHauteursTri);
  const std::vector<uint32_t> objets = GetNumerosObjetsAffiches();
  const int donnees = g->GetRowCount() - g->GetFixedRows();
  if (hauteurs && donnees == static_cast<int>(objets.size())) {
    const bool debut = BeginUpdate();
    for (int r = 0; r < donnees; ++r) {
      const auto h = hauteurs->find(objets[size_t(r)]);
      // Heights are found by object number, because the row has changed place; an object that was
      // not recorded keeps its row's present height.
      if (h != hauteurs->end() && g->HauteurLigneBrute(r + g->GetFixedRows()) != h->second)
        g->SetRowHeight(r + g->GetFixedRows(), h->second);
    }
    if (debut) EndUpdate();
    RestaurerIdentites();
  } else {
    RelancerRecherche();
  }
  // The rows now show the objects in their new order: a selection recorded later reads them.
  g->Liaison().PhotographierLignes();
  AllerALaSelection();
  g->Invalidate();
}
