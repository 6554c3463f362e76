// The selection list's check states on a shown form, with a content whose ranks each report
// their own state and may be linked, incompatible, locked or refused: the click cycle over the
// two forced sets, linked and exclusive ranks, the Shift range from the anchor, the title box,
// the queries over ranks, the choice as row selection without a check column, and the cost of
// choosing everything in a long list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "listgrid/fiches/EnregistrementsListes.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/controles/Ecran.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace liste_selec_coches_test {

using Rangs = std::vector<int32_t>;

// Each rank reports its state from etats (unchecked when absent); every question is recorded.
class TContenuCoches : public TContenuSelec {
 public:
  TContenuCoches() : TContenuSelec(false) {}
  bool ValiderChoix(TListeSelec *, const Rangs &, const Rangs &) override { return true; }
  bool Charger(TListeSelec *, Rangs &, Rangs &, int32_t &ANbLignes, bool) override {
    ANbLignes = lignes;
    return false;
  }
  TypeEtatCoche GetEtatCoche(TListeSelec *, int32_t ARang) override {
    ++questionsEtat;
    auto it = etats.find(ARang);
    return it == etats.end() ? cEtatDecoche : it->second;
  }
  void GetRangsLies(int32_t ARang, Rangs &ARangs) override {
    auto it = lies.find(ARang);
    ARangs = it == lies.end() ? Rangs{ARang} : it->second;
  }
  bool SontCompatibles(TListeSelec *, int32_t ARang, int32_t AAutreRang) override {
    return !incompatibles.contains({std::min(ARang, AAutreRang), std::max(ARang, AAutreRang)});
  }
  void SurDecochageExclusif(TListeSelec *AListe, int32_t ARang) override {
    exclusions.emplace_back(ARang, AListe->EstCochee(ARang));
  }
  bool CocheVerrouillee(int32_t ARang) override { return verrouillees.contains(ARang); }
  bool EstSelectionnable(TListeSelec *, int32_t ARang, int32_t) override {
    return !refusees.contains(ARang);
  }
  void SurSelectionner(TListeSelec *, int32_t ARang, int32_t, bool &AAccepte) override {
    // A refusal may leave the rank marked by the content meanwhile.
    if (!AAccepte && pseudoSiRefus) etats[ARang] = cEtatPseudoCoche;
  }
  bool AjusterCoches(TListeSelec *, bool, bool, Rangs &, Rangs &) override {
    ++ajustements;
    return false;
  }
  int lignes = 10;
  std::map<int32_t, TypeEtatCoche> etats;
  std::map<int32_t, Rangs> lies;
  std::set<std::pair<int32_t, int32_t>> incompatibles;
  std::set<int32_t> verrouillees, refusees;
  bool pseudoSiRefus = false;
  // The rank unchosen for exclusivity, and whether it was still chosen when told.
  std::vector<std::pair<int32_t, bool>> exclusions;
  int ajustements = 0;
  long questionsEtat = 0;
};

class ContainerCompteur final : public IContainerListeSelec {
 public:
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<ContainerCompteur, IContainerListeSelec>(this, iid, obj);
  }
  int32_t _AddRef() override { return 1; }
  int32_t _Release() override { return 1; }
  void SurChangementSelection(IListeSelec *) override { ++changements; }
  void SurValidation(IListeSelec *, int) override {}
  void SurModification(IListeSelec *, int, int) override {}
  void SurEdition(IListeSelec *, bool) override {}
  void SurTailleSouhaitee(IListeSelec *, int, int) override {}
  int changements = 0;
};

class ListeSelecCoches : public outils::TestFiches {
 protected:
  ListeSelecCoches() {
    EnregistrerUnitesListes();
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(40, 40, 500, 400);
    cadre_ = new TListeSelec(fiche_.get(), ComPtr<IContainerListeSelec>(&container_));
    cadre_->TerminerCreation();
    cadre_->SetParent(fiche_.get());
    cadre_->SetBounds(0, 0, 480, 380);
    cadre_->DefinirColonnes({0, 1}, {100, 80});
    fiche_->Show();
  }
  ~ListeSelecCoches() override { fiche_.reset(); }
  void Attacher(TypeOptionsListeSelec AOptions = {olsAvecCoches}) {
    ASSERT_TRUE(cadre_->SetContenu(&contenu_, AOptions));
    container_.changements = 0;
  }
  Rangs Cochees() {
    Rangs r;
    cadre_->GetLignesCochees(r);
    return r;
  }
  Rangs Forcees() {
    Rangs c, d;
    cadre_->GetModificationsCoches(c, d);
    return c;
  }
  Rangs Decochees() {
    Rangs c, d;
    cadre_->GetModificationsCoches(c, d);
    return d;
  }
  ContainerCompteur container_;
  TContenuCoches contenu_;
  std::unique_ptr<TForm> fiche_;
  TListeSelec *cadre_ = nullptr;
};

enum class Ecart { Aucun, Coche, Decoche };

TEST_F(ListeSelecCoches, LeCycleDuClicSuitLEtatDuContenuEtLEcartAvant) {
  struct Cas {
    TypeEtatCoche Contenu;
    Ecart Avant;
    int Mode;
    TypeEtatCoche Apres;
    Rangs Coches, Decoches;
  };
  const Cas cas[] = {
      {cEtatDecoche, Ecart::Aucun, 0, cEtatCoche, {3}, {}},
      {cEtatDecoche, Ecart::Coche, 0, cEtatDecoche, {}, {}},
      {cEtatCoche, Ecart::Aucun, 0, cEtatDecoche, {}, {3}},
      // The second click on a box the content checks removes the deviation.
      {cEtatCoche, Ecart::Decoche, 0, cEtatCoche, {}, {}},
      {cEtatMixte, Ecart::Aucun, 0, cEtatCoche, {3}, {}},
      {cEtatMixte, Ecart::Coche, 0, cEtatDecoche, {}, {3}},
      {cEtatMixte, Ecart::Decoche, 0, cEtatMixte, {}, {}},
      {cEtatPseudoCoche, Ecart::Aucun, 0, cEtatPseudoCoche, {}, {}},
      {cEtatPseudoMixte, Ecart::Aucun, 0, cEtatPseudoMixte, {}, {}},
      {cEtatDecoche, Ecart::Aucun, 1, cEtatCoche, {3}, {}},
      {cEtatCoche, Ecart::Aucun, 2, cEtatDecoche, {}, {3}},
  };
  Attacher();
  for (const Cas &k : cas) {
    SCOPED_TRACE(testing::Message() << int(k.Contenu) << " " << int(k.Avant) << " " << k.Mode);
    contenu_.etats = {{3, k.Contenu}};
    cadre_->SetModificationsCoches(k.Avant == Ecart::Coche ? Rangs{3} : Rangs{},
                                   k.Avant == Ecart::Decoche ? Rangs{3} : Rangs{});
    container_.changements = 0;
    cadre_->InverserCoche(3, k.Mode);
    EXPECT_EQ(cadre_->GetEtatCocheEffectif(3), k.Apres);
    EXPECT_EQ(Forcees(), k.Coches);
    EXPECT_EQ(Decochees(), k.Decoches);
    EXPECT_EQ(container_.changements, k.Mode == 0 ? 1 : 0) << "only a user click is refreshed";
  }
}

TEST_F(ListeSelecCoches, DeuxClicsSurUneCasePreCocheeNeLaissentAucunEcart) {
  contenu_.etats = {{4, cEtatCoche}};
  Attacher();
  cadre_->ClicCoche(4, {});
  EXPECT_FALSE(cadre_->EstCochee(4));
  cadre_->ClicCoche(4, {});
  EXPECT_TRUE(cadre_->EstCochee(4));
  EXPECT_TRUE(Forcees().empty());
  EXPECT_TRUE(Decochees().empty());
}

TEST_F(ListeSelecCoches, UneCaseQuiNePeutChangerResteCommeElleEst) {
  contenu_.verrouillees = {2};
  Attacher();
  cadre_->ClicCoche(2, {});
  cadre_->InverserCoche(2, 1);
  EXPECT_FALSE(cadre_->EstCochee(2));
  EXPECT_TRUE(Forcees().empty());
  EXPECT_EQ(container_.changements, 0);
}

TEST_F(ListeSelecCoches, LesRangsLiesChangentEnsembleEtChacunEstRafraichi) {
  contenu_.lies = {{3, {3, 4, 7}}, {4, {3, 4, 7}}, {7, {3, 4, 7}}};
  Attacher();
  cadre_->ClicCoche(4, {});
  EXPECT_EQ(Cochees(), (Rangs{3, 4, 7}));
  EXPECT_EQ(container_.changements, 3);
  EXPECT_EQ(contenu_.ajustements, 3);
  cadre_->ClicCoche(7, {});
  EXPECT_TRUE(Cochees().empty());
  EXPECT_TRUE(Forcees().empty());
}

TEST_F(ListeSelecCoches, ChoisirUnRangIncompatibleDechoisitLAutreApresLAvoirDit) {
  contenu_.incompatibles = {{1, 6}};
  Attacher();
  struct Cas {
    int Mode;
    bool AutreGarde;
  };
  // A programmatic change is not exclusive; a user click and the other modes are.
  for (const Cas &k : {Cas{0, false}, Cas{1, true}, Cas{2, false}}) {
    SCOPED_TRACE(k.Mode);
    cadre_->SetModificationsCoches({1}, {});
    contenu_.exclusions.clear();
    cadre_->InverserCoche(6, k.Mode);
    EXPECT_TRUE(cadre_->EstCochee(6));
    EXPECT_EQ(cadre_->EstCochee(1), k.AutreGarde);
    if (k.AutreGarde)
      EXPECT_TRUE(contenu_.exclusions.empty());
    else
      EXPECT_EQ(contenu_.exclusions, (std::vector<std::pair<int32_t, bool>>{{1, true}}))
          << "told before the rank is unchosen";
  }
  // Compatible ranks are kept.
  cadre_->SetModificationsCoches({2}, {});
  cadre_->InverserCoche(6, 0);
  EXPECT_EQ(Cochees(), (Rangs{2, 6}));
}

TEST_F(ListeSelecCoches, ShiftCliqueDepuisLAncreDonneLaPlageAuContenu) {
  struct Cas {
    std::map<int32_t, TypeEtatCoche> Etats;
    std::set<int32_t> Verrouillees;
    Rangs Cochees;
  };
  const Cas cas[] = {
      // The anchor became checked: the range after it is checked with it.
      {{}, {}, {2, 3, 4, 5}},
      // The anchor became unchecked: the range is unchecked too.
      {{{2, cEtatCoche}, {3, cEtatCoche}, {4, cEtatCoche}, {5, cEtatCoche}, {8, cEtatCoche}},
       {},
       {8}},
      // A box that cannot change keeps its state inside a range.
      {{}, {4}, {2, 3, 5}},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(k.Cochees.size());
    contenu_.etats = k.Etats;
    contenu_.verrouillees = k.Verrouillees;
    Attacher();
    cadre_->SetModificationsCoches({}, {});
    cadre_->ClicCoche(2, {});
    EXPECT_EQ(cadre_->GetAncrePlage(), 2);
    cadre_->ClicCoche(5, {ssShift});
    EXPECT_EQ(cadre_->GetAncrePlage(), 2) << "a Shift click keeps the anchor";
    EXPECT_EQ(Cochees(), k.Cochees);
  }
}

TEST_F(ListeSelecCoches, UnClicRefuseDevenuPseudoDechoisitQuandMemeLesIncompatibles) {
  contenu_.incompatibles = {{1, 4}};
  contenu_.refusees = {4};
  Attacher();
  struct Cas {
    bool Pseudo;
    bool UnGarde;
  };
  for (const Cas &k : {Cas{false, true}, Cas{true, false}}) {
    SCOPED_TRACE(k.Pseudo);
    contenu_.etats.clear();
    contenu_.pseudoSiRefus = k.Pseudo;
    cadre_->SetModificationsCoches({1}, {});
    cadre_->ClicCoche(4, {});
    EXPECT_EQ(cadre_->EstCochee(1), k.UnGarde);
    EXPECT_FALSE(cadre_->EstCochee(4)) << "the refused rank is not chosen";
  }
}

TEST_F(ListeSelecCoches, LaCaseDuTitreResumeLeChoixEtLeChoisitEnEntier) {
  struct Cas {
    int Lignes;
    Rangs Choisies;
    TypeEtatCoche Titre;
  };
  const Cas cas[] = {
      {0, {}, cEtatDecoche},
      {5, {}, cEtatDecoche},
      {5, {0, 1, 2, 3, 4}, cEtatCoche},
      {5, {1, 3}, cEtatMixte},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(testing::Message() << k.Lignes << " " << k.Choisies.size());
    contenu_.lignes = k.Lignes;
    Attacher();
    cadre_->SetModificationsCoches(k.Choisies, {});
    EXPECT_EQ(cadre_->GetEtatCocheEffectif(-1), k.Titre);
    EXPECT_EQ(cadre_->CalculerEtatCocheTitre(), k.Titre);
  }
  // Nothing initially checked: a click chooses every rank whose box may change; the locked one
  // stays as the content has it.
  contenu_.lignes = 6;
  contenu_.verrouillees = {5};
  Attacher();
  cadre_->SetModificationsCoches({}, {});
  cadre_->ClicCocheTitre();
  EXPECT_EQ(Cochees(), (Rangs{0, 1, 2, 3, 4}));
  EXPECT_EQ(container_.changements, 1);
  // Under olsSansCocheTitre the title box does nothing.
  cadre_->SetModificationsCoches({}, {});
  Attacher({olsAvecCoches, olsSansCocheTitre});
  cadre_->ClicCocheTitre();
  EXPECT_TRUE(Cochees().empty());
}

TEST_F(ListeSelecCoches, LaCaseDuTitrePartDesEtatsInitiauxEnregistresUneFois) {
  contenu_.etats = {{1, cEtatCoche}, {3, cEtatCoche}};
  Attacher();
  // The content's states change after it was attached; a reload does not record them again.
  contenu_.etats = {{2, cEtatCoche}};
  ASSERT_TRUE(cadre_->Rafraichir(true));
  Rangs initiales;
  cadre_->GetLignesDEtatCocheInitial(cEtatCoche, initiales);
  EXPECT_EQ(initiales, (Rangs{1, 3}));
  cadre_->SetModificationsCoches({}, {2});
  ASSERT_EQ(cadre_->GetEtatCocheEffectif(-1), cEtatDecoche);
  cadre_->ClicCocheTitre();
  EXPECT_EQ(Cochees(), (Rangs{1, 3})) << "nothing chosen: back to the initially checked ranks";
}

TEST_F(ListeSelecCoches, LesRequetesDistinguentChoisiEtMarque) {
  struct Cas {
    TypeEtatCoche Etat;
    Rangs Cochees;
    bool AuMoinsUn;
  };
  const Cas cas[] = {
      {cEtatDecoche, {}, false},    {cEtatCoche, {6}, true},      {cEtatMixte, {}, true},
      {cEtatPseudoCoche, {}, true}, {cEtatPseudoMixte, {}, true},
  };
  Attacher();
  for (const Cas &k : cas) {
    SCOPED_TRACE(int(k.Etat));
    contenu_.etats = {{6, k.Etat}};
    EXPECT_EQ(Cochees(), k.Cochees);
    EXPECT_EQ(cadre_->AuMoinsUnChoix(), k.AuMoinsUn);
    QString libelle;
    cadre_->GetLibelleSelectionAvecCheck(libelle);
    EXPECT_EQ(libelle, k.AuMoinsUn ? QStringLiteral("1") : QStringLiteral("0"));
    Rangs marquees;
    cadre_->GetLignesDEtatsCoches(EtatsCocheMarques, marquees);
    EXPECT_EQ(marquees.size(), k.AuMoinsUn ? 1u : 0u);
  }
  // A forced uncheck hides the content's mark from both.
  contenu_.etats = {{6, cEtatMixte}};
  cadre_->SetModificationsCoches({}, {6});
  EXPECT_FALSE(cadre_->AuMoinsUnChoix());
}

TEST_F(ListeSelecCoches, LesListesDeRangsSuiventCochesEditablesEtVerrouillees) {
  contenu_.etats = {{2, cEtatCoche}, {4, cEtatCoche}};
  contenu_.verrouillees = {4, 5};
  Attacher();
  Rangs r;
  cadre_->GetLignesCochesEditables(r);
  EXPECT_EQ(r, (Rangs{0, 1, 2, 3, 6, 7, 8, 9}));
  EXPECT_EQ(cadre_->GetNbChoix(), 8);
  cadre_->GetLignesCocheesNonEditables(r);
  EXPECT_EQ(r, Rangs{4});
  cadre_->GetLignesAvecCoche(r);
  EXPECT_EQ(r.size(), 10u);
}

TEST_F(ListeSelecCoches, LesMemesRangsPreviennentQuandMemeLeContainer) {
  Attacher();
  cadre_->SetLignesCochees({2, 5});
  EXPECT_EQ(Cochees(), (Rangs{2, 5}));
  EXPECT_EQ(container_.changements, 1);
  cadre_->SetLignesCochees({5, 2, 2});
  EXPECT_EQ(Cochees(), (Rangs{2, 5}));
  EXPECT_EQ(Forcees(), (Rangs{2, 5})) << "nothing changed";
  EXPECT_EQ(container_.changements, 2);
  // A content-checked rank left out becomes a forced uncheck; ranks outside the list are ignored.
  contenu_.etats = {{7, cEtatCoche}};
  cadre_->SetLignesCochees({2, 40, -3});
  EXPECT_EQ(Cochees(), Rangs{2});
  EXPECT_EQ(Decochees(), Rangs{7});
}

TEST_F(ListeSelecCoches, SansCochesLeChoixSuitLaSelectionDesLignes) {
  Attacher({olsMultiSelection});
  cadre_->ListeChoix->AjouterLigneSelection(3);
  cadre_->ListeChoix->AjouterLigneSelection(6);
  cadre_->ListeChoix->SelectionChangee();
  EXPECT_EQ(Cochees(), (Rangs{2, 5}));
  EXPECT_EQ(container_.changements, 1);
  // And the other way: a choice made by the program selects the rows.
  cadre_->SetLignesCochees({0, 8});
  ASSERT_EQ(cadre_->ListeChoix->GetNbLignesSelectionnees(), 2);
  EXPECT_EQ(cadre_->ListeChoix->GetLigneSelectionnee(1), 1u);
  EXPECT_EQ(cadre_->ListeChoix->GetLigneSelectionnee(2), 9u);
}

TEST_F(ListeSelecCoches, LaSelectionSepareeDonneTousLesRangsSelectionnes) {
  // With check boxes and a row action, the selected rows are a second selection of their own.
  Attacher({olsAvecCoches, olsBoutonPoubelle, olsMultiSelection});
  struct Cas {
    std::vector<uint32_t> Lignes;
    Rangs Attendus;
  };
  const Cas cas[] = {{{}, {}}, {{4}, {3}}, {{1, 3, 6}, {0, 2, 5}}};
  for (const Cas &k : cas) {
    SCOPED_TRACE(k.Lignes.size());
    cadre_->ListeChoix->ViderSelection();
    for (uint32_t l : k.Lignes) cadre_->ListeChoix->AjouterLigneSelection(l);
    Rangs r;
    cadre_->GetLignesSelectionnees(r);
    EXPECT_EQ(r, k.Attendus);
    EXPECT_TRUE(Cochees().empty()) << "the choice stays apart";
  }
}

TEST_F(ListeSelecCoches, ToutChoisirParLeTitreResteLineaireSurDixMilleRangs) {
  contenu_.lignes = 10000;
  Attacher();
  contenu_.questionsEtat = 0;
  cadre_->ClicCocheTitre();
  Rangs r = Cochees();
  ASSERT_EQ(r.size(), 10000u);
  EXPECT_EQ(r.front(), 0);
  EXPECT_EQ(r.back(), 9999);
  // A bounded number of questions per rank, whatever the length of the list.
  EXPECT_LT(contenu_.questionsEtat, 20L * 10000);
}

}  // namespace liste_selec_coches_test
