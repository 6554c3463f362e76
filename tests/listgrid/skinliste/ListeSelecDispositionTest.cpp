// The selection list's columns and layout on a shown form: the columns' default names and
// declared widths, the height asked for the rows, sorting between the frame, the list and the
// content, the grouping change, the user's column widths, the row selection given by the forced
// checks, the bottom captions, the title box under a search, and the layout kept in a store and
// read back into a new frame.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/StockageDispositionColonnes.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "tests/listgrid/skinliste/OutilsListeSelec.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace liste_selec_disposition_test {

// A frame of its own class: the columns' default names come from it.
class TListeSelecTest : public TListeSelec {
 public:
  using TListeSelec::TListeSelec;
};

// `lignes` ranks of texts "L<rank>C<column>"; records its sorts and grouping steps.
class TContenuTest : public TContenuSelec {
 public:
  // Serves any number of ranks, can refuse to load, and records sorts and grouping steps in the
  // order they arrive. A test changes its public fields before attaching it, since the number of
  // ranks is read when the content loads.
  TContenuTest() : TContenuSelec(false) {}
  bool ValiderChoix(TListeSelec *, const std::vector<int32_t> &,
                    const std::vector<int32_t> &) override {
    return true;
  }
  // Returning true refuses, and SetContenu then fails. The call is counted before that, so refused
  // loads count too, and a content whose first load is refused no longer gives its initial choice.
  bool Charger(TListeSelec *, std::vector<int32_t> &ACoches, std::vector<int32_t> &,
               int32_t &ANbLignes, bool) override {
    ++chargements;
    if (refuser) return true;
    ANbLignes = lignes;
    // The initial choice, given once.
    if (chargements == 1 && !cochesInitiales.empty()) ACoches = cochesInitiales;
    return false;
  }
  QString GetTexteCellule(TListeSelec *, int32_t ACol, int32_t ARang) override {
    return QStringLiteral("L%1C%2").arg(ARang).arg(ACol);
  }
  // The pair is kept as received, with -1 as second column when there is a single sort. Tests read
  // the last entry, since one action may sort more than once.
  void Trier(TListeSelec *, int32_t ACol1, int32_t ACol2) override {
    tris.push_back({ACol1, ACol2});
  }
  // With interdite at -1, every content column may be sorted, as their identifiers start at 0.
  bool PeutTrier(TListeSelec *, int32_t ACol, const TPoint &) override { return ACol != interdite; }
  void AvantRegroupement(TListeSelec *) override { journal << QStringLiteral("avant"); }
  void ApresRegroupement(TListeSelec *) override { journal << QStringLiteral("après"); }
  // Ranks missing from etats are unchecked, so a test lists just the marked ones.
  TypeEtatCoche GetEtatCoche(TListeSelec *, int32_t ARang) override {
    auto it = etats.find(ARang);
    return it == etats.end() ? cEtatDecoche : it->second;
  }
  int lignes = 20;
  bool refuser = false;
  int chargements = 0;
  int32_t interdite = -1;
  std::vector<int32_t> cochesInitiales;
  std::map<int32_t, TypeEtatCoche> etats;
  std::vector<std::array<int32_t, 2>> tris;
  QStringList journal;
};

using outils_liste_selec::ContainerTemoin;

// The form is larger than the frame, which leaves room for widths up to 600 and for extra frames.
// The first frame is tied to container_, which notes the size asked of it; frames made without a
// container size themselves.
class ListeSelecDisposition : public outils::TestFiches {
 protected:
  ListeSelecDisposition() {
    EnregistrerUnitesListes();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 700, 700);
    cadre_ = Nouveau(ComPtr<IContainerListeSelec>(&container_));
    cadre_->SetBounds(0, 0, 480, 380);
    fiche_->Show();
  }
  // The form goes first, while the container and the content, which the frame may still refer to,
  // are alive.
  ~ListeSelecDisposition() override { fiche_.reset(); }
  // Creation is completed before the frame gets its parent. The form is passed as owner; a test
  // that makes an extra frame deletes it itself, after taking its content away.
  TListeSelecTest *Nouveau(ComPtr<IContainerListeSelec> AContainer = nullptr) {
    auto *c = new TListeSelecTest(fiche_.get(), std::move(AContainer));
    c->TerminerCreation();
    c->SetParent(fiche_.get());
    return c;
  }
  // Finds the grid's own number of a column by its name. This is not its displayed position, which
  // GetColonneGrille gives: hiding and sorting below take the number, while moves and widths take
  // the position.
  static int Numero(TListeSelec *ACadre, int32_t AId) {
    return ACadre->ListeChoix->GetGrille()->Colonnes().GetNumeroColonneParNom(
        ACadre->GetNomColonne(AId));
  }
  // The width the grid really shows, to be compared with GetLargeurCourante, which is the frame's
  // idea of it.
  static int Largeur(TListeSelec *ACadre, int32_t AId) {
    return ACadre->ListeChoix->GetGrille()->LargeurColonne(ACadre->GetColonneGrille(AId));
  }
  TVelmoListe *Grille() const { return cadre_->ListeChoix->GetGrille(); }
  // The user drags the border of column AId to ALargeur: the grid in its column-sizing state.
  void TirerBordure(int32_t AId, int ALargeur) {
    Grille()->SetEtatSouris(2);
    cadre_->ListeChoix->SetColWidth(cadre_->GetColonneGrille(AId), ALargeur);
    Grille()->Colonnes().SynchroniserLargeurs();
    Grille()->SetEtatSouris(0);
  }
  // The container and the content are declared before the form, so that they also outlive it when
  // the members are destroyed.
  ContainerTemoin container_;
  TContenuTest contenu_;
  std::unique_ptr<TForm> fiche_;
  TListeSelecTest *cadre_ = nullptr;
};

TEST_F(ListeSelecDisposition, SansTitresLesColonnesPortentLeNomDuCadreEtDesLargeursArrondies) {
  struct TCas {
    int32_t Declaree, Attendue;
  };
  // A width that is not zero is raised to at least 10 in size and keeps its sign: 7 gives 10 and
  // -5 gives -10, while 0 and -12 are left alone.
  const TCas cas[] = {{-5, -10}, {0, 0},  {7, 10},  {-9, -10},  {9, 10},
                      {-1, -10}, {1, 10}, {10, 10}, {-12, -12}, {30, 30}};
  std::vector<int32_t> ids, largeurs;
  for (const TCas &k : cas) {
    // Identifiers start at 3, so the ten cases take 3 to 12; the names checked below are the first
    // and the last of them.
    ids.push_back(int32_t(ids.size()) + 3);
    largeurs.push_back(k.Declaree);
  }
  cadre_->DefinirColonnes(ids, largeurs);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(cadre_->GetLargeurDeclaree(ids[i]), cas[i].Attendue) << cas[i].Declaree;
  }
  // The default name is the frame's class name, an underscore and the column's identifier.
  EXPECT_EQ(cadre_->GetNomColonne(3), QStringLiteral("TListeSelecTest_3"));
  EXPECT_NE(cadre_->ListeChoix->GetColonneParNom(QStringLiteral("TListeSelecTest_12")), nullptr);

  // Names given explicitly replace the default ones, and the column under its former default name
  // is gone from the list.
  cadre_->DefinirColonnes({3, 4}, {50, 50}, {}, {QStringLiteral("Nom"), QStringLiteral("Ville")});
  EXPECT_EQ(cadre_->GetNomColonne(4), QStringLiteral("Ville"));
  EXPECT_NE(cadre_->ListeChoix->GetColonneParNom(QStringLiteral("Ville")), nullptr);
  EXPECT_EQ(cadre_->ListeChoix->GetColonneParNom(QStringLiteral("TListeSelecTest_4")), nullptr);

  // Narrower than the frame may be: the last proportional column takes the difference.
  cadre_->GetConstraints().SetMinWidth(600);
  // The declared widths add up to 50 + 40 + 30 = 120, far below 600. Column 2 is fixed by its
  // negative width, so column 1 is the last that can grow and takes the missing part, which puts
  // it beyond 400.
  cadre_->DefinirColonnes({0, 1, 2}, {50, 40, -30});
  EXPECT_EQ(cadre_->GetLargeurSouhaitee(), 600);
  EXPECT_GT(cadre_->GetLargeurCourante(1), 400);
  EXPECT_EQ(cadre_->GetLargeurCourante(2), -30) << "a fixed column is not widened";
  EXPECT_EQ(cadre_->GetWidth(), 600) << "before loading, the frame takes the asked width";
}

TEST_F(ListeSelecDisposition, LaHauteurDemandeeSArreteAuNombreDeLignesVisibles) {
  cadre_->DefinirColonnes({0, 1}, {100, 80});
  // The height the container is asked for N rows with at most M of them shown.
  const auto hauteur = [&](int ALignes, int AMax) {
    TContenuTest contenu;
    contenu.lignes = ALignes;
    cadre_->SetNbLignesMaxVisibles(AMax);
    container_.taille = {-1, -1};
    EXPECT_TRUE(cadre_->SetContenu(&contenu, {}));
    cadre_->RetirerContenu();
    return container_.taille[1];
  };
  // One more shown rank costs a row's height and the line under it.
  const int ligne =
      cadre_->ListeChoix->GetDefaultRowHeight() + cadre_->ListeChoix->GetListLineWidth();
  EXPECT_EQ(hauteur(30, 25), hauteur(25, 25)) << "rows past the maximum are not asked for";
  EXPECT_EQ(hauteur(25, 25) - hauteur(24, 25), ligne) << "each shown row with its line";
  // Thirty ranks limited to five ask for as much as five ranks under a limit of 25: the smaller of
  // the two numbers decides.
  EXPECT_EQ(hauteur(30, 5), hauteur(5, 25));

  // A frame without container takes that height and shows exactly that many rows.
  for (int maximum : {25, 5}) {
    SCOPED_TRACE(maximum);
    TListeSelecTest *seul = Nouveau();
    seul->DefinirColonnes({0, 1}, {100, 80});
    seul->SetNbLignesMaxVisibles(maximum);
    TContenuTest contenu;
    contenu.lignes = 30;
    ASSERT_TRUE(seul->SetContenu(&contenu, {}));
    EXPECT_EQ(seul->GetHeight(), seul->GetHauteurSouhaitee());
    TVelmoListe *g = seul->ListeChoix->GetGrille();
    // Ranks start at 0, so with a maximum of 25 the last row that must fit is rank 24, and rank 25
    // must end below the client area.
    const TRect derniere = g->CellRect(0, seul->GetLigneGrille(maximum - 1), false);
    const TRect suivante = g->CellRect(0, seul->GetLigneGrille(maximum), false);
    EXPECT_LE(derniere.Bottom, g->GetClientHeight()) << "the last asked row shows whole";
    EXPECT_GT(suivante.Bottom, g->GetClientHeight()) << "the next one does not";
    seul->RetirerContenu();
    delete seul;
  }
}

// A sort column that is hidden gives way to the first displayed column that the other sort does
// not use. With column 1 hidden, sorts 0 then 1 become 0 then 2, and sorts 2 then 1 become 2 then
// 0.
TEST_F(ListeSelecDisposition, UnTriSurUneColonneMasqueeVaALaPremiereColonneAffichee) {
  struct TCas {
    const char *Nom;
    std::vector<int32_t> Masquees;
    int32_t Tri1, Tri2, Attendu1, Attendu2;
  };
  const TCas cas[] = {
      {"affichée", {}, 2, -1, 2, -1},
      {"masquée", {2}, 2, -1, 0, -1},
      {"la première masquée aussi", {0, 2}, 2, -1, 1, -1},
      {"le second tri masqué", {1}, 0, 1, 0, 2},
      {"le second tri masqué, le premier ailleurs", {1}, 2, 1, 2, 0},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    // The sorts are set before the columns, since defining the columns is what replaces a sort on
    // a hidden one.
    cadre_->SetColonnesTri(k.Tri1, k.Tri2);
    cadre_->DefinirColonnes({0, 1, 2}, {50, 50, 50}, k.Masquees);
    EXPECT_EQ(cadre_->GetColonneTri1(), k.Attendu1);
    EXPECT_EQ(cadre_->GetColonneTri2(), k.Attendu2);
  }
  // Once loaded, the list and the content follow.
  cadre_->SetColonnesTri(1);
  cadre_->DefinirColonnes({0, 1, 2}, {50, 50, 50});
  cadre_->ListeChoix->SetNombreTris(1);
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsTriActif}));
  EXPECT_EQ(cadre_->ListeChoix->GetNomColonneTri(1), cadre_->GetNomColonne(1));
  // Hiding the sorted column while a content is attached has to reach three places: the frame's
  // own sort, the name shown by the list, and the content, which is asked to sort again.
  cadre_->DefinirColonnes({0, 1, 2}, {50, 50, 50}, {1});
  EXPECT_EQ(cadre_->GetColonneTri1(), 0);
  EXPECT_EQ(cadre_->ListeChoix->GetNomColonneTri(1), cadre_->GetNomColonne(0));
  ASSERT_FALSE(contenu_.tris.empty());
  EXPECT_EQ(contenu_.tris.back(), (std::array<int32_t, 2>{0, -1}));
}

// Two steps are checked apart: the list first asks whether a column may be sorted, then applies
// the sort. The first step refuses the check column, a column declared not sortable and one the
// content forbids.
TEST_F(ListeSelecDisposition, LeTriDemandeParLaListePasseParLeCadreEtLeContenu) {
  cadre_->DefinirColonnes({0, 1, 2}, {50, 50, 50});
  cadre_->SetColonnesTri(0);
  cadre_->SetColonnesNonTriables({2});
  cadre_->ListeChoix->SetNombreTris(1);
  contenu_.interdite = 1;
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches, olsTriActif}));
  EXPECT_EQ(cadre_->ListeChoix->GetNomColonneTri(1), cadre_->GetNomColonne(0));
  struct TCas {
    QString Nom;
    bool Accepte;
  };
  const TCas demandes[] = {{QStringLiteral("Check"), false},
                           {cadre_->GetNomColonne(2), false},  // not sortable
                           {cadre_->GetNomColonne(1), false},  // the content refuses
                           {cadre_->GetNomColonne(0), true}};
  for (const TCas &k : demandes) {
    EXPECT_EQ(cadre_->ListeChoix->RelaiAutoriserTri(5, 5, k.Nom), k.Accepte) << k.Nom.toStdString();
  }

  struct TTri {
    const char *Nom;
    int32_t Colonne, Attendue;
  };
  // Applying a sort does not ask the content's permission again: column 1 is accepted here
  // although interdite names it. A column that is not sortable is replaced by the first displayed
  // one, 0, and not by the sort in force, which is 1 by then.
  const TTri tris[] = {{"une colonne triable", 1, 1}, {"une colonne non triable", 2, 0}};
  for (const TTri &k : tris) {
    SCOPED_TRACE(k.Nom);
    // Kept before the sort, so that exactly one further load can be required afterwards.
    const int chargements = contenu_.chargements;
    cadre_->ListeChoix->AppliquerTri(1, Numero(cadre_, k.Colonne), 1);
    EXPECT_EQ(cadre_->GetColonneTri1(), k.Attendue);
    EXPECT_EQ(cadre_->ListeChoix->GetNomColonneTri(1), cadre_->GetNomColonne(k.Attendue));
    ASSERT_FALSE(contenu_.tris.empty());
    EXPECT_EQ(contenu_.tris.back(), (std::array<int32_t, 2>{k.Attendue, -1}));
    EXPECT_EQ(contenu_.chargements, chargements + 1) << "the rows reload in the new order";
  }
}

TEST_F(ListeSelecDisposition, UnChangementDeRegroupementPrevientLeContenuPuisRedemandeLaTaille) {
  cadre_->DefinirColonnes({0, 1}, {100, 80});
  cadre_->SetRegroupements({QStringLiteral("Aucun"), QStringLiteral("Pays")}, 0,
                           [this](TListeSelec *, int32_t AIndex) {
                             contenu_.journal << QStringLiteral("rappel %1").arg(AIndex);
                           });
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {}));
  // Attaching may have left steps in the journal and a size in the container. Both are wiped, so
  // that what follows comes from the change of grouping.
  contenu_.journal.clear();
  container_.taille = {-1, -1};
  cadre_->ComboBoxTri->SetItemIndex(1);
  // The handler is called by hand, as the combo box would do on the user's choice. The content is
  // told before and after the callback, so it can prepare and then finish its regrouping around
  // it.
  cadre_->ComboBoxTri->OnChange(cadre_->ComboBoxTri);
  EXPECT_EQ(contenu_.journal, (QStringList{"avant", "rappel 1", "après"}));
  EXPECT_EQ(container_.taille[0], cadre_->GetLargeurSouhaitee());
  EXPECT_EQ(container_.taille[1], cadre_->GetHauteurSouhaitee());
}

// The last column pays for a widened one. For 30 more pixels on column 0 it gives up 30 and the
// total stays the same; for 1000 more it stops at its minimum of 20, and the total is no longer
// compared.
TEST_F(ListeSelecDisposition, LaDerniereColonnePrendCeQueLaisseUneColonneElargie) {
  struct TCas {
    const char *Nom;
    int Ajout;
    bool AuMinimum;
  };
  const TCas cas[] = {{"un peu plus large", 30, false}, {"plus large que le reste", 1000, true}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    // The width and the columns are set again for each case, since the previous drag changed the
    // widths.
    cadre_->SetWidth(480);
    cadre_->DefinirColonnes({0, 1, 2}, {100, 80, 60});
    // Customisable: the widths the user gives are the weights the frame spreads afterwards.
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsColonnesPersonnalisables}));
    int avant = 0;
    for (int32_t id : {0, 1, 2}) avant += cadre_->GetLargeurCourante(id);
    const int derniere = cadre_->GetLargeurCourante(2);
    TirerBordure(0, Largeur(cadre_, 0) + k.Ajout);
    if (k.AuMinimum) {
      EXPECT_EQ(cadre_->GetLargeurCourante(2), 20);
      EXPECT_EQ(Largeur(cadre_, 2), 20);
    } else {
      EXPECT_EQ(cadre_->GetLargeurCourante(2), derniere - k.Ajout);
      int apres = 0;
      for (int32_t id : {0, 1, 2}) apres += cadre_->GetLargeurCourante(id);
      EXPECT_EQ(apres, avant) << "the columns keep filling the frame";
    }
    cadre_->RetirerContenu();
  }
}

TEST_F(ListeSelecDisposition, SansColonneDesCochesLesCochesForceesSontLesLignesSelectionnees) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    std::vector<uint32_t> Lignes;
  };
  const TCas cas[] = {
      // The highlighted rows are the user's second selection, apart from the choice.
      {"avec la colonne des coches", {olsAvecCoches, olsModification}, {}},
      {"sans colonne des coches", {olsMultiSelection}, {3, 6}},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    cadre_->DefinirColonnes({0, 1}, {100, 80});
    TContenuTest contenu;
    // These are ranks, while the list reports grid rows. The title row comes first, so ranks 2 and
    // 5 are expected as rows 3 and 6.
    contenu.cochesInitiales = {2, 5};
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    EXPECT_EQ(cadre_->ListeChoix->GetLignesSelectionnees(), k.Lignes);
    cadre_->RetirerContenu();
  }
}

// The bin needs a selected rank and nothing more. The pencil also needs an editable column, so it
// stays disabled in the second case even with a rank selected.
TEST_F(ListeSelecDisposition, LesBoutonsSuiventLesRangsSelectionnesEtLeursCellulesModifiables) {
  struct TCas {
    const char *Nom;
    TypeOptionsListeSelec Options;
    std::vector<int32_t> Editables;
    bool Poubelle, Crayon;  // enabled once a rank is selected
  };
  const TCas cas[] = {
      {"poubelle", {olsBoutonPoubelle}, {}, true, false},
      {"crayon sans colonne modifiable", {olsBoutonCrayon, olsModification}, {}, false, false},
      {"crayon et colonne modifiable", {olsBoutonCrayon, olsModification}, {1}, false, true},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    cadre_->DefinirColonnes({0, 1}, {100, 80});
    cadre_->DefinirColonnesEditables(k.Editables, {});
    TContenuTest contenu;
    ASSERT_TRUE(cadre_->SetContenu(&contenu, k.Options));
    TQvSkinListe *l = cadre_->ListeChoix;
    // The option is tested first: a button that was not asked for counts as inactive, whatever
    // state the list's own button is in.
    const auto actif = [l](TypeBoutonInterne ABouton, bool AOption) {
      return AOption && l->GetBoutonInterne(ABouton)->GetEnabled();
    };
    const bool poubelle = k.Options.Contains(olsBoutonPoubelle);
    const bool crayon = k.Options.Contains(olsBoutonCrayon);
    EXPECT_FALSE(actif(bPoubelle, poubelle)) << "nothing selected";
    EXPECT_FALSE(actif(bCrayon, crayon)) << "nothing selected";
    cadre_->SetLignesCochees({2});
    EXPECT_EQ(actif(bPoubelle, poubelle), k.Poubelle);
    EXPECT_EQ(actif(bCrayon, crayon), k.Crayon);
    // Emptying the selection must disable the buttons again, which shows that their state follows
    // each change and not just the first.
    cadre_->SetLignesCochees({});
    EXPECT_FALSE(actif(bPoubelle, poubelle));
    EXPECT_FALSE(actif(bCrayon, crayon));
    cadre_->RetirerContenu();
  }
}

// The title column is the grid position of the first displayed total column. With check boxes,
// column 1 is at position 2; without them it is at 1; with column 1 hidden, column 2 moves up to
// 2. With both hidden, the bottom rows disappear even though two were asked for.
TEST_F(ListeSelecDisposition, LesLignesDeTotalSuiventLaPremiereColonneDeTotalAffichee) {
  struct TCas {
    const char *Nom;
    int LignesTotal;
    bool Coches;
    std::vector<int32_t> Masquees;
    int ColonneTitre, LignesBas;
  };
  const TCas cas[] = {
      {"sans ligne de total", 0, true, {}, 0, 0},
      {"colonne de total affichée", 2, true, {}, 2, 2},
      {"sans la colonne des coches", 2, false, {}, 1, 2},
      {"la première colonne de total masquée", 2, true, {1}, 2, 2},
      {"les colonnes de total masquées", 2, true, {1, 2}, 1, 0},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    cadre_->SetTotaux({1, 2}, k.LignesTotal);
    cadre_->DefinirColonnes({0, 1, 2}, {100, 80, 60}, k.Masquees);
    TContenuTest contenu;
    TypeOptionsListeSelec options{olsModification};
    if (k.Coches) options.Include(olsAvecCoches);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    EXPECT_EQ(cadre_->GetColonneTitreBas(), k.ColonneTitre);
    EXPECT_EQ(cadre_->ListeChoix->GetColonneTitreFixedBottom(), k.ColonneTitre);
    EXPECT_EQ(cadre_->ListeChoix->GetNbFixedBottomRows(), k.LignesBas);
    cadre_->RetirerContenu();
  }
}

// The fixed columns are the check column, if there is one, plus the extra one set here, hence 2 or
// 1. They are counted by position, and a move among the later columns must leave the count
// unchanged.
TEST_F(ListeSelecDisposition, UnDeplacementDeColonneGardeLesColonnesFixes) {
  struct TCas {
    const char *Nom;
    bool Coches;
    int FixedCols;
  };
  const TCas cas[] = {{"avec la colonne des coches", true, 2}, {"sans", false, 1}};
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    cadre_->SetColonnesFixesSup(1);
    cadre_->DefinirColonnes({0, 1, 2}, {100, 80, 60});
    TContenuTest contenu;
    TypeOptionsListeSelec options{olsColonnesPersonnalisables};
    if (k.Coches) options.Include(olsAvecCoches);
    ASSERT_TRUE(cadre_->SetContenu(&contenu, options));
    // Both arguments are displayed positions. With check boxes, column 2 goes from position 3 to
    // position 2, which puts it before column 1.
    Grille()->Colonnes().DeplacerColonneAffichee(cadre_->GetColonneGrille(2),
                                                 cadre_->GetColonneGrille(1));
    EXPECT_EQ(cadre_->GetColonnesAffichees(), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(cadre_->ListeChoix->GetFixedCols(), k.FixedCols);
    cadre_->RetirerContenu();
  }
}

// Gives the captions of its own.
class TContenuLibelles : public TContenuTest {
 public:
  TContenuLibelles() {
    FournisseurLibelleSelection = [] { return QStringLiteral("choisis"); };
    FournisseurLibelleExtraction = [] { return QStringLiteral("3 sur 20"); };
  }
};

// The caption counts the ranks the content marks, and cEtatPseudoMixte counts like cEtatCoche,
// hence "2". The colour follows the marks and not the text: a caption given by the content stays
// grey when no rank is marked.
TEST_F(ListeSelecDisposition, LesLibellesDuBasViennentDesFournisseursEtGrisentSansMarque) {
  struct TCas {
    const char *Nom;
    bool Fournisseurs;
    std::map<int32_t, TypeEtatCoche> Etats;
    QString Selection;
    TColor Couleur;
  };
  const TCas cas[] = {
      {"rien de marqué", false, {}, QStringLiteral("0"), clGray},
      {"deux marques du contenu",
       false,
       {{1, cEtatCoche}, {4, cEtatPseudoMixte}},
       QStringLiteral("2"),
       CouleurSelection()},
      {"les fournisseurs du contenu", true, {}, QStringLiteral("choisis"), clGray},
  };
  TInfosLibelle *selection = cadre_->ListeChoix->GetLibelleSelection();
  TInfosLibelle *extraction = cadre_->ListeChoix->GetLibelleExtraction();
  selection->SetVisible(true);
  extraction->SetVisible(true);
  cadre_->DefinirColonnes({0, 1}, {100, 80});
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    std::unique_ptr<TContenuTest> contenu =
        k.Fournisseurs ? std::make_unique<TContenuLibelles>() : std::make_unique<TContenuTest>();
    contenu->etats = k.Etats;
    ASSERT_TRUE(cadre_->SetContenu(contenu.get(), {olsAvecCoches}));
    cadre_->ListeChoix->MettreAJourLibelles();
    EXPECT_EQ(selection->GetCaption(), k.Selection);
    EXPECT_EQ(selection->GetCustomColor(), k.Couleur);
    // Automatique is off while the frame supplies the caption, and has to be on again once another
    // content is attached.
    EXPECT_FALSE(selection->Automatique);
    if (k.Fournisseurs) {
      EXPECT_EQ(extraction->GetCaption(), QStringLiteral("3 sur 20"));
    }
    // Another content takes the captions back to the list first.
    TContenuTest suivant;
    ASSERT_TRUE(cadre_->SetContenu(&suivant, {}));
    EXPECT_TRUE(selection->Automatique);
    EXPECT_TRUE(extraction->Automatique);
    // The content now attached is local to this turn, so it is withdrawn before it goes out of
    // scope.
    cadre_->RetirerContenu();
  }
}

// The title box sums up the ranks on view. One chosen out of ten gives the mixed state; once the
// search leaves rank 3 alone on view, the same choice gives the checked state, and closing the
// search brings the mixed one back.
TEST_F(ListeSelecDisposition, LaCaseDuTitreNeParleQueDesLignesQueMontreLaRecherche) {
  cadre_->DefinirColonnes({0, 1}, {100, 80});
  contenu_.lignes = 10;
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsAvecCoches}));
  cadre_->SetLignesCochees({3});
  EXPECT_EQ(cadre_->CalculerEtatCocheTitre(), cEtatMixte);
  ASSERT_TRUE(cadre_->ListeChoix->LancerRecherche());
  cadre_->ListeChoix->GetEditRecherche()->SetText(QStringLiteral("L3C0"));
  // The search does not take the text at once, so the message loop is run until the list has it.
  // The checks on displayed ranks would be too early before that.
  ASSERT_TRUE(TournerJusqua([&] { return cadre_->ListeChoix->TexteRecherche == "L3C0"; }));
  EXPECT_TRUE(cadre_->EstRangAffiche(3));
  EXPECT_FALSE(cadre_->EstRangAffiche(4));
  EXPECT_EQ(cadre_->CalculerEtatCocheTitre(), cEtatCoche) << "every shown row is chosen";
  std::vector<int32_t> lignes;
  ASSERT_TRUE(contenu_.GetLignesACocherParTitre(cadre_, cEtatMixte, lignes));
  EXPECT_EQ(lignes, std::vector<int32_t>{3}) << "the title box checks the shown rows only";
  cadre_->ListeChoix->FermerRecherche(false);
  EXPECT_EQ(cadre_->CalculerEtatCocheTitre(), cEtatMixte);
}

// A layout is changed in one frame as a user would do it, saved to a file, then read into frames
// set up the same way. Order, hidden column, widths and sort must all come back.
TEST_F(ListeSelecDisposition, UneDispositionSauveeRevientDansUnNouveauCadre) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const TypeOptionsListeSelec options{olsAvecCoches, olsColonnesPersonnalisables, olsLargeursLibres,
                                      olsTriActif};
  // Every frame gets the same starting setup, with a sort on column 2. A sort on column 0 found
  // later can therefore come from the stored layout alone.
  const auto preparer = [](TListeSelec *ACadre,
                           std::shared_ptr<IStockageDispositionColonnes> AStockage) {
    ACadre->DefinirColonnes({0, 1, 2, 3}, {100, 80, 60, 40});
    ACadre->SetColonnesTri(2);
    ACadre->ListeChoix->SetNombreTris(1);
    ACadre->ListeChoix->SetAvecBoutonCle(true);
    ACadre->SetStockageDisposition(std::move(AStockage));
  };
  auto stockage =
      std::make_shared<TStockageDispositionColonnes>(QStringLiteral("selection"), dossier.path());
  preparer(cadre_, stockage);
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, options));
  std::vector<int32_t> premieres;
  cadre_->SurOrdreColonnes = [&](TListeSelec *, const std::vector<int32_t> &AColonnes) {
    premieres = AColonnes;
  };
  cadre_->ListeChoix->SetValeurPersistee(2);

  // The user hides column 1 in the customisation dialog, then moves column 3 to the front,
  // widens column 0 and sorts by it.
  Grille()->Colonnes().SetColonneAffichee(Numero(cadre_, 1), false);
  // The visibility was changed in the grid; this call tells the frame that the dialog has closed,
  // and the frame's list of displayed columns is checked right after it.
  cadre_->ListeChoix->OnActionPersoColonne(cadre_->ListeChoix, pcApresModale);
  EXPECT_EQ(cadre_->GetColonnesAffichees(), (std::vector<int32_t>{0, 2, 3}));
  // Position 1 is the first place after the check column. The hidden column 1 keeps its rank in
  // the full order, between 0 and 2, while the displayed order skips it.
  Grille()->Colonnes().DeplacerColonneAffichee(cadre_->GetColonneGrille(3), 1);
  EXPECT_EQ(cadre_->GetColonnes(), (std::vector<int32_t>{3, 0, 1, 2}));
  EXPECT_EQ(cadre_->GetColonnesAffichees(), (std::vector<int32_t>{3, 0, 2}));
  EXPECT_EQ(premieres, (std::vector<int32_t>{3, 0})) << "the first displayed columns";
  TirerBordure(0, 150);
  EXPECT_EQ(cadre_->GetLargeurCourante(0), 150);
  cadre_->ListeChoix->AppliquerTri(1, Numero(cadre_, 0), 1);
  EXPECT_EQ(cadre_->GetColonneTri1(), 0);
  QString erreur;
  ASSERT_TRUE(stockage->Enregistrer(erreur)) << erreur.toStdString();

  // Read back from the file into new frames; the second one's first content refuses to load
  // and must not write the defaults over the stored layout.
  for (bool premierRefus : {false, true}) {
    SCOPED_TRACE(premierRefus);
    // A new store object is built on the same name and folder, so that the layout can come from
    // the file alone and not from memory shared with the first frame.
    auto relu =
        std::make_shared<TStockageDispositionColonnes>(QStringLiteral("selection"), dossier.path());
    ASSERT_TRUE(relu->Charger(erreur)) << erreur.toStdString();
    TListeSelecTest *autre = Nouveau();
    preparer(autre, relu);
    TContenuTest refusant, contenu;
    refusant.refuser = true;
    if (premierRefus) {
      // The refused attachment must leave the store as it was, or the second content would find
      // the default columns and the sort on 2.
      ASSERT_FALSE(autre->SetContenu(&refusant, options));
    }
    ASSERT_TRUE(autre->SetContenu(&contenu, options));
    EXPECT_EQ(autre->GetColonnes(), cadre_->GetColonnes());
    EXPECT_EQ(autre->GetColonnesAffichees(), cadre_->GetColonnesAffichees());
    EXPECT_EQ(autre->GetIdentifiantColonne(0), -1) << "the check column stays first";
    // Widths are compared as the grid shows them, for displayed columns alone, since the hidden
    // one has no place on screen.
    for (int32_t id : cadre_->GetColonnesAffichees()) {
      EXPECT_EQ(Largeur(autre, id), Largeur(cadre_, id)) << id;
    }
    EXPECT_EQ(autre->GetColonneTri1(), 0);
    EXPECT_EQ(autre->ListeChoix->GetNomColonneTri(1), autre->GetNomColonne(0));
    ASSERT_FALSE(contenu.tris.empty());
    EXPECT_EQ(contenu.tris.back()[0], 0) << "the content sorts by the stored column";
    // The content is withdrawn and the frame deleted before both contents, local to this turn, are
    // destroyed.
    autre->RetirerContenu();
    delete autre;
  }
}

// The store is new and nothing was saved under its name. The frame must then keep the sort it was
// given, column 1, and pass it on to the list and the content.
TEST_F(ListeSelecDisposition, SansDispositionStockeeLeCadreGardeSesColonnesDeTri) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  cadre_->DefinirColonnes({0, 1, 2}, {50, 50, 50});
  cadre_->SetColonnesTri(1);
  cadre_->ListeChoix->SetNombreTris(1);
  cadre_->SetStockageDisposition(
      std::make_shared<TStockageDispositionColonnes>(QStringLiteral("vide"), dossier.path()));
  ASSERT_TRUE(cadre_->SetContenu(&contenu_, {olsTriActif}));
  EXPECT_EQ(cadre_->GetColonneTri1(), 1);
  EXPECT_EQ(cadre_->ListeChoix->GetNomColonneTri(1), cadre_->GetNomColonne(1));
  ASSERT_FALSE(contenu_.tris.empty());
  EXPECT_EQ(contenu_.tris.back(), (std::array<int32_t, 2>{1, -1}));
}

}  // namespace liste_selec_disposition_test
