// Articles of the store: the description a typed article gives of its content (copy and clear
// through the type description for a record that owns strings, a byte copy otherwise), the
// blocks the three allocators hand out, and the article slots rolled back by a transaction.
#include <cstring>

#include <gtest/gtest.h>

#include "listgrid/xi/articles/ArticleXi.h"
#include "platform/rtti/Descriptions.h"

namespace {
struct TFicheArticle {
  QString Nom;
  int32_t A = 0;
  int32_t B = 0;
  bool Actif = false;
};

struct TMesure {  // trivially copyable, 4 bytes of padding after X
  int32_t X;
  double Y;
};
}  // namespace

RTTI_DECLARER_TYPE(TFicheArticle);
RTTI_DECRIRE_TYPE(TFicheArticle, t) {
  DecrireRecord<TFicheArticle>(t, "TFicheArticle")
      .Champ("Nom", &TFicheArticle::Nom)
      .Champ("A", &TFicheArticle::A)
      .Champ("B", &TFicheArticle::B)
      .Champ("Actif", &TFicheArticle::Actif);
}
RTTI_DECLARER_TYPE(TMesure);
RTTI_DECRIRE_TYPE(TMesure, t) {
  DecrireRecord<TMesure>(t, "TMesure").Champ("X", &TMesure::X).Champ("Y", &TMesure::Y);
}

namespace {
TEST(ArticlesXi, UnContenuGereSeCopieEtSeVideParSaDescription) {
  const TDescriptionArticlesXi d = TArticle<TFicheArticle>::Description();
  EXPECT_EQ(d.FTypeInfo, TypeInfo<TFicheArticle>());
  EXPECT_TRUE(d.FContenuGere);
  EXPECT_FALSE(d.FDestructeurNecessaire);
  EXPECT_EQ(d.FTailleContenu, int32_t(sizeof(TFicheArticle)));

  TAllocateurArticlesXi articles(d);
  auto *a = articles.AllouerObjet<TArticle<TFicheArticle>>();
  auto *b = articles.AllouerObjet<TArticle<TFicheArticle>>();
  EXPECT_EQ(d.Contenu(static_cast<TArticleXi_ *>(a)), &a->FContenu);
  a->FContenu = {QStringLiteral("Éva"), 1, 2, true};
  d.FCopierContenu(d.Contenu(b), d.Contenu(a));
  a->FContenu.Nom[0] = u'A';  // the copy does not share what it was given
  EXPECT_EQ(b->FContenu.Nom, QStringLiteral("Éva"));
  EXPECT_EQ(b->FContenu.B, 2);
  EXPECT_TRUE(b->FContenu.Actif);
  d.FViderContenu(d.Contenu(b));
  EXPECT_TRUE(b->FContenu.Nom.isEmpty());
  EXPECT_EQ(b->FContenu.A, 0);
  EXPECT_FALSE(b->FContenu.Actif);
  // Strings of live articles are given back when the allocator goes (LeakSanitizer).
  b->FContenu.Nom = QStringLiteral("reste vivant");
  articles.DetruireObjet(a);
  EXPECT_EQ(articles.NbElemsAlloues(), 1);
}

TEST(ArticlesXi, UnContenuSansChampGereSeCopieOctetPourOctet) {
  const TDescriptionArticlesXi d = TArticle<TMesure>::Description();
  EXPECT_FALSE(d.FContenuGere);
  TMesure source, destination;
  std::memset(&source, 0xAB, sizeof source);  // padding included
  std::memset(&destination, 0, sizeof destination);
  source.X = 7;
  source.Y = 2.5;
  d.FCopierContenu(&destination, &source);
  EXPECT_EQ(std::memcmp(&destination, &source, sizeof source), 0);
  d.FViderContenu(&source);
  const TMesure zero{};
  TMesure zeros;
  std::memset(&zeros, 0, sizeof zeros);
  EXPECT_EQ(std::memcmp(&source, &zeros, sizeof zeros), 0);
  EXPECT_EQ(zero.X, source.X);
}

TEST(ArticlesXi, LesTroisAllocateursEtLeursBlocs) {
  const TDescriptionArticlesXi d = TArticle<TFicheArticle>::Description();
  TAllocateurArticlesXi articles(d);
  TAllocateurBackups backups(d);
  TAllocateurBufferTmp tampons(d);
  articles.AllouerObjet();
  backups.AllouerObjet();
  tampons.Allouer();
  EXPECT_EQ(articles.DernierBloc()->NbElems, 10);
  EXPECT_EQ(backups.DernierBloc()->NbElems, 5);
  EXPECT_EQ(tampons.DernierBloc()->NbElems, 1);
  EXPECT_GE(tampons.TailleBloc(), d.FTailleContenu);
  EXPECT_GE(articles.TailleBloc(), int32_t(sizeof(TArticle<TFicheArticle>)));
}

// The slots hold full 64-bit references through the journal.
TEST(ArticlesXi, LesEmplacementsDArticlesReviennentAuRollback) {
  const TDescriptionArticlesXi d = TArticle<TFicheArticle>::Description();
  TAllocateurArticlesXi articles(d);
  TArticleXi_ *a[3];
  for (auto &p : a) p = articles.AllouerObjet<TArticleXi_>();
  TListeArticlesXi liste;
  liste.Insert(0, a[0]);
  liste.Insert(1, a[1]);
  liste.InitTrans();
  EXPECT_EQ(liste.RemplacerArticle(1, nullptr), a[1]);
  liste.Insert(2, a[2]);
  liste.Clear();
  liste.Rollback();
  ASSERT_EQ(liste.Count(), 2);
  EXPECT_EQ(liste.Item(0), a[0]);
  EXPECT_EQ(liste.Item(1), a[1]);
}
}  // namespace
