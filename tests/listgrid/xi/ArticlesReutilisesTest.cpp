// Articles of plain records are written once, by the content copy, into elements that may have
// been released before: after every way an element comes back (a deletion, a rolled-back add, a
// committed backup), what the store reads of a new article is only what was written for it.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/table/CustomXi.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TMesureXi {  // trivially copyable, 4 bytes of padding after X
  int32_t X;
  double Y;
};
}  // namespace

RTTI_DECLARER_TYPE(TMesureXi);
RTTI_DECRIRE_TYPE(TMesureXi, t) {
  DecrireRecord<TMesureXi>(t, "TMesureXi").Champ("X", &TMesureXi::X).Champ("Y", &TMesureXi::Y);
}

namespace {
// Every byte set, the padding included, so that a byte not copied shows.
TMesureXi Mesure(int32_t AX, unsigned char AMotif) {
  TMesureXi m;
  std::memset(&m, AMotif, sizeof m);
  m.X = AX;
  m.Y = AX / 4.0;
  return m;
}

void VerifierArticle(const TCustomXi &AXi, int32_t ANumero, const TMesureXi &AAttendu,
                     int32_t AMarque) {
  const TArticleXi_ *a = AXi.GetArticle(ANumero, gaNil);
  ASSERT_NE(a, nullptr) << ANumero;
  EXPECT_EQ(a->FNumero, ANumero);
  EXPECT_EQ(a->FMarque, AMarque) << ANumero;
  EXPECT_EQ(a->FOriginal, nullptr) << ANumero;
  EXPECT_EQ(std::memcmp(AXi.GetContenu(ANumero), &AAttendu, sizeof AAttendu), 0) << ANumero;
  TMesureXi lu;
  std::memset(&lu, 0, sizeof lu);
  EXPECT_TRUE(AXi.LireArticle(ANumero, &lu));
  EXPECT_EQ(std::memcmp(&lu, &AAttendu, sizeof lu), 0) << ANumero;
}

struct TCasReutilisation {
  const char *Nom;
  // Leaves released elements behind, then adds or changes article 2 with AValeur; answers the
  // mark article 2 must have.
  int32_t (*Jouer)(TCustomXi &AXi, const TMesureXi &AValeur);
};

TEST(ArticlesReutilises, UnElementLibereRevientSansRienDeSonArticlePrecedent) {
  const std::vector<TCasReutilisation> cas = {
      {"après une suppression",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         AXi.SupprimerArticles({2});
         EXPECT_EQ(AXi.AjouterArticle(&AValeur), 2);
         return marques_xi::HorsTransaction;
       }},
      {"après un ajout annulé",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         AXi.SupprimerArticles({2});
         AXi.DebuterTransaction();
         const TMesureXi autre = Mesure(-5, 0x5A);
         EXPECT_EQ(AXi.AjouterArticle(&autre), 2);
         AXi.AnnulerTransaction();
         EXPECT_EQ(AXi.AjouterArticle(&AValeur), 2);
         return marques_xi::HorsTransaction;
       }},
      {"après une suppression validée dans une transaction",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         AXi.DebuterTransaction();
         AXi.SupprimerArticles({2});
         AXi.ValiderTransaction();
         EXPECT_EQ(AXi.AjouterArticle(&AValeur), 2);
         return marques_xi::HorsTransaction;
       }},
      {"une sauvegarde faite dans l'élément d'une sauvegarde libérée",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         const TMesureXi intermediaire = Mesure(77, 0x11);
         AXi.DebuterTransaction();
         EXPECT_TRUE(AXi.ModifierArticle(2, &intermediaire));
         AXi.ValiderTransaction();  // the backup's element goes back to its allocator
         AXi.DebuterTransaction();
         const TMesureXi jetee = Mesure(88, 0x22);
         EXPECT_TRUE(AXi.ModifierArticle(2, &jetee));
         EXPECT_TRUE(AXi.ModifierArticle(2, &AValeur));
         AXi.ValiderTransaction();
         return marques_xi::HorsTransaction;
       }},
      {"une sauvegarde annulée rend le contenu d'avant",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         EXPECT_TRUE(AXi.ModifierArticle(2, &AValeur));
         AXi.DebuterTransaction();
         const TMesureXi premiere = Mesure(66, 0x33);
         EXPECT_TRUE(AXi.ModifierArticle(2, &premiere));
         AXi.ValiderTransaction();
         EXPECT_TRUE(AXi.ModifierArticle(2, &AValeur));  // outside: no backup
         AXi.DebuterTransaction();
         const TMesureXi annulee = Mesure(99, 0x44);
         EXPECT_TRUE(AXi.ModifierArticle(2, &annulee));
         AXi.AnnulerTransaction();
         return marques_xi::HorsTransaction;
       }},
      {"un ajout dans une transaction en cours",
       [](TCustomXi &AXi, const TMesureXi &AValeur) {
         AXi.SupprimerArticles({2});
         AXi.DebuterTransaction();
         const TMesureXi intermediaire = Mesure(12, 0x66);
         AXi.ModifierArticle(1, &intermediaire);  // materialises the level
         EXPECT_EQ(AXi.AjouterArticle(&AValeur), 2);
         return AXi.GetTransaction()->FMarque + 1;
       }},
  };
  for (const TCasReutilisation &c : cas) {
    SCOPED_TRACE(c.Nom);
    TCustomXi xi(TArticle<TMesureXi>::Description());
    // Compared later with what the store holds: the very objects added (a copy of a record may
    // leave its padding out).
    std::vector<TMesureXi> ajoutees;
    for (int32_t i = 1; i <= 3; ++i) ajoutees.push_back(Mesure(i, 0xC3));
    for (const TMesureXi &m : ajoutees) xi.AjouterArticle(&m);
    const TMesureXi valeur = Mesure(42, 0xE7);
    const int32_t marque = c.Jouer(xi, valeur);
    VerifierArticle(xi, 2, valeur, marque);
    VerifierArticle(xi, 3, ajoutees[2], marques_xi::HorsTransaction);
    while (xi.EstEnTransaction()) xi.ValiderTransaction();
  }
}

// A rolled-back level gives its new articles and its backups back all at once: the store is
// then as before it, the next levels reuse the same memory instead of obtaining more, and the
// articles added afterwards read only what was written for them.
TEST(ArticlesReutilises, DesNiveauxAnnulesRendentLeurMemoireEtLaissentLesArticlesIntacts) {
  TCustomXi xi(TArticle<TMesureXi>::Description());
  std::vector<TMesureXi> avant;
  for (int32_t i = 1; i <= 100; ++i) avant.push_back(Mesure(i, 0xC3));
  for (const TMesureXi &m : avant) xi.AjouterArticle(&m);
  std::size_t octets = 0;
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    xi.DebuterTransaction();
    const TMesureXi autre = Mesure(-tour, 0x5A);
    for (int i = 0; i < 3000; ++i) EXPECT_EQ(xi.AjouterArticle(&autre), 101 + i);
    for (int32_t n = 1; n <= 100; n += 3) EXPECT_TRUE(xi.ModifierArticle(n, &autre));
    if (tour == 2) {
      // Created and deleted inside the level: its element is released at once, and must not
      // come back through the free list once the level is rolled back.
      EXPECT_TRUE(xi.SupprimerArticles({3100}));
    }
    xi.AnnulerTransaction();
    ASSERT_EQ(xi.GetNbArticles(), 100);
    for (int32_t n = 1; n <= 100; ++n)
      VerifierArticle(xi, n, avant[std::size_t(n - 1)], marques_xi::HorsTransaction);
    if (tour == 0) octets = xi.OctetsArticles();
    EXPECT_EQ(xi.OctetsArticles(), octets);
  }
  std::vector<TMesureXi> apres;
  for (int32_t i = 0; i < 50; ++i) apres.push_back(Mesure(1000 + i, 0x3C));
  for (const TMesureXi &m : apres) xi.AjouterArticle(&m);
  for (int32_t i = 0; i < 50; ++i)
    VerifierArticle(xi, 101 + i, apres[std::size_t(i)], marques_xi::HorsTransaction);
  EXPECT_EQ(xi.OctetsArticles(), octets);
}
}  // namespace
