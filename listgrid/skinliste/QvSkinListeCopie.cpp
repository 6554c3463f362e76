// The skinned list's copies to the clipboard (the whole list, a level, the selection; the
// multi-list service when set) and its table view of the selected row's record.
#include <algorithm>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "listgrid/grille/liste/ControlesCellule.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
// The list's glyph of the copy notice.
constexpr int GlypheCopieListe = 0xE946;
}  // namespace

ComPtr<IFabriqueFicheVisuTableAff> &FabriqueFicheVisuTableAff() {
  // Created empty at the first call and shared by all lists. The reference returned can be
  // assigned, which is how a factory is installed; until then OuvrirVisuTableAff does nothing.
  static ComPtr<IFabriqueFicheVisuTableAff> fabrique;
  return fabrique;
}

// The service is used without a test, so callers check it first. Fields are separated by tabs, and
// an empty text copies nothing and shows no notice.
void TQvSkinListe::CopierParService() {
  const QString texte = FGestionExportCSVMultiListes->GetTexteExport(u'\t');
  if (!texte.isEmpty())
    CopierTexteAvecMessage(texte, LoadResString(QvSkinListe_RS_ClipboardList), GlypheCopieListe);
}

void TQvSkinListe::CopierListe(int ANiveau) {
  TVelmoListe *g = GetGrille();
  if (g->GetColCount() == 0 || g->GetRowCount() == 0) return;
  // The service takes over the whole copy, and ANiveau then has no effect.
  if (FGestionExportCSVMultiListes) {
    CopierParService();
    return;
  }
  g->CopierTexteListe({.Liste = this,
                       .PressePapiers = true,
                       .Niveau = ANiveau,
                       .TexteCellule = SurAccederHint,
                       .Convertisseur = TVelmoListe::ServiceTexteImage().get()});
}

void TQvSkinListe::CopierParClavier(bool ASelectionSeule) {
  TQvFlatBoutonImage *exporter = FAscenseurV ? FAscenseurV->BoutonInterne(bExport) : nullptr;
  // The shortcut follows the export button: it copies normally only while that button is visible
  // and enabled. Otherwise only the service can copy, and ASelectionSeule is then ignored.
  if (exporter && exporter->GetVisible() && exporter->GetEnabled()) {
    CopierTexte(ASelectionSeule, -1);
  } else if (FGestionExportCSVMultiListes) {
    if (GetGrille()->GetColCount() > 0 && GetGrille()->GetRowCount() > 0) CopierParService();
  }
}

bool THandlerEventFicheVisuTableAff::ObjetChoisi(uint32_t ANumero) {
  TVelmoListe *g = FListe->GetGrille();
  IInterfaceurListe *adaptateur = g->GetInterfaceurListe();
  TIndexXi *index = adaptateur ? adaptateur->GetIndexAffichage() : nullptr;
  const int32_t rang = index ? index->RangDuNumero(static_cast<int32_t>(ANumero)) : 0;
  // The record number is turned into a display rank, counted from 1. Without an index or a
  // matching row the method stops here, before the present selection is cleared.
  if (rang <= 0) return false;
  FListe->ViderSelection();
  FListe->AjouterLigneSelection(static_cast<uint32_t>(rang));
  FListe->AllerALaSelection();
  // A pick is a selection change like a click: captions, SurSelection and the view follow it.
  FListe->SelectionChangee();
  return true;
}

void TQvSkinListe::OuvrirVisuTableAff() {
  if (FVisuTableAff) {
    FVisuTableAff->AmenerDevant();
    return;
  }
  const ComPtr<IFabriqueFicheVisuTableAff> &fabrique = FabriqueFicheVisuTableAff();
  if (!fabrique) return;
  // The view opens at whichever right edge is farther: a grid 600 wide and a scroll bar at 580
  // that is 30 wide give 610.
  const int droite =
      std::max(GetGrille()->GetWidth(), FAscenseurV->GetLeft() + FAscenseurV->GetWidth());
  const TPoint position = ClientToScreen(Point(droite, 0));
  FVisuTableAff = fabrique->CreerFiche(
      this, position, VueTableDisponible,
      ComPtr<IHandlerEventFicheVisuTableAff>(Creer<THandlerEventFicheVisuTableAff>(this)),
      GetGrille()->GetInterfaceurListe());
  if (!FVisuTableAff) return;
  FVisuTableAff->SetSurFermeture([this] { FermerVisuTableAff(); });
  SuivreSelectionVisuTableAff();
}

void TQvSkinListe::FermerVisuTableAff() {
  if (!FVisuTableAff) return;
  // Emptying the field first makes a nested call return at once, and the local pointer keeps the
  // view alive until the end. The callback is removed before Liberer so that the release cannot
  // call back into the list.
  const ComPtr<IGestionFicheVisuTableAff> vue = std::move(FVisuTableAff);
  vue->SetSurFermeture(nullptr);
  vue->Liberer();
}

void TQvSkinListe::SuivreSelectionVisuTableAff() {
  if (!FVisuTableAff) return;
  TVelmoListe *g = GetGrille();
  const std::vector<TListCoord> cellules = g->CellulesSelectionnees(0);
  // Converts a grid row to a rank from 1: with two fixed rows, row 2 gives 1. An empty selection
  // or a fixed row gives 0 or less, and the view keeps the record it shows.
  const int ligne = cellules.empty() ? 0 : cellules.front().Y - g->GetFixedRows() + 1;
  IInterfaceurListe *adaptateur = g->GetInterfaceurListe();
  TIndexXi *index = adaptateur ? adaptateur->GetIndexAffichage() : nullptr;
  if (ligne <= 0 || !index) return;
  const int32_t numero = index->NumeroDuRang(ligne);
  if (numero > 0) FVisuTableAff->AfficherObjet(static_cast<uint32_t>(numero));
}
