// The block allocators: growth of the blocks, reuse of released elements, destruction of the
// live objects, and released elements that AddressSanitizer guards.
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <QString>

#include "listgrid/xi/memoire/AllocateurParBloc.h"
#include "listgrid/xi/memoire/AllocateurRawObjects.h"
#include "platform/base/Exceptions.h"
#include "tests/support/AvecAsan.h"

namespace {

// The sizes of the blocks of the chain, oldest first.
std::vector<int32_t> TaillesBlocs(const TAllocateurParBloc &a) {
  std::vector<int32_t> t;
  for (const TypeBlocMemoire *b = a.DernierBloc(); b; b = b->BlocPrecedent)
    t.insert(t.begin(), b->NbElems);
  return t;
}

struct CasBlocs {
  const char *nom;
  int32_t premierBloc;
  int32_t allocations;
  std::vector<int32_t> blocs;
  std::size_t plafond = TAllocateurParBloc::OctetsBlocMax;
};

TEST(AllocateurParBloc, LesBlocsCroissentDeMoitiePlusUn) {
  const CasBlocs cas[] = {
      {"un seul bloc plein", 16, 16, {16}},
      {"la 17e allocation obtient 25", 16, 17, {16, 25}},
      {"puis 38", 16, 42, {16, 25, 38}},
      {"un journal de 3", 3, 30, {3, 5, 8, 13, 20}},
      // Elements of 32 bytes: a block of 1 MiB holds 32768 of them.
      {"la croissance s'arrete au mégaoctet", 30000, 30000 + 32768 + 1, {30000, 32768, 32768}},
      {"un premier bloc plus grand garde sa taille", 40000, 40001, {40000, 40000}},
      // An allocator given a smaller limit: 4 KiB holds 128 elements of 32 bytes.
      {"un plafond de 4 Kio", 16, 400, {16, 25, 38, 58, 88, 128, 128}, 4096},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TAllocateurParBloc a(24, c.premierBloc, c.plafond);
    for (int i = 0; i < c.allocations; ++i) a.Allouer();
    EXPECT_EQ(TaillesBlocs(a), c.blocs);
    EXPECT_EQ(a.NbElemsAlloues(), c.allocations);
  }
}

TEST(AllocateurParBloc, LeDernierLibereEstLePremierRedonneEtRienNEstObtenu) {
  TAllocateurParBloc a(24, 16);
  void *e1 = a.Allouer();
  void *e2 = a.Allouer();
  void *e3 = a.Allouer();
  a.Liberer(e1);
  a.Liberer(e3);
  EXPECT_EQ(a.Allouer(), e3);
  EXPECT_EQ(a.Allouer(), e1);
  EXPECT_NE(a.Allouer(), e2);
  EXPECT_EQ(TaillesBlocs(a), std::vector<int32_t>{16});
  EXPECT_EQ(a.NbElemsAlloues(), 4);
}

TEST(AllocateurParBloc, ApresClearLeBlocRedevientDeLaPremiereTaille) {
  TAllocateurParBloc a(24, 16);
  for (int i = 0; i < 50; ++i) a.Allouer();
  ASSERT_EQ(TaillesBlocs(a).size(), 3u);
  a.Clear();
  EXPECT_EQ(a.DernierBloc(), nullptr);
  EXPECT_EQ(a.NbElemsAlloues(), 0);
  a.Allouer();
  EXPECT_EQ(TaillesBlocs(a), std::vector<int32_t>{16});
}

// Taking back at once what was handed out since a position: the same elements come again in the
// same order from the same blocks, nothing more is obtained, and a position the allocator cannot
// vouch for is refused without any change.
TEST(AllocateurParBloc, RendreDepuisRedonneLesMemesElementsDansLeMemeOrdre) {
  struct Cas {
    const char *nom;
    int32_t avant;  // elements handed out before the position
    int32_t apres;  // handed out since, released again before the rollback for the odd ones
  };
  const Cas cas[] = {
      {"allocateur vide", 0, 50},    {"au milieu d'un bloc", 5, 3},
      {"au bout d'un bloc", 16, 30}, {"plusieurs blocs obtenus depuis", 20, 200},
      {"rien depuis", 7, 0},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TAllocateurParBloc a(24, 16);
    for (int i = 0; i < c.avant; ++i) a.Allouer();
    const TPositionAllocateur position = a.Position();
    const std::vector<int32_t> blocs = TaillesBlocs(a);
    std::vector<void *> donnes;
    for (int i = 0; i < c.apres; ++i) donnes.push_back(a.Allouer());
    int32_t dehors = c.apres;
    for (int i = 1; i < c.apres; i += 2, --dehors) a.Liberer(donnes[std::size_t(i)]);
    const std::vector<int32_t> blocsApres = TaillesBlocs(a);
    const std::size_t octets = a.OctetsObtenus();
    EXPECT_FALSE(a.RendreDepuis(position, dehors - 1));  // one would stay out
    ASSERT_TRUE(a.RendreDepuis(position, dehors));
    EXPECT_EQ(a.NbElemsAlloues(), c.avant);
    EXPECT_EQ(TaillesBlocs(a), blocs);
    for (int i = 0; i < c.apres; ++i) ASSERT_EQ(a.Allouer(), donnes[std::size_t(i)]) << i;
    EXPECT_EQ(TaillesBlocs(a), blocsApres);
    EXPECT_EQ(a.OctetsObtenus(), octets);
    a.Allouer();  // past the elements of before: the growth goes on as without the rollback
    a.Clear();
    a.Allouer();
    EXPECT_EQ(TaillesBlocs(a), std::vector<int32_t>{16});
  }
}

TEST(AllocateurParBloc, RendreDepuisRefuseCeQuIlNePeutGarantirSansRienChanger) {
  struct Cas {
    const char *nom;
    // Prepares the allocator after the position taken once `avant` elements were handed out
    // (`libre` released first when asked); answers how many elements the caller gives back.
    bool libereAvant;
    std::function<int32_t(TAllocateurParBloc &, std::vector<void *> &)> ensuite;
  };
  const Cas cas[] = {
      {"la liste libre n'était pas vide", true,
       [](TAllocateurParBloc &a, std::vector<void *> &) {
         a.Allouer();
         return 1;
       }},
      {"un élément d'avant a été libéré", false,
       [](TAllocateurParBloc &a, std::vector<void *> &e) {
         a.Allouer();
         a.Liberer(e[0]);
         return 1;
       }},
      {"l'allocateur a été vidé", false,
       [](TAllocateurParBloc &a, std::vector<void *> &) {
         a.Clear();
         for (int i = 0; i < 4; ++i) a.Allouer();
         return 4;
       }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    TAllocateurParBloc a(24, 16);
    std::vector<void *> e;
    for (int i = 0; i < 4; ++i) e.push_back(a.Allouer());
    if (c.libereAvant) a.Liberer(e[3]);
    const TPositionAllocateur position = a.Position();
    const int32_t rendus = c.ensuite(a, e);
    const int32_t alloues = a.NbElemsAlloues();
    EXPECT_FALSE(a.RendrePossible(position, rendus));
    EXPECT_FALSE(a.RendreDepuis(position, rendus));
    EXPECT_EQ(a.NbElemsAlloues(), alloues);
  }
}

TEST(AllocateurParBloc, RecommencerRedonneLesBlocsDansLOrdreUneFoisToutLibere) {
  TAllocateurParBloc a(24, 4);
  std::vector<void *> e;
  for (int i = 0; i < 20; ++i) e.push_back(a.Allouer());
  const std::vector<int32_t> blocs = TaillesBlocs(a);
  a.Liberer(e[0]);
  a.Recommencer();  // one still out: nothing changes
  EXPECT_EQ(a.Allouer(), e[0]);
  for (void *x : e) a.Liberer(x);
  a.Recommencer();
  EXPECT_EQ(a.NbElemsAlloues(), 0);
  const TPositionAllocateur position = a.Position();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(a.Allouer(), e[std::size_t(i)]) << i;
  EXPECT_EQ(TaillesBlocs(a), blocs);
  EXPECT_TRUE(a.RendreDepuis(position, 20));
}

TEST(AllocateurParBloc, LesElementsSontAlignesEtAssezLargesPourLaListeLibre) {
  TAllocateurParBloc petit(1, 4);
  EXPECT_GE(petit.TailleBloc(), int32_t(sizeof(void *)));
  TAllocateurParBloc a(20, 4);
  for (int i = 0; i < 9; ++i) {
    auto adresse = reinterpret_cast<uintptr_t>(a.Allouer());
    EXPECT_EQ(adresse % alignof(std::max_align_t), 0u) << i;
  }
}

TEST(AllocateurParBloc, EtendreBlocAnnonceLaPlaceAjouteeEtSeRefuseApresUneAllocation) {
  TAllocateurParBloc a(24, 4);
  int32_t offset = a.EtendreBloc(8);
  EXPECT_EQ(offset, 32);  // 24 rounded to the element alignment
  EXPECT_GE(a.TailleBloc(), offset + 8);
  a.Allouer();
  EXPECT_THROW(a.EtendreBloc(8), EInvalidOperation);
}

TEST(AllocNodes, ZeroAllocRendUnElementNulMemeDepuisLaListeLibre) {
  TAllocNodes a(64, 4);
  auto *e = static_cast<unsigned char *>(a.ZeroAlloc());
  std::memset(e, 0xAB, 64);
  a.Liberer(e);
  auto *r = static_cast<unsigned char *>(a.ZeroAlloc());
  ASSERT_EQ(r, e);
  for (int i = 0; i < a.TailleBloc(); ++i) ASSERT_EQ(r[i], 0) << i;
}

// An object holding managed memory: a leak shows under LeakSanitizer when it is not destroyed.
struct TObjetTexte {
  QString texte;
  std::vector<int> valeurs;
  static inline int vivants = 0;
  TObjetTexte() { ++vivants; }
  ~TObjetTexte() { --vivants; }
};

struct TObjetSimple {
  int32_t a;
  int64_t b;
};

TEST(AllocateurRawObjects, UnSlotProprietaireNExisteQueSiUnNettoyageEstNecessaire) {
  TAllocateurRawObjects simple(ClasseAllouable<TObjetSimple>(), 8, false);
  EXPECT_EQ(simple.OffsetOwner(), 0);
  EXPECT_FALSE(simple.CleanupNecessaire());
  TAllocateurRawObjects detruit(ClasseAllouable<TObjetSimple>(), 8, true);
  EXPECT_EQ(detruit.OffsetOwner(), 16);
  TAllocateurRawObjects texte(ClasseAllouable<TObjetTexte>(), 8, false);
  EXPECT_TRUE(texte.CleanupNecessaire());
  EXPECT_GE(texte.OffsetOwner(), int32_t(sizeof(TObjetTexte)));
}

TEST(AllocateurRawObjects, UnObjetNeufEstConstruitSurUnEspaceRemisAZero) {
  TAllocateurRawObjects a(ClasseAllouable<TObjetSimple>(), 8, false);
  auto *o = a.AllouerObjet<TObjetSimple>();
  o->a = 7;
  o->b = -1;
  a.DetruireObjet(o);
  auto *n = a.AllouerObjet<TObjetSimple>();
  ASSERT_EQ(n, o);
  EXPECT_EQ(n->a, 0);
  EXPECT_EQ(n->b, 0);
}

TEST(AllocateurRawObjects, DetruireTousLesObjetsNeVisiteQueLesObjetsVivants) {
  TObjetTexte::vivants = 0;
  {
    TAllocateurRawObjects a(ClasseAllouable<TObjetTexte>(), 4, false);
    std::vector<TObjetTexte *> objets;
    // Three blocks (4, 7, 11), the last one partly handed out.
    for (int i = 0; i < 14; ++i) {
      auto *o = a.AllouerObjet<TObjetTexte>();
      o->texte = QString(200, QChar(u'a' + i));
      o->valeurs.assign(100, i);
      objets.push_back(o);
    }
    a.DetruireObjet(objets[1]);
    a.DetruireObjet(objets[9]);
    EXPECT_EQ(TObjetTexte::vivants, 12);
    a.DetruireTousLesObjets();
    EXPECT_EQ(TObjetTexte::vivants, 0);
    EXPECT_EQ(a.NbElemsAlloues(), 0);
    // Clear and destruction after it find nothing more to destroy.
    for (int i = 0; i < 5; ++i) a.AllouerObjet<TObjetTexte>()->texte = QStringLiteral("reste");
    EXPECT_EQ(TObjetTexte::vivants, 5);
  }
  // The allocator's destruction destroyed the last five: their strings are not leaked.
  EXPECT_EQ(TObjetTexte::vivants, 0);
}

// An object that gives its element back itself when destroyed, as the store's articles do: the
// base's destructor runs after the fields are finalised, so it is the last to touch the element.
struct TLibereParLuiMeme {
  static inline TAllocateurRawObjects *allocateur = nullptr;
  static inline int destructions = 0;
  ~TLibereParLuiMeme() {
    ++destructions;
    allocateur->Liberer(this);
  }
};
struct TObjetAutonome : TLibereParLuiMeme {
  QString nom = QStringLiteral("article");
};

TEST(AllocateurRawObjects, UnObjetQuiSeLibereLuiMemeNEstPasLibereDeuxFois) {
  TAllocateurRawObjects a(ClasseAllouable<TObjetAutonome>(), 4, true);
  TLibereParLuiMeme::allocateur = &a;
  TLibereParLuiMeme::destructions = 0;
  auto *o = a.AllouerObjet<TObjetAutonome>();
  a.AllouerObjet<TObjetAutonome>();
  a.DetruireObjet(o);
  EXPECT_EQ(a.NbElemsAlloues(), 1);
  a.Clear();
  EXPECT_EQ(TLibereParLuiMeme::destructions, 2);
  EXPECT_EQ(a.NbElemsAlloues(), 0);
}

TEST(AllocateurRawObjects, UneDoubleLiberationEstRefuseeSansCorrompreLaListeLibre) {
  TAllocateurRawObjects a(ClasseAllouable<TObjetSimple>(), 4, true);
  void *o = a.AllouerObjet();
  a.Liberer(o);
  EXPECT_THROW(a.Liberer(o), EInvalidPointer);
  EXPECT_EQ(a.Allouer(), o);
  EXPECT_NE(a.Allouer(), o);
}

#ifdef VELMO_AVEC_ASAN
TEST(AllocateurParBlocMort, UnElementLuApresLibererOuClearEstSignaleParAsan) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TAllocateurParBloc a(32, 4);
        auto *e = static_cast<volatile int *>(a.Allouer());
        a.Liberer(const_cast<int *>(e));
        (void)e[2];
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        TAllocateurParBloc a(32, 4);
        auto *e = static_cast<volatile int *>(a.Allouer());
        a.Clear();
        (void)e[0];
      },
      "heap-use-after-free");
  EXPECT_DEATH(
      {
        // Given back at once with the elements handed out since a position.
        TAllocateurParBloc a(32, 4);
        const TPositionAllocateur position = a.Position();
        auto *e = static_cast<volatile int *>(a.Allouer());
        for (int i = 0; i < 6; ++i) a.Allouer();
        a.RendreDepuis(position, 7);
        (void)e[0];
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        // Never handed out: the rest of the block is guarded too.
        TAllocateurParBloc a(32, 4);
        auto *e = static_cast<volatile int *>(a.Allouer());
        (void)e[8];
      },
      "use-after-poison");
}
#endif

}  // namespace
