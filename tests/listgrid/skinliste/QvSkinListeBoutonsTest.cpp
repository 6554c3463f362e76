// The built-in buttons of the skinned list's side bar as the list makes them: names, glyphs,
// hints, toggles and tags; the level buttons' names, glyph texts and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace skinliste_boutons_test {

// Reaches the side bar's buttons through the list that makes them: GetBoutonInterne fetches a
// button by kind, GetBoutonNiveau a level button by slot. The tests set properties or click, then
// read back the button, the list's events and the current level. Most are driven by a table of
// cases, with one assertion text per row to tell which case failed. One level test also puts a
// small tree adapter behind the grid, so a click travels from button to list to adapter, whose
// rebuilt index then gives the rows shown. Order matters for the level buttons: changing the
// number of levels replaces them and drops the no-grouping button.
class BoutonsSkinListe : public outils::TestFiches {
 protected:
  BoutonsSkinListe() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    liste_ = new TQvSkinListe(fiche_.get());
    liste_->SetParent(fiche_.get());
    liste_->SetBounds(0, 0, 480, 380);
    fiche_->Show();
  }
  std::unique_ptr<TForm> fiche_;
  // Freed by the form that was passed to its constructor as owner, so the fixture never deletes
  // it.
  TQvSkinListe *liste_ = nullptr;
};

TEST_F(BoutonsSkinListe, ChaqueBoutonInterneASonNomSesGlyphesSesBullesEtSonGroupe) {
  struct Cas {
    TypeBoutonInterne genre;
    const char *nom;
    // Glyph shown with the button up, then down. They differ here for bDeploiement and
    // bCumulEnListe alone; the other cases keep one glyph for both states.
    TypeCodeChar glyphe, enfonce;
    const char16_t *bulle, *bulleEnfonce;
    // 0 marks a plain push button. A toggle takes its own kind as group number, so it is alone in
    // its group and pressing it releases no other button.
    int groupe;
    // The arrows carry their direction, -1 for up and 1 for down, with the same signs that
    // OnBoutonFlecheClick later hands over as ASens.
    intptr_t tag;
  } cas[] = {
      {bRecherche, "_bRecherche", 0xF002, 0xF002, u"Rechercher dans les lignes affichées",
       u"Rechercher dans les lignes affichées", 0, 0},
      {bCle, "_bCle", 0xF0AD, 0xF0AD, u"Personnaliser les colonnes de la liste",
       u"Personnaliser les colonnes de la liste", 0, 0},
      {bCrayon, "_bCrayon", 0xF040, 0xF040, u"", u"", 0, 0},
      {bPoubelle, "_bPoubelle", 0xF014, 0xF014, u"", u"", 0, 0},
      {bDeploiement, "_bDeploiement", 0xE95D, 0xE96C, u"Tout réduire / Tout déployer",
       u"Tout réduire / Tout déployer", int(bDeploiement), 0},
      {bStat, "_bStat", 0xEA0F, 0xEA0F, u"", u"", int(bStat), 0},
      {bCumulEnListe, "_bCumulEnListe", 0xE961, 0xF03A, u"Ordonner par rubrique de famille",
       u"Présenter en liste simple", int(bCumulEnListe), 0},
      {bExport, "_bExport", 0xE946, 0xE946, u"Export, tableur et statistiques",
       u"Export, tableur et statistiques", 0, 0},
      {bImport, "_bImport", 0xE908, 0xE908, u"Importer la liste (format CSV)",
       u"Importer la liste (format CSV)", 0, 0},
      {bFlecheHaut, "_bFlecheHaut", 0xF077, 0xF077, u"Intervertir cet élément avec le précédent",
       u"Intervertir cet élément avec le précédent", 0, -1},
      {bFlecheBas, "_bFlecheBas", 0xF078, 0xF078, u"Intervertir cet élément avec le suivant",
       u"Intervertir cet élément avec le suivant", 0, 1},
  };
  for (const auto &c : cas) {
    auto *b = dynamic_cast<TQvSkinListeBoutonImage *>(liste_->GetBoutonInterne(c.genre));
    // An assertion rather than an expectation, since the lines below dereference b; it fails as
    // well when the button is not of the list's own button class.
    ASSERT_NE(b, nullptr) << c.nom;
    EXPECT_EQ(b->GetName(), QString::fromLatin1(c.nom));
    EXPECT_EQ(b->GetCaractere().FCodeChar, c.glyphe) << c.nom;
    EXPECT_EQ(b->GetCaractereEnfonce().FCodeChar, c.enfonce) << c.nom;
    EXPECT_EQ(b->HintNormal, QString::fromUtf16(c.bulle)) << c.nom;
    EXPECT_EQ(b->HintEnfonce, QString::fromUtf16(c.bulleEnfonce)) << c.nom;
    EXPECT_EQ(b->GetGroupIndex(), c.groupe) << c.nom;
    // A button alone in its group needs AllowAllUp, or a click could press it and no click could
    // release it.
    EXPECT_EQ(b->GetAllowAllUp(), c.groupe != 0) << c.nom;
    EXPECT_EQ(b->GetTag(), c.tag) << c.nom;
    // Of the kinds in the table, the search button alone does not give the focus back.
    EXPECT_EQ(b->GetRendreFocus(), c.genre != bRecherche) << c.nom;
    EXPECT_FALSE(b->GetTabStop()) << c.nom;
  }
  EXPECT_EQ(liste_->GetBoutonInterne(bDeploiement)->GetGlyvonRatio(), rMoyen);
  EXPECT_EQ(liste_->GetBoutonInterne(bVisuTableAff)->GetCaractere().FontColor, clRed);
}

TEST_F(BoutonsSkinListe, LaVisibiliteSuitLesProprietesAvecBouton) {
  struct Cas {
    // Lambdas without captures convert to plain function pointers, which lets one table hold all
    // the setters.
    void (*ecrire)(TQvSkinListe *, bool);
    TypeBoutonInterne genre;
  } cas[] = {
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonRecherche(v); }, bRecherche},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonCle(v); }, bCle},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonCrayon(v); }, bCrayon},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonPlus(v); }, bPlus},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonPoubelle(v); }, bPoubelle},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonDeploiement(v); }, bDeploiement},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonStat(v); }, bStat},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonFamilles(v); }, bCumulEnListe},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonExportCSV(v); }, bExport},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonImportCSV(v); }, bImport},
      {[](TQvSkinListe *l, bool v) { l->SetAvecBoutonsFleches(v); }, bFlecheHaut},
  };
  for (const auto &c : cas) {
    // Written both ways, so a setter that does nothing fails one of the two checks whatever the
    // button's starting visibility.
    c.ecrire(liste_, true);
    EXPECT_TRUE(liste_->GetBoutonInterne(c.genre)->GetVisible()) << int(c.genre);
    c.ecrire(liste_, false);
    EXPECT_FALSE(liste_->GetBoutonInterne(c.genre)->GetVisible()) << int(c.genre);
  }
}

// Slots run from the deepest level to the first: with three levels, slot 0 is level 3, slot 1
// level 2 and slot 2 level 1, hence the 3 - slot below.
TEST_F(BoutonsSkinListe, LesBoutonsDeNiveauxReduisentLaListeAuNiveauClique) {
  liste_->SetNombreNiveaux(3);
  for (int slot = 0; slot < 3; ++slot) {
    TQvSkinListeBoutonImage *b = liste_->GetBoutonNiveau(slot);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), QStringLiteral("_") + NomBoutonNiveau(3 - slot));
    EXPECT_EQ(b->GetHint(), HintCumulNiveau(3 - slot));
    EXPECT_TRUE(b->GetVisible());
  }
  // A slot equal to the number of levels has no button and answers null, so callers must test the
  // result.
  EXPECT_EQ(liste_->GetBoutonNiveau(3), nullptr);
  int clics = 0;
  liste_->OnBoutonNiveauClick = [&](TComponent *s) {
    // The event's sender is the list, not the button that was clicked.
    EXPECT_EQ(s, liste_);
    ++clics;
  };
  liste_->GetBoutonNiveau(0)->Click();
  EXPECT_EQ(liste_->GetNiveauCourant(), 3);
  liste_->GetBoutonNiveau(2)->Click();
  EXPECT_EQ(liste_->GetNiveauCourant(), 1);
  EXPECT_EQ(clics, 2);

  liste_->SetAvecBoutonSansCumul(true);
  // Slot 9 holds the no-grouping button although the list has three levels; its click sets level
  // 0.
  TQvSkinListeBoutonImage *sans = liste_->GetBoutonNiveau(9);
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->GetName(), QStringLiteral("_SansCumul"));
  sans->Click();
  EXPECT_EQ(liste_->GetNiveauCourant(), 0);
  // A change of the number of levels takes the no-grouping button away.
  liste_->SetNombreNiveaux(2);
  EXPECT_EQ(liste_->GetBoutonNiveau(9), nullptr);
  // Two levels fill slots 0 and 1, so slot 2, valid a moment ago, is empty again.
  EXPECT_EQ(liste_->GetBoutonNiveau(2), nullptr);
  // Without levels there is none to show.
  liste_->SetNombreNiveaux(0);
  // With no levels the request is ignored, not kept for later.
  liste_->SetAvecBoutonSansCumul(true);
  EXPECT_EQ(liste_->GetBoutonNiveau(9), nullptr);
}

// Three levels: groups 1 and 2; under 1 the subgroups 11 and 12; under each subgroup two leaves
// (111, 112, 121, 122); under 2 the leaf 21. A collapsed group hides what is under it.
class TAdaptateurTroisNiveaux : public outils_grille::TAdaptateurArbre {
 public:
  // index points at this member, so Reindexer refills it in place and the pointer stays good for
  // the adapter's whole life.
  outils_grille::TIndexVecteur vecteur;
  TAdaptateurTroisNiveaux() {
    // Child first, then its parent. Groups 1 and 2 are the roots and have no entry.
    parents = {{11, 1}, {12, 1}, {111, 11}, {112, 11}, {121, 12}, {122, 12}, {21, 2}};
    for (int32_t g : {1, 2, 11, 12}) {
      // One-digit numbers are the first-level groups, 11 and 12 the second level. Leaves get no
      // entry in groupes, and that absence is how the other methods recognise them.
      const int niveau = g < 10 ? 1 : 2;
      TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, niveau, 3, dcLigne);
      c.NumeroArticle = uint32_t(g);
      groupes[g] = c;
    }
    index = &vecteur;
    Reindexer();
  }
  // Gives direct children only, whether or not the group is expanded: 0 stands for the root and
  // gives 1 and 2, 1 gives 11 and 12, and a leaf gives an empty list.
  void GetEnfants(int32_t ANumero, bool, TNumerosXi &ANumeros, bool) override {
    ANumeros.clear();
    if (ANumero == 0) {
      ANumeros = {1, 2};
      return;
    }
    for (const auto &[enfant, parent] : parents)
      if (parent == ANumero) ANumeros.push_back(enfant);
  }
  // The base class handles the group's state; the index is rebuilt afterwards because it depends
  // on that state. The answer is true whatever the base class returns.
  bool Deployer(int32_t ANumero, bool ADeployer, TNumerosXi &ANumeros, int32_t AOptions) override {
    TAdaptateurArbre::Deployer(ANumero, ADeployer, ANumeros, AOptions);
    Reindexer();
    return true;
  }
  bool DeployerNumeros(const TNumerosXi &ANumeros, bool ADeployer, TNumerosXi &, int32_t) override {
    // The count test keeps leaves out: operator[] would otherwise create a group for a number such
    // as 111, and EstToutDeploye would then count it.
    for (int32_t n : ANumeros)
      if (groupes.count(n)) groupes[n].FEstDeploye = ADeployer;
    Reindexer();
    return true;
  }
  bool DeployerTout(bool ADeployer, int32_t, TNumerosXi &) override {
    for (auto &[n, g] : groupes) g.FEstDeploye = ADeployer;
    Reindexer();
    return true;
  }
  // Looks at the groups only, even those out of sight under a collapsed parent: one collapsed
  // group, such as 2 alone, is enough to answer false.
  bool EstToutDeploye() override {
    return std::all_of(groupes.begin(), groupes.end(),
                       [](const auto &g) { return g.second.FEstDeploye; });
  }
  // Rebuilds the visible rows depth first, each group followed by what it shows. All expanded
  // gives 1, 11, 111, 112, 12, 121, 122, 2, 21; with 1 alone collapsed it gives 1, 2, 21. It must
  // run after every change of a group's state, or the index keeps the old rows.
  void Reindexer() {
    vecteur.numeros.clear();
    // A std::function because the lambda calls itself by name, which an auto variable would not
    // allow.
    const std::function<void(int32_t)> ajouter = [&](int32_t n) {
      vecteur.numeros.push_back(n);
      const auto g = groupes.find(n);
      // The number itself is already added at this point, so a collapsed group stays visible and
      // only its branch stops. Subgroups below it keep their own state for the next expansion.
      if (g == groupes.end() || !g->second.FEstDeploye) return;
      TNumerosXi enfants;
      GetEnfants(n, true, enfants, false);
      for (int32_t e : enfants) ajouter(e);
    };
    for (int32_t racine : {1, 2}) ajouter(racine);
  }
};

// The level buttons drive the grid by the list's own count of levels: the top one expands
// everything, level L shows the groups down to level L, the no-grouping button collapses
// everything; the expand button follows the groups each time, and the grid names its levels by
// the buttons' captions.
TEST_F(BoutonsSkinListe, LesBoutonsDeNiveauxEtLaGrilleSuiventLeMemeNombreDeNiveaux) {
  auto adaptateur = CreerInterface<IInterfaceurListe, TAdaptateurTroisNiveaux>();
  // A second view of the same object, to read the index that the interface does not show; it owns
  // nothing.
  auto *arbre = dynamic_cast<TAdaptateurTroisNiveaux *>(adaptateur.get());
  TVelmoListe *g = liste_->GetGrille();
  g->SetInterfaceurListe(adaptateur);
  liste_->SetNbLignes(arbre->vecteur.GetNombre(), 0, 0);
  liste_->SetAvecBoutonDeploiement(true);
  liste_->SetNombreNiveaux(3);
  // Must come after SetNombreNiveaux, which takes this button away.
  liste_->SetAvecBoutonSansCumul(true);
  EXPECT_EQ(g->GetNombreNiveaux(), 3) << "the grid counts the list's levels";
  EXPECT_TRUE(liste_->GetAvecBoutonSansCumul());

  using TRangs = std::vector<int32_t>;
  struct TCas {
    const char *Nom;
    int Slot;  // 9: the no-grouping button
    int Niveau;
    TRangs Affiches;
    bool ToutDeploye;
  };
  const TCas cas[] = {
      {"niveau 3, le dernier", 0, 3, {1, 11, 111, 112, 12, 121, 122, 2, 21}, true},
      {"niveau 1", 2, 1, {1, 2}, false},
      {"niveau 2", 1, 2, {1, 11, 12, 2, 21}, false},
      {"sans regroupement", 9, 0, {1, 2}, false},
  };
  // The cases run on one list, each starting from the rows the previous one left: level 1 has to
  // collapse what level 3 opened, and level 2 has to open groups again.
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    // The expand button is put down by hand first: the click must bring it to the groups' state.
    liste_->GetBoutonInterne(bDeploiement)->SetEnfonce(!c.ToutDeploye);
    // For level 2, groups 1 and 2 are expanded and 11 and 12 collapsed, which gives 1, 11, 12, 2,
    // 21. Leaf 21 shows because it hangs directly under group 2.
    liste_->GetBoutonNiveau(c.Slot)->Click();
    // Level 1 and no grouping show the same rows, 1 and 2; only the current level, 1 or 0, tells
    // them apart.
    EXPECT_EQ(liste_->GetNiveauCourant(), c.Niveau);
    EXPECT_EQ(arbre->vecteur.numeros, c.Affiches);
    EXPECT_EQ(g->GetRowCount() - g->GetFixedRows(), int(c.Affiches.size()));
    EXPECT_EQ(liste_->GetBoutonInterne(bDeploiement)->EstEnfonce(), c.ToutDeploye);
  }

  // A button hidden answers no: the property is the button, not a flag kept beside it.
  liste_->SetAvecBoutonSansCumul(false);
  EXPECT_FALSE(liste_->GetAvecBoutonSansCumul());
  // Moved to 1 first, so that the refusal of 0 shows as a level that did not change.
  liste_->SetNiveauCourant(1);
  liste_->SetNiveauCourant(0);
  EXPECT_EQ(liste_->GetNiveauCourant(), 1) << "no level 0 without its button";

  // The levels are named by the captions their buttons carry; a glyph alone names none.
  liste_->GetBoutonNiveau(1)->SetCaption(QStringLiteral("Sous-groupe"));
  const QStringList noms = g->Liaison().NomsNiveaux();
  // There are nine entries even with three levels; entry i names level i + 1.
  ASSERT_EQ(noms.size(), 9);
  EXPECT_EQ(noms[0], QStringLiteral("Niveau 1"));
  EXPECT_EQ(noms[1], QStringLiteral("Sous-groupe"));
  EXPECT_EQ(noms[2], QStringLiteral("Niveau 3"));

  // Fewer levels: the grid follows, and the no-grouping button is gone with the old buttons.
  liste_->SetNombreNiveaux(2);
  EXPECT_EQ(g->GetNombreNiveaux(), 2);
  EXPECT_FALSE(liste_->GetAvecBoutonSansCumul());
  // The caption was lost with the old button, so level 2 is back to its default name.
  EXPECT_EQ(g->Liaison().NomsNiveaux()[1], QStringLiteral("Niveau 2"));
  // The grid lives until the fixture is torn down, longer than the local adapter pointer, so it is
  // detached here.
  g->SetInterfaceurListe(nullptr);
}

TEST_F(BoutonsSkinListe, UneRechercheRendExactementLEtatDesBoutons) {
  liste_->SetNombreNiveaux(2);
  // Fetched up front, so that the buttons under test are there before their state is saved.
  for (TypeBoutonInterne g : {bRecherche, bCle, bCrayon, bStat, bCumulEnListe, bFlecheHaut})
    liste_->GetBoutonInterne(g);
  // One button pressed and one disabled beforehand: a restore that simply enabled everything and
  // released the toggles would fail below.
  liste_->GetBoutonInterne(bStat)->SetEnfonce(true);
  liste_->GetBoutonInterne(bCle)->SetEnabled(false);
  liste_->SauvegarderEtatBoutons();
  for (TypeBoutonInterne g : {bRecherche, bCle, bStat, bCumulEnListe, bFlecheHaut})
    EXPECT_FALSE(liste_->GetBoutonInterne(g)->GetEnabled()) << int(g);
  EXPECT_FALSE(liste_->GetBoutonNiveau(0)->GetEnabled());
  EXPECT_TRUE(liste_->GetBoutonInterne(bCrayon)->GetEnabled()) << "the edit button stays";
  EXPECT_TRUE(liste_->GetBoutonInterne(bExport)->GetEnabled()) << "the export button stays";
  // Changed while the state is saved; the restore must bring back the pressed state of before, not
  // this one.
  liste_->GetBoutonInterne(bStat)->SetEnfonce(false);
  liste_->RestaurerEtatBoutons();
  EXPECT_TRUE(liste_->GetBoutonInterne(bRecherche)->GetEnabled());
  EXPECT_FALSE(liste_->GetBoutonInterne(bCle)->GetEnabled());
  EXPECT_TRUE(liste_->GetBoutonInterne(bStat)->EstEnfonce());
  EXPECT_TRUE(liste_->GetBoutonNiveau(1)->GetEnabled());
}

// The state is saved for three level buttons that SetNombreNiveaux then replaces by two new ones.
// The restore must neither reach the removed buttons nor apply their disabled state to the new
// ones.
TEST_F(BoutonsSkinListe, DesNiveauxRefaitsPendantUneRechercheNeLaissentRienDePendant) {
  liste_->SetNombreNiveaux(3);
  liste_->SauvegarderEtatBoutons();
  liste_->SetNombreNiveaux(2);
  liste_->RestaurerEtatBoutons();
  EXPECT_TRUE(liste_->GetBoutonNiveau(0)->GetEnabled()) << "new buttons keep their own state";
}

TEST_F(BoutonsSkinListe, UnClicLeveLEvenementDeSonBoutonAvecLaListe) {
  std::vector<QString> vus;
  const auto noter = [&](const char *nom) {
    // nom is copied because the parameter ends when noter returns; vus is taken by reference so
    // that all handlers write to one vector.
    return [&vus, this, nom](TComponent *s) {
      EXPECT_EQ(s, liste_);
      vus.push_back(QString::fromLatin1(nom));
    };
  };
  liste_->OnBoutonCleClick = noter("cle");
  liste_->OnBoutonCrayonClick = noter("crayon");
  liste_->OnBoutonPlusClick = noter("plus");
  liste_->OnBoutonPoubelleClick = noter("poubelle");
  liste_->OnBoutonDeploiementClick = noter("deploiement");
  liste_->OnBoutonStatClick = noter("stat");
  liste_->OnBoutonFamillesClick = noter("familles");
  liste_->OnBoutonImportClick = noter("import");
  int sens = 0;
  liste_->OnBoutonFlecheClick = [&](TComponent *s, int ASens) {
    EXPECT_EQ(s, liste_);
    sens += ASens;
    vus.push_back(QStringLiteral("fleche"));
  };
  struct Cas {
    TypeBoutonInterne genre;
    const char *evenement;
  } cas[] = {
      {bCle, "cle"},
      {bCrayon, "crayon"},
      {bPlus, "plus"},
      {bPoubelle, "poubelle"},
      {bDeploiement, "deploiement"},
      {bStat, "stat"},
      {bCumulEnListe, "familles"},
      {bImport, "import"},
      {bFlecheHaut, "fleche"},
  };
  for (const auto &c : cas) {
    // Emptied before each click, so the comparison proves that exactly one event came, and the
    // right one.
    vus.clear();
    liste_->GetBoutonInterne(c.genre)->Click();
    EXPECT_EQ(vus, std::vector<QString>{QString::fromLatin1(c.evenement)}) << c.evenement;
  }
  // The up arrow was the only arrow clicked in the loop and gave -1; the down arrow then adds 1
  // and brings the sum back to 0.
  EXPECT_EQ(sens, -1);
  liste_->GetBoutonInterne(bFlecheBas)->Click();
  EXPECT_EQ(sens, 0);
}

TEST(BoutonsNiveaux, NomsGlyphesEtBullesDesNiveaux) {
  // The bare name, level digit first; the list puts an underscore before it to name the button.
  EXPECT_EQ(NomBoutonNiveau(3), QStringLiteral("3Cumul"));
  EXPECT_EQ(GlypheTexteNiveau(3), QString(QChar(0xE95D)) + u'3');
  // Hints exist for 1 to 10 and are empty on either side, at 0 and 11. Only 1 takes the ending
  // "er".
  struct Cas {
    int niveau;
    const char16_t *bulle;
  } cas[] = {
      {0, u""},
      {1, u"Réduire / Déployer le 1er niveau"},
      {2, u"Réduire / Déployer le 2ème niveau"},
      {10, u"Réduire / Déployer le 10ème niveau"},
      {11, u""},
  };
  for (const auto &c : cas) EXPECT_EQ(HintCumulNiveau(c.niveau), QString::fromUtf16(c.bulle));
}

TEST_F(BoutonsSkinListe, LeBoutonDeLaBarreRendLeFocusALaGrilleSiDemande) {
  for (bool focus : {false, true}) {
    SCOPED_TRACE(focus);
    liste_->SetFocus();
    // The second argument decides whether a click hands the focus to the grid.
    auto *bouton = new TQvSkinListeBoutonImage(liste_, focus);
    bouton->SetParent(liste_);
    EXPECT_FALSE(bouton->GetDrawButtonFace());
    EXPECT_FALSE(bouton->GetAutosize());
    int clics = 0;
    bouton->OnClick = [&](TComponent *) { ++clics; };
    bouton->Click();
    EXPECT_EQ(clics, 1);
    // Without a focus request the condition holds at once and the check below follows; with one,
    // it holds only when the grid has the focus.
    ASSERT_TRUE(TournerJusqua([&] { return !focus || liste_->GetGrille()->Focused(); }));
    if (!focus) {
      EXPECT_FALSE(liste_->GetGrille()->Focused());
    }
    // Deleted before its owner, so the next round starts on a list without it.
    delete bouton;
  }
}

}  // namespace skinliste_boutons_test
