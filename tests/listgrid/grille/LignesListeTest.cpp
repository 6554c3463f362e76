// The rows as the list adapter describes them: the article behind a data row, group rows and
// the part of a group each cell shows, and group rows in the selection rule (a group row says
// itself whether it may be selected; the owner is asked only for the other rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/xi/index/IndexXi.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace lignes_liste_test {

using outils_grille::TestGrille;
using outils_grille::TIndexDixFois;

// An adapter over the index of article 10 r whose group rows are given by article.
class TAdaptateurGroupes : public outils_grille::TAdaptateurVide {
 public:
  std::map<int32_t, TypeInfoCumul> groupes;
  TIndexXi *index = nullptr;
  bool arbre = false;

  bool GetInfoCumul(int32_t ANumero, TypeInfoCumul &AInfo) override {
    AInfo = TypeInfoCumul{};
    const auto it = groupes.find(ANumero);
    if (it == groupes.end()) return false;
    AInfo = it->second;
    return true;
  }
  void GetEnfants(int32_t ANumero, bool, TNumerosXi &ANumeros, bool) override {
    ANumeros.clear();
    if (groupes.count(ANumero)) ANumeros.push_back(ANumero + 10);
  }
  TIndexXi *GetIndexAffichage() override { return index; }
  void SetIndexAffichage(TIndexXi *A) override { index = A; }
  bool GetArborescent() override { return arbre; }
  void SetArborescent(bool A) override { arbre = A; }
};

TypeInfoCumul Groupe(int32_t ANiveau, int32_t AMax, TypeDessinCumul ADessin, bool ASelectionnable) {
  TypeInfoCumul g = TypeInfoCumul::CreateLevel(true, ANiveau, AMax, ADessin);
  g.CustomColIndex = -1;
  if (ASelectionnable) g.OptionsCumul.Include(ocSelectionnable);
  return g;
}

std::vector<uint32_t> Lignes(const TVelmoListe *g) {
  std::vector<uint32_t> r;
  for (int32_t i = 0; i < g->GetLignesSelectionnees().Count(); ++i)
    r.push_back(g->GetLignesSelectionnees()[i]);
  return r;
}

// Four columns, the first fixed, one title row and ten data rows of articles 10 to 100.
class LignesListe : public TestGrille {
 protected:
  LignesListe() : index_(10) {
    AjouterColonnes(4);
    Grille()->SetColCount(4);
    Grille()->SetRowCount(11);
    interface_ = CreerInterface<IInterfaceurListe, TAdaptateurGroupes>();
    adaptateur_ = dynamic_cast<TAdaptateurGroupes *>(interface_.get());
    adaptateur_->index = &index_;
    Grille()->SetInterfaceurListe(interface_);
  }
  ~LignesListe() override { Grille()->SetInterfaceurListe(nullptr); }
  TIndexDixFois index_;
  TAdaptateurGroupes *adaptateur_ = nullptr;
  ComPtr<IInterfaceurListe> interface_;
};

TEST_F(LignesListe, LArticleDUneLigneDeDonnees) {
  TVelmoListe *g = Grille();
  uint32_t numero = 7;
  EXPECT_TRUE(g->RecordLigne(3, numero, false));
  EXPECT_EQ(numero, 30u);
  EXPECT_FALSE(g->RecordLigne(0, numero, false)) << "a title row";
  EXPECT_EQ(numero, 0u);
  EXPECT_FALSE(g->RecordLigne(3, numero, true)) << "the adapter is no tree";
  adaptateur_->arbre = true;
  EXPECT_TRUE(g->RecordLigne(3, numero, true));
  g->SetRowCount(13);
  EXPECT_FALSE(g->RecordLigne(12, numero, false)) << "past the index's rows";
  adaptateur_->index = nullptr;
  EXPECT_FALSE(g->RecordLigne(3, numero, false));
  adaptateur_->groupes[30] = Groupe(1, 2, dcLigne, false);
  EXPECT_TRUE(g->AEnfants(30));
  EXPECT_FALSE(g->AEnfants(40));
  adaptateur_->arbre = false;
  EXPECT_TRUE(g->AEnfants(40)) << "a flat list does not know";
}

TEST_F(LignesListe, LaPartDuGroupeQueMontreChaqueCellule) {
  struct TCas {
    const char *nom;
    TypeDessinCumul dessin;
    bool colonneNiveaux;
    int colonne;
    TypeCelluleCumul attendu;
    int32_t customColIndex;
  };
  // A group of level 3 out of 4: columns 0 and 1 are its indentation, column 2 its arrow.
  const TCas cas[] = {
      {"la flèche", dcCellule, false, 2, ccPremiereCelluleDeNiveau, -1},
      {"le retrait", dcCellule, false, 1, ccRepetition, -1},
      {"après la flèche", dcCellule, false, 3, ccNonDefinie, -1},
      {"une ligne entière ignore les colonnes", dcLigne, false, 2, ccNonDefinie, -1},
      {"la colonne des niveaux prend le niveau", dcCustom, true, 2, ccPremiereCelluleDeNiveau, 3},
      {"une ligne entière avec la colonne des niveaux", dcTitre, true, 2, ccNonDefinie, 1},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TVelmoListe *g = Grille();
    g->Colonnes().SetAvecColonneNiveaux(c.colonneNiveaux);
    adaptateur_->groupes[20] = Groupe(3, 4, c.dessin, true);
    TypeInfosCell cellule;
    TypeInfoCumul infos;
    ASSERT_TRUE(g->InfosCumulCellule(c.colonne, 2, cellule, infos));
    EXPECT_EQ(infos.FCelluleCumul, c.attendu);
    EXPECT_EQ(infos.CustomColIndex, c.customColIndex);
    EXPECT_EQ(infos.FLevel, 3);
  }
}

// A column that draws no group row.
class TColonneSansGroupe : public TInfoColonne {
 public:
  using TInfoColonne::TInfoColonne;
  bool CompleterInfosCumul(uint32_t, TypeInfoCumul &, bool &) override { return false; }
};

TEST_F(LignesListe, SansGroupeNiColonneLaCelluleNEstPasDecrite) {
  TVelmoListe *g = Grille();
  adaptateur_->groupes[20] = Groupe(1, 2, dcCellule, true);
  TypeInfosCell cellule;
  TypeInfoCumul infos;
  EXPECT_FALSE(g->InfosCumulCellule(1, 3, cellule, infos)) << "no group row";
  EXPECT_FALSE(g->InfosCumulCellule(7, 2, cellule, infos)) << "no such column";
  auto *c = new TColonneSansGroupe(QStringLiteral("X"), 50, QString());
  c->KaldaStringList = g;
  c->Numero = 5;
  g->GetColonnesParCreation()->Add(c);
  g->GetColonnesAffichees()->Delete(3);
  g->GetColonnesAffichees()->Add(c);
  EXPECT_FALSE(g->InfosCumulCellule(3, 2, cellule, infos)) << "the column declines";
  EXPECT_EQ(infos.FLevel, 0) << "and the description is cleared";
  EXPECT_TRUE(g->InfosCumulLigne(2, infos)) << "another column completes the row";
  EXPECT_EQ(infos.FLevel, 1);
  EXPECT_FALSE(g->InfosCumulLigne(3, infos));
}

TEST_F(LignesListe, UnGroupeDitLuiMemeSIlPeutEtreSelectionne) {
  TVelmoListe *g = Grille();
  // Article 30 (row 3) may not be selected, 50 (row 5) may although the owner refuses its row.
  adaptateur_->groupes[30] = Groupe(1, 2, dcLigne, false);
  adaptateur_->groupes[50] = Groupe(1, 2, dcLigne, true);
  liste_->SurRequeteSelection = [](TComponent *, TListCoord c) { return c.Y != 5 && c.Y != 6; };
  g->Selection().SelectionnerNumeros({1});
  g->Selection().SelectionnerAuClic(TListCoord{1, 7}, TShiftState{ssShift});
  EXPECT_EQ(Lignes(g), (std::vector<uint32_t>{1, 2, 4, 5, 7}));
  EXPECT_FALSE(g->Selection().EstSelectionnableSansOwner(TListCoord{1, 3}, true));
  EXPECT_TRUE(g->Selection().EstSelectionnableSansOwner(TListCoord{1, 6}, true));
  g->Selection().ToutSelectionner();
  EXPECT_EQ(Lignes(g), (std::vector<uint32_t>{1, 2, 4, 5, 7, 8, 9, 10}));
  // The statistics take every row, group rows included.
  liste_->ModeStatistiques = true;
  EXPECT_TRUE(g->EstSelectionnable(TListCoord{1, 3}, true));
  TypeInfosCell cellule;
  TypeInfoCumul infos;
  ASSERT_TRUE(g->InfosCumulCellule(1, 3, cellule, infos));
  EXPECT_TRUE(infos.OptionsCumul.Contains(ocSelectionnable));
}

// Select-all, whether it walks the rows or knows none refuses, answers through every accessor
// what the rule gives row by row, and a Ctrl-click then changes it as it changes any set.
TEST_F(LignesListe, ToutSelectionnerRepondCommeLaRegleLigneParLigne) {
  struct TCas {
    const char *nom;
    bool adaptateur;
    bool groupe;
    bool gestionnaire;
    int masquee;  // grid row given no height, 0 for none
    bool sansParcours;
  };
  const TCas cas[] = {
      {"rien ne peut refuser", false, false, false, 0, true},
      {"une ligne masquée", false, false, false, 6, false},
      {"le gestionnaire du propriétaire", false, false, true, 0, false},
      {"un adaptateur sans ligne de groupe", true, false, false, 0, false},
      {"une ligne de groupe non sélectionnable", true, true, false, 0, false},
      {"tout à la fois", true, true, true, 6, false},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TVelmoListe *g = Grille();
    g->SetInterfaceurListe(c.adaptateur ? interface_ : nullptr);
    adaptateur_->groupes.clear();
    if (c.groupe) adaptateur_->groupes[30] = Groupe(1, 2, dcLigne, false);
    liste_->SurRequeteSelection = nullptr;
    if (c.gestionnaire)
      liste_->SurRequeteSelection = [](TComponent *, TListCoord l) { return l.Y != 8; };
    g->SetDefaultRowHeight(g->GetDefaultRowHeight());  // no row of its own height
    if (c.masquee) g->SetRowHeight(c.masquee, 0);
    g->SetEdTOptions({AvecMultiSelec});
    EXPECT_EQ(g->Selection().AucuneLigneNeRefuse(), c.sansParcours);
    std::vector<uint32_t> attendues;
    for (int r = 1; r < g->GetRowCount(); ++r)
      if (g->EstSelectionnable(TListCoord{g->GetFixedCols(), r}, true))
        attendues.push_back(uint32_t(r));
    g->Selection().ToutSelectionner();
    auto verifier = [&](const std::vector<uint32_t> &AAttendues) {
      EXPECT_EQ(g->NbLignesSelectionnees(), int(AAttendues.size()));
      EXPECT_EQ(liste_->LibelleSelection(), QString::number(AAttendues.size()));
      for (uint32_t n = 0; n <= 12; ++n)
        EXPECT_EQ(g->Selection().EstLigneSelectionnee(n),
                  std::find(AAttendues.begin(), AAttendues.end(), n) != AAttendues.end())
            << n;
      for (int i = 0; i <= int(AAttendues.size()) + 1; ++i)
        EXPECT_EQ(g->LigneSelectionnee(i),
                  i >= 1 && i <= int(AAttendues.size()) ? AAttendues[size_t(i - 1)] : 0u)
            << i;
      EXPECT_EQ(Lignes(g), AAttendues);
    };
    verifier(attendues);
    // A row in the middle taken out, then the last one: the numbers left are the same.
    g->Selection().ToutSelectionner();
    g->Selection().SelectionnerAuClic(TListCoord{1, 4}, TShiftState{ssCtrl});
    std::erase(attendues, 4u);
    verifier(attendues);
    g->Selection().ToutSelectionner();
    EXPECT_TRUE(g->Selection().RetirerLigne(10));
    EXPECT_FALSE(g->Selection().RetirerLigne(11));
    attendues.clear();
    for (int r = 1; r < 10; ++r)
      if (g->EstSelectionnable(TListCoord{g->GetFixedCols(), r}, true))
        attendues.push_back(uint32_t(r));
    EXPECT_EQ(Lignes(g), attendues);
  }
}

}  // namespace lignes_liste_test
