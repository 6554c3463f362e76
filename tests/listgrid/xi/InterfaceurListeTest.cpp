// The list adapter: its own state when fresh, arrays emptied before the store answers, no call
// without a store operation, notifications only while a grid is bound, and an adapter that
// outlives its store answering from its own state.
#include <gtest/gtest.h>

#include "listgrid/xi/interfaceur/InterfaceurListe.h"
#include "tests/listgrid/xi/FicheIndexXi.h"

namespace interfaceur_liste_test {

// A store wired to its adapter as a list table does: every operation of the adapter answers
// from this store, and destroying the store detaches it.
class TXiAvecInterfaceur : public TXiIndexEssai {
 public:
  // The operations capture this store by raw pointer, while the adapter is reference-counted and
  // may live longer. They must therefore be dropped before the store dies, which the destructor
  // sees to.
  TXiAvecInterfaceur() {
    interfaceur_ = Creer<TInterfaceurListe>(this);
    interfaceur_->FGetInfoCumul = [this](int32_t ANumero, TypeInfoCumul &AInfo) {
      ++appels;
      AInfo = TypeInfoCumul::CreateLevel(false, 1, 3, dcLigne);
      // Echoes the number asked for, so a test can tell that its question reached the store:
      // asking for 8 gives article 8.
      AInfo.NumeroArticle = static_cast<uint32_t>(ANumero);
      return true;
    };
    interfaceur_->FDeployer = [this](int32_t ANumero, bool, TNumerosXi &ANumeros, int32_t) {
      ++appels;
      // Looked at before anything is written, and once false it stays false, so a single check at
      // the end of a test covers all the earlier calls.
      vusVides = vusVides && ANumeros.empty();
      ANumeros.push_back(ANumero);
      return true;
    };
    interfaceur_->FGetEnfants = [this](int32_t ANumero, bool, TNumerosXi &ANumeros, bool) {
      ++appels;
      vusVides = vusVides && ANumeros.empty();
      ANumeros = {ANumero + 1, ANumero + 2};
    };
    interfaceur_->FGetParent = [this](int32_t ANumero) {
      ++appels;
      return ANumero - 1;
    };
    interfaceur_->FAvecCles = [this] {
      ++appels;
      return true;
    };
    interfaceur_->FLignesDeCles = [this](const std::vector<uint32_t> &ACles, TNumerosXi &ALignes) {
      ++appels;
      vusVides = vusVides && ALignes.empty();
      // Ten times the key, so keys 1 and 2 give rows 10 and 20 and the order of the answers can be
      // checked too.
      for (uint32_t c : ACles) ALignes.push_back(static_cast<int32_t>(c) * 10);
    };
    interfaceur_->SetActualisation([this] { ++appels; });
  }
  // Runs while the members captured by the operations still exist. An outside holder of the
  // adapter then keeps an object that no longer points here.
  ~TXiAvecInterfaceur() override { interfaceur_->DetacherXi(); }

  ComPtr<IInterfaceurListe> Interfaceur() const {
    // Hands out a reference of its own, which the caller may keep after the store is gone.
    return ComPtr<IInterfaceurListe>(static_cast<IInterfaceurListe *>(interfaceur_.get()));
  }
  TInterfaceurListe &Adaptateur() const { return *interfaceur_; }

  int appels = 0;
  bool vusVides = true;

 private:
  ComPtr<TInterfaceurListe> interfaceur_;
};

TEST(InterfaceurListe, UnAdaptateurNeufTrieEnMontantEtNEstPasUnArbre) {
  TXiIndexEssai xi;
  // This store installs no operation, so what is read back after the setters can come from nowhere
  // but the adapter.
  ComPtr<IInterfaceurListe> i = CreerInterface<IInterfaceurListe, TInterfaceurListe>(&xi);
  EXPECT_EQ(i->GetSensTri(), (TypeSensTri{1, 1}));
  EXPECT_FALSE(i->GetArborescent());
  EXPECT_EQ(i->GetIndexAffichage(), nullptr);
  i->SetSensTri({-1, 1});
  i->SetArborescent(true);
  EXPECT_EQ(i->GetSensTri(), (TypeSensTri{-1, 1}));
  EXPECT_TRUE(i->GetArborescent());
  EXPECT_EQ(Supports<IGetCustomXi>(i)->GetCustomXi(), &xi);
}

TEST(InterfaceurListe, SansOperationDuMagasinLesReponsesSontVidesEtRienNEstAppele) {
  TXiIndexEssai xi;
  ComPtr<IInterfaceurListe> i = CreerInterface<IInterfaceurListe, TInterfaceurListe>(&xi);
  EXPECT_FALSE(i->AvecCles());
  EXPECT_EQ(i->LigneDeCle(7), 0);
  EXPECT_EQ(i->LigneDeCleComposee({7, 8}), 0);
  EXPECT_EQ(i->CleDeLigne(1), 0u);
  // Output arrays are filled beforehand throughout this test: an adapter that merely returned
  // early would leave the old values in place and fail.
  TNumerosXi lignes = {1, 2};
  i->LignesDeCles({7}, lignes);
  EXPECT_TRUE(lignes.empty());
  lignes = {1, 2};
  i->LignesDeClesComposees({{7, 8}}, lignes);
  EXPECT_TRUE(lignes.empty());
  std::vector<uint32_t> cles = {3};
  i->ClesDeLignes({1}, cles);
  EXPECT_TRUE(cles.empty());
  TCleComposee cle = {3, 4};
  i->CleComposeeDeLigne(1, cle);
  EXPECT_TRUE(cle.empty());
  std::vector<TCleComposee> clesComposees = {{3}};
  i->ClesComposeesDeLignes({1}, clesComposees);
  EXPECT_TRUE(clesComposees.empty());
  TNumerosXi numeros = {5};
  EXPECT_FALSE(i->Deployer(1, true, numeros, 0));
  EXPECT_TRUE(numeros.empty());
  numeros = {5};
  // The same array is both input and output, so emptying the output also empties the numbers asked
  // about.
  EXPECT_FALSE(i->DeployerNumeros(numeros, true, numeros, 0));
  EXPECT_TRUE(numeros.empty());
  numeros = {5};
  EXPECT_FALSE(i->DeployerTout(true, 0, numeros));
  EXPECT_TRUE(numeros.empty());
  EXPECT_FALSE(i->EstToutDeploye());
  numeros = {5};
  i->GetEnfants(1, true, numeros, false);
  EXPECT_TRUE(numeros.empty());
  EXPECT_EQ(i->GetParent(3), 0);
  // Starts from a filled value, to show that a failed call resets the level and the deployed flag
  // instead of leaving them as they were.
  TypeInfoCumul info = TypeInfoCumul::CreateLigneSeule(true, dcTitre);
  EXPECT_FALSE(i->GetInfoCumul(1, info));
  EXPECT_EQ(info.FLevel, 0);
  EXPECT_FALSE(info.FEstDeploye);
}

TEST(InterfaceurListe, LesQuestionsVontAuMagasinAvecDesTableauxVides) {
  TXiAvecInterfaceur xi;
  const int32_t n = xi.Ajouter({});
  ComPtr<IInterfaceurListe> i = xi.Interfaceur();
  EXPECT_TRUE(i->NumeroValide(n));
  EXPECT_FALSE(i->NumeroValide(n + 1));
  // The store appends its answer to what it receives, so without prior emptying the result would
  // be 99, 98, 4 instead of 4.
  TNumerosXi numeros = {99, 98};
  EXPECT_TRUE(i->Deployer(4, true, numeros, 0));
  EXPECT_EQ(numeros, (TNumerosXi{4}));
  numeros = {99};
  i->GetEnfants(4, false, numeros, true);
  EXPECT_EQ(numeros, (TNumerosXi{5, 6}));
  TNumerosXi lignes = {99};
  i->LignesDeCles({1, 2}, lignes);
  EXPECT_EQ(lignes, (TNumerosXi{10, 20}));
  EXPECT_TRUE(xi.vusVides);
  TypeInfoCumul info;
  EXPECT_TRUE(i->GetInfoCumul(8, info));
  EXPECT_EQ(info.NumeroArticle, 8u);
  EXPECT_EQ(i->GetParent(8), 7);
  EXPECT_TRUE(i->AvecCles());
}

TEST(InterfaceurListe, ApresLeDetachementDeLaGrilleRienNEstNotifie) {
  TXiAvecInterfaceur xi;
  ComPtr<IInterfaceurListe> i = xi.Interfaceur();
  std::vector<std::pair<int32_t, TypeModificationXi>> vus;
  i->SetSurModification([&](const TNumerosXi &ANumeros, int32_t AHigh, TypeModificationXi AGenre) {
    // The second argument is the highest index, not the count: two numbers give 1, and an empty
    // list gives -1.
    EXPECT_EQ(AHigh, static_cast<int32_t>(ANumeros.size()) - 1);
    vus.emplace_back(AHigh, AGenre);
  });
  xi.Adaptateur().NotifierModification({3, 4}, mxSuppression);
  xi.Adaptateur().NotifierModification({}, mxVidage);
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0], std::make_pair(1, mxSuppression));
  EXPECT_EQ(vus[1], std::make_pair(-1, mxVidage));
  // A null handler unbinds the grid. The notification that follows must be dropped, which leaves
  // the count at two.
  i->SetSurModification(nullptr);
  xi.Adaptateur().NotifierModification({5}, mxAjout);
  EXPECT_EQ(vus.size(), 2u);
}

// A grid's handler may unbind itself while it is told.
TEST(InterfaceurListe, UnGestionnaireQuiSeDetacheEnCoursDAppelFinitProprement) {
  TXiAvecInterfaceur xi;
  ComPtr<IInterfaceurListe> i = xi.Interfaceur();
  int appels = 0;
  // The handler holds a reference to the adapter that stores it, a cycle which unbinding breaks.
  // It still uses its captures after unbinding itself, so the adapter has to keep the function
  // alive until the call returns.
  i->SetSurModification([&, i](const TNumerosXi &, int32_t, TypeModificationXi) {
    i->SetSurModification(nullptr);
    ++appels;
  });
  xi.Adaptateur().NotifierModification({1}, mxModification);
  xi.Adaptateur().NotifierModification({1}, mxModification);
  EXPECT_EQ(appels, 1);
}

TEST(InterfaceurListe, UnAdaptateurQuiSurvitASonMagasinRepondDeSonEtat) {
  ComPtr<IInterfaceurListe> i;
  TCustomXi *detruit = nullptr;
  // Kept for comparison alone: once the block ends it points to a destroyed store and must not be
  // dereferenced.
  TCustomXi *adresse = nullptr;
  {
    TXiAvecInterfaceur xi;
    adresse = &xi;
    xi.Ajouter({});
    i = xi.Interfaceur();
    i->SetSensTri({-1, -1});
    i->SetArborescent(true);
    // The index belongs to the store, unlike the sort direction and the tree flag, which are plain
    // values. That is why it must read as null afterwards while those two survive.
    i->SetIndexAffichage(xi.IndexCreation());
    i->SetSurDestruction([&](TCustomXi *AXi) { detruit = AXi; });
  }
  EXPECT_EQ(detruit, adresse);
  // The store's operations are gone with it: calling one would read a freed store.
  EXPECT_EQ(i->GetSensTri(), (TypeSensTri{-1, -1}));
  EXPECT_TRUE(i->GetArborescent());
  EXPECT_EQ(i->GetIndexAffichage(), nullptr);
  EXPECT_FALSE(i->GetActualisation());
  EXPECT_EQ(Supports<IGetCustomXi>(i)->GetCustomXi(), nullptr);
  EXPECT_FALSE(i->NumeroValide(1));
  EXPECT_EQ(i->GetParent(2), 0);
  EXPECT_FALSE(i->AvecCles());
  // From here the adapter answers like one that never had operations: false, with the array
  // emptied all the same.
  TNumerosXi numeros = {1};
  EXPECT_FALSE(i->Deployer(1, true, numeros, 0));
  EXPECT_TRUE(numeros.empty());
  TypeInfoCumul info;
  EXPECT_FALSE(i->GetInfoCumul(1, info));
}

}  // namespace interfaceur_liste_test
