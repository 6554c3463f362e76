// The export menu's level entries: under the structure spy, one copy of the displayed rows per
// grouping level of the list.
#include "controls/boutons/QvFlatBoutonImage.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "platform/base/Format.h"
#include "platform/vcl/fiches/Menus.h"

void TQvSkinListe::AjouterEntreesNiveauxExport() {
  if (!FItemExportTout || !OptionsLibrairies().EspionStructureVelmo) return;
  TVelmoListe *g = GetGrille();
  if (g->GetColonnesAffichees()->Count() == 0) return;
  int profondeur = 0;
  int premier = 0;
  if (!g->NiveauxCumulColonne(0, g->GetFixedRows(), profondeur, premier) || profondeur <= 1) return;
  TMenuItem *racine = FItemExportTout;
  const auto entree = [this, racine](const QString &ACaption, int AValeur) {
    auto *i = new TMenuItem(racine);
    i->SetCaption(ACaption);
    i->SetTag(AValeur);
    i->OnClick = [this, AValeur](TComponent *) { CopierTexte(false, AValeur); };
    return i;
  };
  const auto separateur = [racine] {
    auto *i = new TMenuItem(racine);
    i->SetCaption(cLineCaption);
    return i;
  };
  // The level buttons as the side bar shows them, level 1 first; the no-grouping button is no
  // level.
  bool avecNiveaux = false;
  for (int slot = NombreSlotsNiveaux - 1; slot >= 0; --slot) {
    TQvSkinListeBoutonImage *b = GetBoutonNiveau(slot);
    const int niveau = FNombreNiveaux - slot;
    if (!b || slot == NombreSlotsNiveaux - 1 || niveau < 1 || niveau > profondeur) continue;
    racine->Add(
        entree(Format(QStringLiteral("Copier les lignes affichées de niveau \"%s\""), b->GetHint()),
               niveau));
    avecNiveaux = true;
  }
  const int sansGroupements = premier < 1 ? 0 : profondeur;
  const int dernierNiveau = premier < 1 ? profondeur : profondeur - 1;
  racine->Add(entree(QStringLiteral("Copier les lignes sans les groupements"), sansGroupements));
  const QString toutes = QStringLiteral("Copier toutes les lignes avec les groupements");
  if (avecNiveaux) {
    racine->Insert(0, separateur());
    racine->Insert(0, entree(toutes, -1));
  } else {
    racine->Add(entree(toutes, -1));
    racine->Add(separateur());
    for (int b = 1; b <= dernierNiveau; ++b)
      racine->Add(entree(Format(QStringLiteral("Copier les lignes affichées de niveau %d"), b), b));
  }
  // The grid keeps the grouping column's statistics cells the entries were read with.
  g->RemplirCellulesStatistiques(0);
}
