// The search in the displayed rows of a skinned list over collapsed groups: what can be searched,
// the rows a typed text leaves (a match and its groups), clearing, the three ways of closing
// with the saved selection, creation refused meanwhile, the rows' objects under a creation row,
// the relaunch after the rows changed, and the grid's layout after a filter.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/skinliste/ListeSmartSearch.h"
#include "platform/vcl/classes/Classes.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/listgrid/skinliste/AdaptateurGroupesListe.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace recherche_liste_test {

using outils_skinliste::ListeFamilles;

class RechercheListe : public ListeFamilles {
 protected:
  // Types the text and waits for the list to have filtered by it.
  void Chercher(const QString &ATexte) {
    liste_->GetEditRecherche()->SetText(ATexte);
    ASSERT_TRUE(TournerJusqua([&] { return liste_->TexteRecherche == ATexte; }))
        << ATexte.toStdString();
  }
  // The articles whose rows show.
  std::set<int32_t> Visibles() {
    std::set<int32_t> r;
    for (int i = Grille()->GetFixedRows(); i < Grille()->GetRowCount(); ++i)
      if (Grille()->HauteurLigne(i) > 0)
        r.insert(adaptateur_->vecteur.NumeroDuRang(i - Grille()->GetFixedRows() + 1));
    return r;
  }
};

TEST_F(RechercheListe, SansLigneDeDonneesRienNeSOuvre) {
  liste_->SetNbLignes(0, 0, 0);
  EXPECT_FALSE(liste_->LancerRecherche());
  EXPECT_FALSE(liste_->RechercheActive());
  EXPECT_FALSE(liste_->RechercheAffichee());
}

TEST_F(RechercheListe, UneCorrespondanceDansUnGroupeFermeGardeSesGroupes) {
  ASSERT_EQ(Grille()->GetRowCount() - Grille()->GetFixedRows(), 2) << "two collapsed groups";
  ASSERT_TRUE(liste_->LancerRecherche());
  EXPECT_EQ(adaptateur_->deploiementsTout, 1);
  EXPECT_EQ(Grille()->GetRowCount() - Grille()->GetFixedRows(), 6) << "deployed to search";
  EXPECT_TRUE(liste_->RechercheActive());
  struct Cas {
    const char16_t *texte;
    std::set<int32_t> visibles;
  } cas[] = {
      {u"carotte", {40, 50}},          {u"poi", {10, 30}}, {u"Fruits", {10}}, {u"introuvable", {}},
      {u"", {10, 20, 30, 40, 50, 60}},
  };
  for (const Cas &c : cas) {
    Chercher(QString::fromUtf16(c.texte));
    EXPECT_EQ(Visibles(), c.visibles) << QString::fromUtf16(c.texte).toStdString();
    EXPECT_TRUE(liste_->RechercheActive()) << "the panel stays open";
  }
  EXPECT_GT(Grille()->HauteurLigne(0), 0) << "title rows never hide";
}

TEST_F(RechercheListe, ChaqueFermetureRendLaSelectionDuDebut) {
  struct Cas {
    const char *nom;
    std::function<void()> fermer;
  } cas[] = {
      {"Échap",
       [this] {
         outils::Touche(liste_->GetEditRecherche(), Qt::Key_Escape, Qt::NoModifier,
                        QString(QChar(0x1B)));
       }},
      {"texte vidé puis clic dans la grille",
       [this] {
         Chercher(QString());
         const TRect r = Grille()->CellRect(0, LigneDe(60));
         outils::Clic(Grille(), outils_skinliste::Centre(r));
       }},
      {"bouton de la saisie",
       [this] {
         TListeSmartSearch *e = liste_->GetEditRecherche();
         ASSERT_TRUE(e->OnButtonUp);
         e->OnButtonUp(e);
       }},
  };
  ASSERT_TRUE(Grille()->Liaison().ToutDeployer(true));
  const uint32_t pomme = uint32_t(LigneDe(20) - Grille()->GetFixedRows() + 1);
  const uint32_t carotte = uint32_t(LigneDe(50) - Grille()->GetFixedRows() + 1);
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    ASSERT_TRUE(liste_->AjouterLigneSelection(pomme));
    ASSERT_TRUE(liste_->LancerRecherche());
    ASSERT_TRUE(liste_->AjouterLigneSelection(carotte));
    Chercher(QStringLiteral("navet"));
    EXPECT_EQ(liste_->GetNbLignesSelectionnees(), 0) << "a filter empties the selection";
    EXPECT_FALSE(liste_->RelaiRequeteCreation(TListCoord{0, 1})) << "no creation meanwhile";
    c.fermer();
    EXPECT_FALSE(liste_->RechercheActive());
    EXPECT_FALSE(liste_->RechercheAffichee());
    EXPECT_EQ(liste_->GetLignesSelectionnees(), (std::vector<uint32_t>{pomme}));
    EXPECT_EQ(Visibles().size(), 6u) << "every row shows again";
    EXPECT_TRUE(liste_->RelaiRequeteCreation(TListCoord{0, 1}));
    liste_->ViderSelection();
  }
}

TEST_F(RechercheListe, UnFiltreQuiVideLaSelectionEstVuParLaMiseEnPageSuivante) {
  // Emptying the selection repaints the grid while the filter is applied: the layout and the
  // running sums made then must not outlive the rows the filter hides afterwards.
  ASSERT_TRUE(Grille()->Liaison().ToutDeployer(true));
  ASSERT_TRUE(liste_->LancerRecherche());
  ASSERT_TRUE(liste_->AjouterLigneSelection(uint32_t(LigneDe(50) - Grille()->GetFixedRows() + 1)));
  Chercher(QStringLiteral("navet"));
  ASSERT_EQ(Visibles(), (std::set<int32_t>{40, 60}));
  TVelmoListe *g = Grille();
  TInfosDessin gardee, neuve;
  g->CalculerInfosDessin(gardee);
  g->CalculerInfosDessinXY(neuve, g->GetClientWidth() + 1, g->GetClientHeight());
  g->CalculerInfosDessin(neuve);
  int attendu = 0;
  for (int r = 0; r < g->GetRowCount(); ++r)
    if (g->HauteurLigne(r) > 0) attendu += g->HauteurLigne(r) + neuve.LargeurTraitH;
  EXPECT_EQ(neuve.LimiteGrilleY, attendu);
  EXPECT_EQ(gardee.LimiteGrilleY, neuve.LimiteGrilleY);
  EXPECT_EQ(gardee.BordLigneComplete, neuve.BordLigneComplete);
  const int fixes = g->GetFixedRows();
  EXPECT_EQ(g->HauteurCumulee(fixes, g->GetRowCount(), neuve.LargeurTraitH),
            attendu - neuve.LimiteFixeY);
}

TEST_F(RechercheListe, SousUneLigneDeCreationLaPremiereLigneGardeSonNumero) {
  // A title row above the creation row.
  liste_->SetEdTOptions(liste_->GetEdTOptions() + TEdTOptions{AvecCreation});
  liste_->SetFixedRows(2);
  ASSERT_EQ(Grille()->GetFixedRows(), 2);
  ASSERT_TRUE(liste_->LancerRecherche());
  TStringList *elements = liste_->GetEditRecherche()->GetElements();
  ASSERT_EQ(elements->GetCount(), 6);
  EXPECT_EQ(reinterpret_cast<intptr_t>(elements->GetObject(0)), Grille()->GetFixedRows());
  EXPECT_TRUE(elements->Get(0).startsWith(QStringLiteral("Fruits")));
  Chercher(QStringLiteral("navet"));
  EXPECT_EQ(Visibles(), (std::set<int32_t>{40, 60}));
}

TEST_F(RechercheListe, LesLignesChangeesSeRelancentAvecLeTexte) {
  ASSERT_TRUE(liste_->LancerRecherche());
  TQvFlatBoutonImage *relancer = liste_->GetBoutonRelancerRecherche();
  EXPECT_FALSE(relancer->GetEnabled());
  Chercher(QStringLiteral("carotte"));
  adaptateur_->Ajouter(70, 40, QStringLiteral("carotte nouvelle"));
  liste_->SetNbLignes(adaptateur_->vecteur.GetNombre(), 0, 0);
  EXPECT_TRUE(relancer->GetEnabled()) << "rows changed under a typed text";
  liste_->RelancerRecherche();
  EXPECT_EQ(liste_->GetEditRecherche()->GetText(), QStringLiteral("carotte"));
  EXPECT_FALSE(relancer->GetEnabled());
  // The snapshot showed every row again; the text filters the new rows.
  ASSERT_TRUE(TournerJusqua([&] { return !liste_->LignesMasquees().empty(); }));
  EXPECT_EQ(Visibles(), (std::set<int32_t>{40, 50, 70}));
}

TEST_F(RechercheListe, LePanneauSePlaceEnHautADroite) {
  liste_->SetAvecBoutonRecherche(true);
  ASSERT_TRUE(liste_->LancerRecherche());
  TQvSkinPanel *p = liste_->GetPanneauRecherche();
  const TRect r = p->GetBoundsRect();
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, liste_->GetAscenseurV().GetBoundsRect().Right);
  EXPECT_GT(r.Width(), 0);
  EXPECT_LE(r.Width(), p->GetConstraints().GetMaxWidth());
  EXPECT_FALSE(liste_->GetBoutonInterne(bRecherche)->GetEnabled())
      << "the side bar's buttons are held while searching";
  liste_->FermerRecherche(false);
  EXPECT_TRUE(liste_->GetBoutonInterne(bRecherche)->GetEnabled());
}

// A filter that leaves few rows takes the side bar's scroll bar away; once the search closes, the
// side bar and its scroll bar are back where they were, under the buttons, and so is the grid.
TEST_F(RechercheListe, ApresLaRechercheLaBarreLateraleRevientEnPlace) {
  liste_->SetAvecBoutonRecherche(true);
  liste_->SetAvecBoutonExportCSV(true);
  liste_->SetBounds(0, 0, 480, liste_->GetHauteurPourLignes(3));
  TQvAscenseurVListe &v = liste_->GetAscenseurV();
  TQvScrollBar *barre = liste_->GetBarreVerticale();
  ASSERT_TRUE(barre->GetVisible()) << "more rows than the list shows";
  const TRect cote = v.GetBoundsRect(), defilement = barre->GetBoundsRect(),
              grille = Grille()->GetBoundsRect();
  for (const QString &texte : {QStringLiteral("zzz-aucune"), QStringLiteral("4")}) {
    SCOPED_TRACE(texte.toStdString());
    ASSERT_TRUE(liste_->LancerRecherche());
    Chercher(texte);
    liste_->FermerRecherche(true);
    EXPECT_EQ(v.GetBoundsRect(), cote);
    EXPECT_TRUE(barre->GetVisible());
    EXPECT_EQ(barre->GetBoundsRect(), defilement);
    EXPECT_EQ(barre->GetTop(), v.HautBarre()) << "under the buttons";
    EXPECT_EQ(Grille()->GetBoundsRect(), grille);
  }
}

// Between two keystrokes something else writes the hidden rows (hides a row, shows them all): the
// next results make them again, even when they show the same rows as the last.
TEST_F(RechercheListe, LesLignesMasqueesEcritesAilleursSontRefaitesALaFrappeSuivante) {
  ASSERT_TRUE(liste_->LancerRecherche());
  const std::set<int32_t> carotte{40, 50};
  Chercher(QStringLiteral("carotte"));
  ASSERT_EQ(Visibles(), carotte);
  liste_->LignesMasquees().insert(LigneDe(50));
  Chercher(QStringLiteral("carot"));
  EXPECT_EQ(Visibles(), carotte);
  liste_->LignesMasquees().clear();
  Chercher(QStringLiteral("carott"));
  EXPECT_EQ(Visibles(), carotte);
  // Narrowed, then widened again, from the rows the last results left.
  Chercher(QStringLiteral("po"));
  EXPECT_EQ(Visibles(), (std::set<int32_t>{10, 20, 30}));
  Chercher(QStringLiteral("poi"));
  EXPECT_EQ(Visibles(), (std::set<int32_t>{10, 30}));
  Chercher(QStringLiteral("po"));
  EXPECT_EQ(Visibles(), (std::set<int32_t>{10, 20, 30}));
}

}  // namespace recherche_liste_test
