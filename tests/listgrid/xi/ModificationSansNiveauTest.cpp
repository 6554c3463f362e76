// Key changes outside transactions in a store of plain records whose one hook is a sorted index:
// the store makes them without an implicit level, so a change that fails half-way (an allocation
// of the index's trees, the content's copy) must leave the record and both trees exactly as they
// were, and a refused one must change nothing.
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/listgrid/xi/EchecsAllocation.h"
#include "tests/listgrid/xi/FicheIndexXi.h"

struct TFicheSansNiveau {
  int32_t Cle = 0;
  int32_t Autre = 0;
  bool Actif = false;
  bool operator==(const TFicheSansNiveau &) const = default;
};
RTTI_DECLARER_TYPE(TFicheSansNiveau);
RTTI_DECRIRE_TYPE(TFicheSansNiveau, t) {
  DecrireRecord<TFicheSansNiveau>(t, "TFicheSansNiveau")
      .Champ("Cle", &TFicheSansNiveau::Cle)
      .Champ("Autre", &TFicheSansNiveau::Autre)
      .Champ("Actif", &TFicheSansNiveau::Actif);
}

namespace {

class EEchecCopieVoulu : public std::exception {};
bool gCopieEchoue = false;

// A store whose content copy raises on demand, after writing half of the record.
class TXiSansNiveau : public TCustomXi {
 public:
  TXiSansNiveau() : TCustomXi(TArticle<TFicheSansNiveau>::Description()) {
    FDescription.FCopierContenu = [](void *ADest, const void *ASource) {
      std::memcpy(ADest, ASource, sizeof(int32_t));
      if (gCopieEchoue) throw EEchecCopieVoulu();
      std::memcpy(ADest, ASource, sizeof(TFicheSansNiveau));
    };
  }
  const TFicheSansNiveau &Fiche(int32_t ANumero) const {
    return *static_cast<const TFicheSansNiveau *>(GetContenu(ANumero));
  }
};

// Everything a failed change could have touched.
struct TEtatSansNiveau {
  std::vector<TFicheSansNiveau> Fiches;
  std::vector<uint32_t> Liste, ATrier, ClesGardees;
  bool operator==(const TEtatSansNiveau &) const = default;
};

std::vector<uint32_t> ClesGardees(const BTreeSet &AListe) {
  std::vector<uint32_t> cles;
  if (!AListe.AvecCles()) return cles;
  cles.reserve(std::size_t(AListe.Count()));
  for (const Node *f = AListe.Root()->LeftmostLeaf(); f; f = f->pRight)
    for (int32_t i = 0; i < f->keysCount; ++i) cles.push_back(AListe.Cles(f)[i]);
  return cles;
}

TEtatSansNiveau EtatSansNiveau(const TXiSansNiveau &AXi, const TIndexComparaison_ &AIndex) {
  TEtatSansNiveau e;
  e.Fiches.reserve(std::size_t(AXi.GetNbArticles()));
  for (int32_t n : AXi.GetNumerosArticles()) e.Fiches.push_back(AXi.Fiche(n));
  e.Liste = AIndex.GetListe().GetItems();
  e.ATrier = AIndex.GetATrier().GetItems();
  e.ClesGardees = ClesGardees(AIndex.GetListe());
  return e;
}

struct TCasSansNiveau {
  const char *Nom;
  QStringList Champs;
  QString ChampBool;
  bool Unique;
};

}  // namespace

TEST(ModificationSansNiveau, UnChangementQuiEchoueOuEstRefuseLaisseLArticleEtLIndexCommeAvant) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = false;
  constexpr int32_t Nb = 6000;
  const std::vector<TCasSansNiveau> cas = {
      {"clé unique entière", {"Cle"}, "", true},
      {"clé unique entière descendante", {"!Cle"}, "", true},
      {"clé unique sur deux champs", {"Cle", "Autre"}, "", true},
      {"clé unique des articles actifs", {"Cle"}, "Actif", true},
      {"clé non unique", {"Cle"}, "", false},
      {"clé non unique des inactifs", {"Cle"}, "!Actif", false},
  };
  int64_t echecsAllocation = 0;
  for (const TCasSansNiveau &c : cas) {
    SCOPED_TRACE(c.Nom);
    TXiSansNiveau xi;
    // Loaded in key order, the index's leaves are full: the moves split them and take new
    // blocks of nodes, whose allocations then fail in turn.
    for (int32_t i = 0; i < Nb; ++i) {
      const TFicheSansNiveau f{4 * i, i % 5, i % 3 != 0};
      ASSERT_NE(xi.AjouterArticle(&f), 0);
    }
    TIndexComparaison_ *index = CreerIndexEssai(xi, c.Champs, c.ChampBool, c.Unique);
    ASSERT_TRUE(index->ModificationIndivisible());
    TComparateurChamps modele;
    modele.CreerDepuisChamps(c.Champs, xi.GetInfosChamps());
    TCleEntiere cle;
    ASSERT_TRUE(modele.CleEntiere(cle));
    const bool inverse = c.ChampBool.startsWith(u'!');
    auto admis = [&](const TFicheSansNiveau &f) {
      return c.ChampBool.isEmpty() || f.Actif != inverse;
    };
    const bool deuxChamps = c.Champs.size() == 2;
    auto prise = [&](const TFicheSansNiveau &f, int32_t sauf) {
      if (!c.Unique || !admis(f)) return false;
      for (int32_t n : xi.GetNumerosArticles()) {
        const TFicheSansNiveau &g = xi.Fiche(n);
        if (n != sauf && admis(g) && g.Cle == f.Cle && (!deuxChamps || g.Autre == f.Autre))
          return true;
      }
      return false;
    };
    std::mt19937 alea(17);
    for (int i = 0; i < 1500; ++i) {
      const std::vector<int32_t> numeros = xi.GetNumerosArticles();
      const int32_t n = numeros[alea() % numeros.size()];
      TFicheSansNiveau f = xi.Fiche(n);
      switch (alea() % 4) {
        case 0:  // anywhere, a taken key now and then
          f.Cle = int32_t(alea() % (4 * Nb + 40));
          break;
        case 1:  // next to its own key: mostly kept in place
          f.Cle += int32_t(alea() % 7) - 3;
          break;
        case 2:  // in or out of a filtered index
          f.Actif = !f.Actif;
          break;
        default:  // the second key field, or outside the key
          f.Autre = int32_t(alea() % 5);
      }
      const bool accepte = !prise(f, n);
      const TEtatSansNiveau avant = EtatSansNiveau(xi, *index);
      // The copy fails half-way: nothing changed.
      gCopieEchoue = true;
      bool leve = false;
      try {
        ASSERT_FALSE(xi.ModifierArticle(n, &f)) << i;
      } catch (const EEchecCopieVoulu &) {
        leve = true;
      }
      gCopieEchoue = false;
      ASSERT_EQ(leve, accepte) << i;
      ASSERT_EQ(EtatSansNiveau(xi, *index), avant) << i;
      // Each allocation fails in turn, then the change goes through (or is refused).
      for (int64_t rang = 1;; ++rang) {
        echecs_allocation::Armer(rang);
        bool resultat = false;
        leve = false;
        try {
          resultat = xi.ModifierArticle(n, &f);
        } catch (const std::bad_alloc &) {
          leve = true;
        }
        echecs_allocation::Desarmer();
        ASSERT_FALSE(xi.EstEnTransaction());
        if (leve) {
          ++echecsAllocation;
          ASSERT_EQ(EtatSansNiveau(xi, *index), avant) << i << ", allocation " << rang;
          continue;
        }
        ASSERT_EQ(resultat, accepte) << i;
        if (accepte) {
          ASSERT_EQ(xi.Fiche(n), f) << i;
        } else {
          EXPECT_EQ(xi.GetDernierResultat(), resultats_xi::ModificationRefusee);
          ASSERT_EQ(EtatSansNiveau(xi, *index), avant) << i;
        }
        break;
      }
      // Non-unique key changes wait to be placed at the next reading: read seldom, the waiting
      // set grows past its first block of nodes.
      if (i % (c.Unique ? 25 : 500) != 24) continue;
      // The order a sort gives, the keys kept beside the numbers, and the ranks found by search.
      const std::vector<int32_t> ordre = index->TrierSelonIndex(xi.GetNumerosArticles(), false);
      ASSERT_EQ(index->GetNumeros(), ordre) << i;
      std::vector<uint32_t> cles;
      for (int32_t m : ordre) cles.push_back(cle.Reduire(cle.Lire(xi.GetContenu(m))));
      ASSERT_EQ(ClesGardees(index->GetListe()), cles) << i;
      for (int k = 0; k < 20; ++k) {
        const std::size_t r = alea() % ordre.size();
        ASSERT_EQ(index->RangDuNumero(ordre[r]), int32_t(r + 1)) << i;
      }
    }
  }
  // The trees took new nodes during the script, so failures did reach them.
  EXPECT_GT(echecsAllocation, 0);
}
