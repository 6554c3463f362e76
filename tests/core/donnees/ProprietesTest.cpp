/*
 * Exercises a tree of typed properties addressed by dotted paths, along with the text form of byte
 * sets and the XML form of a whole tree. The tests fill a tree in memory, read it back through
 * paths or the leaf enumerator, and compare the values obtained; the XML tests send the same
 * values through a DOM document, one of them by way of a file. Sub-trees are shared between values
 * and trees, so several tests let holders go in varying orders and then read again. Expected
 * failures are compared as one string made of the exception class and its exact message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/donnees/EncodageSetOf.h"
#include "core/donnees/SauvegardeurProprietes.h"
#include "core/donnees/SauvegardeurXML.h"
#include "core/donnees/XMLUtils.h"
#include "tests/support/Leve.h"
#include "tests/support/TestEnv.h"

namespace {

using TP = TProprietes;
using V = TProprietes::TypeValeurProp;

// The braces clear the set before any element goes in, so Set({}) is the empty set that several
// expected values rely on.
TypeSetOctets Set(std::initializer_list<int> elements) {
  TypeSetOctets s{};
  for (int e : elements) InclureSetOctets(s, e);
  return s;
}

TEST(Proprietes, EncodageDesEnsembles) {
  // Each set is checked in both directions. Neighbouring elements are joined as a range from two
  // upwards: {1,3,4,5,9} gives "1", "3..5" and "9", and {254,255} gives "254..255", which also
  // covers a range that ends on the last possible element.
  struct Cas {
    TypeSetOctets set;
    QString texte;
  } cas[] = {{Set({1, 3, 4, 5, 9}), QStringLiteral("[1,3..5,9]")},
             {Set({254, 255}), QStringLiteral("[254..255]")},
             {Set({0, 2}), QStringLiteral("[0,2]")},
             {Set({}), QStringLiteral("[]")}};
  for (const Cas &c : cas) {
    QString t;
    EXPECT_TRUE(TEncodageSetOf::EncoderSetOfEnCHaine(t, c.set));
    EXPECT_EQ(t, c.texte);
    TypeSetOctets lu;
    EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(c.texte, lu));
    EXPECT_EQ(lu, c.set) << c.texte.toStdString();
  }
  // Reading accepts more than writing produces. A descending range such as 9..7 adds nothing,
  // spaces are skipped, and an element above 255 keeps its low byte, so 258 becomes 258 - 256 = 2.
  // Broken syntax returns false instead of raising.
  struct CasLecture {
    const char *texte;
    bool ok;
    TypeSetOctets attendu;
  } lectures[] = {{"[9..7]", true, Set({})},
                  {"[1,x]", false, Set({1})},
                  {" [ 1, 258] ", true, Set({1, 2})},
                  {"[1..2..3]", false, Set({})},
                  {"1,2", false, Set({})},
                  {"[", false, Set({})},
                  {"[0..100000]", true, [] {
                     // The range 0..100000 runs past 255 many times over, so all 256 bits are
                     // expected to be set.
                     TypeSetOctets s;
                     s.fill(0xFF);
                     return s;
                   }()}};
  for (const CasLecture &c : lectures) {
    TypeSetOctets lu;
    EXPECT_EQ(TEncodageSetOf::DecoderChaineEnSetOf(QString::fromUtf8(c.texte), lu), c.ok)
        << c.texte;
    // After a refusal the contents are not compared, so the expected set in the rows marked false,
    // such as {1} for "[1,x]", has no effect on the result.
    if (c.ok) {
      EXPECT_EQ(lu, c.attendu) << c.texte;
    }
  }
}

TEST(Proprietes, CheminsEtErreurs) {
  TProprietes p;
  // "a" becomes an integer leaf, while the next path creates its intermediate levels on the way.
  // "options.nom" then lands in the existing "Options" level. The error cases below depend on
  // these three entries.
  p.Ajouter(QStringLiteral("a"), int32_t(5));
  p.Ajouter(QStringLiteral("Options.Affichage.Largeur"), int32_t(640));
  p.Ajouter(QStringLiteral("options.nom"), QStringLiteral("x"));  // names ignore case
  EXPECT_TRUE(p.ProprieteExiste(QStringLiteral("OPTIONS.affichage.largeur")));
  // A path that tries to go through the leaf "a" simply does not exist for this query, whereas
  // GetAvecException raises on the very same path.
  EXPECT_FALSE(p.ProprieteExiste(QStringLiteral("a.b")));
  EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("Options.Affichage.Largeur"))), 640);
  // The actions work on the tree above by reference. In the path messages, 0 is the type found at
  // "a" and 6 the type needed to go further down; in the last case 0 is the integer type asked for
  // and 4 the string type stored. Messages are compared exactly, and the adding and reading paths
  // differ in the accents of "sous-propriété", so changing either text breaks its row.
  struct Cas {
    std::function<void()> action;
    QString message;
  } cas[] = {
      {[&] { p.Ajouter(QStringLiteral("a.b"), int32_t(1)); },
       QStringLiteral("EExceptionProprietePathInvalide: Path invalide : sous-propriete de type 0 "
                      "et non 6 (tvProprietes)")},
      {[&] { p.GetAvecException(QStringLiteral("a.b")); },
       QStringLiteral("EExceptionProprietePathInvalide: Path invalide : sous-propriété de type 0 "
                      "et non 6 (tvProprietes)")},
      {[&] { p.Ajouter(QStringLiteral(".a"), int32_t(1)); },
       QStringLiteral("EExceptionProprietePathInvalide: Séparateur \".\" mal placé dans \".a\"")},
      {[&] { p.Ajouter(QStringLiteral("A"), int32_t(1)); },
       QStringLiteral("EListError: Doublons non autorisés")},
      {[&] { p.GetAvecException(QStringLiteral("absent")); },
       QStringLiteral("EExceptionProprieteInexistante: Propriété non trouvée : absent")},
      {[&] {
         QString n;
         V v;
         p.GetPropNumero(3, n, v);
       },
       QStringLiteral("EExceptionProprieteInexistante: Index propriété hors limites (3)")},
      {[&] {
         int32_t i = 0;
         p.Lier(QStringLiteral("options.nom"), i, TP::sLire);
       },
       QStringLiteral("EExceptionProprieteTypeMismatch: Type mismatch : 0 attendu 4 trouvé")},
  };
  for (const Cas &c : cas) EXPECT_EQ(testenv::ClasseEtMessageLeve(c.action), c.message);

  // Affecter replaces an existing entry, where Ajouter has just refused the same name as a
  // duplicate.
  p.Affecter(QStringLiteral("a"), int32_t(6));
  EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("a"))), 6);
  // Binding an absent path for reading leaves the variable alone, so whatever the caller put there
  // beforehand acts as the default.
  int32_t inchange = 42;
  p.Lier(QStringLiteral("absent.x"), inchange, TP::sLire);
  EXPECT_EQ(inchange, 42);
  enum class ECouleur : uint8_t { Rouge, Vert, Bleu };
  ECouleur c = ECouleur::Bleu;
  p.LierEnum(QStringLiteral("couleur"), c, TP::sEcrire);
  // Starts from a different colour than the one written, so the check passes only if the read
  // really stores the value.
  ECouleur lue = ECouleur::Rouge;
  p.LierEnum(QStringLiteral("couleur"), lue, TP::sLire);
  EXPECT_EQ(lue, ECouleur::Bleu);
}

TEST(Proprietes, EgaliteSansEffetDeBord) {
  // Reals compare with a tolerance that grows with their size: a gap of 1e-10 is accepted at 1000,
  // yet the smaller gap of 1e-11 is refused at 1. Dates get no such tolerance, since 1e-13 already
  // separates them. Types must match too: a signed 1 and an unsigned 1 are different values.
  struct Cas {
    V a, b;
    bool egaux;
  } cas[] = {
      {V(1000.0), V(1000.0 + 1e-10), true},
      {V(1.0), V(1.0 + 1e-11), false},
      {V(0.0), V(1e-13), true},
      {V(int32_t(1)), V(uint32_t(1)), false},
      {V(QStringLiteral("é")), V(QStringLiteral("é")), true},
      {V(QStringLiteral("a")), V(QStringLiteral("A")), false},
      {V::DeDateTime(1.0), V::DeDateTime(1.0 + 1e-13), false},
      {V::DeBlob("ab"), V::DeBlob("ab"), true},
      {V::DeBlob("ab"), V::DeBlob("abc"), false},
  };
  for (const Cas &c : cas) EXPECT_EQ(c.a == c.b, c.egaux);

  // Comparing a value read from a live tree with a temporary used to free the tree's own child
  // and blob; the tree must stay whole and usable afterwards (the sanitizer sees any misuse).
  TProprietes p;
  p.Ajouter(QStringLiteral("enfant.x"), int32_t(1));
  p.SetValeur(QStringLiteral("blob"), TP::TValeurProp::CreateBlob("xyz", 3), false);
  const V enfant = p.GetAvecException(QStringLiteral("enfant"));
  EXPECT_TRUE(enfant == p.GetAvecException(QStringLiteral("enfant")));
  EXPECT_TRUE(p.GetAvecException(QStringLiteral("blob")) == V::DeBlob("xyz"));
  // Read again once the temporaries of the comparisons are destroyed, to show that the blob, and
  // then the child below, are still intact in the tree.
  EXPECT_EQ(p.GetAvecException(QStringLiteral("blob")).EnBlob(), QByteArray("xyz"));
  EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("enfant.x"))), 1);
}

// A child tree read back and stored again under its own name is still the tree's: neither the
// replacement nor the refused duplicate may free it (the sanitizer sees any misuse).
TEST(Proprietes, ArbreReluEtRangeSousSonNom) {
  TProprietes p;
  p.Ajouter(QStringLiteral("enfant.x"), int32_t(1));
  const V enfant = p.GetAvecException(QStringLiteral("enfant"));
  // Names ignore case, so this replaces the entry "enfant" with the very tree it already holds.
  p.Affecter(QStringLiteral("Enfant"), enfant);
  EXPECT_EQ(testenv::ClasseEtMessageLeve([&] { p.Ajouter(QStringLiteral("enfant"), enfant); }),
            QStringLiteral("EListError: Doublons non autorisés"));
  // Compares the identity of the trees, not their contents: neither the replacement nor the
  // refused addition may have put a copy in place.
  EXPECT_EQ(p.GetAvecException(QStringLiteral("enfant")).EnProprietes(), enfant.EnProprietes());
  EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("enfant.x"))), 1);
}

// Copies and assignments of a value that holds a tree share that tree: whichever holder goes
// first (a copy, a tree entry, a finalised value), the others still reach it, and it is freed
// once (the sanitizers see a double free, a use after free or a leak).
TEST(Proprietes, CopiesDUneValeurArbrePartagentLArbreSansDoubleLiberation) {
  // The value takes over the tree from the unique_ptr; the copies made below then share it instead
  // of duplicating it.
  V original(std::make_unique<TProprietes>());
  original.EnProprietes()->Ajouter(QStringLiteral("x"), int32_t(7));
  V copie = original;
  V affectee;
  affectee = copie;
  // Self-assignment must not drop the value's share before taking it again.
  affectee = affectee;  // to itself
  V temporaire = copie;
  V deplacee = std::move(temporaire);
  EXPECT_EQ(copie.EnProprietes(), original.EnProprietes());
  EXPECT_EQ(affectee.EnProprietes(), original.EnProprietes());
  EXPECT_EQ(deplacee.EnProprietes(), original.EnProprietes());
  EXPECT_TRUE(affectee == original);

  {
    // One tree stored under two names and kept by the copies: each entry holds it.
    TProprietes p;
    p.Ajouter(QStringLiteral("un"), original);
    p.Ajouter(QStringLiteral("deux"), copie);
    p.Affecter(QStringLiteral("trois"), p.GetAvecException(QStringLiteral("un")));
    // Finalising one holder only clears its own pointer. The three entries of p and the copies
    // keep the tree alive, as the next read through "deux" shows.
    original.Finaliser();
    EXPECT_EQ(original.VProprietes, nullptr);
    EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("deux.x"))), 7);
    // "un" and "trois" are the same tree under two names, so a leaf added through one is visible
    // through the other.
    p.Affecter(QStringLiteral("un.y"), int32_t(8));
    EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("trois.y"))), 8);
    // Replacing an entry lets go of its share only.
    p.Affecter(QStringLiteral("deux"), int32_t(0));
    EXPECT_EQ(int32_t(copie.EnProprietes()->GetAvecException(QStringLiteral("y"))), 8);
  }
  // The tree that held the entries is gone; the copies still hold the level.
  EXPECT_EQ(int32_t(affectee.EnProprietes()->GetAvecException(QStringLiteral("x"))), 7);
  // Two more holders let go in different ways, one by being finalised and one by being overwritten
  // with an integer; affectee must still reach the tree.
  copie.Finaliser();
  deplacee = V(int32_t(1));
  EXPECT_EQ(int32_t(affectee.EnProprietes()->GetAvecException(QStringLiteral("y"))), 8);

  // A level read back from a tree outlives the tree.
  V lu;
  {
    TProprietes p;
    p.Ajouter(QStringLiteral("niveau.z"), int32_t(3));
    lu = p.GetAvecException(QStringLiteral("niveau"));
  }
  EXPECT_EQ(int32_t(lu.EnProprietes()->GetAvecException(QStringLiteral("z"))), 3);

  // A level value without a tree stores an empty level, which paths go through.
  TProprietes p;
  p.Ajouter(QStringLiteral("vide"), V(std::shared_ptr<TProprietes>()));
  p.Ajouter(QStringLiteral("vide.a"), int32_t(1));
  EXPECT_EQ(int32_t(p.GetAvecException(QStringLiteral("vide.a"))), 1);
}

// Leaves come out sorted by name at each level, not in the order of insertion: "a" precedes
// "b.x.z", which precedes "b.y". The level "vide" has no leaf and therefore yields nothing.
TEST(Proprietes, EnumerationDesFeuilles) {
  TProprietes p;
  p.Ajouter(QStringLiteral("b.y"), int32_t(2));
  p.Ajouter(QStringLiteral("a"), int32_t(1));
  p.Ajouter(QStringLiteral("b.x.z"), int32_t(3));
  p.Ajouter(QStringLiteral("vide"), V(std::make_unique<TProprietes>()));
  p.Ajouter(QStringLiteral("c"), int32_t(4));
  QStringList chemins;
  // MoveNext must run before the first read; having it as the loop condition ensures this and also
  // ends the loop.
  for (TEnumerateurProprietes e = p.GetEnumerator(); e.MoveNext();)
    chemins << e.GetCheminCourant() + u'=' + QString::number(int32_t(e.GetValeurCourante()));
  EXPECT_EQ(chemins, (QStringList{QStringLiteral("a=1"), QStringLiteral("b.x.z=3"),
                                  QStringLiteral("b.y=2"), QStringLiteral("c=4")}));
}

TEST(Proprietes, AllerRetourXml) {
  TProprietes p;
  // Contains 0 and 255, the two ends of the 32-byte set.
  const TypeSetOctets ensemble = Set({0, 7, 200, 255});
  // The texts from here on are those that XML easily alters: a line break, outer spaces, spaces
  // only, nothing at all, markup characters, and a character that takes two UTF-16 units.
  p.Ajouter(QStringLiteral("texte"), QStringLiteral("ligne 1\nligne 2"));
  p.Ajouter(QStringLiteral("blancs"), QStringLiteral("  autour  "));
  p.Ajouter(QStringLiteral("seulement"), QStringLiteral("   "));
  p.Ajouter(QStringLiteral("vide"), QString());
  p.Ajouter(QStringLiteral("special"), QStringLiteral("<&\"é€𝄞>"));
  p.Ajouter(QStringLiteral("vrai"), true);
  p.Ajouter(QStringLiteral("faux"), false);
  p.SetValeur(QStringLiteral("blob"), TP::TValeurProp::CreateBlob("\x01\xAB\xFF", 3), false);
  p.SetValeur(QStringLiteral("blobvide"), TP::TValeurProp::CreateBlobVide(), false);
  // The integers sit at the limits of their types, where a detour through a narrower or
  // differently signed type would change them.
  p.Ajouter(QStringLiteral("n.m.entier"), int32_t(INT32_MIN));
  p.Ajouter(QStringLiteral("n.cardinal"), uint32_t(0xFFFFFFFFu));
  p.Ajouter(QStringLiteral("n.grand"), int64_t(INT64_MIN));
  // The sum 0.1 + 0.2 is not the double nearest to 0.3, and it needs 17 significant digits to come
  // back bit for bit.
  p.Ajouter(QStringLiteral("reel"), 0.1 + 0.2);
  p.Ajouter(QStringLiteral("petit"), 1.5e-300);
  p.AjouterDateTime(QStringLiteral("date"), 46000.123456789);
  p.AjouterSet(QStringLiteral("ensemble"), ensemble.data(), 32);

  const QString fichier = testenv::NouveauDossier() + QStringLiteral("/proprietes.xml");
  TDomDocument d = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("Options"));
  TSauvegardeurXML::EcrireXML(p, d.DocumentElement());
  // Pins the stored form: the element is named after the type, the property name is in "nom", and
  // true is written as -1. The blob checked next is upper-case hexadecimal text, so bytes 01 AB FF
  // give "01ABFF".
  EXPECT_EQ(d.DocumentElement()
                .SelectNode(QStringLiteral("Boolean[@nom='vrai']"))
                .GetAttribute(QStringLiteral("val")),
            u"-1");
  EXPECT_EQ(d.DocumentElement().SelectNode(QStringLiteral("Blob[@nom='blob']")).Text(), u"01ABFF");
  TXMLUtils::SauverDocument(d, fichier);

  TProprietes relu;
  // Put there before loading to show that LireXML empties the tree first rather than merging into
  // it.
  relu.Ajouter(QStringLiteral("sera.efface"), int32_t(1));
  EXPECT_EQ(
      TSauvegardeurXML::LireXML(relu, TDomDocument::ChargerFichier(fichier).DocumentElement()), 0);
  EXPECT_FALSE(relu.ProprieteExiste(QStringLiteral("sera")));

  int feuilles = 0;
  // Walks the tree that was written and looks up each of its leaves in the one read back, so a
  // leaf lost on the way raises an exception here.
  for (TEnumerateurProprietes e = p.GetEnumerator(); e.MoveNext(); ++feuilles) {
    const V attendu = e.GetValeurCourante();
    const V lu = relu.GetAvecException(e.GetCheminCourant());
    EXPECT_TRUE(lu == attendu) << e.GetCheminCourant().toStdString();
    // Equality between reals tolerates small gaps, so the bits are compared as well. A date keeps
    // its number in the same VDouble field.
    if (attendu.TypeProp == TP::tvDouble || attendu.TypeProp == TP::tvTDateTime) {
      EXPECT_EQ(std::memcmp(&lu.VDouble, &attendu.VDouble, sizeof(double)), 0) << "exact bits";
    }
    if (attendu.TypeProp == TP::tvString) {
      EXPECT_EQ(lu.VString, attendu.VString) << e.GetCheminCourant().toStdString();
    }
  }
  // Counts leaves only: "n" and "n.m" are levels. The loop shows that nothing is missing, and the
  // comparison of totals below looks for additions.
  EXPECT_EQ(feuilles, 16);
  EXPECT_EQ(relu.NbProprietes(), p.NbProprietes());
}

TEST(Proprietes, LectureXmlRefusee) {
  // 2147483648 is 2^31, one more than the largest signed 32-bit integer, so it is refused rather
  // than wrapped. "x" and "X" collide because names ignore case.
  struct Cas {
    const char *xml;
    QString message;
  } cas[] = {
      {"<r><Float nom='x' val='1'/></r>",
       QStringLiteral("EExceptionSauvegardeurXML: Tag de type inconnu : Float")},
      {"<r><Integer nom='x' val='1.5'/></r>",
       QStringLiteral("EConvertError: '1.5' n'est pas une valeur entière correcte")},
      {"<r><Integer nom='x' val='2147483648'/></r>",
       QStringLiteral("EConvertError: '2147483648' n'est pas une valeur entière correcte")},
      {"<r><Boolean nom='x' val='oui'/></r>",
       QStringLiteral("EConvertError: 'oui' n'est pas une valeur booléenne")},
      {"<r><Integer nom='x' val='1'/><Integer nom='X' val='2'/></r>",
       QStringLiteral("EListError: Doublons non autorisés")},
  };
  for (const Cas &c : cas) {
    TProprietes p;
    EXPECT_EQ(testenv::ClasseEtMessageLeve([&] {
                TSauvegardeurXML::LireXML(p, TDomDocument::ChargerOctets(c.xml).DocumentElement());
              }),
              c.message);
  }
  // Reading accepts spellings besides those checked in the round trip: an "Extended" element is
  // read as a double, and "True" is a boolean just as -1 is.
  TProprietes p;
  TSauvegardeurXML::LireXML(p,
                            TDomDocument::ChargerOctets(
                                "<r><Extended nom='e' val='2.5'/><Boolean nom='b' val='True'/></r>")
                                .DocumentElement());
  EXPECT_EQ(double(p.GetAvecException(QStringLiteral("e"))), 2.5);
  EXPECT_TRUE(bool(p.GetAvecException(QStringLiteral("b"))));
}

}  // namespace
