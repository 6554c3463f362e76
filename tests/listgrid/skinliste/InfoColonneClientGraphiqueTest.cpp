// The base of the client-drawn column descriptors: built against a skinned list, from a
// column-display utility, or from the bags of objects and interfaces a screen hands down.
#include <gtest/gtest.h>

#include <memory>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvInfoColonneClientGraphique.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace info_colonne_client_test {

// Answers every question with the column's name in it.
class TUtilitaire final : public TObjetInterfacable, public IUtilitaireAffichageColonneStr {
  INTERFACES_OBJET(TUtilitaire, TObjetInterfacable, IUtilitaireAffichageColonneStr);

 public:
  TUtilitaire() : TObjetInterfacable(true) {}
  // Each title text carries its own prefix, so a column field filled from the wrong question shows
  // up in the checks.
  QString GetTitreLong(const QString &N) override { return QStringLiteral("long ") + N; }
  QString GetTitreCourt(const QString &N) override { return QStringLiteral("court ") + N; }
  TGraphic *GetImageTitre(const QString &) override { return nullptr; }
  // Ten per letter: "Nom" gives 30 and "Xy" gives 20.
  int GetLargeur(const QString &N) override { return 10 * int(N.size()); }
  QString GetChaineLargeurInitiale(const QString &N) override { return N + N; }
  QString GetHintCelluleTitre(const QString &N) override { return QStringLiteral("bulle ") + N; }
  bool GetToujoursVisible(const QString &) override { return true; }
  bool GetEditable(const QString &) override { return true; }
};

// A screen's frame, found in the objects bag.
class TCadre {};

// A descendant that picks its frame and its list from the bag.
class TColonneEcran : public TQvInfoColonneClientGraphique {
 public:
  using TQvInfoColonneClientGraphique::TQvInfoColonneClientGraphique;
  // The base goes first because it may set KaldaStringList from the list in the bag; grilleVue, if
  // read before it, would miss that grid.
  void RecupererObjets(const TObjetsParClasse &AObjets) override {
    TQvInfoColonneClientGraphique::RecupererObjets(AObjets);
    // The cast relies on the key: an object must be stored under its own class. A class that is
    // not in the bag gives null.
    const auto i = AObjets.find(ClasseDe<TCadre>());
    cadre = i == AObjets.end() ? nullptr : static_cast<TCadre *>(i->second);
    // Keeps the grid as this step saw it, which tells a grid set before or during the step from
    // one set afterwards.
    grilleVue = KaldaStringList;
  }
  // These initialisers run after the base constructor and would wipe anything stored during it.
  // The values the tests find here show that RecupererObjets runs on a finished object.
  TCadre *cadre = nullptr;
  TVelmoListe *grilleVue = nullptr;
};

// The bag names liste_ alone; autre_ stays outside it, so a column's grid shows whether it came
// from the bag or from an argument.
class InfoColonneClient : public outils::TestFiches {
 protected:
  InfoColonneClient() {
    EnregistrerClasse<TCadre>("TCadre");
    fiche_ = std::make_unique<TForm>(nullptr);
    liste_ = new TQvSkinListe(fiche_.get());
    liste_->SetParent(fiche_.get());
    autre_ = new TQvSkinListe(fiche_.get());
    autre_->SetParent(fiche_.get());
    objets_[ClasseQvSkinListe()] = liste_;
    objets_[ClasseDe<TCadre>()] = &cadre_;
  }
  std::unique_ptr<TForm> fiche_;
  TQvSkinListe *liste_ = nullptr;
  TQvSkinListe *autre_ = nullptr;
  TCadre cadre_;
  TObjetsParClasse objets_;
};

TEST_F(InfoColonneClient, CreateIOSansInterfacesNaQueSonNomEtSaGrilleDuSac) {
  std::unique_ptr<TColonneEcran> c(
      TQvInfoColonneClientGraphique::CreateIO<TColonneEcran>(QStringLiteral("A"), objets_, {}));
  EXPECT_EQ(c->Nom, QStringLiteral("A"));
  EXPECT_TRUE(c->TitreLong.isEmpty());
  // With no utility to answer, the width stays 0 and the column is not authorised; the test with a
  // utility gets 30 and true.
  EXPECT_EQ(c->Largeur, 0);
  EXPECT_FALSE(c->Autorisee);
  EXPECT_EQ(c->GetUtilColStr(), nullptr);
  EXPECT_EQ(c->KaldaStringList, liste_->GetGrille()) << "the grid of the list of the bag";
  EXPECT_EQ(c->cadre, &cadre_) << "the descendant's own pick runs";
  std::unique_ptr<TColonneEcran> seul(
      TQvInfoColonneClientGraphique::CreateIO<TColonneEcran>(QStringLiteral("B"), {}, {}));
  EXPECT_EQ(seul->KaldaStringList, nullptr);
}

TEST_F(InfoColonneClient, CreateIOAvecUtilitaireRemplitTout) {
  TInterfacesParIID interfaces;
  // The cast goes through the interface named by the key, so the stored IInterface pointer belongs
  // to that interface's part of an object that has two bases.
  interfaces[IUtilitaireAffichageColonneStr::IID] =
      ComPtr<IInterface>(static_cast<IUtilitaireAffichageColonneStr *>(Creer<TUtilitaire>()));
  std::unique_ptr<TQvInfoColonneClientGraphique> c(
      TQvInfoColonneClientGraphique::CreateIO(QStringLiteral("Nom"), {}, interfaces));
  ASSERT_NE(c->GetUtilColStr(), nullptr);
  EXPECT_EQ(c->TitreLong, QStringLiteral("long Nom"));
  EXPECT_EQ(c->TitreCourt, QStringLiteral("court Nom"));
  EXPECT_EQ(c->Largeur, 30);
  EXPECT_EQ(c->GetLargeurDefautDPI96(), 30);
  EXPECT_EQ(c->HintCelluleTitre(), QStringLiteral("bulle Nom"));
  EXPECT_EQ(c->ChaineLargeurInitialeUC, QStringLiteral("NomNom"));
  EXPECT_TRUE(c->ToujoursVisible);
  EXPECT_TRUE(c->Editable());
  EXPECT_TRUE(c->Autorisee);
}

TEST_F(InfoColonneClient, LaGrilleDonneeParLeConstructeurNEstPasRemplacee) {
  auto u = Creer<TUtilitaire>();
  // Declared before the column so that it is released after it: the column is built from this
  // utility and may still refer to it.
  ComPtr<IUtilitaireAffichageColonneStr> ref(u);
  std::unique_ptr<TColonneEcran> c(TQvInfoColonneClientGraphique::CreateUtil<TColonneEcran>(
      autre_->GetGrille(), QStringLiteral("Xy"), ref.get(), objets_));
  // The step found the argument's grid already in place and the base left it there, although the
  // bag offers the one of liste_.
  EXPECT_EQ(c->grilleVue, autre_->GetGrille());
  EXPECT_EQ(c->cadre, &cadre_);
  EXPECT_EQ(c->TitreCourt, QStringLiteral("court Xy"));
  EXPECT_EQ(c->Largeur, 20);
  EXPECT_EQ(c->ChaineLargeurInitialeUC, QStringLiteral("XyXy"));
  EXPECT_EQ(autre_->GetGrille()->GetColonnesParCreation()->GetByNom(QStringLiteral("Xy")), nullptr)
      << "handed to a grid by its creator";
}

TEST_F(InfoColonneClient, LesConstructeursDeListeInscriventLaColonne) {
  TVelmoListe *g = autre_->GetGrille();
  // A plain pointer, unlike in the tests above: the column is entered in the grid's list of
  // columns, so the test does not delete it.
  auto *nom = TQvInfoColonneClientGraphique::CreateNom<TColonneEcran>(
      autre_, objets_, QStringLiteral("N"), 40, QStringLiteral("b"));
  // An empty bag is enough here, as the grid comes from the list passed first.
  auto *titre = TQvInfoColonneClientGraphique::CreateTitre(autre_, {}, QStringLiteral("T"),
                                                           QStringLiteral("c"), QStringLiteral("l"),
                                                           50, QString(), true, nullptr);
  // The width is given as 7 characters, and the long title is empty: the column then takes the
  // short title "c" for it, where the previous column kept its own "l".
  auto *nbChr = TQvInfoColonneClientGraphique::CreateNbChr(autre_, {}, QStringLiteral("C"),
                                                           QStringLiteral("c"), QString(),
                                                           QString(), 7, false, nullptr);
  EXPECT_EQ(nom->grilleVue, g) << "the list's grid, not the one of the bag";
  EXPECT_EQ(g->GetColonnesParCreation()->GetByNom(QStringLiteral("N")), nom);
  EXPECT_EQ(g->GetColonnesParCreation()->GetByNom(QStringLiteral("T")), titre);
  EXPECT_EQ(g->GetColonnesParCreation()->GetByNom(QStringLiteral("C")), nbChr);
  EXPECT_EQ(titre->TitreLong, QStringLiteral("l"));
  EXPECT_TRUE(titre->ToujoursVisible);
  EXPECT_EQ(nbChr->GetNombreDefaultChar(), 7);
  EXPECT_EQ(nbChr->TitreLong, QStringLiteral("c"));
}

}  // namespace info_colonne_client_test
