/*
 * Exercises the comparison routines, the lookup tables that choose a comparator, serialiser or
 * text converter from a type's information and size, the byte form of versions, and the text and
 * message box made from a result. The tables are reached through process-wide instances, so tests
 * that need their entries call Preparer first. A lookup hands back a routine or object, which the
 * test then runs on raw addresses of values. Some tests change shared state: one adds an attribute
 * to a type description, another puts an extension in the global dictionary and must take it out
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QBuffer>

#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Classe.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/registres/AttributsDonnees.h"
#include "serialisation/registres/InfosGlobales.h"
#include "serialisation/resultats/AffichageResultat.h"
#include "tests/support/GestionMessageEnregistree.h"

namespace {
void Preparer() {
  // The function-local static runs the lambda on the first call only, so several tests can call
  // Preparer in any order, or alone under a filter, without registering anything twice.
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    EnregistrerInfosGlobales();
    EnregistrerAttributsDonnees();
    return true;
  }();
  (void)fait;
}

// The routines take untyped addresses, so the two values are held as parameters and their
// addresses passed on. T is spelled out at each call because it fixes the width stored: a plain -1
// would be an int of four bytes, while ComparerInt64 needs eight.
template <class T>
int32_t Comparer(TypeFoncComparaisonNonType f, T a, T b) {
  return f(&a, &b);
}
}  // namespace

TEST(Comparateurs, LesComparaisonsDeBaseEtLeursCasLimites) {
  const uint8_t un = 1, deux55 = 255;
  const TBytes vide, nil, unOctet("\x01", 1);
  struct Cas {
    const char *nom;
    int32_t obtenu, attendu;
  };
  // Several rows separate readings that would give another sign. 2^32 against 2^32-1 has low
  // halves 0 and ffffffff, so comparing 32 bits would answer -1 instead of 1. 0x80000000 is
  // negative if taken as signed. The words 0x0100 and 0x0001 lie in little-endian memory as 00 01
  // and 01 00, so the first byte gives -1 although the first number is larger. A NaN date counts
  // as equal to 1.0, not as an error.
  const Cas cas[] = {
      {"booléens stockés 1 et 255", TBaseComparer::ComparerBoolean(&un, &deux55), -1},
      {"blob nil et vide", TBaseComparer::ComparerBlob(&nil, &vide), 0},
      {"blob nil et un octet", TBaseComparer::ComparerBlob(&nil, &unOctet), -1},
      {"Int64 -1 et 0", Comparer<int64_t>(TBaseComparer::ComparerInt64, -1, 0), -1},
      {"Int64 2^32 et 2^32-1",
       Comparer<int64_t>(TBaseComparer::ComparerInt64, 4294967296, 4294967295), 1},
      {"Cardinal au-delà de 2^31",
       Comparer<uint32_t>(TBaseComparer::ComparerCardinal, 0x80000000u, 1), 1},
      {"Integer négatif", Comparer<int32_t>(TBaseComparer::ComparerInteger, -5, 3), -1},
      {"texte sans casse",
       Comparer<QString>(TBaseComparer::ComparerTexte, QStringLiteral("abc"),
                         QStringLiteral("ABC")),
       0},
      {"date NaN", Comparer<double>(TBaseComparer::ComparerDate, std::nan(""), 1.0), 0},
      {"ensemble deux octets, règle des octets",
       Comparer<uint16_t>(TBaseComparer::ComparerEnsembleDeuxOctets, 0x0100, 0x0001), -1},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(c.obtenu, c.attendu);
  }
  const uint8_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  // The 3 is the number of bytes to compare. The arrays differ in the last one alone, so a
  // comparator that stopped early would answer 0.
  auto ensemble = CreerInterface<IComparateurNonType, TComparateurEnsemble>(3);
  EXPECT_EQ(ensemble->Comparer(a, b), -1);
  EXPECT_EQ(ensemble->Comparer(b, a), 1);
  EXPECT_EQ(ensemble->Comparer(a, a), 0);
}

TEST(Comparateurs, FromStrinReprSansSurchargeRendFauxEtNeTouchePasLaValeur) {
  TypeDomaine d;
  d.Valeur = 6;
  // The value is preset to 6 and the text says 1, so any write to the domain before the false
  // answer would show in the next check.
  EXPECT_FALSE(TStringReprDomaine::Classe()->FromStrinRepr(&d, QStringLiteral("1")));
  EXPECT_EQ(d.Valeur, 6u);
}

TEST(Registres, LesEntreesDeDemarrageEtLesEntreesCalculees) {
  Preparer();
  auto &comparateurs = TInfosGlobalesComparateurs::Instance();
  auto &serialiseurs = TInfosGlobalesSerialiseurs::Instance();
  // Registered at start-up.
  for (const TTypeInfo *t :
       {TypeInfo<uint32_t>(), TypeInfo<TTypeDateTime>(), TypeInfo<bool>(), TypeInfo<int32_t>(),
        TypeInfo<double>(), TypeInfo<uint16_t>(), TypeInfo<QChar>(), TypeInfo<char>(),
        TypeInfo<int64_t>(), TypeInfo<TGUID>()}) {
    SCOPED_TRACE(t->Nom.toStdString());
    EXPECT_TRUE(comparateurs.GetInfo(t, t->Taille));
  }
  // The serialisers are plain functions, so the registry's answer can be checked by its address.
  EXPECT_EQ(serialiseurs.GetInfo(TypeInfo<QString>(), sizeof(QString)),
            &TBaseSerialiseur::SerialiserString);
  EXPECT_EQ(serialiseurs.GetInfo(TypeInfo<bool>(), 1), &TBaseSerialiseur::SerialiserBool);
  // Computed: by kind and size; none where the routine would not fit the storage.
  const int8_t p = -1, q = 1;
  auto octet = comparateurs.GetInfo(TypeInfo<int8_t>(), 1);
  // Stops the test on a missing comparator, since the next line calls through it.
  ASSERT_TRUE(octet);
  EXPECT_EQ(octet->Comparer(&p, &q), 1);  // compared as bytes, 255 > 1
  EXPECT_FALSE(comparateurs.GetInfo(TypeInfo<QByteArray>(), sizeof(QByteArray)));
  // A missing serialiser is answered by a null pointer rather than an exception, so a caller has
  // to test the answer before calling it.
  EXPECT_EQ(serialiseurs.GetInfo(TypeInfo<int16_t>(), 2), nullptr);
  EXPECT_EQ(serialiseurs.GetInfo(TypeInfo<float>(), 4), nullptr);
  EXPECT_EQ(TInfosGlobalesStringRepr::Instance().GetInfo(TypeInfo<int32_t>(), 4), nullptr);
}

// Sets compare byte by byte over exactly their size, whatever the size; class references by
// address. The bytes past the size never count.
TEST(Registres, LesComparateursCalculesDesEnsemblesEtDesReferencesDeClasse) {
  Preparer();
  // Static, so the descriptions outlive the test: their addresses are handed to a registry that
  // lives as long as the process and remembers answers. Slot 0 stays unused so that the index
  // equals the size.
  static TTypeInfo ensembles[12];
  for (std::size_t taille = 1; taille <= 11; ++taille) {
    SCOPED_TRACE(taille);
    ensembles[taille].Kind = tkSet;
    auto comparateur = TInfosGlobalesComparateurs::Instance().GetInfo(&ensembles[taille], taille);
    ASSERT_TRUE(comparateur);
    // Twelve bytes leave room for one byte past the largest set: at size 11, index 11 is still
    // inside the array.
    uint8_t a[12] = {}, b[12] = {};
    b[taille] = 1;  // past the set
    EXPECT_EQ(comparateur->Comparer(a, b), 0);
    // The last byte of the set now differs, 2 against 1, and must be reached for the answer to be
    // 1. The byte past it still favours b.
    a[taille - 1] = 2;
    b[taille - 1] = 1;
    EXPECT_EQ(comparateur->Comparer(a, b), 1);
    a[0] = 0;
    // At size 1 the first byte is also the last, so this replaces the 2 and 1 by 0 and 3. At
    // larger sizes the last byte still says a is greater, and the answer -1 shows that the first
    // difference wins.
    b[0] = taille > 1 ? 1 : 3;
    EXPECT_EQ(comparateur->Comparer(a, b), -1);  // the first byte decides
  }
  // Invented addresses with no class behind them: they serve as numbers to order and must not be
  // followed.
  const TClass c1 = reinterpret_cast<TClass>(uintptr_t(0x1000)),
               c2 = reinterpret_cast<TClass>(uintptr_t(0x2000));
  auto classes = TInfosGlobalesComparateurs::Instance().GetInfo(TypeInfo<TClass>(), sizeof(TClass));
  ASSERT_TRUE(classes);
  EXPECT_EQ(classes->Comparer(&c1, &c2), -1);
  EXPECT_EQ(classes->Comparer(&c2, &c2), 0);
}

TEST(Registres, UneVersionEtUnDomaineSeTrouventParLeursAttributs) {
  Preparer();
  // The second component separates numeric order from text order: 2 comes before 10, while as text
  // "10" would come before "2".
  const TypeVersion v1{1, 2}, v2{1, 10};
  auto versions =
      TInfosGlobalesComparateurs::Instance().GetInfo(TypeInfo<TypeVersion>(), sizeof(TypeVersion));
  ASSERT_TRUE(versions);
  EXPECT_EQ(versions->Comparer(&v1, &v2), -1);

  TypeDomaine d;
  // The top bit is set, so as a signed number this would be negative and sort below 1. The
  // expected -1 for petit against d holds only with an unsigned comparison.
  d.Valeur = 0x8000000000000006u;
  const TTypeInfo *domaine = TypeInfo<TypeDomaine>();
  auto comparateur = TInfosGlobalesComparateurs::Instance().GetInfo(domaine, sizeof d);
  ASSERT_TRUE(comparateur);
  TypeDomaine petit;
  petit.Valeur = 1;
  EXPECT_EQ(comparateur->Comparer(&petit, &d), -1);
  EXPECT_EQ(TInfosGlobalesStringRepr::Instance().GetInfo(domaine, sizeof d),
            TStringReprDomaine::Classe());

  // One routine serves both directions; its first argument tells whether the value is written to
  // the formatter or filled from it.
  const TSerialiseur_ serialiseur =
      TInfosGlobalesSerialiseurs::Instance().GetInfo(domaine, sizeof d);
  ASSERT_TRUE(serialiseur);
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *binaire = Creer<TBinaryFormatter>(&tampon);
  {
    // The inner block ends the life of this reference before binaire->Free() below, so that no
    // interface reference is released on an object already freed.
    const ComPtr<IFormatter> f(static_cast<IFormatter *>(binaire));
    serialiseur(mSerialise, &d, f);
    // Eight bytes, lowest first: the 6 leads and the 0x80 of the top byte ends the row.
    EXPECT_EQ(tampon.data().toHex(), QByteArray("0600000000000080"));
    // Writing left the position after the eight bytes; reading has to start again from the first.
    tampon.seek(0);
    TypeDomaine lu;
    serialiseur(mDeserialise, &lu, f);
    EXPECT_EQ(lu.Valeur, d.Valeur);
  }
  binaire->Free();
}

TEST(Registres, UneEntreeCalculeeNulleResteEnCache) {
  Preparer();
  // A type without attribute answers nil, then keeps nil even once an attribute is added.
  const TTypeInfo *t = TypeInfo<uint64_t>();
  // This first lookup is what stores the nil. It must come before the attribute is added, or the
  // test would no longer show that an answer is kept.
  EXPECT_EQ(TInfosGlobalesStringRepr::Instance().GetInfo(t, 8), nullptr);
  // The description of uint64_t is shared, so the attribute stays on it for the rest of the
  // process.
  t->AjouterAttribut(std::make_shared<DefaultStringRepr>(TStringReprDomaine::Classe()));
  EXPECT_EQ(TInfosGlobalesStringRepr::Instance().GetInfo(t, 8), nullptr);
}

TEST(Versions, LaFormeOctetsPasseParWriteBytesEtUneFormeFausseEstRefusee) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  // Held by pointer so that the reference can be dropped by hand before f->Free() at the end of
  // the test.
  auto formateur = std::make_unique<ComPtr<IFormatter>>(static_cast<IFormatter *>(f));
  SerialiserVersion(TypeVersion{1, 2, 3}, *formateur);
  // The count 3 on four bytes, lowest first, then one byte for each component.
  EXPECT_EQ(tampon.data().toHex(), QByteArray("03000000010203"));
  tampon.seek(0);
  EXPECT_EQ(DeserialiserVersion(*formateur), (TypeVersion{1, 2, 3}));
  // The count 2 matches the two bytes behind it, so the block itself reads correctly; it is the
  // content ff 01 that is refused as version numbers.
  tampon.buffer() = QByteArray::fromHex("02000000ff01");
  tampon.seek(0);
  // Caught by hand because the message is checked too; reaching the line after the call means
  // nothing was thrown.
  try {
    DeserialiserVersion(*formateur);
    ADD_FAILURE() << "aucune exception";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Numéros de version invalides."));
  }
  formateur.reset();
  f->Free();
}

TEST(AffichageResultat, LesDeuxFormes) {
  Preparer();
  auto seul = Supports<IResultat>(TErreur::Creer(QStringLiteral("Échec")));
  EXPECT_EQ(FormaterResultat(seul), QStringLiteral("Échec"));
  EXPECT_EQ(FormaterResultat(seul, true), QStringLiteral("Échec"));
  auto parent = Supports<IResultat>(TErreur::Creer(QStringLiteral("Échec")));
  auto a = Supports<IResultat>(TErreur::Creer(QStringLiteral("a")));
  // Attached from the child's side, while the lines below attach from the parent's side. The
  // temporary a1 ends with this statement, so a has to keep it alive for the text below.
  Supports<IResultat>(TErreur::Creer(QStringLiteral("a1")))->AjouterDans(a);
  parent->AjouterSousResultat(a);
  parent->AjouterSousResultat(Supports<IResultat>(TErreur::Creer(QStringLiteral("b"))));
  // The details come out depth first and without indentation: a, then its child a1, then b. The
  // one-line form below keeps the same order and joins them with dashes.
  EXPECT_EQ(FormaterResultat(parent), QStringLiteral("Échec\r\n\r\nDétail :\r\n\r\na\r\na1\r\nb"));
  EXPECT_EQ(FormaterResultat(parent, true), QStringLiteral("Échec (Détail : a - a1 - b)"));
}

namespace {
using testmessages::TGestionMessageEnregistree;

// Each message shown, as text|title|kind|buttons|owner|options.
QStringList Appels(const TGestionMessageEnregistree &AGestion) {
  QStringList appels;
  // The last three fields have no separator, so "110" means the first two options are set and the
  // third is not.
  for (const TGestionMessageEnregistree::TMessage &m : AGestion.Messages)
    appels << QStringLiteral("%1|%2|%3|%4|%5|%6%7%8")
                  .arg(m.Texte, m.Titre)
                  .arg(m.Genre)
                  .arg(m.Boutons)
                  .arg(m.AvecProprietaire ? 1 : 0)
                  .arg(m.Option1)
                  .arg(m.Option2)
                  .arg(m.Option3);
  return appels;
}
}  // namespace

TEST(AffichageResultat, LeMessageSimpleSelonLeGenreDuResultat) {
  Preparer();
  // The raw pointer is kept to read back the recorded messages; the reference taken below owns the
  // object through its interface.
  auto *gestion = Creer<TGestionMessageEnregistree>();
  // An answer of 2 can be told from the 1 returned when no message is shown, so the return value
  // reveals whether the handler was asked.
  gestion->Reponse = 2;
  ComPtr<IGestionMessageSimple> ref(gestion);
  auto pile = CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(ref);
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(pile);

  auto annulation = Supports<IResultat>(TErreurAnnulation::Creer(QStringLiteral("annulé")));
  // With the default flags a cancellation is not shown: the answer is 1 and the recorder stays
  // empty. With the explicit flags of the next call the same result is shown and the handler's 2
  // comes back.
  EXPECT_EQ(AfficherResultat(annulation, QStringLiteral("T")), 1);
  EXPECT_TRUE(Appels(*gestion).isEmpty());
  EXPECT_EQ(AfficherResultat(annulation, QStringLiteral("T"), false, true, false), 2);
  EXPECT_EQ(AfficherResultat(ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true))),
                             QStringLiteral("T"), true, false, true),
            2);
  // Two of the three calls were shown. The flags false, true, false were recorded as options 110,
  // and true, false, true as 011; the second result has no text, so its row starts with an empty
  // field.
  EXPECT_EQ(Appels(*gestion), (QStringList{"annulé|T|0|8|0|110", "|T|3|8|0|011"}));
  // The dictionary is global: left in place, the recorder would go on answering message boxes in
  // later tests. Failed EXPECT checks do not leave the test, so this line is still reached after
  // them.
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
      IPileGestionMessageSimple::IID);
}
