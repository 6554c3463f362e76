// The JSON utility: dotted paths, replaced members keeping one copy, line breaks and the length
// limit of read texts, strict kinds, and tolerance of bad input.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/parametres/JSONUtilitaire.h"

using J = TJSONUtilitaire;

// The tests build and read JSON objects through dotted paths, where each name before the last
// leads to a nested object. Writing creates or replaces the levels it needs, whereas reading
// leaves the object unchanged and fails on a missing level or a wrong kind. Objects are owned by
// the caller's smart pointer, and the pointers returned by the setters only refer into them. The
// last tests cover the nesting limit, which applies when a text is parsed and when an object is
// written, but not while an object is being built.
TEST(JSONUtilitaire, CheminsPointesEtRemplacement) {
  auto o = J::Parse(QStringLiteral("{\"z\":1,\"a\":\"pas un objet\"}"));
  ASSERT_TRUE(o);
  // The spaces around the path are dropped. Member "a" holds a string, so it is replaced by an
  // object that can receive "b".
  TJSONObject *interieur = J::SetString(o.get(), QStringLiteral("  a.b  "), QStringLiteral("x"));
  ASSERT_NE(interieur, nullptr);
  EXPECT_NE(interieur, o.get()) << "the object holding the new member";
  EXPECT_EQ(J::ToStr(interieur), QStringLiteral("{\"b\":\"x\"}"));
  // The value is beyond a signed 32-bit integer, so it must stay unsigned on its way to the text.
  J::SetCardinal(o.get(), QStringLiteral("z"), 4000000000u);
  J::SetString(o.get(), QStringLiteral("a.b"), QStringLiteral("y"));
  J::SetCardinal(o.get(), QStringLiteral("a.c.d"), 7);
  // Replacing "z" moves it behind "a". The later writes to "a.b" and "a.c.d" change the inside of
  // "a", which keeps its place in the root.
  EXPECT_EQ(J::ToStr(o.get()),
            QStringLiteral("{\"a\":{\"b\":\"y\",\"c\":{\"d\":7}},\"z\":4000000000}"))
      << "one member per name, a replaced member goes to the end";

  auto tableau = std::make_unique<TJSONArray>(TJSONArray::array({1, 2}));
  // A null array still returns the object, unlike AddPair below, which returns null when given a
  // null value.
  EXPECT_EQ(J::AjouterTableau(o.get(), QStringLiteral("t"), nullptr), o.get());
  EXPECT_EQ(J::AjouterTableau(o.get(), QStringLiteral("t"), std::move(tableau)), o.get());
  EXPECT_TRUE(J::ToStr(o.get()).endsWith(QStringLiteral(",\"t\":[1,2]}")));

  // A blank name, a null value and a null object are each refused with a null result and no
  // exception.
  EXPECT_EQ(J::AddPair(o.get(), QStringLiteral("   "), std::make_unique<TJSONValue>(1)), nullptr);
  EXPECT_EQ(J::AddPair(o.get(), QStringLiteral("k"), nullptr), nullptr);
  EXPECT_EQ(J::AddPair(nullptr, QStringLiteral("k"), std::make_unique<TJSONValue>(1)), nullptr);
  EXPECT_EQ(J::ToStr(nullptr), QString());

  // The line break is stored as a single line feed. Zero is a real value and is written, while -1
  // and an empty text, as the next check shows, leave their member out.
  EXPECT_EQ(J::ToStr(J::CreerObjet(2, QStringLiteral("L1\r\nL2"), 0).get()),
            QStringLiteral("{\"G\":2,\"L\":\"L1\\nL2\",\"P\":0}"));
  EXPECT_EQ(J::ToStr(J::CreerObjet(-1, QString(), -1).get()), QStringLiteral("{}"));
}

TEST(JSONUtilitaire, LecturesStrictes) {
  const auto o =
      J::Parse(QStringLiteral("{\"n\":5,\"s\":\"5\",\"f\":5.5,\"g\":7.0,\"grand\":3000000000,"
                              "\"neg\":-2147483648,\"o\":{\"t\":\"a\\r\\nb\\rc\\nd\"}}"));
  ASSERT_TRUE(o);
  // Kinds are not converted: the string "5" is no integer and the number 5 no text. 7.0 passes as
  // an integer because it has no fraction, 5.5 does not, and 3000000000 is refused because it
  // exceeds INT32_MAX.
  const struct {
    const char *chemin;
    bool entier;
    int32_t valeur;
    bool texte;
  } cas[] = {
      {"n", true, 5, false},         {"s", false, 0, true},      {"f", false, 0, false},
      {"g", true, 7, false},         {"grand", false, 0, false}, {"neg", true, INT32_MIN, false},
      {"o", false, 0, false},        {"o.t", false, 0, true},    {"o.t.x", false, 0, false},
      {"absent.x", false, 0, false}, {"n.x", false, 0, false},
  };
  for (const auto &c : cas) {
    // Starting at -1 while failures expect 0 shows that a failed read resets the output.
    int32_t v = -1;
    QString s;
    EXPECT_EQ(J::GetInteger(o.get(), QString::fromLatin1(c.chemin), v), c.entier) << c.chemin;
    EXPECT_EQ(v, c.valeur) << c.chemin;
    EXPECT_EQ(J::GetString(o.get(), QString::fromLatin1(c.chemin), s), c.texte) << c.chemin;
  }
  QString s;
  // The native reading returns the stored breaks as they are; GetString then turns the lone CR and
  // the lone LF into CR LF as well.
  ASSERT_TRUE(J::GetStringNative(o.get(), QStringLiteral("o.t"), s));
  EXPECT_EQ(s, QStringLiteral("a\r\nb\rc\nd"));
  ASSERT_TRUE(J::GetString(o.get(), QStringLiteral("o.t"), s));
  EXPECT_EQ(s, QStringLiteral("a\r\nb\r\nc\r\nd"));
  EXPECT_EQ(J::ToStr(o.get()).size() > 0, true);
  EXPECT_EQ(o->size(), 7u) << "reading creates nothing";
}

TEST(JSONUtilitaire, LongueurDesTextesLus) {
  auto o = J::CreerObjet(-1, QString(), -1);
  J::SetString(o.get(), QStringLiteral("long"), QString(12000, u'é'));
  J::SetString(o.get(), QStringLiteral("lignes"), QStringLiteral("ab\r\ncd"));
  // A size of -1 applies the default limit of 10000 characters, 0 lifts the limit, and a positive
  // size is the limit itself.
  const struct {
    const char *chemin;
    int taille;
    QString attendu;
  } cas[] = {
      {"long", -1, QString(10000, u'é')},
      {"long", 0, QString(12000, u'é')},
      {"long", 3, QStringLiteral("ééé")},
      {"lignes", 3, QStringLiteral("ab\r\n")},  // counted with line feeds, returned with CR LF
      {"lignes", 0, QStringLiteral("ab\r\ncd")},
  };
  for (const auto &c : cas) {
    QString s;
    ASSERT_TRUE(J::GetString(o.get(), QString::fromLatin1(c.chemin), s, c.taille)) << c.chemin;
    EXPECT_EQ(s, c.attendu) << c.chemin << " " << c.taille;
  }
}

TEST(JSONUtilitaire, TexteInvalideOuPasUnObjet) {
  // Valid JSON is refused too when its top level is not an object, as with an array, a string, a
  // number or null.
  for (const char *texte : {"[1,2]", "\"texte\"", "12", "{\"a\":", "", "{'a':1}", "null"})
    EXPECT_EQ(J::Parse(QString::fromLatin1(texte)), nullptr) << texte;
  const auto o = J::Parse(QStringLiteral("{\"é\":\"ü\"}"));
  ASSERT_TRUE(o);
  EXPECT_EQ(J::ToStr(o.get()), QStringLiteral("{\"é\":\"ü\"}"));
}

namespace {
// An object whose member "a" holds arrays nested so that the text nests `niveaux` deep.
QString Imbrique(int niveaux) {
  // The outer object counts as one level, hence niveaux - 1 arrays: 3 gives {"a":[[]]}.
  return QStringLiteral("{\"a\":") + QString(niveaux - 1, u'[') + QString(niveaux - 1, u']') + u'}';
}
}  // namespace

TEST(JSONUtilitaire, ProfondeurBorneeALaLecture) {
  // Ten thousand levels overflowed the stack when the text was written back.
  QString erreur;
  EXPECT_EQ(J::Parse(Imbrique(10000), &erreur), nullptr);
  EXPECT_EQ(erreur, QStringLiteral("JSON imbriqué sur plus de 512 niveaux"));
  // One level above the limit is refused and, further down, exactly the limit is accepted, which
  // fixes the boundary from both sides.
  EXPECT_EQ(J::Parse(Imbrique(J::ProfondeurMax + 1)), nullptr);

  const auto o = J::Parse(Imbrique(J::ProfondeurMax), &erreur);
  ASSERT_TRUE(o);
  // The variable still held the message of the first failure, so a successful parse has to clear
  // it.
  EXPECT_TRUE(erreur.isEmpty());
  EXPECT_EQ(J::ToStr(o.get()), Imbrique(J::ProfondeurMax));

  J::Parse(QStringLiteral("{\"a\":"), &erreur);
  EXPECT_FALSE(erreur.isEmpty()) << "a malformed text says why too";
}

TEST(JSONUtilitaire, UnObjetConstruitTropProfondNestPasEcrit) {
  auto o = J::CreerObjet(-1, QString(), -1);
  QStringList chemin;
  for (int i = 0; i < 10000; ++i) chemin << QStringLiteral("n");
  // Ten thousand dotted names make as many nested objects. Building them succeeds; it is the
  // writing that refuses, with an empty text instead of a deep recursion.
  ASSERT_NE(J::SetCardinal(o.get(), chemin.join(u'.'), 1), nullptr);
  EXPECT_EQ(J::ToStr(o.get()), QString());
}
