// The grid's in-place edit sequences and its creation row, run with a recording edit procedure:
// each edit answers the final key and whether to go on from a script.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "platform/vcl/fiches/Menus.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace {

using outils_grille::TestGrille;

struct Reponse {
  TypeToucheDeValidation code;
  bool continuer;
  bool lever = false;
};

// Where each edit ran, whether the grid showed it as edited, from the shared script.
struct Journal {
  std::deque<Reponse> script;
  std::vector<TListCoord> cellules;
  std::vector<bool> ouverts;
  // Whether the owner still had its popup menu during each edit.
  std::vector<bool> menus;
};

class TColonneEnregistreuse : public TInfoColonne {
 public:
  TColonneEnregistreuse(const QString &ANom, Journal &AJournal)
      : TInfoColonne(ANom, 60, QString()), journal(AJournal) {}
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &ACode,
                                 bool &AContinuer) override {
    journal.cellules.push_back(TListCoord{ACol, ARow});
    journal.ouverts.push_back(KaldaStringList->EstCelluleEditee(ACol, ARow));
    journal.menus.push_back(KaldaStringList->GetListe()->GetPopupMenu() != nullptr);
    const Reponse r = journal.script.empty() ? Reponse{tvAucune, false} : journal.script.front();
    if (!journal.script.empty()) journal.script.pop_front();
    if (r.lever) throw std::runtime_error("procédure en échec");
    ACode = r.code;
    AContinuer = r.continuer;
  }
  Journal &journal;
};

class EditionListe : public TestGrille {
 protected:
  // Three editable columns (no fixed column) over five data rows.
  void Preparer(TEdTOptions AOptions) {
    for (int i = 0; i < 3; ++i)
      Grille()->Colonnes().AjouterColonne(
          std::make_unique<TColonneEnregistreuse>(QStringLiteral("E%1").arg(i + 1), journal_));
    Grille()->SetColCount(3);
    Grille()->SetFixedCols(0);
    Grille()->SetRowCount(6);
    Grille()->SetEdTOptions(AOptions);
    liste_->SurTerminerEdition = [this](TComponent *) { ++fins_; };
  }
  Journal journal_;
  int fins_ = 0;
};

TEST_F(EditionListe, TabulationAvanceEtEchappementArrete) {
  Preparer(TEdTOptions{AvecModification});
  journal_.script = {{tvTabulationAvant, true}, {tvTabulationAvant, true}, {tvAucune, false}};
  EXPECT_FALSE(Grille()->SequenceEdition(TListCoord{0, 2}));
  const std::vector<TListCoord> attendues = {{0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(journal_.cellules, attendues);
  EXPECT_EQ(journal_.ouverts, std::vector<bool>(3, true)) << "the area is open during each edit";
  EXPECT_FALSE(Grille()->GetEditeurOuvert());
  EXPECT_EQ(Grille()->GetCelluleEditee(), (TListCoord{-1, -1}));
  EXPECT_EQ(Grille()->GetModeEdition(), 0);
  EXPECT_EQ(fins_, 1);
  EXPECT_EQ(Grille()->GetCourante(), (TListCoord{2, 2}));
}

TEST_F(EditionListe, LeCodeFinalDonneLaCelluleSuivante) {
  struct Cas {
    const char *nom;
    TListCoord depart;
    TypeToucheDeValidation code;
    std::vector<TListCoord> attendues;
    bool reponse;
  };
  const std::vector<Cas> cas = {
      {"Enter goes one row down and answers true", {1, 2}, tvRetour, {{1, 2}, {1, 3}}, true},
      {"code 7 goes one column right", {0, 2}, tvFin, {{0, 2}, {1, 2}}, false},
      {"code 4 goes one row up", {0, 2}, tvFlecheHaut, {{0, 2}, {0, 1}}, false},
      {"a step past the last column ends", {2, 2}, tvTabulationAvant, {{2, 2}}, false},
      {"a step above the first data row ends", {0, 1}, tvFlecheHaut, {{0, 1}}, false},
      {"code 0 stays and ends", {0, 2}, tvAucune, {{0, 2}}, false},
  };
  Preparer(TEdTOptions{AvecModification});
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    journal_ = Journal();
    journal_.script = {{c.code, true}, {tvAucune, false}};
    EXPECT_EQ(Grille()->SequenceEdition(c.depart), c.reponse);
    EXPECT_EQ(journal_.cellules, c.attendues);
  }
  // A step of one row down skips a row of height 0.
  journal_ = Journal();
  Grille()->SetRowHeight(3, 0);
  journal_.script = {{tvFlecheBas, true}, {tvAucune, false}};
  Grille()->SequenceEdition(TListCoord{0, 2});
  EXPECT_EQ(journal_.cellules, (std::vector<TListCoord>{{0, 2}, {0, 4}}));
}

TEST_F(EditionListe, SansModificationRienNEstEdite) {
  Preparer(TEdTOptions{});
  journal_.script = {{tvRetour, true}};
  EXPECT_FALSE(Grille()->SequenceEdition(TListCoord{0, 2}));
  EXPECT_TRUE(journal_.cellules.empty());
}

// An edit procedure that raises must not leave the grid "in edit": the editor area closes and
// the sequence ends before the error goes on.
TEST_F(EditionListe, UneProcedureQuiLeveNeLaissePasDEditeurOuvert) {
  Preparer(TEdTOptions{AvecModification});
  journal_.script = {{tvTabulationAvant, true}, {tvAucune, false, true}};
  EXPECT_THROW(Grille()->SequenceEdition(TListCoord{0, 2}), std::runtime_error);
  EXPECT_EQ(journal_.cellules.size(), 2u);
  EXPECT_FALSE(Grille()->GetEditeurOuvert());
  EXPECT_EQ(Grille()->GetModeEdition(), 0);
  EXPECT_EQ(fins_, 1);
}

TEST_F(EditionListe, LigneDeCreation) {
  Preparer(TEdTOptions{AvecCreation});
  int clics = 0;
  Grille()->OnClick = [&](TComponent *) { ++clics; };
  // Without creation order: only the current cell moves to the creation row, and the click.
  Grille()->OrdreCreation().clear();
  Grille()->SequenceCreation(1);
  EXPECT_EQ(Grille()->GetCourante(), (TListCoord{1, 0}));
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(journal_.cellules.empty());

  // With an order: the columns in that order; the owner's answer false ends, keeping the row.
  Grille()->OrdreCreation() = {3, 1};
  int demandes = 0;
  liste_->SurTerminerCreation = [&](TComponent *) {
    ++demandes;
    return false;
  };
  journal_.script = {{tvRetour, true}, {tvRetour, true}};
  Grille()->SequenceCreation(0);
  EXPECT_EQ(journal_.cellules, (std::vector<TListCoord>{{2, 0}, {0, 0}}));
  EXPECT_EQ(demandes, 1);
  EXPECT_EQ(Grille()->GetCourante().Y, 0) << "the creation row stays current";
  EXPECT_EQ(Grille()->GetModeEdition(), 0);
  EXPECT_FALSE(Grille()->GetEditeurOuvert());

  // A column of the order that cannot be edited is passed over, not edited again and again.
  journal_ = Journal();
  Grille()->Colonnes().GetColonneAffichee(2)->SetEditable(false);
  Grille()->OrdreCreation() = {2, 3};
  journal_.script = {{tvRetour, true}};
  Grille()->SequenceCreation(0);
  EXPECT_EQ(journal_.cellules, (std::vector<TListCoord>{{2, 0}}));
  EXPECT_EQ(demandes, 2);
  Grille()->Colonnes().GetColonneAffichee(2)->SetEditable(true);

  // An order whose first number is 0 finds no editable column: the creation stops at once.
  journal_ = Journal();
  Grille()->OrdreCreation() = {0, 1};
  Grille()->SequenceCreation(0);
  EXPECT_TRUE(journal_.cellules.empty());
}

TEST_F(EditionListe, TableDesPasParDefaut) {
  Preparer(TEdTOptions{AvecModification});
  struct Cas {
    TypeToucheDeValidation code;
    int dx, dy;
  };
  const std::vector<Cas> cas = {{tvAucune, 0, 0},
                                {tvRetour, 0, 1},
                                {tvTabulationAvant, 1, 0},
                                {tvTabulationArriere, -1, 0},
                                {tvFlecheHaut, 0, -1},
                                {tvFlecheBas, 0, 1},
                                {tvDebut, -1, 0},
                                {tvFin, 1, 0},
                                {tvPageHaut, 0, -1},
                                {tvPageBas, 0, 1},
                                {tvFlecheGauche, -1, 0},
                                {tvFlecheDroite, 1, 0},
                                {TypeToucheDeValidation(12), 0, 0}};
  for (const Cas &c : cas) {
    int dx = 9, dy = 9;
    Grille()->DeplacementApresEdition(c.code, dx, dy);
    EXPECT_EQ(dx, c.dx) << int(c.code);
    EXPECT_EQ(dy, c.dy) << int(c.code);
  }
}

// A right click during an edit belongs to the editor: the owner's menu is away meanwhile and
// comes back, even when the edit procedure raises.
TEST_F(EditionListe, LeMenuDuProprietaireSEffacePendantLEditionPuisRevient) {
  Preparer(TEdTOptions{AvecModification});
  auto *menu = new TPopupMenu(liste_);
  liste_->SetPopupMenu(menu);
  journal_.script = {{tvTabulationAvant, true}, {tvAucune, false, true}};
  EXPECT_THROW(Grille()->SequenceEdition(TListCoord{0, 2}), std::runtime_error);
  EXPECT_EQ(journal_.menus, (std::vector<bool>{false, false}));
  EXPECT_EQ(liste_->GetPopupMenu(), menu);
}

// The values of cells that edits change, and what the grid last painted of each.
struct TValeurs {
  std::map<std::pair<int, int>, int> valeurs, peintes;
  std::optional<std::pair<int, int>> derniere;  // the cell edited last
  // At each edit after the first: what the grid last painted of the cell edited before it.
  std::vector<int> vues;
};

class TColonneValeurs : public TColonneEnregistreuse {
 public:
  TColonneValeurs(const QString &ANom, Journal &AJournal, TValeurs &AValeurs)
      : TColonneEnregistreuse(ANom, AJournal), etat(AValeurs) {}
  void AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation &ACode,
                                 bool &AContinuer) override {
    if (etat.derniere) etat.vues.push_back(etat.peintes[*etat.derniere]);
    TColonneEnregistreuse::AppliquerProcedureEdition(ACol, ARow, ACode, AContinuer);
    ++etat.valeurs[{ACol, ARow}];
    etat.derniere = std::make_pair(ACol, ARow);
  }
  // Only the grid's painting counts, not a pass that paints a cell to learn about it.
  void DessinerCellule(int ACol, int ARow, TRect &, TListEdTDrawState) override {
    if (!KaldaStringList->EnExport()) etat.peintes[{ACol, ARow}] = etat.valeurs[{ACol, ARow}];
  }
  TValeurs &etat;
};

// Three editable value columns in cell mode over five data rows.
void PreparerValeurs(TVelmoListe *AGrille, Journal &AJournal, TValeurs &AEtat) {
  for (int i = 0; i < 3; ++i)
    AGrille->Colonnes().AjouterColonne(
        std::make_unique<TColonneValeurs>(QStringLiteral("V%1").arg(i + 1), AJournal, AEtat));
  AGrille->SetColCount(3);
  AGrille->SetFixedCols(0);
  AGrille->SetRowCount(6);
  AGrille->SetEdTOptions(TEdTOptions{AvecModification});
  AGrille->SetOptions(TListOptions{goCellSelect});
}

// Controls drawn in the cells show a cell's value as the grid last painted it: the grid is
// painted again after each edit of a sequence, so that the next edit starts with the edited
// value shown, hosted controls or not. In cell mode, where moving to the next cell changes no
// row selection (which would paint the grid).
TEST_F(EditionListe, AvecDesControlesLaGrilleSeRepeintApresChaqueEdition) {
  TValeurs etat;
  PreparerValeurs(Grille(), journal_, etat);
  for (bool controles : {false, true}) {
    SCOPED_TRACE(controles);
    liste_->ControlesDansCellules = controles;
    etat = TValeurs{};
    Grille()->Repaint();
    journal_ = Journal{};
    journal_.script = {{tvTabulationAvant, true}, {tvTabulationAvant, true}, {tvAucune, false}};
    EXPECT_FALSE(Grille()->SequenceEdition(TListCoord{0, 2}));
    ASSERT_EQ(journal_.cellules.size(), 3u);
    EXPECT_EQ(etat.vues, (std::vector<int>{1, 1}));
  }
}

// A sequence over three cells in cell mode, the list hosting no controls: once the sequence is
// over and the loop has run, the grid shows every edited cell with its new value, the first one
// included (moving to the next cell changes no row selection, which would have painted it).
TEST_F(EditionListe, ApresUneSequenceChaqueCelluleEditeeEstRepeinte) {
  TValeurs etat;
  PreparerValeurs(Grille(), journal_, etat);
  liste_->ControlesDansCellules = false;
  Grille()->Repaint();
  journal_.script = {{tvTabulationAvant, true}, {tvTabulationAvant, true}, {tvRetour, false}};
  EXPECT_TRUE(Grille()->SequenceEdition(TListCoord{0, 2}));
  ASSERT_EQ(journal_.cellules.size(), 3u);
  const auto toutesPeintes = [&] {
    for (int c = 0; c < 3; ++c)
      if (etat.peintes[{c, 2}] != 1) return false;
    return true;
  };
  EXPECT_TRUE(TournerJusqua(toutesPeintes))
      << "first " << etat.peintes[{0, 2}] << ", second " << etat.peintes[{1, 2}] << ", third "
      << etat.peintes[{2, 2}];
}

}  // namespace
