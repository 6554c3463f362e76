// The grid bound to a list table of 1 000 articles in a tree of three levels, in a shown form:
// binding and unbinding, the rows following the table's changes with the selected articles kept
// selected (by article or by key) through additions, changes, deletions, a re-sort and a reload,
// group rows collapsed and expanded, levels, the selection by keys the adapter asks for, and the
// store destroyed while the grid still holds its adapter.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/boutons/QvStdCtrls.h"
#include "listgrid/grille/colonnes/PersistanceColonnes.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "tests/listgrid/grille/OutilsGrille.h"
#include "tests/listgrid/grille/TableArticlesArbre.h"

namespace liaison_liste_test {

using outils_grille::TestGrille;

// The shared table, its sort turned the other way on demand.
class TTableArticles : public TTableArticlesArbre {
 public:
  // Negates the first sort direction and re-sorts. GetSensTri fills a local copy, so the changed
  // value has to be handed back with SetSensTri before MettreAJour is asked for the new order. The
  // negation is computed as an int, hence the cast back to int8_t. A second call restores the
  // first direction.
  void Inverser() {
    TypeSensTri s = GetInterfaceur()->GetSensTri();
    s.Sens1 = int8_t(-s.Sens1);
    GetInterfaceur()->SetSensTri(s);
    ChampTriCourant()->MettreAJour();
  }
};

// Groups G0..G9, each with subgroups Gi.j (j < 9), each with leaves Gi.j.k (k < 10): 10 + 90 +
// 900 articles, keys 1000 + creation index.
void Remplir(TTableArticles &ATable) {
  // Both counters restart at each call, so refilling an emptied table gives every name the key it
  // had before. A top group takes 1 + 9 * 11 = 100 articles: G0 has key 1000, G0.0 1001, G0.0.0
  // 1002, G0.1 1012 and G1 1100. The reload test depends on this.
  uint32_t cle = 1000;
  int32_t ordre = 0;
  // Returns the article number the table gave, which the next level down passes as its parent. Top
  // groups pass 0, meaning no parent.
  const auto ajouter = [&](const QString &nom, int32_t parent, bool groupe, int32_t niveau) {
    TArticleArbreEssai a;
    a.Nom = nom;
    a.Parent = static_cast<uint32_t>(parent);
    a.Deployable = groupe;
    a.Niveau = niveau;
    a.Ordre = ++ordre;
    a.Cle = cle++;
    return ATable.Ajouter(a);
  };
  // A parent is added before its children, since they need its number. Ordre therefore grows in
  // tree order, and an article given a negative Ordre sorts ahead of all of these.
  for (int i = 0; i < 10; ++i) {
    const int32_t g = ajouter(QStringLiteral("G%1").arg(i), 0, true, 1);
    for (int j = 0; j < 9; ++j) {
      const int32_t s = ajouter(QStringLiteral("G%1.%2").arg(i).arg(j), g, true, 2);
      for (int k = 0; k < 10; ++k)
        ajouter(QStringLiteral("G%1.%2.%3").arg(i).arg(j).arg(k), s, false, 3);
    }
  }
}

// Builds a filled table. With AAvecCles the field Cle is declared as the key before the rows
// exist; without it, articles can be followed by article number alone. SetArborescent comes after
// the filling because ranks can be computed only for articles already there, and tests that add or
// refill call it again for the same reason.
std::unique_ptr<TTableArticles> NouvelleTable(bool AAvecCles) {
  auto t = std::make_unique<TTableArticles>();
  t->DefinirChamps("Parent", "Deployable", "Deploye", "Rang", "Visible");
  if (AAvecCles) t->DeclarerChampsCles({"Cle"});
  Remplir(*t);
  // The table's refresh: visibility, then ranks in the tree order.
  t->SetArborescent(true);
  return t;
}

// Binds a three-column, three-level grid to a table the fixture owns. As a member of the derived
// class, table_ is destroyed before the TestGrille part, so a test that ends still bound destroys
// the store first.
class LiaisonListe : public TestGrille {
 protected:
  LiaisonListe() {
    AjouterColonnes(3);
    Grille()->SetColCount(3);
    Grille()->SetNombreNiveaux(3);
  }
  void Lier(bool AAvecCles) {
    // The new table is built before the assignment destroys the previous one. A second call
    // without unbinding therefore also destroys a store the grid is still bound to.
    table_ = NouvelleTable(AAvecCles);
    Grille()->SetInterfaceurListe(ComPtr<IInterfaceurListe>(table_->GetInterfaceur()));
    // The row count is passed explicitly, taken from the display index, which counts visible
    // articles and not all stored ones.
    Grille()->SetNbLignes(table_->GetIndexAffichage()->GetNombre(), 1, 0);
  }
  int Lignes() const { return Grille()->GetRowCount() - Grille()->GetFixedRows(); }
  // Gives the rank in the display index, counted from 1, and not a grid row. The grid row is rank
  // + GetFixedRows() - 1, so the two agree when there is one fixed row.
  int32_t LigneDe(const QString &ANom) const {
    return table_->GetIndexAffichage()->RangDuNumero(table_->Numero(ANom));
  }
  // Names are turned into ranks at the time of the call, so the table must already be in its final
  // order.
  void Selectionner(const std::vector<QString> &ANoms) {
    std::vector<int32_t> lignes;
    for (const QString &n : ANoms) lignes.push_back(LigneDe(n));
    Grille()->Selection().SelectionnerNumeros(lignes);
  }
  // The names of the selected articles, by row.
  std::vector<QString> Selectionnes() const {
    std::vector<QString> noms;
    const TypeEnsemble<uint32_t> &e = Grille()->GetLignesSelectionnees();
    for (int32_t i = 0; i < e.Count(); ++i) {
      // Goes from selected row to article number to name. A row with no article behind it gives
      // "?", so a stale row fails the comparison instead of reading the table with an invalid
      // number.
      const int32_t n = table_->GetIndexAffichage()->NumeroDuRang(static_cast<int32_t>(e[i]));
      noms.push_back(n > 0 ? table_->Contenu(n).Nom : QStringLiteral("?"));
    }
    return noms;
  }
  // Expands or collapses through the description of the group's row, as read from the grid. The
  // answer is that of DeployerLigne: false when the group is already in the wanted state or the
  // search panel is shown. The article must be visible and a group, or the inner expectation
  // fails.
  bool Deployer(const QString &ANom, bool ADeployer) {
    TypeInfoCumul infos;
    const int ligne = LigneDe(ANom) + Grille()->GetFixedRows() - 1;
    EXPECT_TRUE(Grille()->InfosCumulLigne(ligne, infos)) << ANom.toStdString();
    return Grille()->Liaison().DeployerLigne(infos, ADeployer);
  }
  std::unique_ptr<TTableArticles> table_;
};

TEST_F(LiaisonListe, LierEnregistreLesQuatreServicesEtDelierLesEfface) {
  Lier(false);
  // Kept as a plain pointer to look at the first adapter after the grid has left it. That works
  // because table_ stays alive until the end of the test.
  IInterfaceurListe *a = table_->GetInterfaceur();
  EXPECT_TRUE(a->GetSurModification());
  EXPECT_TRUE(a->GetSurDestruction());
  EXPECT_EQ(a->GetSelectionManager().get(), Grille()->Liaison().GetGestionSelection());
  EXPECT_TRUE(liste_->VueTableDisponible);
  EXPECT_EQ(Lignes(), 1000);

  // Another adapter: the first one is let go before.
  auto autre = NouvelleTable(false);
  Grille()->SetInterfaceurListe(ComPtr<IInterfaceurListe>(autre->GetInterfaceur()));
  EXPECT_FALSE(a->GetSurModification());
  EXPECT_FALSE(a->GetSurDestruction());
  EXPECT_FALSE(a->GetSelectionManager());
  EXPECT_TRUE(autre->GetInterfaceur()->GetSurModification());

  // Binding null must clear the same services as a change of adapter, and the draw manager and the
  // owner's table view flag as well.
  Grille()->SetInterfaceurListe(nullptr);
  EXPECT_FALSE(autre->GetInterfaceur()->GetSurModification());
  EXPECT_FALSE(autre->GetInterfaceur()->GetSurDestruction());
  EXPECT_FALSE(autre->GetInterfaceur()->GetSelectionManager());
  EXPECT_FALSE(autre->GetInterfaceur()->GetDrawControlManager());
  EXPECT_FALSE(liste_->VueTableDisponible);
  EXPECT_EQ(Grille()->GetInterfaceurListe(), nullptr);
}

TEST_F(LiaisonListe, LesChangementsDeLaTableGardentLesArticlesSelectionnes) {
  struct TCas {
    const char *nom;
    std::function<void(TTableArticles &)> changement;
    int lignes;
    std::vector<QString> selectionnes;
  };
  // Changes the order of one article. The article is copied first so that its key, parent and
  // level are written back unchanged, and the re-sort is what moves the row.
  const auto modifierOrdre = [](TTableArticles &t, const QString &nom, int32_t ordre) {
    const int32_t n = t.Numero(nom);
    TArticleArbreEssai a = t.Contenu(n);
    a.Ordre = ordre;
    t.ModifierArticle(n, &a);
    t.ChampTriCourant()->MettreAJour();
  };
  const TCas cas[] = {
      {"un article ajouté en tête décale les lignes",
       [](TTableArticles &t) {
         // Ordre -1 is below G0's 1, so the new article takes the first row and pushes every
         // selected one down: G0.0.3 goes from rank 6 to 7. Key 5000 lies outside the 1000 to 1999
         // used by the filling.
         TArticleArbreEssai a;
         a.Nom = "Nouveau";
         a.Ordre = -1;
         a.Cle = 5000;
         t.Ajouter(a);
         // Ranks have to be recomputed after an addition before the new row counts.
         t.SetArborescent(true);
       },
       1001,
       {"G0.0.3", "G4.2.7", "G9"}},
      {"un article changé passe devant les autres",
       [&](TTableArticles &t) { modifierOrdre(t, "G9", -5); },
       1000,
       {"G9", "G0.0.3", "G4.2.7"}},
      {"un article sélectionné supprimé disparaît de la sélection",
       [](TTableArticles &t) {
         // One deleted article is selected and the other is not, but lies above the rest. The
         // survivors must therefore move as well: G0.0.3 from rank 6 to 5, G9 from 901 to 899.
         t.SupprimerArticles({t.Numero("G4.2.7"), t.Numero("G0.0.1")});
       },
       998,
       {"G0.0.3", "G9"}},
      {"la table retriée dans l'autre sens",
       [](TTableArticles &t) { t.Inverser(); },
       1000,
       {"G9", "G4.2.7", "G0.0.3"}},
  };
  // Each change runs with and without keys and must give the same answer, since identities may be
  // held either way.
  for (const bool cles : {false, true}) {
    for (const TCas &c : cas) {
      Lier(cles);
      Selectionner({"G0.0.3", "G4.2.7", "G9"});
      c.changement(*table_);
      EXPECT_EQ(Lignes(), c.lignes) << c.nom << (cles ? " (clés)" : "");
      // Compared with the index too, so that grid and store cannot disagree even if the expected
      // number is wrong.
      EXPECT_EQ(Lignes(), table_->GetIndexAffichage()->GetNombre()) << c.nom;
      EXPECT_EQ(Selectionnes(), c.selectionnes) << c.nom << (cles ? " (clés)" : "");
      // Unbound before the next Lier replaces the table, so each case starts from a fresh binding.
      Grille()->SetInterfaceurListe(nullptr);
    }
  }
}

TEST_F(LiaisonListe, LePanneauDeRechercheSuitLesChangements) {
  struct TCas {
    const char *nom;
    std::function<void(TTableArticles &)> changement;
    // A change of content keeps the panel open, while a change in the number of articles closes
    // it.
    bool resteAffiche;
  };
  const TCas cas[] = {
      {"un article changé: la recherche est rafraîchie",
       [](TTableArticles &t) {
         const int32_t n = t.Numero("G1");
         TArticleArbreEssai a = t.Contenu(n);
         a.Nom = "G1 bis";
         t.ModifierArticle(n, &a);
       },
       true},
      {"un article ajouté ferme la recherche",
       [](TTableArticles &t) { t.Ajouter(TArticleArbreEssai{"Nouveau"}); }, false},
      {"un article supprimé ferme la recherche",
       [](TTableArticles &t) { t.SupprimerArticles({t.Numero("G1.1.1")}); }, false},
      {"la table vidée ferme la recherche", [](TTableArticles &t) { t.Vider(); }, false},
  };
  for (const TCas &c : cas) {
    // The grid is still bound to the table of the previous case here, so from the second case on
    // this also destroys a bound store.
    Lier(false);
    liste_->SetRechercheAffichee(true);
    c.changement(*table_);
    EXPECT_EQ(liste_->RechercheAffichee(), c.resteAffiche) << c.nom;
    // The first case leaves the panel open; closing it keeps that state out of the next one.
    liste_->SetRechercheAffichee(false);
  }
}

TEST_F(LiaisonListe, UnRechargementGardeLaSelectionParSesCles) {
  Lier(true);
  Selectionner({"G1.1.1", "G7"});
  // Emptied: the keys are frozen; refilled in the other order: the reload's own size change
  // brings the selection back once, at the new rows.
  table_->Vider();
  EXPECT_TRUE(TCrochetsTestsListe::IdentitesGelees(*Grille()));
  table_->GetInterfaceur()->SetSensTri({-1, 1});
  // The same names get the same keys again, for example 1700 for G7 and 1114 for G1.1.1. That is
  // what lets the frozen keys find their articles in the refilled table.
  Remplir(*table_);
  table_->SetArborescent(true);
  Grille()->SetNbLignes(table_->GetIndexAffichage()->GetNombre(), 2, 0);
  EXPECT_FALSE(TCrochetsTestsListe::IdentitesGelees(*Grille()));
  EXPECT_EQ(Lignes(), 1000);
  // With the first direction reversed G7 comes before G1.1.1, so the names also prove that the
  // rows were recomputed and not just kept.
  EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G7", "G1.1.1"}));

  // Without keys an article number means nothing after an emptying: nothing stays selected.
  Lier(false);
  Selectionner({"G1.1.1", "G7"});
  table_->Vider();
  Remplir(*table_);
  table_->SetArborescent(true);
  Grille()->SetNbLignes(table_->GetIndexAffichage()->GetNombre(), 1, 0);
  EXPECT_EQ(Lignes(), 1000);
  EXPECT_TRUE(Selectionnes().empty());
}

TEST_F(LiaisonListe, LesCellulesSelectionneesSuiventLeursArticles) {
  for (const bool cles : {false, true}) {
    Lier(cles);
    TVelmoListe *g = Grille();
    g->SetOptions(g->GetOptions() + TListOptions{goCellSelect});
    g->SetEdTOptions({AvecMultiSelec});
    // Evaluated at each call, so the same name gives the old row before the sort and the new one
    // after it.
    const auto ligneGrille = [&](const char *nom) { return LigneDe(nom) + g->GetFixedRows() - 1; };
    g->Selection().SelectionnerPlage(TListCoord{1, ligneGrille("G0.0.1")},
                                     TListCoord{2, ligneGrille("G0.0.2")});
    g->Selection().SelectionnerAuClic(TListCoord{1, ligneGrille("G6.6.6")}, TShiftState{ssCtrl});
    // Two columns by two rows make four cells, and the Ctrl-click adds a fifth.
    ASSERT_EQ(g->CellulesSelectionnees().size(), 5u) << cles;
    // Re-sorted, then one selected article deleted: the cells move with their articles.
    table_->GetInterfaceur()->SetSensTri({-1, 1});
    table_->ChampTriCourant()->MettreAJour();
    // G0.0.2 held two of the five cells, which leaves three.
    table_->SupprimerArticles({table_->Numero("G0.0.2")});
    // Built after the sort and the deletion, because the rows are looked up as the list is made.
    const std::vector<TListCoord> attendues = {
        {1, ligneGrille("G0.0.1")}, {2, ligneGrille("G0.0.1")}, {1, ligneGrille("G6.6.6")}};
    std::vector<TListCoord> cellules(g->CellulesSelectionnees().begin(),
                                     g->CellulesSelectionnees().end());
    // Both lists are sorted with the same comparer, so the order in which the grid stores its
    // cells does not matter.
    std::sort(cellules.begin(), cellules.end(), TSelectCellByRowComparer{});
    std::vector<TListCoord> triees = attendues;
    std::sort(triees.begin(), triees.end(), TSelectCellByRowComparer{});
    EXPECT_EQ(cellules, triees) << cles;
    Grille()->SetInterfaceurListe(nullptr);
  }
}

TEST_F(LiaisonListe, ReplierUnGroupeCacheSesEnfantsEtGardeLeurIdentite) {
  for (const bool cles : {false, true}) {
    Lier(cles);
    Selectionner({"G2.3.4", "G5.0.0"});
    ASSERT_TRUE(Deployer("G2.3", false));
    // G2.3 hides its ten leaves and stays visible itself: 1000 - 10.
    EXPECT_EQ(Lignes(), 990);
    // G2.3.4 has no row any more and leaves the visible selection, but its identity is remembered,
    // which is why the expansion below brings it back.
    EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G5.0.0"})) << cles;
    EXPECT_FALSE(Deployer("G2.3", false)) << "already collapsed";
    ASSERT_TRUE(Deployer("G2.3", true));
    EXPECT_EQ(Lignes(), 1000);
    EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G2.3.4", "G5.0.0"})) << cles;

    // A selection the user makes forgets what a collapse hid.
    ASSERT_TRUE(Deployer("G2.3", false));
    Grille()->Selection().SelectionnerLigne(TListCoord{1, LigneDe("G5.0.0")});
    ASSERT_TRUE(Deployer("G2.3", true));
    EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G5.0.0"})) << cles;

    // With the search panel shown, nothing expands or collapses.
    liste_->SetRechercheAffichee(true);
    EXPECT_FALSE(Deployer("G2.3", false));
    EXPECT_FALSE(Grille()->Liaison().ToutDeployer(false));
    liste_->SetRechercheAffichee(false);
    Grille()->SetInterfaceurListe(nullptr);
  }
}

TEST_F(LiaisonListe, DeployerNiveauMontreLesNiveauxDemandes) {
  struct TCas {
    int niveau;
    bool reponse;
    int lignes;
  };
  // The cases run in order on one binding, each starting from the state the last one left. Levels
  // show 10, then 10 + 90, then all 1000 articles. The answer does not say whether rows changed:
  // the first call changes nothing and answers true, level 1 removes 990 rows and answers false.
  const TCas cas[] = {{3, true, 1000}, {1, false, 10}, {2, true, 100}, {3, true, 1000}};
  Lier(false);
  // G3 is a level 1 group, so it keeps a row at every depth and must stay selected throughout.
  Selectionner({"G3"});
  for (const TCas &c : cas) {
    EXPECT_EQ(Grille()->Liaison().DeployerNiveau(c.niveau), c.reponse) << c.niveau;
    EXPECT_EQ(Lignes(), c.lignes) << c.niveau;
    EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G3"})) << c.niveau;
  }
}

TEST_F(LiaisonListe, LeServiceDeSelectionParCles) {
  Lier(true);
  // A borrowed pointer, used while the grid stays bound, since unbinding clears the adapter's
  // manager.
  ISelectionManager *s = table_->GetInterfaceur()->GetSelectionManager().get();
  ASSERT_NE(s, nullptr);
  const auto cle = [&](const char *nom) { return table_->Contenu(table_->Numero(nom)).Cle; };
  struct TCas {
    const char *nom;
    std::function<void()> action;
    std::vector<QString> selectionnes;
  };
  // The cases share one selection: the unknown key must leave what the first case selected, and
  // the last case sets up the readings that follow the loop.
  const TCas cas[] = {
      {"une clé", [&] { s->SelectionnerCle(cle("G1.2")); }, {"G1.2"}},
      {"une clé inconnue ne change rien", [&] { s->SelectionnerCle(1); }, {"G1.2"}},
      {"des clés",
       [&] {
         // The keys are given with G8 first but come back in row order.
         s->SelectionnerCles({cle("G8"), cle("G0.0.0")});
       },
       {"G0.0.0", "G8"}},
      {"une clé composée", [&] { s->SelectionnerCleComposee({cle("G6.6.6")}); }, {"G6.6.6"}},
      {"des clés composées",
       [&] {
         // A composite key lists one value per key field. The table declares a single field, so
         // each holds one value.
         s->SelectionnerClesComposees({{cle("G2")}, {cle("G2.0")}});
       },
       {"G2", "G2.0"}},
  };
  for (const TCas &c : cas) {
    c.action();
    EXPECT_EQ(Selectionnes(), c.selectionnes) << c.nom;
  }
  // With several articles selected, the single-key readings answer for the first one by row.
  EXPECT_EQ(s->CleSelection(), cle("G2"));
  std::vector<uint32_t> cles;
  s->ClesSelection(cles);
  EXPECT_EQ(cles, (std::vector<uint32_t>{cle("G2"), cle("G2.0")}));
  TCleComposee composee;
  s->CleComposeeSelection(composee);
  EXPECT_EQ(composee, TCleComposee{cle("G2")});
  std::vector<TCleComposee> composees;
  s->ClesComposeesSelection(composees);
  EXPECT_EQ(composees, (std::vector<TCleComposee>{{cle("G2")}, {cle("G2.0")}}));

  // Recorded, re-sorted, restored: the same articles at their new rows.
  s->EnregistrerIdentites();
  table_->GetInterfaceur()->SetSensTri({-1, 1});
  table_->ChampTriCourant()->MettreAJour();
  s->RestaurerIdentites();
  // The order of the names is the same after the reversed sort because a parent still precedes its
  // child.
  EXPECT_EQ(Selectionnes(), (std::vector<QString>{"G2", "G2.0"}));
}

TEST_F(LiaisonListe, LaTableDetruiteSousLaGrilleNeLaisseAucuneLigne) {
  Lier(true);
  Selectionner({"G1", "G1.1.1"});
  // Destroyed without unbinding, with two articles selected, so that there are rows and a
  // selection to let go.
  table_.reset();
  EXPECT_EQ(Grille()->GetInterfaceurListe(), nullptr);
  EXPECT_EQ(Lignes(), 0);
  EXPECT_EQ(Grille()->NbLignesSelectionnees(), 0);
  EXPECT_FALSE(liste_->VueTableDisponible);
  uint32_t article = 0;
  EXPECT_FALSE(Grille()->RecordLigne(1, article, false));
  // Painted and asked again: nothing reaches the freed store (AddressSanitizer would say).
  Grille()->Repaint();
  // Gives the grid rows again with no adapter behind them, so the group query below must answer
  // false and not look for a store.
  Grille()->SetNbLignes(5, 2, 1);
  TypeInfoCumul infos;
  EXPECT_FALSE(Grille()->InfosCumulLigne(1, infos));
  // Recording and restoring must also be harmless calls when nothing is bound.
  Grille()->Liaison().EnregistrerIdentites();
  Grille()->Liaison().RestaurerIdentites();
}

TEST_F(LiaisonListe, LesNomsDeNiveauxViennentDesBoutonsDuProprietaire) {
  for (int tag = 0; tag < 3; ++tag) {
    auto *b = new TQvButton(liste_);
    b->SetTag(tag);
    b->SetCaption(QStringLiteral("Bouton %1").arg(tag));
    liste_->BoutonsNiveaux[tag] = b;
  }
  // The buttons are read from the highest tag down, so the first level takes tag 2 and the third
  // takes tag 0. Levels 4 to 9 have no button and get the default name with their number.
  const QStringList attendus = {"Bouton 2", "Bouton 1", "Bouton 0", "Niveau 4", "Niveau 5",
                                "Niveau 6", "Niveau 7", "Niveau 8", "Niveau 9"};
  EXPECT_EQ(Grille()->Liaison().NomsNiveaux(), attendus);
  EXPECT_EQ(liste_->BoutonsNiveaux[0]->GetCaption(), "Bouton 0") << "read, not overwritten";
}

}  // namespace liaison_liste_test
