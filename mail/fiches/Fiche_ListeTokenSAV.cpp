/*
 * Shows the temporary accesses in a four-column list and lets the user mark some as revoked. On
 * show, the manager fills FTable, whose display index gives the rows; the columns read their cells
 * straight from that table. Deleting only changes records in memory, and nothing reaches the
 * manager until the caller runs AppliquerModifications. The manager must therefore be given before
 * the form is shown, and every change of content ends in Actualiser, which brings the index, the
 * row count and the cancel button back in step.
 */
#include "mail/fiches/Fiche_ListeTokenSAV.h"

#include "controls/boutons/QvStdCtrls.h"
#include "controls/fiches/ElementsFiche.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "mail/fiches/PiecesFiches.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/Cadres.h"

RESOURCESTRING(Fiche_ListeTokenSAV_RS_TitreListeTokenSAV,
               u"Accès temporaires en cours donnés au services d'assistance d'Velmo");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_SupprimerSelection, u"Supprimer la sélection");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Valider, u"&Valider");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Annuler, u"&Annuler");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Genre, u"Genre");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Nom, u"Nom");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Prenom, u"Prénom");
RESOURCESTRING(Fiche_ListeTokenSAV_RS_Validite, u"Validité");

namespace {
// Indexed by TypeColonneListe, so the order must stay that of the enumeration. TrierSur searches
// these names to find the sort column again.
const char *const NomsColonnes[] = {"colGenre", "colNom", "colPrenom", "colValidite"};
// The width the columns are created with, in characters.
constexpr int LargeurColonne = 25;
}  // namespace

TInfoColonneToken::TInfoColonneToken(const QString &ANom, const QString &ATitre,
                                     TypeColonneListe AType, TTableAffTokenSAV *ATableAff,
                                     TFicheListeTokenSAV *AFiche)
    : TInfoColonne(ANom, ATitre, ATitre, TNombreCaracteres{LargeurColonne}, QString(), false,
                   nullptr),
      FType(AType),
      FTableAff(ATableAff),
      FFiche(AFiche) {}

bool TInfoColonneToken::GetInfosCell(uint32_t ANumero, TListEdTDrawState &,
                                     TypeInfosCell &AInfosCell) {
  TypeTokenSAV t;
  // ANumero is the record's number in the table, not its rank on screen. A record that cannot be
  // read leaves the cell unfilled and answers false.
  if (!FTableAff->LireArticle(static_cast<int32_t>(ANumero), &t)) return false;
  switch (FType) {
    case colGenre:
      AInfosCell.RemplirStd(t.GenreRessource, taLeftJustify, QString());
      break;
    case colNom:
      AInfosCell.RemplirStd(t.Nom, taLeftJustify, QString());
      break;
    case colPrenom:
      AInfosCell.RemplirStd(t.Prenom, taLeftJustify, QString());
      break;
    case colValidite:
      AInfosCell.RemplirDate(t.DateFinValidite, TypeDateTimeFormat{dfAnnee4Digits});
      break;
  }
  return true;
}

TFicheListeTokenSAV::TFicheListeTokenSAV(TComponent *AOwner)
    : TQvSkinForm(AOwner, 1, Fiche_ListeTokenSAV_RS_TitreListeTokenSAV),
      FTable(std::make_unique<TTableAffTokenSAV>()) {
  SetClientWidth(560);
  SetClientHeight(320);
  SetResizeable(true);
  SetPosition(poMainFormCenter);
  GetPadding().SetBounds(6, 6, 6, 6);

  TPanel *bas = piecesfiches::PanneauBoutons(this);
  BtnAnnuler = BoutonDialogue(bas, Fiche_ListeTokenSAV_RS_Annuler, mrCancel);
  BtnAnnuler->SetCancel(true);
  // Stays disabled until Actualiser finds at least one change counted.
  BtnAnnuler->SetEnabled(false);
  BtnValider = BoutonDialogue(bas, Fiche_ListeTokenSAV_RS_Valider, mrOk);
  BtnValider->SetDefault(true);

  ListeTokenSAV = new TQvSkinListe(this);
  ListeTokenSAV->SetParent(this);
  ListeTokenSAV->SetAlign(alClient);
  ListeTokenSAV->SetEdTOptions(TEdTOptions{AvecMultiSelec, AvecSuppression});
  TVelmoListe *grille = ListeTokenSAV->GetGrille();
  const QString titres[] = {Fiche_ListeTokenSAV_RS_Genre, Fiche_ListeTokenSAV_RS_Nom,
                            Fiche_ListeTokenSAV_RS_Prenom, Fiche_ListeTokenSAV_RS_Validite};
  // The index i serves as name, title and column kind at once, so a new column must be added at
  // the same position in NomsColonnes, titres and the enumeration, and the two loops and
  // SetColCount must follow.
  for (int i = 0; i < 4; ++i) {
    auto *c = new TInfoColonneToken(QString::fromLatin1(NomsColonnes[i]), titres[i],
                                    static_cast<TypeColonneListe>(i), FTable.get(), this);
    c->KaldaStringList = grille;
    // Column numbers start at 1: the count is read before the column is added, which gives 1 for
    // colGenre up to 4 for colValidite.
    c->Numero = grille->GetColonnesParCreation()->Count() + 1;
    grille->GetColonnesParCreation()->Add(c);
    grille->GetColonnesOrdonnees()->Add(c);
  }
  ListeTokenSAV->SetColCount(4);
  ListeTokenSAV->SurSuppression = [this](TComponent *) { SupprimerSelection(); };
  // The list sorts on the validity; a click on a title makes that column the table's.
  ListeTokenSAV->SetNombreTris(1);
  // The enumeration starts at 0 and column numbers at 1, so colValidite, 3, becomes column 4. This
  // agrees with the table's own initial sort column.
  ListeTokenSAV->CriteresTri()[0].FNumeroColonne = colValidite + 1;
  ListeTokenSAV->SurTrierColonnes = [this](TComponent *, const std::vector<int> &) {
    TrierSur(ListeTokenSAV->GetNomColonneTri(1), FTable->GetSensTri(1));
  };
  grille->SetInterfaceurListe(ComPtr<IInterfaceurListe>(FTable->GetInterfaceur()));

  ActionList = new TActionList(this);
  ActionSupprimerSelection = new TAction(this);
  ActionSupprimerSelection->SetActionList(ActionList);
  ActionSupprimerSelection->SetCaption(Fiche_ListeTokenSAV_RS_SupprimerSelection);
  ActionSupprimerSelection->OnExecute = [this](TComponent *) { SupprimerSelection(); };
  ActionSupprimerSelection->OnUpdate = [this](TComponent *) {
    ActionSupprimerSelection->SetEnabled(
        ListeTokenSAV->GetGrille()->GetLignesSelectionnees().Count() > 0);
    ActionSupprimerSelection->SetVisible(ListeTokenSAV->GetEdTOptions().Contains(AvecSuppression));
  };
  // The list's context menu offers the actions of the form.
  MenuListe = new TPopupMenu(this);
  // Runs after the action has joined ActionList; an action attached later would get no menu item.
  for (int i = 0; i < ActionList->GetActionCount(); ++i) {
    auto *element = new TMenuItem(MenuListe);
    element->SetAction(ActionList->GetActions(i));
    MenuListe->GetItems()->Add(element);
  }
  ListeTokenSAV->SetPopupMenu(MenuListe);

  OnShow = [this](TComponent *) { QvSkinFormShow(); };
  OnPostResize = [this](TComponent *) { ListeTokenSAV->Realigner(); };
}

TFicheListeTokenSAV::~TFicheListeTokenSAV() {
  // FTable is a member, destroyed before the base class frees the components the form owns.
  // Without this detachment the grid would outlive the table it reads its rows from.
  ListeTokenSAV->GetGrille()->SetInterfaceurListe(nullptr);
}

void TFicheListeTokenSAV::DefinirGestionnaire(
    const ComPtr<IGestionnaireListeTokenSAV> &AGestionnaire) {
  FGestionnaire = AGestionnaire;
}

void TFicheListeTokenSAV::QvSkinFormShow() {
  // The window placement is not kept between runs in this program.
  if (FGestionnaire) FGestionnaire->Remplir(*FTable);
  // Reset after the filling, so that only what the user does from here on counts as a change.
  FTable->NbModifies = 0;
  FTable->NbSupprimes = 0;
  Actualiser();
}

void TFicheListeTokenSAV::AppliquerModifications() {
  if (FGestionnaire) FGestionnaire->Appliquer(*FTable);
}

void TFicheListeTokenSAV::SupprimerSelection() {
  TIndexXi *index = FTable->Index();
  std::vector<int32_t> numeros;
  const TypeEnsemble<uint32_t> &lignes = ListeTokenSAV->GetGrille()->GetLignesSelectionnees();
  // Selected rows are ranks in the index, and hiding a record can shift the ranks after it. All
  // ranks are therefore turned into record numbers before the first change: with rows 2 and 3
  // selected, hiding the first could otherwise make rank 3 mean the former row 4.
  for (int32_t i = 0; i < lignes.Count(); ++i)
    numeros.push_back(index->NumeroDuRang(static_cast<int32_t>(lignes[i])));
  for (int32_t n : numeros) {
    TypeTokenSAV t;
    // Skips a rank with no record behind it and a record that cannot be read; neither is counted.
    if (n <= 0 || !FTable->LireArticle(n, &t)) continue;
    // The record is kept, not removed, because the manager finds the accesses to revoke by this
    // status when the table is handed back. Clearing Visible is what takes it off the list.
    t.Statut = TypeTokenSAV::supprime;
    t.Visible = false;
    FTable->ModifierArticle(n, &t);
    ++FTable->NbSupprimes;
  }
  // The selection holds ranks, which would point at other records once the list has shrunk.
  ListeTokenSAV->ViderSelection();
  Actualiser();
}

void TFicheListeTokenSAV::TrierSur(const QString &ANomColonne, int32_t ASens) {
  for (int i = 0; i < 4; ++i)
    if (ANomColonne == QLatin1String(NomsColonnes[i])) {
      // A name that matches none of the four leaves the previous sort column in place; the sort
      // still runs.
      FTable->SetColonneTri(static_cast<TypeColonneListe>(i));
      break;
    }
  FTable->SetSens(ASens);
  FTable->Trier();
  // Sorting changes the order but not the number of rows, so a repaint is enough and Actualiser is
  // not needed.
  ListeTokenSAV->GetGrille()->Invalidate();
}

void TFicheListeTokenSAV::Actualiser() {
  FTable->Trier();
  // The row count is read after the sort has updated the index, so hidden records have no row.
  ListeTokenSAV->GetGrille()->SetNbLignes(FTable->Index()->GetNombre(), 1, 0);
  ListeTokenSAV->Realigner();
  BtnAnnuler->SetEnabled(FTable->NbModifies + FTable->NbSupprimes > 0);
}
