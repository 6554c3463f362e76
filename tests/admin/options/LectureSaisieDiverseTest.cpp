// What the value-entry dialog reads from a typed text: a 64-bit integer exactly, and a set of
// bytes that fits the set's size.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "admin/options/LectureSaisieDiverse.h"

// Table-driven checks of two parsing functions that return whether the typed text was accepted,
// write the result through a reference and fill an error text. The tables put accepted texts on
// the very bounds and refused ones just past them. Both tests preload the output with a
// recognizable pattern, so that a refusal that had already written something is caught.
TEST(LectureSaisieDiverse, UnEntier64NestLuQueSIlEstExactementUnEntierQuiTient) {
  struct {
    const char *Texte;
    bool Lu;
    int64_t Valeur;
  } cas[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"  -42 ", true, -42},
      {"+7", true, 7},
      {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
      {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
      // One past either bound must not wrap round to the other end.
      {"9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"18446744073709551616", false, 0},
      {"12a", false, 0},
      {"a12", false, 0},
      {"1 2", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"0x10", false, 0},
      {"1e3", false, 0},
      {"12.0", false, 0},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Texte);
    // No case expects 99, so it reveals both a refusal that wrote and an acceptance that did not.
    int64_t v = 99;
    QString erreur;
    EXPECT_EQ(LireEntier64Saisi(QString::fromUtf8(c.Texte), v, erreur), c.Lu);
    if (c.Lu) {
      EXPECT_EQ(v, c.Valeur);
      EXPECT_TRUE(erreur.isEmpty());
    } else {
      EXPECT_EQ(v, 99) << "a refused text leaves the value";
      EXPECT_TRUE(erreur.contains(QString::fromUtf8(c.Texte))) << erreur.toStdString();
    }
  }
}

TEST(LectureSaisieDiverse, UnEnsembleQuiNommeUnElementHorsDeSaTailleEstRefuse) {
  // Taille counts bytes of eight elements each: one byte takes 0 to 7, so [8] is refused; four
  // take 0 to 31, so [30..33] is refused whole although 30 and 31 would fit.
  struct {
    const char *Texte;
    int Taille;
    bool Lu;
    std::vector<int> Elements;
  } cas[] = {
      {"[]", 1, true, {}},
      {"[1,3..5]", 1, true, {1, 3, 4, 5}},
      {"[0..7]", 1, true, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"[8]", 1, false, {}},
      {"[31]", 4, true, {31}},
      {"[40]", 4, false, {}},
      {"[30..33]", 4, false, {}},
      {"[255]", 32, true, {255}},
      {"[1", 4, false, {}},
      {"1,2", 4, false, {}},
      {"[a]", 4, false, {}},
      {"[1]", 0, false, {}},
      {"[1]", 33, false, {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.Texte << " sur " << c.Taille << " octet(s)");
    TypeSetOctets set{};
    // 0xAA sets four bits in each byte. As the whole array is compared with one built from zero,
    // an accepted text must also clear the bytes past Taille.
    set.fill(0xAA);
    const TypeSetOctets avant = set;
    QString erreur;
    ASSERT_EQ(LireSetSaisi(QString::fromUtf8(c.Texte), c.Taille, set, erreur), c.Lu);
    if (!c.Lu) {
      EXPECT_EQ(set, avant) << "a refused text leaves the set";
      EXPECT_FALSE(erreur.isEmpty());
      continue;
    }
    TypeSetOctets attendu{};
    for (int e : c.Elements) InclureSetOctets(attendu, e);
    EXPECT_EQ(set, attendu);
  }
}
