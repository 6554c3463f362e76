// The values handed to the statistics and their totals counted on arrival: whatever the blocks
// the cells come in, the totals, bounds and model cell are those of counting each value of a kind
// in order (the sum to the last bit), and the cells read back are those given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "listgrid/xi/stats/TableValeursStats.h"

namespace {

struct TAttendu {
  bool compte = false;
  size_t mini = 0, maxi = 0, modele = 0;
  TSyntheseStats synthese;
};

// Each value of AGenre counted alone, in order, as the summaries did before the table.
TAttendu UnParUn(const std::vector<TValeurStat> &AValeurs, TypeDrawCell AGenre) {
  TAttendu a;
  TCumulStats cumul(AGenre);
  for (size_t i = 0; i < AValeurs.size(); ++i) {
    if (AValeurs[i].FGenre != AGenre) continue;
    const int role = cumul.Ajouter(AValeurs[i].FValeur);
    if (role & TCumulStats::crPremier) a.modele = i;
    if (role & TCumulStats::crMini) a.mini = i;
    if (role & TCumulStats::crMaxi) a.maxi = i;
  }
  // Only number-like kinds have a summary.
  a.compte = TCumulStats::GenreResumable(AGenre) && cumul.Nombre() > 0;
  if (a.compte)
    cumul.Synthese(TypeInfosCell::CreateNombre(AValeurs[a.mini].FValeur, 2),
                   TypeInfosCell::CreateNombre(AValeurs[a.maxi].FValeur, 2),
                   TypeInfosCell::CreateNombre(AValeurs[a.modele].FValeur, 2), a.synthese);
  return a;
}

bool MemesBits(double A, double B) {
  return std::memcmp(&A, &B, sizeof A) == 0;
}

TEST(TableValeursStats, LesTotauxSontCeuxDeChaqueValeurCompteeDansLOrdre) {
  struct Cas {
    const char *nom;
    std::vector<TValeurStat> valeurs;
  };
  std::vector<TValeurStat> longue;
  // Sums whose order matters to the last bit, bounds found late, a first value that bounds
  // nothing.
  longue.push_back({dwNombre, 0, 1, 0, INFINITY});
  for (int i = 0; i < 1500; ++i)
    longue.push_back({dwNombre, 0, 2 + i, 0, (i % 7 == 3 ? 1e16 : 0.1) * ((i % 3) - 1) + i / 3.0});
  const Cas cas[] = {
      {"numbers of one column", longue},
      {"no value bounds",
       {{dwNombre, 1, 1, 0, NAN}, {dwNombre, 1, 2, 0, INFINITY}, {dwNombre, 1, 3, 0, -INFINITY}}},
      {"kinds mixed in one column",
       {{dwNombre, 2, 1, 0, 5},
        {dwTexte, 2, 2, 0, 0},
        {dwDate, 2, 3, 0, 45000.5},
        {dwNombre, 2, 4, 0, -3},
        {dwDate, 2, 5, 0, 44000.25},
        {dwValTexte, 2, 6, 0, 2.5},
        {dwNombre, 2, 7, 0, 8},
        {dwDefault, 2, 8, 0, 99}}},
      {"durations and times",
       {{dwDuree, 3, 1, 0, 1.354166666},
        {dwDuree, 3, 2, 0, 0.5},
        {dwTime, 3, 3, 0, 0.75},
        {dwDuree, 3, 4, 0, INFINITY},
        {dwDuree, 3, 5, 0, 2.0001},
        {dwTime, 3, 6, 0, 0.125}}},
      {"levels and columns changing",
       {{dwNombre, 0, 1, 1, 4},
        {dwNombre, 0, 2, 2, 6},
        {dwNombre, 1, 3, 2, 1},
        {dwNombre, 1, 4, 2, 9}}},
  };
  for (const Cas &k : cas) {
    SCOPED_TRACE(k.nom);
    // One by one, then in blocks of every size from 2 up (the blocks a column gives).
    for (size_t bloc : {size_t(1), size_t(2), size_t(3), size_t(512), k.valeurs.size()}) {
      SCOPED_TRACE(bloc);
      TTableValeursStats table;
      for (size_t debut = 0; debut < k.valeurs.size();) {
        // A block is one column on following rows at one level, as a list reads it.
        size_t fin = debut + 1;
        while (fin < k.valeurs.size() && fin - debut < bloc &&
               k.valeurs[fin].FColonne == k.valeurs[debut].FColonne &&
               k.valeurs[fin].FNiveau == k.valeurs[debut].FNiveau &&
               k.valeurs[fin].FLigne == k.valeurs[debut].FLigne + int(fin - debut))
          ++fin;
        if (bloc == 1) {
          table.push_back(k.valeurs[debut]);
        } else {
          std::vector<TypeDrawCell> genres;
          std::vector<double> valeurs;
          for (size_t i = debut; i < fin; ++i) {
            genres.push_back(k.valeurs[i].FGenre);
            valeurs.push_back(k.valeurs[i].FValeur);
          }
          table.AjouterBloc(k.valeurs[debut].FColonne, k.valeurs[debut].FLigne,
                            k.valeurs[debut].FNiveau, int32_t(fin - debut), genres.data(),
                            valeurs.data());
        }
        debut = bloc == 1 ? debut + 1 : fin;
      }
      ASSERT_EQ(table.size(), k.valeurs.size());
      size_t i = 0;
      table.PourChaque([&](const TValeurStat &v) {
        const TValeurStat &e = k.valeurs[i];
        EXPECT_EQ(v.FGenre, e.FGenre) << i;
        EXPECT_EQ(v.FColonne, e.FColonne) << i;
        EXPECT_EQ(v.FLigne, e.FLigne) << i;
        EXPECT_EQ(v.FNiveau, e.FNiveau) << i;
        EXPECT_TRUE(MemesBits(v.FValeur, e.FValeur)) << i;
        const TValeurStat w = table[i];
        EXPECT_EQ(w.FLigne, e.FLigne) << i;
        EXPECT_EQ(w.FColonne, e.FColonne) << i;
        EXPECT_EQ(w.FNiveau, e.FNiveau) << i;
        ++i;
      });
      for (TypeDrawCell genre :
           {dwNombre, dwDate, dwTime, dwDuree, dwValTexte, dwTexte, dwDefault}) {
        SCOPED_TRACE(int(genre));
        const TAttendu attendu = UnParUn(k.valeurs, genre);
        const TTableValeursStats::TResume *r = table.Resume(genre);
        ASSERT_EQ(r != nullptr, attendu.compte);
        if (!r) continue;
        EXPECT_EQ(r->Modele, attendu.modele);
        TSyntheseStats s;
        r->Cumul.Synthese(TypeInfosCell::CreateNombre(k.valeurs[r->Mini].FValeur, 2),
                          TypeInfosCell::CreateNombre(k.valeurs[r->Maxi].FValeur, 2),
                          TypeInfosCell::CreateNombre(k.valeurs[r->Modele].FValeur, 2), s);
        for (size_t j = 0; j < s.size(); ++j)
          EXPECT_TRUE(MemesBits(s[j].FValue, attendu.synthese[j].FValue))
              << j << ": " << s[j].FValue << " against " << attendu.synthese[j].FValue;
      }
    }
    TTableValeursStats table;
    for (const TValeurStat &v : k.valeurs) table.push_back(v);
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.Resume(dwNombre), nullptr) << "the totals go with the cells";
  }
}

}  // namespace
