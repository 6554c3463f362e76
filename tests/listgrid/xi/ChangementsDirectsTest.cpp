// A store with no hook and no level open adds and deletes one article by a shorter path than a
// store with hooks or levels. The same random scripts run on a store of each kind and against a
// map: after every step, every answer and everything the stores show must agree, and the hook of
// the second must have heard every change; a failing allocation in a single add or deletion of
// the shorter path leaves the store as before.
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"
#include "tests/listgrid/xi/EchecsAllocation.h"

namespace {
struct TCoupleXi {  // plain, no padding: compared byte for byte
  int64_t A;
  int64_t B;
  bool operator==(const TCoupleXi &) const = default;
};
}  // namespace

RTTI_DECLARER_TYPE(TCoupleXi);
RTTI_DECRIRE_TYPE(TCoupleXi, t) {
  DecrireRecord<TCoupleXi>(t, "TCoupleXi").Champ("A", &TCoupleXi::A).Champ("B", &TCoupleXi::B);
}

namespace {

// Accepts everything and keeps the live numbers it was told of, with its own copy per level.
class THookTemoin : public THookXi {
 public:
  struct TEtat : TEtatHookXi {
    std::set<int32_t> Vus;
  };
  std::set<int32_t> FVus;

  void ApresAjout(int32_t ANumero) override { FVus.insert(ANumero); }
  void ApresSuppression(const std::vector<int32_t> &ANumeros) override {
    for (int32_t n : ANumeros) FVus.erase(n);
  }
  void AvantVider() override { FVus.clear(); }
  std::unique_ptr<TEtatHookXi> DebutTransaction() override {
    auto e = std::make_unique<TEtat>();
    e->Vus = FVus;
    return e;
  }
  void AnnulerTransaction(TEtatHookXi *AEtat) override { FVus = static_cast<TEtat *>(AEtat)->Vus; }
  void ValiderTransaction(TEtatHookXi *) override {}
};

// What a store shows of itself, numbers above its base, its marks left out (an implicit level
// marks its adds committed).
struct TVueXi {
  std::vector<int32_t> Numeros;
  std::vector<TCoupleXi> Contenus;
  std::vector<int32_t> NumerosDesArticles;
  std::vector<uint32_t> Trous;
  int32_t Nb = 0, Prochain = 0;
  bool operator==(const TVueXi &) const = default;
};

TVueXi Vue(const TCustomXi &AXi) {
  const int32_t base = AXi.GetNumeroBase();
  TVueXi v;
  for (int32_t n : AXi.GetNumerosArticles()) {
    TCoupleXi c;
    EXPECT_TRUE(AXi.LireArticle(n, &c));
    EXPECT_EQ(std::memcmp(&c, AXi.GetContenu(n), sizeof c), 0);
    v.Numeros.push_back(n - base);
    v.Contenus.push_back(c);
    v.NumerosDesArticles.push_back(AXi.GetArticle(n, gaNil)->FNumero - base);
  }
  v.Trous = AXi.GetTrous().Items();
  v.Nb = AXi.GetNbArticles();
  v.Prochain = AXi.ProchainNumero() - base;
  return v;
}

// The library option of shifted numbers, for one test.
class TDecalage {
 public:
  explicit TDecalage(TypeOptionDecalage ADecalage)
      : sauve_(OptionsLibrairies().xi.decalagenumeros) {
    OptionsLibrairies().xi.decalagenumeros = ADecalage;
  }
  ~TDecalage() { OptionsLibrairies().xi.decalagenumeros = sauve_; }

 private:
  TypeOptionDecalage sauve_;
};

TEST(ChangementsDirects, UnMagasinSansHookRepondEtSeMontreCommeUnMagasinAvecHook) {
  std::mt19937 alea(20261215);
  for (int script = 0; script < 3000; ++script) {
    // A third of the stores number from a base of their own (the two stores' bases differ; the
    // model numbers from 1).
    TDecalage decalage(script % 3 == 0 ? cDecalageFixe : cDecalageAucun);
    TCustomXi direct(TArticle<TCoupleXi>::Description());
    TCustomXi ecoute(TArticle<TCoupleXi>::Description());
    const int32_t baseDirect = direct.GetNumeroBase(), baseEcoute = ecoute.GetNumeroBase();
    auto decaler = [](std::vector<int32_t> ANumeros, int32_t ABase) {
      for (int32_t &n : ANumeros) n += ABase;
      return ANumeros;
    };
    auto *temoin = Creer<THookTemoin>();
    ecoute.AjouterHook(temoin);
    std::map<int32_t, TCoupleXi> modele;
    std::vector<std::map<int32_t, TCoupleXi>> pile;
    // A live number most of the time (the lowest and the highest often: the holes' edges), else
    // any small one, live or not.
    auto numero = [&]() -> int32_t {
      if (modele.empty() || alea() % 6 == 0) return int32_t(alea() % 40) - 2;
      switch (alea() % 4) {
        case 0:
          return modele.begin()->first;
        case 1:
          return modele.rbegin()->first;
        default: {
          auto it = modele.begin();
          std::advance(it, alea() % modele.size());
          return it->first;
        }
      }
    };
    const int etapes = 1 + int(alea() % 60);
    for (int i = 0; i < etapes; ++i) {
      const uint32_t tirage = alea() % 100;
      const TCoupleXi c{int64_t(alea()), -int64_t(alea())};
      if (tirage < 40) {
        int32_t attendu = 1;
        while (modele.count(attendu)) ++attendu;
        ASSERT_EQ(direct.AjouterArticle(&c), baseDirect + attendu);
        ASSERT_EQ(ecoute.AjouterArticle(&c), baseEcoute + attendu);
        modele[attendu] = c;
      } else if (tirage < 75) {
        // One number, or now and then a number twice or two numbers.
        std::vector<int32_t> numeros = {numero()};
        if (alea() % 8 == 0) numeros.push_back(alea() % 2 ? numeros[0] : numero());
        std::set<int32_t> distincts(numeros.begin(), numeros.end());
        bool valides = distincts.size() == numeros.size();
        for (int32_t n : numeros) valides = valides && modele.count(n) == 1;
        ASSERT_EQ(direct.SupprimerArticles(decaler(numeros, baseDirect)), valides);
        ASSERT_EQ(ecoute.SupprimerArticles(decaler(numeros, baseEcoute)), valides);
        if (valides)
          for (int32_t n : numeros) modele.erase(n);
      } else if (tirage < 82) {
        const int32_t n = numero();
        ASSERT_EQ(direct.ModifierArticle(baseDirect + n, &c), modele.count(n) == 1);
        ASSERT_EQ(ecoute.ModifierArticle(baseEcoute + n, &c), modele.count(n) == 1);
        if (modele.count(n)) modele[n] = c;
      } else if (tirage < 84) {
        direct.Vider();
        ecoute.Vider();
        modele.clear();
      } else if (tirage < 92) {
        direct.DebuterTransaction();
        ecoute.DebuterTransaction();
        pile.push_back(modele);
      } else if (!pile.empty()) {
        if (tirage < 96) {
          direct.ValiderTransaction();
          ecoute.ValiderTransaction();
        } else {
          direct.AnnulerTransaction();
          ecoute.AnnulerTransaction();
          modele = pile.back();
        }
        pile.pop_back();
      }
      ASSERT_EQ(direct.GetDernierResultat(), ecoute.GetDernierResultat()) << "script " << script;
      ASSERT_EQ(direct.GetHookRefus(), nullptr);
      const TVueXi vue = Vue(direct);
      ASSERT_EQ(vue, Vue(ecoute)) << "script " << script << ", step " << i;
      std::vector<int32_t> numeros;
      std::vector<TCoupleXi> contenus;
      for (const auto &[n, contenu] : modele) {
        numeros.push_back(n);
        contenus.push_back(contenu);
      }
      ASSERT_EQ(vue.Numeros, numeros) << "script " << script << ", step " << i;
      ASSERT_EQ(vue.Contenus, contenus) << "script " << script << ", step " << i;
      ASSERT_EQ(vue.NumerosDesArticles, numeros);
      for (int32_t n = -2; n < 45; ++n)
        ASSERT_EQ(direct.NumeroValide(baseDirect + n), modele.count(n) == 1);
      const std::vector<int32_t> vus = decaler(numeros, baseEcoute);
      ASSERT_EQ(temoin->FVus, std::set<int32_t>(vus.begin(), vus.end()))
          << "script " << script << ", step " << i;
    }
  }
}

// Adds and single deletions in a shuffled order (holes inside the tree of free numbers, at its
// run, above it, the highest article), each made again with every one of its allocations failing
// in turn: the failed one raises and leaves the store as it was, then the change goes through.
TEST(ChangementsDirects, UneAllocationQuiEchoueLaisseLeMagasinCommeAvant) {
  TCustomXi xi(TArticle<TCoupleXi>::Description());
  for (int i = 0; i < 20; ++i) {
    const TCoupleXi c{i, 2 * i};
    xi.AjouterArticle(&c);
  }
  std::mt19937 alea(68);
  int echecsAjouts = 0, echecsSuppressions = 0;
  for (int i = 0; i < 600; ++i) {
    const auto vivants = xi.GetNumerosArticles();
    // Mostly adds first (the store grows past blocks of articles), then mostly deletions (the
    // holes fill nodes of their tree).
    const bool ajout = vivants.empty() || alea() % 5 < (i < 300 ? 4u : 1u);
    const int32_t cible = ajout ? 0 : vivants[alea() % vivants.size()];
    const TCoupleXi c{1000 + i, -i};
    const std::vector<int32_t> numeros = {cible};
    auto changer = [&] {
      if (ajout)
        xi.AjouterArticle(&c);
      else
        xi.SupprimerArticles(numeros);
    };
    const TVueXi avant = Vue(xi);
    for (int64_t rang = 1;; ++rang) {
      echecs_allocation::Armer(rang);
      bool leve = false;
      try {
        changer();
      } catch (const std::bad_alloc &) {
        leve = true;
      }
      const bool echoue = echecs_allocation::Desarmer();
      ASSERT_EQ(leve, echoue) << "change " << i << ", allocation " << rang;
      if (!leve) break;
      ++(ajout ? echecsAjouts : echecsSuppressions);
      ASSERT_EQ(Vue(xi), avant) << "change " << i << ", allocation " << rang;
    }
    ASSERT_EQ(xi.NumeroValide(ajout ? avant.Prochain : cible), ajout);
  }
  // The script reaches adds that need a block of articles and deletions that need a tree node.
  EXPECT_GT(echecsAjouts, 0);
  EXPECT_GT(echecsSuppressions, 0);
}

}  // namespace
