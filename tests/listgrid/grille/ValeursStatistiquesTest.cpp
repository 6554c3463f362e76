// The statistics of the selected cells read as values: the same count, summaries, cells, texts
// and groups as the full descriptions give, for every kind of cell, with and without adapter
// and group rows; the figures read no description beyond their bounds when the columns know
// their values; a list without adapter counts each row's own object.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "listgrid/grille/liste/GenStatsObjectListe.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"
#include "tests/support/StatsSansListe.h"

namespace valeurs_statistiques_test {

using outils_grille::TestGrille;

double Valeur(uint32_t ANumero) {
  return ANumero * 12.5 - 7;
}

// What the column of kind AGenre shows for article n. The mixed column (dwDefault) cycles through
// a number, no description, an empty description, a text and a value-text; the numbers bound
// nothing once in a while (an infinite one).
bool Cellule(TypeDrawCell AGenre, uint32_t n, TypeInfosCell &ACell) {
  switch (AGenre) {
    case dwNombre:
      ACell = TypeInfosCell::CreateNombre(n % 7 == 3 ? INFINITY : Valeur(n), 2);
      return true;
    case dwDate:
      ACell = TypeInfosCell::CreateDate(44000 + (n * 37) % 900, {});
      return true;
    case dwTime:
      ACell = TypeInfosCell::CreateTime((n % 24) / 24.0 + (n % 60) / 1440.0);
      return true;
    case dwTexte:
      ACell = TypeInfosCell::CreateStd(QStringLiteral("Nom %1").arg(n % 4), taLeftJustify, {});
      return true;
    default:
      switch (n % 5) {
        case 0:
          ACell = TypeInfosCell::CreateNombre(-Valeur(n), 1);
          return true;
        case 1:
          return false;
        case 2:
          ACell = TypeInfosCell{};
          return true;
        case 3:
          ACell = TypeInfosCell::CreateStd(QStringLiteral("x"), taLeftJustify, {});
          return true;
        default:
          ACell = TypeInfosCell::CreateValTexte(n * 1.5, QStringLiteral(" kg"), {}, 2);
          return true;
      }
  }
}

// A column of one kind; with AValeurs it answers the statistics' value question itself (from
// its own knowledge, not through a description), else the base describes the cell.
class TColonneGenre : public TInfoColonne {
 public:
  TColonneGenre(const QString &ANom, TypeDrawCell AGenre, bool AValeurs, int &ADescriptions)
      : TInfoColonne(ANom, 60, QString()),
        genre_(AGenre),
        valeurs_(AValeurs),
        descriptions_(ADescriptions) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    ++descriptions_;
    return Cellule(genre_, ANumero, A);
  }
  bool GetValeurStat(uint32_t ANumero, TypeDrawCell &AGenre, double &AValeur) override {
    if (!valeurs_) return TInfoColonne::GetValeurStat(ANumero, AGenre, AValeur);
    TypeInfosCell c;
    if (!Cellule(genre_, ANumero, c)) return false;
    AGenre = c.FDrawCell;
    AValeur = c.FValue;
    return true;
  }
  // With parBlocs, a block of articles answered in one call, from the same knowledge.
  void GetValeursStat(uint32_t APremier, int32_t ANombre, TypeDrawCell *AGenres,
                      double *AValeurs) override {
    if (!parBlocs) return TInfoColonne::GetValeursStat(APremier, ANombre, AGenres, AValeurs);
    ++blocs;
    for (int32_t i = 0; i < ANombre; ++i) {
      TypeInfosCell c;
      AGenres[i] = dwDefault;
      if (Cellule(genre_, APremier + static_cast<uint32_t>(i), c)) {
        AGenres[i] = c.FDrawCell;
        AValeurs[i] = c.FValue;
      }
    }
  }
  bool parBlocs = false;
  int blocs = 0;

 private:
  TypeDrawCell genre_;
  bool valeurs_;
  int &descriptions_;
};

// A plain number column, its statistics read by the base from its description.
class TColonneQuantite : public TInfoColonne {
 public:
  TColonneQuantite() : TInfoColonne(QStringLiteral("Quantite"), 60, QString()) {}
  static double Quantite(uint32_t ANumero) { return ANumero % 9 + 0.5; }
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    A.RemplirNombre(Quantite(ANumero), 1);
    return true;
  }
};

// A total whose reading asks the statistics' value of another column of its row inside its own
// reading (its figure plus the other column's), with its own figure written into its record
// before the other column is read or after.
class TColonneTotal : public TInfoColonne {
 public:
  TColonneTotal(TAbstractInfoColonneBase &AAutre, bool AEcritAvant)
      : TInfoColonne(QStringLiteral("Total"), 60, QString()),
        autre_(AAutre),
        ecritAvant_(AEcritAvant) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    if (ecritAvant_) A.RemplirNombre(Valeur(ANumero), 2);
    TypeDrawCell genre = dwDefault;
    double autre = 0;
    if (!autre_.GetValeurStat(ANumero, genre, autre) || genre != dwNombre) return false;
    if (!ecritAvant_) A.RemplirNombre(Valeur(ANumero), 2);
    A.FValue += autre;
    return true;
  }

 private:
  TAbstractInfoColonneBase &autre_;
  bool ecritAvant_;
};

class ValeursStatistiques : public TestGrille {
 protected:
  void Colonnes(bool AValeurs, bool AParBlocs = false) {
    const TypeDrawCell genres[] = {dwNombre, dwDate, dwTime, dwTexte, dwDefault};
    colonnes_.clear();
    for (int k = 0; k < 5; ++k) {
      auto *c =
          new TColonneGenre(QStringLiteral("C%1").arg(k + 1), genres[k], AValeurs, descriptions_);
      c->parBlocs = AParBlocs;
      colonnes_.push_back(c);
      Inscrire(c);
    }
    Preparer();
  }
  // AColonne shown after the columns already there.
  void Inscrire(TInfoColonne *AColonne) {
    TVelmoListe *g = Grille();
    AColonne->KaldaStringList = g;
    AColonne->Numero = g->GetColonnesAffichees()->Count() + 1;
    g->GetColonnesParCreation()->Add(AColonne);
    g->GetColonnesOrdonnees()->Add(AColonne);
    g->GetColonnesAffichees()->Add(AColonne);
  }
  // The columns inscribed shown on 40 data rows, their cells selectable and counted.
  void Preparer() {
    TVelmoListe *g = Grille();
    g->SetColCount(g->GetColonnesAffichees()->Count());
    g->SetRowCount(41);
    g->SetFixedCols(0);
    g->SetOptions(TListOptions{goCellSelect});
    liste_->SourceStatistiques = &stats_;
    liste_->ModeStatistiques = true;
  }
  ~ValeursStatistiques() override {
    liste_->SourceStatistiques = nullptr;
    Grille()->SetInterfaceurListe(nullptr);
  }
  // An adapter whose data row r shows article 10 r, with the group rows given by article.
  void Lier(const std::map<int32_t, TypeInfoCumul> &AGroupes) {
    interface_ = CreerInterface<IInterfaceurListe, outils_grille::TAdaptateurGroupes>();
    auto *a = dynamic_cast<outils_grille::TAdaptateurGroupes *>(interface_.get());
    a->index = &index_;
    a->groupes = AGroupes;
    Grille()->SetInterfaceurListe(interface_);
  }
  // The next case starts from a grid without adapter, selection nor columns.
  void Recommencer() {
    TVelmoListe *g = Grille();
    g->SetInterfaceurListe(nullptr);
    g->CellulesSelectionnees().clear();
    stats_.Vider();
    g->GetColonnesAffichees()->Clear();
    g->GetColonnesOrdonnees()->Clear();
    g->GetColonnesParCreation()->Clear();
    g->SetColCount(0);
  }
  // The selected cells' full descriptions, as the statistics took them before.
  std::vector<TypeInfosCell> Descriptions() {
    TVelmoListe *g = Grille();
    TInfosDessin infos;
    g->CalculerInfosDessin(infos);
    std::vector<TypeInfosCell> cellules;
    for (const TListCoord &c : g->CellulesSelectionnees(1)) {
      TypeInfosCell cellule;
      g->InfosCelluleExport(infos, c, cellule, 1);
      cellules.push_back(cellule);
    }
    return cellules;
  }

  int descriptions_ = 0;
  std::vector<TColonneGenre *> colonnes_;
  TGenStatsObjectListe stats_{Grille()};
  outils_grille::TIndexDixFois index_{40};
  ComPtr<IInterfaceurListe> interface_;
};

std::string Texte(TypeInfosCell ACell) {
  return ACell.ToString(iceStat).toStdString();
}

bool MemeValeur(double A, double B) {
  return (std::isnan(A) && std::isnan(B)) || A == B;
}

TEST_F(ValeursStatistiques, LesValeursDonnentCeQueDonnentLesDescriptions) {
  struct Cas {
    const char *nom;
    bool valeurs;     // the columns answer the value question themselves
    bool adaptateur;  // data row r shows article 10 r, rows 2 and 5 are group rows
    int colonneDebut;
    int colonneFin;
    bool parBlocs = false;  // the columns answer a block of rows in one call
    bool desordre = false;  // cells taken out of a column's run and others added out of order
    // What the user does to the selection once the columns are selected.
    void (*changer)(TVelmoListe *) = nullptr;
  };
  const auto multi = [](TVelmoListe *g) {
    TEdTOptions e = g->GetEdTOptions();
    e.Include(AvecMultiSelec);
    g->SetEdTOptions(e);
  };
  static void (*const multiSelec)(TVelmoListe *) = multi;
  for (const Cas &k :
       {Cas{"every kind, base answers, no adapter", false, false, 0, 4},
        Cas{"every kind, column answers, no adapter", true, false, 0, 4},
        Cas{"every kind, column answers, group rows", true, true, 0, 4},
        Cas{"numbers and dates, base answers, group rows", false, true, 0, 1},
        Cas{"the mixed column alone", true, false, 4, 4},
        Cas{"every kind, blocks, no adapter", true, false, 0, 4, true},
        Cas{"every kind, blocks, group rows", true, true, 0, 4, true},
        Cas{"every kind, blocks, runs broken and cells out of order", true, false, 0, 4, true,
            true},
        Cas{"the mixed column by blocks, runs broken", true, false, 4, 4, true, true},
        Cas{"blocks, cells of a selected column listed again", true, false, 0, 4, true, false,
            [](TVelmoListe *g) {
              for (int y = 3; y <= 6; ++y) g->CellulesSelectionnees().push_back({0, y});
            }},
        Cas{"blocks, a Ctrl-click takes a cell out of a selected column", true, false, 0, 4, true,
            false,
            [](TVelmoListe *g) {
              multiSelec(g);
              g->Selection().SelectionnerAuClic(TListCoord{1, 9}, TShiftState{ssCtrl});
              ASSERT_FALSE(g->CellulesSelectionnees().Contains(TListCoord{1, 9}));
            }},
        Cas{"blocks, a Shift-click extends from the anchor", true, false, 0, 0, true, false,
            [](TVelmoListe *g) {
              multiSelec(g);
              g->Selection().SelectionnerAuClic(TListCoord{3, 30}, TShiftState{ssShift});
              ASSERT_EQ(g->CellulesSelectionnees().size(), 4u * 30);
            }},
        Cas{"blocks, a range selected upwards", true, false, 0, 4, true, false,
            [](TVelmoListe *g) {
              g->Selection().SelectionnerPlage(TListCoord{2, 35}, TListCoord{0, 4});
            }},
        Cas{"blocks, rows deleted under the selection", true, false, 0, 4, true, false,
            [](TVelmoListe *g) { g->SetRowCount(30); }},
        Cas{"blocks, rows added under the selection", true, false, 0, 4, true, false,
            [](TVelmoListe *g) { g->SetRowCount(45); }}}) {
    SCOPED_TRACE(k.nom);
    Colonnes(k.valeurs, k.parBlocs);
    TVelmoListe *g = Grille();
    if (k.adaptateur)
      Lier({{20, TypeInfoCumul::CreateLevel(true, 1, 2, dcCellule)},
            {50, TypeInfoCumul::CreateLevel(true, 2, 2, dcCellule)}});
    g->Selection().SelectionnerColonnes(k.colonneDebut, k.colonneFin);
    if (k.desordre) {
      TGridCellsSelection &cellules = g->CellulesSelectionnees();
      // Rows 7 and 20 of the first column out; row 3 of it listed again at the end, after a cell
      // of the last column and one of the first row above it.
      const int premiere = k.colonneDebut;
      erase_if(cellules, [premiere](const TListCoord &c) {
        return c.X == premiere && (c.Y == 7 || c.Y == 20);
      });
      cellules.push_back(TListCoord{k.colonneFin, 12});
      cellules.push_back(TListCoord{premiere, 3});
      cellules.push_back(TListCoord{premiere, 2});
    }
    if (k.changer) k.changer(g);
    g->RecalculerStatistiques();
    int blocs = 0;
    for (TColonneGenre *c : colonnes_) blocs += c->blocs;
    if (k.parBlocs && !k.adaptateur) {
      EXPECT_GT(blocs, 0) << "the runs of rows read in one call";
    } else {
      EXPECT_EQ(blocs, 0) << "rows through an adapter are read one by one";
    }

    TStatsSansListe reference;
    const std::vector<TypeInfosCell> decrites = Descriptions();
    reference.DefinirCellules(-1, &decrites);
    ASSERT_EQ(stats_.NombreCellules(), reference.NombreCellules());
    // The summaries first, from the values alone, then the rows made on demand.
    for (TypeDrawCell genre : {dwNombre, dwDate, dwTime, dwValTexte, dwTexte}) {
      SCOPED_TRACE(int(genre));
      TSyntheseStats a, b;
      const bool faite = stats_.ResumerGenre(genre, a);
      ASSERT_EQ(faite, reference.ResumerGenre(genre, b));
      for (size_t i = 0; faite && i < a.size(); ++i) EXPECT_EQ(Texte(a[i]), Texte(b[i])) << i;
      TSyntheseStats c;
      ASSERT_EQ(stats_.GetStatsData()->Resumer(genre, 0, c, -1), faite);
      for (size_t i = 0; faite && i < c.size(); ++i) EXPECT_EQ(Texte(c[i]), Texte(b[i])) << i;
    }
    const std::vector<TypeInfosCell> &cellules = stats_.GetCellules();
    ASSERT_EQ(cellules.size(), decrites.size());
    for (size_t i = 0; i < cellules.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(cellules[i].FDrawCell, decrites[i].FDrawCell);
      EXPECT_TRUE(MemeValeur(cellules[i].FValue, decrites[i].FValue));
      EXPECT_EQ(cellules[i].Level, decrites[i].Level);
      EXPECT_EQ(cellules[i].FCellPos, decrites[i].FCellPos);
    }
    EXPECT_EQ(stats_.GetTextes(), reference.GetTextes());
    EXPECT_EQ(stats_.GetLegende(), reference.GetLegende());
    const auto &groupes = stats_.GetValeursGroupees();
    const auto &attendus = reference.GetValeursGroupees();
    ASSERT_EQ(groupes.size(), attendus.size());
    for (size_t i = 0; i < groupes.size(); ++i) {
      EXPECT_EQ(groupes[i].FCaption, attendus[i].FCaption);
      EXPECT_TRUE(MemeValeur(groupes[i].FValue, attendus[i].FValue));
    }
    EXPECT_EQ(stats_.GetGroupes(), reference.GetGroupes());

    Recommencer();
  }
}

TEST_F(ValeursStatistiques, LesChiffresNeDecriventQueLeursBornes) {
  Colonnes(true);
  Grille()->Selection().SelectionnerSeuleColonne(0);
  descriptions_ = 0;
  Grille()->RecalculerStatistiques();
  TSyntheseStats s;
  ASSERT_TRUE(stats_.ResumerGenre(dwNombre, s));
  EXPECT_LE(descriptions_, 3) << "the minimum, the maximum and the model";
  EXPECT_EQ(stats_.NombreCellules(), 40u);
}

// Without adapter a row shows its own object (the first data row object 1), as the copy reads
// it; with a display index, the index's article.
TEST_F(ValeursStatistiques, SansAdaptateurChaqueLigneCompteSonObjet) {
  struct Cas {
    const char *nom;
    bool adaptateur;
    bool valeurs;
    uint32_t facteur;  // data row r shows article facteur * r
  };
  for (const Cas &k :
       {Cas{"no adapter, described", false, false, 1}, Cas{"no adapter, values", false, true, 1},
        Cas{"display index, described", true, false, 10},
        Cas{"display index, values", true, true, 10}}) {
    SCOPED_TRACE(k.nom);
    Colonnes(k.valeurs);
    TVelmoListe *g = Grille();
    if (k.adaptateur) Lier({});
    g->Selection().SelectionnerSeuleColonne(1);  // the dates: every cell bounds
    g->RecalculerStatistiques();
    TSyntheseStats s;
    ASSERT_TRUE(stats_.ResumerGenre(dwDate, s));
    double mini = INFINITY, maxi = -INFINITY;
    for (uint32_t r = 1; r <= 40; ++r) {
      TypeInfosCell c;
      Cellule(dwDate, k.facteur * r, c);
      mini = std::min(mini, c.FValue);
      maxi = std::max(maxi, c.FValue);
    }
    EXPECT_EQ(s[0].FValue, mini);
    EXPECT_EQ(s[1].FValue, maxi);
    EXPECT_EQ(s[4].FValue, 40);
    // The form's cells agree with the figures.
    for (const TypeInfosCell &c : stats_.GetCellules()) {
      TypeInfosCell attendue;
      Cellule(dwDate, k.facteur * uint32_t(c.FCellPos.Y), attendue);
      EXPECT_EQ(c.FValue, attendue.FValue) << c.FCellPos.Y;
    }
    Recommencer();
  }
}

// A reading inside a reading describes into a record of its own: the total's record is not the
// one the other column's reading fills, whichever it writes first, by blocks or one by one.
TEST_F(ValeursStatistiques, UneLectureDansUneLectureGardeSonEnregistrement) {
  struct Cas {
    const char *nom;
    bool ecritAvant;  // the total writes its own figure before it reads the other column
    bool adaptateur;  // data row r shows article 10 r: the rows are read one by one
  };
  for (const Cas &k :
       {Cas{"written first, blocks", true, false}, Cas{"written first, one by one", true, true},
        Cas{"read first, blocks", false, false}, Cas{"read first, one by one", false, true}}) {
    SCOPED_TRACE(k.nom);
    auto *quantite = new TColonneQuantite;
    Inscrire(quantite);
    Inscrire(new TColonneTotal(*quantite, k.ecritAvant));
    Preparer();
    if (k.adaptateur) Lier({});
    const uint32_t facteur = k.adaptateur ? 10 : 1;
    double quantites = 0, totaux = 0;
    for (uint32_t r = 1; r <= 40; ++r) {
      quantites += TColonneQuantite::Quantite(facteur * r);
      totaux += Valeur(facteur * r) + TColonneQuantite::Quantite(facteur * r);
    }
    for (const auto &[colonne, somme] : {std::pair{0, quantites}, std::pair{1, totaux}}) {
      SCOPED_TRACE(colonne);
      Grille()->Selection().SelectionnerSeuleColonne(colonne);
      Grille()->RecalculerStatistiques();
      TSyntheseStats s;
      ASSERT_TRUE(stats_.ResumerGenre(dwNombre, s));
      EXPECT_EQ(s[4].FValue, 40);
      EXPECT_DOUBLE_EQ(s[2].FValue, somme);
    }
    Recommencer();
  }
}

}  // namespace valeurs_statistiques_test
