// The store's indexes: the sorted index's edge cases as one table of scripts, the index against a
// model under random scripts in nested transactions, the rank cache of a walk, walks over a
// changing index, the four messages of the index check, and the creation-order index.
#include <algorithm>
#include <map>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/index/IndexCreation.h"
#include "listgrid/xi/tri/MergeSort.h"
#include "serialisation/registres/InfosGlobales.h"
#include "tests/listgrid/xi/EchecsAllocation.h"
#include "tests/listgrid/xi/FicheIndexXi.h"

// Integer keys of every width the index reads into its elements, with the values where a wrong
// reading (sign, width, the complement of a descending key) would change the order.
struct TFicheClesEntieres {
  int32_t E = 0;
  uint32_t C = 0;
  int64_t L = 0;
};
RTTI_DECLARER_TYPE(TFicheClesEntieres);
RTTI_DECRIRE_TYPE(TFicheClesEntieres, t) {
  DecrireRecord<TFicheClesEntieres>(t, "TFicheClesEntieres")
      .Champ("E", &TFicheClesEntieres::E)
      .Champ("C", &TFicheClesEntieres::C)
      .Champ("L", &TFicheClesEntieres::L);
}

namespace {

TFicheIndexXi FicheA(int32_t AA, bool AActif = true, int32_t AB = 0) {
  TFicheIndexXi f;
  f.Nom = QStringLiteral("f%1").arg(AA);
  f.A = AA;
  f.B = AB;
  f.Actif = AActif;
  return f;
}

// ---- The table of scripts.
enum TypeOpIndex { oiAjouter, oiModifier, oiSupprimer, oiDebuter, oiValider, oiAnnuler };
struct TEtapeIndex {
  TypeOpIndex Op;
  int32_t Article = -1;  // the rank of the article among those added (modify, delete)
  TFicheIndexXi Fiche = {};
  bool Accepte = true;
};
struct TCasIndex {
  const char *Nom;
  QStringList Champs;
  QString ChampBool;
  bool Unique;
  std::vector<TEtapeIndex> Etapes;
  std::vector<int32_t> Ordre;  // the index's articles, by rank among the accepted adds
};

TEST(IndexXi, LesScriptsDonnentLOrdreEtLesRefusAttendus) {
  const std::vector<TCasIndex> cas = {
      {"clé unique : le second ajout d'une clé égale est refusé",
       {"A"},
       "",
       true,
       {{oiAjouter, -1, FicheA(1)}, {oiAjouter, -1, FicheA(1), false}, {oiAjouter, -1, FicheA(0)}},
       {1, 0}},
      {"clé non unique : les égales par numéro",
       {"A"},
       "",
       false,
       {{oiAjouter, -1, FicheA(5)},
        {oiAjouter, -1, FicheA(3)},
        {oiAjouter, -1, FicheA(5)},
        {oiAjouter, -1, FicheA(3)}},
       {1, 3, 0, 2}},
      {"champ booléen : seuls les vrais, et le changement entre et sort",
       {"A"},
       "Actif",
       true,
       {{oiAjouter, -1, FicheA(1, true)},
        {oiAjouter, -1, FicheA(2, false)},
        {oiAjouter, -1, FicheA(3, true)},
        {oiModifier, 1, FicheA(2, true)},
        {oiModifier, 0, FicheA(1, false)}},
       {1, 2}},
      {"champ booléen inversé par « ! », nom en casse libre",
       {"A"},
       "!actif",
       false,
       {{oiAjouter, -1, FicheA(1, true)},
        {oiAjouter, -1, FicheA(2, false)},
        {oiAjouter, -1, FicheA(3, false)},
        {oiModifier, 2, FicheA(3, true)}},
       {1}},
      {"clé unique d'un article non indexé : pas de doublon avec les exclus",
       {"A"},
       "Actif",
       true,
       {{oiAjouter, -1, FicheA(1, false)},
        {oiAjouter, -1, FicheA(1, true)},
        {oiAjouter, -1, FicheA(1, true), false},
        {oiModifier, 0, FicheA(1, true), false}},
       {1}},
      {"changer la clé déplace l'article (unique)",
       {"A"},
       "",
       true,
       {{oiAjouter, -1, FicheA(1)},
        {oiAjouter, -1, FicheA(2)},
        {oiAjouter, -1, FicheA(3)},
        {oiModifier, 0, FicheA(4)},
        {oiModifier, 2, FicheA(0)},
        {oiModifier, 1, FicheA(4), false}},
       {2, 1, 0}},
      {"changer la clé déplace l'article (non unique, descendant)",
       {"!A"},
       "",
       false,
       {{oiAjouter, -1, FicheA(1)},
        {oiAjouter, -1, FicheA(2)},
        {oiAjouter, -1, FicheA(3)},
        {oiModifier, 2, FicheA(0)},
        {oiModifier, 0, FicheA(2)}},
       {0, 1, 2}},
      {"suppressions : en attente et placés",
       {"A"},
       "",
       false,
       {{oiAjouter, -1, FicheA(3)},
        {oiAjouter, -1, FicheA(1)},
        {oiAjouter, -1, FicheA(2)},
        {oiSupprimer, 1},
        {oiAjouter, -1, FicheA(0)}},
       {3, 2, 0}},
      {"annulation : arbre et attente rendus, même avec des changements placés entre-temps",
       {"A"},
       "",
       false,
       {{oiAjouter, -1, FicheA(3)},
        {oiAjouter, -1, FicheA(1)},
        {oiDebuter},
        {oiAjouter, -1, FicheA(0)},
        {oiModifier, 0, FicheA(-1)},
        {oiDebuter},
        {oiSupprimer, 1},
        {oiAjouter, -1, FicheA(7)},
        {oiValider},
        {oiAnnuler},
        {oiAjouter, -1, FicheA(2)}},
       {1, 4, 0}},
      {"validation imbriquée : les changements restent",
       {"A"},
       "",
       true,
       {{oiAjouter, -1, FicheA(3)},
        {oiDebuter},
        {oiAjouter, -1, FicheA(1)},
        {oiDebuter},
        {oiModifier, 0, FicheA(0)},
        {oiValider},
        {oiValider}},
       {0, 1}},
  };
  for (const TCasIndex &c : cas) {
    SCOPED_TRACE(c.Nom);
    TOptionsIndexXi options;
    OptionsLibrairies().xi.verifindexes = true;
    TXiIndexEssai xi;
    TIndexComparaison_ *index = CreerIndexEssai(xi, c.Champs, c.ChampBool, c.Unique);
    std::vector<int32_t> numeros;
    // The index is read after each step but the adds, so that adds in a row wait together.
    for (std::size_t i = 0; i < c.Etapes.size(); ++i) {
      const TEtapeIndex &e = c.Etapes[i];
      SCOPED_TRACE(i);
      switch (e.Op) {
        case oiAjouter: {
          const int32_t n = xi.Ajouter(e.Fiche);
          EXPECT_EQ(n != 0, e.Accepte);
          if (n != 0) numeros.push_back(n);
          if (!e.Accepte) {
            EXPECT_EQ(xi.GetDernierResultat(), resultats_xi::AjoutRefuse);
            EXPECT_EQ(xi.GetHookRefus(), index);
          }
          break;
        }
        case oiModifier: {
          const TFicheIndexXi avant = xi.Fiche(numeros[std::size_t(e.Article)]);
          EXPECT_EQ(xi.ModifierArticle(numeros[std::size_t(e.Article)], &e.Fiche), e.Accepte);
          if (!e.Accepte) {
            EXPECT_EQ(xi.GetDernierResultat(), resultats_xi::ModificationRefusee);
            EXPECT_EQ(xi.GetHookRefus(), index);
            EXPECT_EQ(xi.Fiche(numeros[std::size_t(e.Article)]), avant);
          }
          break;
        }
        case oiSupprimer:
          EXPECT_TRUE(xi.SupprimerArticles({numeros[std::size_t(e.Article)]}));
          break;
        case oiDebuter:
          xi.DebuterTransaction();
          break;
        case oiValider:
          xi.ValiderTransaction();
          break;
        case oiAnnuler:
          xi.AnnulerTransaction();
          break;
      }
      if (e.Op != oiAjouter) index->GetNombre();
    }
    std::vector<int32_t> attendu;
    for (int32_t r : c.Ordre) attendu.push_back(numeros[std::size_t(r)]);
    EXPECT_EQ(index->GetNumeros(), attendu);
    for (std::size_t r = 0; r < attendu.size(); ++r) {
      EXPECT_EQ(index->NumeroDuRang(int32_t(r + 1)), attendu[r]);
      EXPECT_EQ(index->RangDuNumero(attendu[r]), int32_t(r + 1));
    }
    EXPECT_EQ(index->NumeroDuRang(0), 0);
    EXPECT_EQ(index->NumeroDuRang(int32_t(attendu.size()) + 1), 0);
  }
}

TEST(IndexXi, UnChangementHorsDeLaCleNeToucheNiLArbreNiLAttente) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "Actif", false);
  const int32_t n1 = xi.Ajouter(FicheA(2));
  const int32_t n2 = xi.Ajouter(FicheA(1));
  ASSERT_EQ(index->GetNumeros(), (std::vector<int32_t>{n2, n1}));
  const int64_t changements = index->GetListe().FNbChangements;
  TFicheIndexXi f = FicheA(2);
  f.B = 42;
  f.Nom = "autre";
  ASSERT_TRUE(xi.ModifierArticle(n1, &f));
  EXPECT_EQ(index->GetListe().FNbChangements, changements);
  EXPECT_TRUE(index->GetATrier().IsEmpty());
  EXPECT_EQ(index->GetNumeros(), (std::vector<int32_t>{n2, n1}));
}

TEST(IndexXi, DesAjoutsNonUniquesEnNombreAttendentPuisSontPlacesEnUneFois) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "", false);
  std::mt19937 alea(7);
  std::vector<std::pair<int32_t, int32_t>> attendu;  // (key, number)
  for (int i = 0; i < 2000; ++i) {
    const int32_t a = int32_t(alea() % 300);
    attendu.push_back({a, xi.Ajouter(FicheA(a))});
  }
  EXPECT_EQ(index->GetATrier().Count(), 2000);
  EXPECT_EQ(index->GetListe().Count(), 0);
  EXPECT_EQ(index->GetNombre(), 2000);
  EXPECT_TRUE(index->GetATrier().IsEmpty());
  std::sort(attendu.begin(), attendu.end());
  std::vector<int32_t> numeros;
  for (auto [a, n] : attendu) numeros.push_back(n);
  EXPECT_EQ(index->GetNumeros(), numeros);
  // A second batch lands among the first ones.
  for (int i = 0; i < 500; ++i) {
    const int32_t a = int32_t(alea() % 300);
    attendu.push_back({a, xi.Ajouter(FicheA(a))});
  }
  std::sort(attendu.begin(), attendu.end());
  numeros.clear();
  for (auto [a, n] : attendu) numeros.push_back(n);
  EXPECT_EQ(index->GetNumeros(), numeros);
}

TEST(IndexXi, RendreCleUniqueSuffixeLePremierChampTexteJusquACinqFois) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A", "Nom"}, "", true);
  TFicheIndexXi f = FicheA(1);
  f.Nom = "liste.txt";
  xi.Ajouter(f);
  TFicheIndexXi copie = f;
  EXPECT_TRUE(index->RendreCleUnique(&copie));
  EXPECT_EQ(copie.Nom, "liste_dupl.txt");
  EXPECT_NE(xi.Ajouter(copie), 0);
  // With the first free suffix taken, the next one.
  copie = f;
  EXPECT_TRUE(index->RendreCleUnique(&copie));
  EXPECT_EQ(copie.Nom, "liste_dupl_dupl.txt");
  // The first five suffixed keys taken: none free within five tries.
  for (int k = 2; k <= 5; ++k) {
    TFicheIndexXi prise = f;
    for (int i = 0; i < k; ++i) AjouterSuffixeDoublon(prise.Nom);
    ASSERT_NE(xi.Ajouter(prise), 0);
  }
  copie = f;
  EXPECT_FALSE(index->RendreCleUnique(&copie));
  // A key without text field cannot be made unique.
  TIndexComparaison_ *sansTexte = CreerIndexEssai(xi, {"A"}, "", false);
  copie = f;
  EXPECT_FALSE(sansTexte->RendreCleUnique(&copie));
}

TEST(IndexXi, ChercherDonneLesArticlesDUneCleAuNiveauDemande) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A", "B"}, "", false);
  std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> parCle;
  std::mt19937 alea(3);
  for (int i = 0; i < 400; ++i) {
    const int32_t a = int32_t(alea() % 20) * 2, b = int32_t(alea() % 3);
    parCle[{a, b}].push_back(xi.Ajouter(FicheA(a, true, b)));
  }
  for (int32_t a = -1; a <= 41; ++a) {
    std::vector<int32_t> niveau1;
    for (int32_t b = 0; b < 3; ++b) {
      const std::vector<int32_t> &attendus = parCle[{a, b}];
      niveau1.insert(niveau1.end(), attendus.begin(), attendus.end());
      const TFicheIndexXi cle = FicheA(a, true, b);
      EXPECT_EQ(index->ChercherNumeros(&cle, 0), attendus) << a << ' ' << b;
      EXPECT_EQ(index->PremierNumero(&cle, 2), attendus.empty() ? 0 : attendus[0]);
    }
    const TFicheIndexXi cle = FicheA(a, true, 99);
    LeafNodeRef position;
    EXPECT_EQ(index->CompterEgaux(&cle, 1, position), int32_t(niveau1.size())) << a;
    EXPECT_EQ(index->ChercherNumeros(&cle, 1), niveau1) << a;
  }
}

TEST(IndexXi, TrierSelonIndexOrdonneLesNumerosAdmis) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "Actif", false);
  const int32_t n1 = xi.Ajouter(FicheA(3));
  const int32_t n2 = xi.Ajouter(FicheA(1));
  const int32_t n3 = xi.Ajouter(FicheA(2, false));
  const int32_t n4 = xi.Ajouter(FicheA(1));
  const std::vector<int32_t> donnes = {n1, 9999, n3, n4, n2, n4, n1};
  EXPECT_EQ(index->TrierSelonIndex(donnes, false), (std::vector<int32_t>{n2, n4, n4, n1, n1}));
  EXPECT_EQ(index->TrierSelonIndex(donnes, true), (std::vector<int32_t>{n2, n4, n1}));
  EXPECT_EQ(index->ToString(),
            QStringLiteral("TIndexComparaison_ ") + index->FObjetComparaison->ToString());
}

TEST(IndexXi, LeChargementGardeLesDoublonsSansLOptionEtLesSignaleAvec) {
  TXiIndexEssai xi;
  xi.Ajouter(FicheA(1));
  xi.Ajouter(FicheA(1));
  xi.Ajouter(FicheA(0, false));
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "Actif", true);
  EXPECT_EQ(index->GetNombre(), 2);
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  try {
    CreerIndexEssai(xi, {"A"}, "", true);
    FAIL() << "doublon non signalé";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Erreur de tri (doublon) !");
  }
  EXPECT_EQ(xi.GetHooks().size(), 1u);
}

// A declaration of the tests: unique when B is positive, not unique otherwise.
TypeModeIndexation ModeSelonB(const TFiltreIndex *, const void *AContenu) {
  return static_cast<const TFicheIndexXi *>(AContenu)->B > 0 ? modeUnique : modeNonUnique;
}

TEST(IndexXi, LaVerificationNommeChaqueDesordre) {
  struct TCasDesordre {
    const char *Message;
    bool Unique;
    std::vector<TFicheIndexXi> Fiches;
    int32_t Corrompu;  // the article whose content is changed behind the index's back
    TFicheIndexXi Corruption;
  };
  const std::vector<TCasDesordre> cas = {
      {"Erreur de tri !", false, {FicheA(1), FicheA(2)}, 0, FicheA(3)},
      {"Erreur de tri (mode indexation) !",
       false,
       {FicheA(1, true, 0), FicheA(2, true, 1)},
       1,
       FicheA(1, true, 1)},
      {"Erreur de tri (doublon) !", true, {FicheA(1), FicheA(2)}, 1, FicheA(1)},
      {"Erreur de tri (numéros articles sur tri non unique)",
       false,
       {FicheA(2), FicheA(1)},
       1,
       FicheA(2)},
  };
  for (const TCasDesordre &c : cas) {
    SCOPED_TRACE(c.Message);
    TXiIndexEssai xi;
    auto comparateur = std::make_unique<TComparateurChamps>();
    comparateur->CreerDepuisChamps({"A"}, xi.GetInfosChamps());
    const TDeclarationIndex declaration =
        c.Unique ? TDeclarationIndex{&TAuxDeclIndex::DeclIndexUnique, nullptr}
                 : TDeclarationIndex{&ModeSelonB, nullptr};
    TIndexComparaison_ *index =
        Creer<TIndexComparaison_>(&xi, nullptr, declaration, std::move(comparateur));
    std::vector<int32_t> numeros;
    for (const TFicheIndexXi &f : c.Fiches) numeros.push_back(xi.Ajouter(f));
    index->GetNombre();
    xi.Fiche(numeros[std::size_t(c.Corrompu)]) = c.Corruption;
    TOptionsIndexXi options;
    // Without the option the disorder goes unseen.
    EXPECT_NO_THROW(xi.Ajouter(FicheA(-5, true, -1)));
    EXPECT_NO_THROW(index->GetNombre());
    OptionsLibrairies().xi.verifindexes = true;
    try {
      // A unique add is checked at once, a waiting one when it is placed.
      xi.Ajouter(FicheA(-6, true, -1));
      index->GetNombre();
      FAIL() << "désordre non signalé";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
}

TEST(IndexXi, UnChampBooleenInconnuEstRefuse) {
  TXiIndexEssai xi;
  std::unique_ptr<TFiltreIndex> filtre;
  TDeclarationIndex declaration;
  for (const char *nom : {"Absent", "!A", "Nom"})
    EXPECT_THROW(xi.CreerDeclarationIndex(nom, true, filtre, declaration),
                 EExceptionErreurCreationIndex)
        << nom;
}

// ---- The model.

// A model of the store for two indexes: a non-unique one on A (every article) and a unique one
// on A over the active articles.
struct TModeleIndex {
  std::map<int32_t, TFicheIndexXi> Fiches;

  std::vector<int32_t> Ordre(bool AActifsSeulement) const {
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const auto &[n, f] : Fiches)
      if (!AActifsSeulement || f.Actif) v.push_back({f.A, n});
    std::sort(v.begin(), v.end());
    std::vector<int32_t> r;
    for (auto [a, n] : v) r.push_back(n);
    return r;
  }
  bool CleActivePrise(const TFicheIndexXi &AFiche, int32_t ASauf) const {
    if (!AFiche.Actif) return false;
    for (const auto &[n, f] : Fiches)
      if (n != ASauf && f.Actif && f.A == AFiche.A) return true;
    return false;
  }
};

void VerifierIndex(TIndexXi &AIndex, const std::vector<int32_t> &AAttendu) {
  ASSERT_EQ(AIndex.GetNumeros(), AAttendu);
  ASSERT_EQ(AIndex.GetNombre(), int32_t(AAttendu.size()));
  for (std::size_t r = 0; r < AAttendu.size(); ++r) {
    ASSERT_EQ(AIndex.RangDuNumero(AAttendu[r]), int32_t(r + 1));
    ASSERT_EQ(AIndex.NumeroDuRang(int32_t(r + 1)), AAttendu[r]);
  }
}

TEST(IndexXi, SousDesScriptsAleatoiresEnTransactionsLesIndexSuiventLeModele) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  TXiIndexEssai xi;
  TIndexComparaison_ *tous = CreerIndexEssai(xi, {"A"}, "", false);
  TIndexComparaison_ *actifs = CreerIndexEssai(xi, {"A"}, "Actif", true);
  TIndexXi *creation = xi.IndexCreation();
  TModeleIndex modele;
  std::vector<TModeleIndex> pile;  // the model when each open level began
  std::mt19937 alea(2026);
  auto fiche = [&] { return FicheA(int32_t(alea() % 12), alea() % 3 != 0, int32_t(alea() % 100)); };
  auto auHasard = [&]() -> int32_t {
    if (modele.Fiches.empty()) return 0;
    auto it = modele.Fiches.begin();
    std::advance(it, alea() % modele.Fiches.size());
    return it->first;
  };
  for (int etape = 0; etape < 10000; ++etape) {
    SCOPED_TRACE(etape);
    const uint32_t choix = alea() % 100;
    if (choix < 30) {
      // A batch of adds: the non-unique ones wait together.
      for (uint32_t k = 1 + alea() % 4; k > 0; --k) {
        const TFicheIndexXi f = fiche();
        const bool refus = modele.CleActivePrise(f, 0);
        const int32_t n = xi.Ajouter(f);
        ASSERT_EQ(n == 0, refus);
        if (n) modele.Fiches[n] = f;
      }
    } else if (choix < 55) {
      const int32_t n = auHasard();
      if (!n) continue;
      TFicheIndexXi f = modele.Fiches[n];
      if (alea() % 4 == 0)
        f.B = int32_t(alea() % 100);  // outside the keys
      else
        f = fiche();
      const bool refus = modele.CleActivePrise(f, n);
      ASSERT_EQ(xi.ModifierArticle(n, &f), !refus);
      if (!refus) modele.Fiches[n] = f;
    } else if (choix < 70) {
      std::vector<int32_t> numeros;
      for (uint32_t k = 1 + alea() % 3; k > 0; --k)
        if (const int32_t n = auHasard();
            n && std::find(numeros.begin(), numeros.end(), n) == numeros.end())
          numeros.push_back(n);
      if (numeros.empty()) continue;
      ASSERT_TRUE(xi.SupprimerArticles(numeros));
      for (int32_t n : numeros) modele.Fiches.erase(n);
    } else if (choix < 80) {
      if (pile.size() < 4) {
        xi.DebuterTransaction();
        pile.push_back(modele);
      }
    } else if (choix < 88) {
      if (!pile.empty()) {
        xi.ValiderTransaction();
        pile.pop_back();
      }
    } else if (choix < 96) {
      if (!pile.empty()) {
        xi.AnnulerTransaction();
        modele = pile.back();
        pile.pop_back();
      }
    } else if (pile.empty() && modele.Fiches.size() > 40) {
      xi.Vider();
      modele.Fiches.clear();
    }
    VerifierIndex(*tous, modele.Ordre(false));
    VerifierIndex(*actifs, modele.Ordre(true));
    std::vector<int32_t> parNumero;
    for (const auto &[n, f] : modele.Fiches) parNumero.push_back(n);
    VerifierIndex(*creation, parNumero);
  }
}

// ---- Allocations that fail.

struct TEtatIndex {
  std::vector<uint32_t> Liste, ATrier;
  bool operator==(const TEtatIndex &) const = default;
};
TEtatIndex EtatIndex(const TIndexComparaison_ &AIndex) {
  return {AIndex.GetListe().GetItems(), AIndex.GetATrier().GetItems()};
}

// The index's order is the one a sort of every article gives.
void VerifierOrdreRecalcule(TCustomXi &AXi, TIndexComparaison_ &AIndex) {
  ASSERT_EQ(AIndex.GetNumeros(), AIndex.TrierSelonIndex(AXi.GetNumerosArticles(), false));
}

struct TMagasinEchecs {
  TXiIndexEssai Xi;
  TIndexComparaison_ *Tous;
  TIndexComparaison_ *Actifs;
  TMagasinEchecs() {
    Tous = CreerIndexEssai(Xi, {"A"}, "", false);
    Actifs = CreerIndexEssai(Xi, {"A"}, "Actif", true);
    // Enough articles for the trees to have inner nodes that split and merge.
    for (int32_t i = 0; i < 300; ++i) Xi.Ajouter(FicheA((i * 37) % 500, i % 3 != 0));
    Tous->GetNombre();
  }
  // Adds, key changes in and out of both indexes, deletions and readings.
  void Script() {
    std::mt19937 alea(4);
    for (int i = 0; i < 60; ++i) {
      const std::vector<int32_t> numeros = Xi.GetNumerosArticles();
      const int32_t n = numeros[alea() % numeros.size()];
      switch (alea() % 4) {
        case 0:
          Xi.Ajouter(FicheA(int32_t(alea() % 700), alea() % 2 == 0));
          break;
        case 1: {
          const TFicheIndexXi f = FicheA(int32_t(alea() % 700), alea() % 2 == 0);
          Xi.ModifierArticle(n, &f);
          break;
        }
        case 2:
          Xi.SupprimerArticles({n});
          break;
        default:
          Tous->GetNombre();
          Actifs->RangDuNumero(n);
      }
    }
  }
};

TEST(IndexXi, UneAllocationQuiEchoueDansUneTransactionEstEntierementAnnulee) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  int64_t appels;
  {
    TMagasinEchecs m;
    m.Xi.DebuterTransaction();
    echecs_allocation::Compter();
    m.Script();
    appels = echecs_allocation::Compte();
    echecs_allocation::Desarmer();
    m.Xi.AnnulerTransaction();
  }
  ASSERT_GT(appels, 50);
  for (int64_t rang = 1; rang <= appels; ++rang) {
    SCOPED_TRACE(rang);
    TMagasinEchecs m;
    const TEtatIndex tous = EtatIndex(*m.Tous), actifs = EtatIndex(*m.Actifs);
    m.Xi.DebuterTransaction();
    echecs_allocation::Armer(rang);
    try {
      m.Script();
    } catch (const std::bad_alloc &) {
    }
    echecs_allocation::Desarmer();
    while (m.Xi.EstEnTransaction()) m.Xi.AnnulerTransaction();
    ASSERT_EQ(EtatIndex(*m.Tous), tous);
    ASSERT_EQ(EtatIndex(*m.Actifs), actifs);
    // The trees are sound: the script runs again to the same order a sort gives.
    m.Script();
    VerifierOrdreRecalcule(m.Xi, *m.Tous);
    VerifierOrdreRecalcule(m.Xi, *m.Actifs);
  }
}

TEST(IndexXi, UnPlacementQuiEchoueLaisseLesArticlesEnAttenteOuPlaces) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  for (int64_t rang = 1;; ++rang) {
    SCOPED_TRACE(rang);
    TMagasinEchecs m;
    for (int32_t i = 0; i < 200; ++i) m.Xi.Ajouter(FicheA((i * 53) % 700));
    echecs_allocation::Armer(rang);
    bool leve = false;
    try {
      m.Tous->GetNombre();
    } catch (const std::bad_alloc &) {
      leve = true;
    }
    echecs_allocation::Desarmer();
    VerifierOrdreRecalcule(m.Xi, *m.Tous);
    if (!leve) break;
  }
}

// ---- Walks.

TEST(IndexXi, UnParcoursParRangDuNumeroNeCherchePasUneFoisParArticle) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "", false);
  std::mt19937 alea(11);
  for (int i = 0; i < 100000; ++i) xi.Ajouter(FicheA(int32_t(alea() % 5000)));
  const std::vector<int32_t> numeros = index->GetNumeros();
  const int64_t avant = index->GetNbRecherchesRang();
  for (std::size_t r = 0; r < numeros.size(); ++r)
    ASSERT_EQ(index->RangDuNumero(numeros[r]), int32_t(r + 1));
  EXPECT_EQ(index->GetNbRecherchesRang() - avant, 1);
  // A change makes the cache stale: the next answer searches again, and is right.
  const TFicheIndexXi f = FicheA(-1);
  ASSERT_TRUE(xi.ModifierArticle(numeros.back(), &f));
  EXPECT_EQ(index->RangDuNumero(numeros.back()), 1);
  EXPECT_EQ(index->GetNbRecherchesRang() - avant, 2);
  EXPECT_EQ(index->RangDuNumero(99999999), 0);
}

TEST(IndexXi, UnParcoursSuitSonArticleDeplaceEtSArreteQuandIlSort) {
  enum TypeChangement { tcAucun, tcDeplacer, tcSortir, tcSupprimer, tcAjouterAvant };
  struct TCasParcours {
    const char *Nom;
    TypeChangement Changement;
    std::vector<int32_t> Attendu;  // the A values the walk visits
  };
  // Articles A = 10, 20, ..., 60; the walk is on 30 when the change comes.
  const std::vector<TCasParcours> cas = {
      {"sans changement", tcAucun, {10, 20, 30, 40, 50, 60}},
      {"article déplacé plus loin : la suite vient après sa nouvelle place",
       tcDeplacer,
       {10, 20, 30, 60}},
      {"article sorti de l'index : fin", tcSortir, {10, 20, 30}},
      {"article supprimé : fin", tcSupprimer, {10, 20, 30}},
      {"ajout avant lui : la suite reste la sienne", tcAjouterAvant, {10, 20, 30, 40, 50, 60}},
  };
  for (const TCasParcours &c : cas) {
    SCOPED_TRACE(c.Nom);
    TXiIndexEssai xi;
    TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "Actif", true);
    std::map<int32_t, int32_t> numeroDe;
    for (int32_t a = 10; a <= 60; a += 10) numeroDe[a] = xi.Ajouter(FicheA(a));
    int32_t rang, numero;
    int64_t marque;
    LeafNodeRef position;
    std::vector<int32_t> vus;
    index->PremierElement(rang, position, numero, marque);
    while (numero != 0) {
      vus.push_back(xi.Fiche(numero).A);
      if (xi.Fiche(numero).A == 30 && numeroDe.count(30)) {
        const int32_t n30 = numeroDe[30];
        numeroDe.erase(30);
        TFicheIndexXi f = FicheA(55);
        switch (c.Changement) {
          case tcAucun:
            break;
          case tcDeplacer:
            ASSERT_TRUE(xi.ModifierArticle(n30, &f));
            break;
          case tcSortir:
            f = FicheA(30, false);
            ASSERT_TRUE(xi.ModifierArticle(n30, &f));
            break;
          case tcSupprimer:
            ASSERT_TRUE(xi.SupprimerArticles({n30}));
            break;
          case tcAjouterAvant:
            ASSERT_NE(xi.Ajouter(FicheA(5)), 0);
            break;
        }
      }
      index->ElementSuivant(rang, position, numero, marque);
    }
    EXPECT_EQ(vus, c.Attendu);
  }
  TXiIndexEssai vide;
  TIndexComparaison_ *index = CreerIndexEssai(vide, {"A"}, "", false);
  int32_t rang, numero;
  int64_t marque;
  LeafNodeRef position;
  index->PremierElement(rang, position, numero, marque);
  EXPECT_EQ(numero, 0);
}

// ---- The creation-order index.

// Thousands of holes, deleted in a random order one by one and by batches: the holes fill a tree
// of several levels, which both the store's ranks and the creation order go down.
TEST(IndexXi, LesRangsTraversentDesMilliersDeTrous) {
  TXiIndexEssai xi;
  std::vector<int32_t> numeros;
  for (int i = 0; i < 5000; ++i) numeros.push_back(xi.Ajouter(FicheA(i % 7)));
  std::mt19937 alea(9);
  std::shuffle(numeros.begin(), numeros.end(), alea);
  numeros.resize(3000);
  for (std::size_t i = 0; i < numeros.size();) {
    const std::size_t n = std::min<std::size_t>(1 + alea() % 3, numeros.size() - i);
    ASSERT_TRUE(xi.SupprimerArticles(
        {numeros.begin() + std::ptrdiff_t(i), numeros.begin() + std::ptrdiff_t(i + n)}));
    i += n;
  }
  ASSERT_GT(xi.GetTrous().Count(), 2000);
  const std::vector<int32_t> vivants = xi.GetNumerosArticles();
  ASSERT_EQ(vivants.size(), 2000u);
  TIndexXi *creation = xi.IndexCreation();
  for (std::size_t r = 0; r < vivants.size(); ++r) {
    ASSERT_EQ(xi.NumeroDuRang(int32_t(r + 1)), vivants[r]);
    ASSERT_EQ(creation->NumeroDuRang(int32_t(r + 1)), vivants[r]);
    ASSERT_EQ(creation->RangDuNumero(vivants[r]), int32_t(r + 1));
  }
  // The lowest hole is the next number.
  EXPECT_EQ(xi.ProchainNumero(), *std::min_element(numeros.begin(), numeros.end()));
}

TEST(IndexXi, LIndexDeCreationPasseLesTrous) {
  TXiIndexEssai xi;
  std::vector<int32_t> numeros;
  for (int i = 0; i < 5; ++i) numeros.push_back(xi.Ajouter(FicheA(i)));
  ASSERT_TRUE(xi.SupprimerArticles({numeros[1], numeros[3]}));
  TIndexXi *index = xi.IndexCreation();
  const int32_t base = xi.GetNumeroBase();
  EXPECT_EQ(index->NumeroDuRang(2), base + 3);
  EXPECT_EQ(index->RangDuNumero(base + 3), 2);
  EXPECT_EQ(index->RangDuNumero(base + 2), 0);
  EXPECT_EQ(index->NumeroDuRang(4), 0);
  EXPECT_EQ(index->ToString(), "TIndexCreation_");
  // Every count of holes, both sides of the scan's limit, against the store's own numbering.
  std::mt19937 alea(5);
  for (int essai = 0; essai < 200; ++essai) {
    TXiIndexEssai autre;
    std::vector<int32_t> tous;
    for (int i = 0; i < 60; ++i) tous.push_back(autre.Ajouter(FicheA(i)));
    std::shuffle(tous.begin(), tous.end(), alea);
    tous.resize(std::size_t(essai % 25));
    ASSERT_TRUE(autre.SupprimerArticles(tous));
    TIndexXi *c = autre.IndexCreation();
    const std::vector<int32_t> vivants = autre.GetNumerosArticles();
    ASSERT_EQ(c->GetNumeros(), vivants);
    for (std::size_t r = 0; r < vivants.size(); ++r) {
      ASSERT_EQ(c->NumeroDuRang(int32_t(r + 1)), vivants[r]);
      ASSERT_EQ(c->RangDuNumero(vivants[r]), int32_t(r + 1));
    }
    int32_t rang, numero;
    int64_t marque;
    LeafNodeRef position;
    std::vector<int32_t> parcours;
    for (c->PremierElement(rang, position, numero, marque); numero != 0;
         c->ElementSuivant(rang, position, numero, marque))
      parcours.push_back(numero);
    ASSERT_EQ(parcours, vivants);
  }
}

// ---- Integer keys.

// The index orders integer keys from values it keeps beside the numbers: for every width, sign
// and direction, the order is still the comparer's, ties by number.
TEST(IndexXi, LesClesEntieresGardentLOrdreDuComparateur) {
  EnregistrerInfosGlobales();  // the 64-bit integers' comparer
  const std::vector<QStringList> criteres = {{"E"}, {"!E"}, {"C"},       {"!C"},
                                             {"L"}, {"!L"}, {"E", "!L"}, {"!C", "E"}};
  const int32_t entiers[] = {INT32_MIN, -70000, -1, 0, 1, 70000, INT32_MAX};
  const uint32_t cardinaux[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  const int64_t longs[] = {INT64_MIN, -(int64_t(1) << 40), -1, 0, int64_t(1) << 40, INT64_MAX};
  for (const QStringList &champs : criteres) {
    SCOPED_TRACE(champs.join(u',').toStdString());
    TCustomXi xi(TArticle<TFicheClesEntieres>::Description());
    TComparateurChamps modele;
    modele.CreerDepuisChamps(champs, xi.GetInfosChamps());
    TIndexComparaison_ *index = CreerIndexEssai(xi, champs, "", false);
    std::mt19937 alea(11);
    for (int i = 0; i < 300; ++i) {
      TFicheClesEntieres f;
      f.E = entiers[alea() % std::size(entiers)];
      f.C = cardinaux[alea() % std::size(cardinaux)];
      f.L = longs[alea() % std::size(longs)];
      xi.AjouterArticle(&f);
      // Half of them placed one by one, by a search, the rest by the sort of waiting articles.
      if (i % 2) index->GetNombre();
    }
    std::vector<int32_t> attendu = xi.GetNumerosArticles();
    std::stable_sort(attendu.begin(), attendu.end(), [&](int32_t a, int32_t b) {
      return modele.ComparerArticles(xi.GetContenu(a), xi.GetContenu(b)) < 0;
    });
    EXPECT_EQ(index->GetNumeros(), attendu);
    // Searches by key (a rank asked out of order, a key change finding the article's old place)
    // must agree with that order over the extreme values too.
    std::vector<int32_t> melange = attendu;
    std::shuffle(melange.begin(), melange.end(), alea);
    for (int32_t n : melange) {
      const auto rang = std::find(attendu.begin(), attendu.end(), n) - attendu.begin() + 1;
      ASSERT_EQ(index->RangDuNumero(n), rang) << n;
    }
    for (int32_t n : std::span(melange).first(60)) {
      TFicheClesEntieres f = *static_cast<const TFicheClesEntieres *>(xi.GetContenu(n));
      f.E = entiers[alea() % std::size(entiers)];
      f.C = cardinaux[alea() % std::size(cardinaux)];
      index->RangDuNumero(n);  // a cached place must not stand in for a stale key
      ASSERT_TRUE(xi.ModifierArticle(n, &f));
    }
    attendu = xi.GetNumerosArticles();
    std::stable_sort(attendu.begin(), attendu.end(), [&](int32_t a, int32_t b) {
      return modele.ComparerArticles(xi.GetContenu(a), xi.GetContenu(b)) < 0;
    });
    EXPECT_EQ(index->GetNumeros(), attendu);
  }
}

// Waiting articles placed all at once through their 32-bit keys: keys at both ends of the range
// and around 0, ascending and descending, every article or those a Boolean field admits, numbers
// reused from holes (so the waiting numbers are not added in ascending order), a first batch into
// an empty tree and a second one among it.
TEST(IndexXi, UnLotDAjoutsSurUneCleEntiereSePlaceDansLOrdreDuComparateur) {
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -70000, -1, 0, 1, 70000, INT32_MAX};
  struct TCas {
    QString Cle;
    QString ChampBool;
  };
  const std::vector<TCas> cas = {{"A", ""}, {"!A", ""}, {"A", "Actif"}, {"!A", "!Actif"}};
  for (const TCas &c : cas) {
    SCOPED_TRACE((c.Cle + u' ' + c.ChampBool).toStdString());
    TXiIndexEssai xi;
    TComparateurChamps modele;
    modele.CreerDepuisChamps({c.Cle}, xi.GetInfosChamps());
    TIndexComparaison_ *index = CreerIndexEssai(xi, {c.Cle}, c.ChampBool, false);
    std::mt19937 alea(29);
    auto fiche = [&] {
      const int32_t a =
          alea() % 2 ? extremes[alea() % std::size(extremes)] : int32_t(alea() % 2000) - 1000;
      return FicheA(a, alea() % 3 != 0);
    };
    auto attendu = [&] {
      std::vector<int32_t> numeros;
      for (int32_t n : xi.GetNumerosArticles())
        if (c.ChampBool.isEmpty() || xi.Fiche(n).Actif == !c.ChampBool.startsWith(u'!'))
          numeros.push_back(n);
      std::stable_sort(numeros.begin(), numeros.end(), [&](int32_t a, int32_t b) {
        return modele.ComparerArticles(xi.GetContenu(a), xi.GetContenu(b)) < 0;
      });
      return numeros;
    };
    for (int i = 0; i < 3000; ++i) xi.Ajouter(fiche());
    EXPECT_EQ(index->GetNumeros(), attendu());
    // Holes everywhere, then a batch that fills them first and goes on above.
    std::vector<int32_t> supprimes;
    for (int32_t n : xi.GetNumerosArticles())
      if (alea() % 4 == 0) supprimes.push_back(n);
    ASSERT_TRUE(xi.SupprimerArticles(supprimes));
    for (int i = 0; i < 1500; ++i) xi.Ajouter(fiche());
    EXPECT_GT(index->GetATrier().Count(), 400);
    EXPECT_EQ(index->GetNumeros(), attendu());
    for (int32_t n : index->GetNumeros()) ASSERT_EQ(index->NumeroDuRang(index->RangDuNumero(n)), n);
  }
}

// Key changes under a unique index on one integer, on every article of a tree of several leaves
// (leaves' first articles included, whose key is also a separator above): a change that stays
// between the neighbours keeps the rank, one onto a neighbour's key is refused, one past a
// neighbour moves the article; each with and without the rank asked just before (the kept
// place of a walk), the index's checks on (every kept key compared with its record), and the
// transaction rolled back to the first order and keys.
TEST(IndexXi, UnChangementDeCleUniqueResteEnPlaceEstRefuseOuDeplaceLArticle) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  constexpr int32_t Nb = 300;
  struct TCas {
    const char *Nom;
    int32_t Ecart;  // added to the article's key (keys are 10 apart)
    bool Accepte;
    int32_t Deplacement;  // ranks moved
  };
  const std::vector<TCas> cas = {
      {"entre ses voisins, plus haut", 4, true, 0}, {"entre ses voisins, plus bas", -3, true, 0},
      {"sur la clé du suivant", 10, false, 0},      {"sur la clé du précédent", -10, false, 0},
      {"au-delà du suivant", 15, true, 1},          {"au-delà du précédent", -25, true, -2}};
  for (const TCas &c : cas) {
    for (bool rangDemande : {false, true}) {
      SCOPED_TRACE(std::string(c.Nom) + (rangDemande ? ", rang demandé" : ""));
      TXiIndexEssai xi;
      TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "", true);
      for (int32_t i = 1; i <= Nb; ++i) ASSERT_EQ(xi.Ajouter(FicheA(10 * i)), i);
      std::vector<int32_t> initial(Nb);
      for (int32_t i = 0; i < Nb; ++i) initial[std::size_t(i)] = i + 1;
      xi.DebuterTransaction();
      for (int32_t n = 1; n <= Nb; ++n) {
        const int32_t rang = index->RangDuNumero(n);
        ASSERT_EQ(rang, n);
        // Without the rank asked, the cached place is another article's.
        if (!rangDemande && n > 1) index->RangDuNumero(n - 1);
        const int32_t cible = rang + c.Deplacement;
        if (cible < 1 || cible > Nb) continue;
        // No neighbour on that side: nothing to refuse.
        if (!c.Accepte && (c.Ecart > 0 ? n == Nb : n == 1)) continue;
        TFicheIndexXi f = xi.Fiche(n);
        const int32_t avant = f.A;
        f.A += c.Ecart;
        ASSERT_EQ(xi.ModifierArticle(n, &f), c.Accepte) << n;
        if (!c.Accepte) {
          EXPECT_EQ(xi.GetDernierResultat(), resultats_xi::ModificationRefusee);
          EXPECT_EQ(xi.Fiche(n).A, avant);
        }
        ASSERT_EQ(index->RangDuNumero(n), cible) << n;
        if (c.Accepte) {
          // Back to its key, for the next article's neighbours.
          f.A = avant;
          ASSERT_TRUE(xi.ModifierArticle(n, &f)) << n;
        }
        ASSERT_EQ(index->RangDuNumero(n), rang) << n;
      }
      // A last change in place, kept until the rollback.
      TFicheIndexXi f = xi.Fiche(Nb / 2);
      f.A += 1;
      ASSERT_TRUE(xi.ModifierArticle(Nb / 2, &f));
      xi.AnnulerTransaction();
      EXPECT_EQ(index->GetNumeros(), initial);
      for (int32_t n = 1; n <= Nb; ++n) ASSERT_EQ(xi.Fiche(n).A, 10 * n);
      // The kept keys came back too: a change in place checks every one of them.
      f = xi.Fiche(1);
      f.A = 5;
      ASSERT_TRUE(xi.ModifierArticle(1, &f));
      EXPECT_EQ(index->GetNumeros(), initial);
    }
  }
}

// A unique index over a 32-bit key kept in the tree: adds placed by search, refusals of taken
// keys (the neighbours' kept keys decide), key changes and a rolled back transaction, checked
// against a model with the index's own checks on.
TEST(IndexXi, UnIndexUniqueSurUnEntierSuitSesClesDansLArbre) {
  TOptionsIndexXi options;
  OptionsLibrairies().xi.verifindexes = true;
  const QStringList criteres = {"E", "!E", "C", "!C"};
  for (const QString &critere : criteres) {
    SCOPED_TRACE(critere.toStdString());
    TCustomXi xi(TArticle<TFicheClesEntieres>::Description());
    TComparateurChamps modele;
    modele.CreerDepuisChamps({critere}, xi.GetInfosChamps());
    auto *index = CreerIndexEssai(xi, {critere}, "", true);
    std::mt19937 alea(5);
    // Near both ends of the range and around 0 (the signed and unsigned orders differ there), a
    // few hundred values each: taken keys are met often, and the tree has inner nodes.
    auto fiche = [&] {
      TFicheClesEntieres f;
      const int32_t ecart = int32_t(alea() % 300);
      switch (alea() % 3) {
        case 0:
          f.E = INT32_MIN + ecart;
          break;
        case 1:
          f.E = ecart - 150;
          break;
        default:
          f.E = INT32_MAX - ecart;
      }
      f.C = uint32_t(f.E);
      return f;
    };
    auto prise = [&](const TFicheClesEntieres &f, int32_t sauf) {
      for (int32_t n : xi.GetNumerosArticles())
        if (n != sauf && modele.ComparerArticles(xi.GetContenu(n), &f) == 0) return true;
      return false;
    };
    auto verifier = [&] {
      std::vector<int32_t> attendu = xi.GetNumerosArticles();
      std::stable_sort(attendu.begin(), attendu.end(), [&](int32_t a, int32_t b) {
        return modele.ComparerArticles(xi.GetContenu(a), xi.GetContenu(b)) < 0;
      });
      VerifierIndex(*index, attendu);
    };
    for (int i = 0; i < 400; ++i) {
      const TFicheClesEntieres f = fiche();
      const bool refus = prise(f, 0);
      ASSERT_EQ(xi.AjouterArticle(&f) == 0, refus) << i;
    }
    verifier();
    xi.DebuterTransaction();
    const std::vector<int32_t> avant = index->GetNumeros();
    for (int i = 0; i < 300; ++i) {
      const std::vector<int32_t> numeros = xi.GetNumerosArticles();
      const int32_t n = numeros[alea() % numeros.size()];
      if (i % 5 == 0) {
        ASSERT_TRUE(xi.SupprimerArticles({n}));
        continue;
      }
      const TFicheClesEntieres f = fiche();
      ASSERT_EQ(xi.ModifierArticle(n, &f), !prise(f, n)) << i;
    }
    verifier();
    // Small changes, most of which keep the article between its neighbours (its place kept,
    // only the key in the tree rewritten), the first and last ranks included; some take a
    // neighbour's key and are refused, some pass a neighbour.
    for (int i = 0; i < 300; ++i) {
      const std::vector<int32_t> ordre = index->GetNumeros();
      const int32_t n = i % 10 == 0   ? ordre.front()
                        : i % 10 == 1 ? ordre.back()
                                      : ordre[alea() % ordre.size()];
      TFicheClesEntieres f = *static_cast<const TFicheClesEntieres *>(xi.GetContenu(n));
      const int32_t pas = int32_t(alea() % 5) - 2;
      if ((pas > 0 && f.E > INT32_MAX - pas) || (pas < 0 && f.E < INT32_MIN - pas)) continue;
      f.E += pas;
      f.C = uint32_t(f.E);
      ASSERT_EQ(xi.ModifierArticle(n, &f), !prise(f, n)) << i;
      if (i % 50 == 0) {
        verifier();
        if (HasFatalFailure()) return;
      }
    }
    verifier();
    xi.AnnulerTransaction();
    EXPECT_EQ(index->GetNumeros(), avant);
    verifier();
  }
}

}  // namespace

// The rank cache answers any order of questions as a search would: the same article again, the
// next one (within a leaf and across leaves), the one before, one further on, one far away, and a
// number the index does not hold; only the next article in order is spared the search.
TEST(IndexXi, LeCacheDesRangsRepondCommeUneRechercheQuelQueSoitLOrdreDesQuestions) {
  TXiIndexEssai xi;
  TIndexComparaison_ *index = CreerIndexEssai(xi, {"A"}, "Actif", false);
  std::mt19937 alea(23);
  for (int i = 0; i < 5000; ++i) xi.Ajouter(FicheA(int32_t(alea() % 700), i % 4 != 0));
  const std::vector<int32_t> numeros = index->GetNumeros();
  const int32_t nb = int32_t(numeros.size());
  ASSERT_GT(nb, 1000);
  int32_t rang = 1;
  int64_t pasSuivants = 0;
  for (int i = 0; i < 20000; ++i) {
    const int64_t recherches = index->GetNbRecherchesRang();
    bool suivant = false;
    switch (alea() % 6) {
      case 0:  // the same again
        break;
      case 1:
      case 2:  // the next one
        suivant = rang < nb;
        if (suivant) ++rang;
        break;
      case 3:  // the one before
        rang = std::max(1, rang - 1);
        break;
      case 4:  // a little further on
        rang = std::min(nb, rang + 2);
        break;
      default:  // anywhere
        rang = int32_t(alea() % uint32_t(nb)) + 1;
    }
    ASSERT_EQ(index->RangDuNumero(numeros[std::size_t(rang - 1)]), rang) << i;
    if (suivant) {
      ASSERT_EQ(index->GetNbRecherchesRang(), recherches) << i;
      ++pasSuivants;
    }
    // A number outside the index: 0, and the next question searches again.
    if (i % 997 == 0) {
      // The first article added is not active.
      ASSERT_EQ(index->RangDuNumero(xi.NumeroDuRang(1)), 0) << i;
      ASSERT_EQ(index->RangDuNumero(numeros[std::size_t(rang - 1)]), rang) << i;
    }
  }
  EXPECT_GT(pasSuivants, 5000);
}
