/*
 * Checks the serialisers that carry call parameters, from the layout they compute to the bytes
 * they write and accept. A serialiser is built from a type's description, creates a container for
 * one value, copies the value in from a C++ variable, writes it through a formatter, and does the
 * reverse on reading. The records described near the top supply layouts that differ in padding,
 * overlap, nesting and managed fields. Small owning helpers keep the formatter, the container and
 * the serialiser alive for as long as each step needs them. Malformed streams are fed in as
 * handmade bytes, with the expected error or repaired value beside them.
 */
#include "serialisation/parametres/SerialisateurParametre.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QBuffer>

#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/FormateurEnregistreur.h"

using namespace Qt::StringLiterals;

namespace {
// Natural alignment leaves three bytes of padding after Octet, so Entier sits at offset 4 and the
// record takes 8 bytes.
struct TOctetEntier {
  uint8_t Octet = 0;
  int32_t Entier = 0;
};
#pragma pack(push, 1)
// The same fields without padding: Entier sits at offset 1 and the record takes 5 bytes, which is
// how the serialiser can tell the two layouts apart.
struct TOctetEntierPacke {
  uint8_t Octet = 0;
  int32_t Entier = 0;
};
#pragma pack(pop)
// A variant record: every field starts at 0.
union TVariante {
  int32_t Entier;
  float Flottant;
};
// The int field is acceptable and the double is the one a test forbids, so a refusal has to come
// from looking inside the record.
struct TAvecInterdit {
  int32_t A = 0;
  double Interdit = 0;
};
struct TLigne {
  int32_t Numero = 0;
  QString Texte;
  bool operator==(const TLigne &) const = default;
};
// Holds a fixed array and a dynamic one side by side, because the first is written without a count
// and the second with one.
struct TAvecTableau {
  int16_t Petit = 0;
  std::array<int16_t, 3> Trois{};
  QList<QString> Noms;
  bool operator==(const TAvecTableau &) const = default;
};

// Booleans in records and arrays, as a peer's bytes fill them.
struct TDrapeau {
  bool Actif = false;
  int32_t Nombre = 0;
};
// Puts Booleans at two depths, in a nested record and in a fixed array, so that their clean-up on
// reading is checked below the top level too.
struct TEnveloppe {
  int16_t Avant = 0;
  TDrapeau Interne;
  std::array<bool, 2> Paire{};
};

struct IQuelconque : IInterface {
  DECLARE_IID(IInterface, "{7D2E8A41-0B6C-4F3E-8A15-6C9D0E2B4A01}");
};
struct IAutre : IInterface {
  DECLARE_IID(IInterface, "{7D2E8A41-0B6C-4F3E-8A15-6C9D0E2B4A02}");
};

// A serialisable object that answers IQuelconque and keeps one number.
class TObjetQuelconque : public TObjetSerialisable, public IQuelconque {
  INTERFACES_OBJET(TObjetQuelconque, TObjetSerialisable, IQuelconque);

 public:
  explicit TObjetQuelconque(bool liberer) : TObjetSerialisable(liberer) {}
  void Serialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation) override {
    // The content is this one integer, so a content-only write of the object gives exactly four
    // bytes.
    f->WriteInteger(Valeur);
  }
  void Deserialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation) override {
    Valeur = f->ReadInteger();
  }
  int32_t Valeur = 0;
};
// The same, answering only IAutre.
class TObjetAutre : public TObjetSerialisable, public IAutre {
  INTERFACES_OBJET(TObjetAutre, TObjetSerialisable, IAutre);

 public:
  explicit TObjetAutre(bool liberer) : TObjetSerialisable(liberer) {}
};
// Counts its destructions, to see which release flags free it.
class TObjetCompte : public TObjetInterfacable {
 public:
  explicit TObjetCompte(int *detruits) : detruits_(detruits) {}
  ~TObjetCompte() override { ++*detruits_; }

 private:
  // Belongs to the test, and must outlive the object because the destructor writes through it.
  int *detruits_;
};
}  // namespace

RTTI_DECLARER_TYPE(TOctetEntier);
RTTI_DECRIRE_TYPE(TOctetEntier, t) {
  // The order of the Champ calls is the order in which the serialiser lists the fields and in
  // which their values appear in the stream.
  DecrireRecord<TOctetEntier>(t, "TOctetEntier")
      .Champ("Octet", &TOctetEntier::Octet)
      .Champ("Entier", &TOctetEntier::Entier);
}
RTTI_DECLARER_TYPE(TOctetEntierPacke);
RTTI_DECRIRE_TYPE(TOctetEntierPacke, t) {
  DecrireRecord<TOctetEntierPacke>(t, "TOctetEntierPacke")
      .Champ("Octet", &TOctetEntierPacke::Octet)
      .Champ("Entier", &TOctetEntierPacke::Entier);
}
RTTI_DECLARER_TYPE(TVariante);
RTTI_DECRIRE_TYPE(TVariante, t) {
  // Both fields start at offset 0. That overlap is what makes the serialiser treat the whole
  // record as raw bytes instead of field by field.
  DecrireRecord<TVariante>(t, "TVariante")
      .Champ("Entier", &TVariante::Entier)
      .Champ("Flottant", &TVariante::Flottant);
}
RTTI_DECLARER_TYPE(TAvecInterdit);
RTTI_DECRIRE_TYPE(TAvecInterdit, t) {
  DecrireRecord<TAvecInterdit>(t, "TAvecInterdit")
      .Champ("A", &TAvecInterdit::A)
      .Champ("Interdit", &TAvecInterdit::Interdit);
}
RTTI_DECLARER_TYPE(TLigne);
RTTI_DECRIRE_TYPE(TLigne, t) {
  DecrireRecord<TLigne>(t, "TLigne")
      .Champ("Numero", &TLigne::Numero)
      .Champ("Texte", &TLigne::Texte);
}
RTTI_DECLARER_TYPE(TAvecTableau);
RTTI_DECRIRE_TYPE(TAvecTableau, t) {
  DecrireRecord<TAvecTableau>(t, "TAvecTableau")
      .Champ("Petit", &TAvecTableau::Petit)
      .Champ("Trois", &TAvecTableau::Trois)
      .Champ("Noms", &TAvecTableau::Noms);
}
RTTI_DECLARER_TYPE(TDrapeau);
RTTI_DECRIRE_TYPE(TDrapeau, t) {
  DecrireRecord<TDrapeau>(t, "TDrapeau")
      .Champ("Actif", &TDrapeau::Actif)
      .Champ("Nombre", &TDrapeau::Nombre);
}
RTTI_DECLARER_TYPE(TEnveloppe);
RTTI_DECRIRE_TYPE(TEnveloppe, t) {
  DecrireRecord<TEnveloppe>(t, "TEnveloppe")
      .Champ("Avant", &TEnveloppe::Avant)
      .Champ("Interne", &TEnveloppe::Interne)
      .Champ("Paire", &TEnveloppe::Paire);
}
RTTI_DECLARER_TYPE(IQuelconque);
RTTI_DECRIRE_TYPE(IQuelconque, t) {
  DecrireInterface<IQuelconque>(t, "IQuelconque");
}

namespace {
// A binary formatter over its own buffer.
struct Binaire {
  explicit Binaire(const QByteArray &octets = {}) {
    // The data goes in before the buffer is opened, and opening leaves the position at 0, so given
    // bytes are read from their start. After writing, a test has to seek back to 0 itself before
    // reading.
    tampon.setData(octets);
    tampon.open(QIODevice::ReadWrite);
    f = Creer<TBinaryFormatter>(&tampon);
    formateur = ComPtr<IFormatter>(f);
  }
  ~Binaire() {
    // The interface reference goes first. Left to the member's own destructor, which runs after
    // this body, it would be released on an object that Free has already destroyed.
    formateur = nullptr;
    f->Free();
  }
  // A copy would free the same formatter twice.
  Binaire(const Binaire &) = delete;
  Binaire &operator=(const Binaire &) = delete;
  QByteArray Octets() const { return tampon.data(); }
  QBuffer tampon;
  // The same object as formateur, kept as a plain pointer for Free and for direct calls such as
  // ReadInteger.
  TBinaryFormatter *f = nullptr;
  ComPtr<IFormatter> formateur;
};

QByteArray Entier(int32_t v) {
  // Copies the integer as it lies in memory, so the expected bytes are in the host's byte order.
  return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

ComPtr<ISerialisateurParametre> Fabriquer(const TTypeInfo *type,
                                          std::vector<const TTypeInfo *> interdits = {}) {
  // Stays null when the factory has no serialiser for the type, as for QVariant or void *; callers
  // that pass a supported type use the result without a check.
  ComPtr<ISerialisateurParametre> s;
  FabriqueSerialisateurParametre(type, interdits, s);
  return s;
}

// The containers of a serialiser, destroyed with the release flag set.
struct Conteneur {
  Conteneur(const ComPtr<ISerialisateurParametre> &s) : s(s), c(s->CreerConteneur(u"P"_s)) {}
  // Runs with the release flag, so whatever value is still inside at this point is released too. A
  // test that frees an object itself has to empty the container first.
  ~Conteneur() { s->DetruireConteneur(c, true); }
  Conteneur(const Conteneur &) = delete;
  Conteneur &operator=(const Conteneur &) = delete;
  void *Valeur() const { return c->FAdresseValeur; }
  // Holds the serialiser for as long as the container, since the destructor needs it to destroy c.
  ComPtr<ISerialisateurParametre> s;
  TConteneurParametre *c;
};

// A value written from its C++ variable by its type's serialiser, then read into another.
template <class T>
T AllerRetour(const T &valeur, QByteArray *octets = nullptr) {
  auto s = Fabriquer(TypeInfo<T>());
  Binaire b;
  {
    // This container is gone before the reading starts, so the value that comes back can't lean on
    // the memory of the one that was written.
    Conteneur source(s);
    s->CopierValeur(&valeur, source.Valeur(), true);
    s->SerialiserValeur(source.c, b.formateur, false, TFSSerialisationGeneriqueV1::Classe());
  }
  if (octets) *octets = b.Octets();
  b.tampon.seek(0);
  Conteneur cible(s);
  s->DeserialiserValeur(cible.c, b.formateur, false, TFSSerialisationGeneriqueV1::Classe());
  // Ending exactly at the end shows that the reader took as many bytes as the writer produced,
  // which a correct value alone would not prove.
  EXPECT_TRUE(b.tampon.atEnd());
  // Starts as a valid empty value because the copy below replaces what the destination holds.
  T lu{};
  s->CopierValeur(cible.Valeur(), &lu, true);
  return lu;
}

// The value of type T that a peer's bytes give, read by T's own serialiser.
template <class T>
T LuDepuis(const QByteArray &octets) {
  // No writer takes part here, so the stream can hold bytes that a local value would not produce,
  // such as a Boolean of 255.
  auto s = Fabriquer(TypeInfo<T>());
  Binaire b(octets);
  Conteneur c(s);
  s->DeserialiserValeur(c.c, b.formateur, false, TFSSerialisationGeneriqueV1::Classe());
  EXPECT_TRUE(b.tampon.atEnd());
  T lu{};
  s->CopierValeur(c.Valeur(), &lu, true);
  return lu;
}

// The byte a bool holds, looked at without loading the bool.
int OctetDe(const bool &b) {
  unsigned char octet;
  // Loading a bool whose byte is neither 0 nor 1 is undefined behaviour, and a compiler may well
  // show it as a plain true. Copying the byte reveals what was really stored.
  std::memcpy(&octet, &b, 1);
  return octet;
}

class SerialisateurParametre : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The classes are registered by name so that an object found in a
  // stream can be created again from the name written there.
  static void SetUpTestSuite() {
    DeclarerClassesInvocation();
    EnregistrerClasseSerialisable<TObjetQuelconque, TObjetSerialisable>("TObjetQuelconque");
    EnregistrerClasseSerialisable<TObjetAutre, TObjetSerialisable>("TObjetAutre");
    ComPtr<IMetaInfoClasse> meta;
    TObjetSerialisable::ObtenirMetaInfoClasse(ClasseDe<TObjetQuelconque>(), meta);
    TObjetSerialisable::ObtenirMetaInfoClasse(ClasseDe<TObjetAutre>(), meta);
  }
};
}  // namespace

TEST_F(SerialisateurParametre, LesCasLimitesDesSerialisateurs) {
  struct Cas {
    const char *nom;
    std::function<void()> verifier;
  };
  const Cas cas[] = {
      {"taille utile 3 arrondie à 4, le quatrième octet remis à zéro",
       [] {
         auto s = TSerialisateurParametreRaw::Creer(3);
         EXPECT_EQ(s->GetTaille(), 4);
         Binaire b(QByteArray("\x01\x02\x03", 3));
         Conteneur c(s);
         // Fills the value with 0xFF first, so the zero in the fourth byte must come from the
         // read: the stream holds three bytes only.
         std::memset(c.Valeur(), 0xFF, 4);
         s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
         EXPECT_EQ(QByteArray(static_cast<const char *>(c.Valeur()), 4),
                   QByteArray("\x01\x02\x03\x00", 4));
       }},
      {"taille utile 6 gardée",
       [] { EXPECT_EQ(TSerialisateurParametreRaw::Creer(6)->GetTaille(), 6); }},
      {"octet puis entier aux décalages 0 et 4, taille 8",
       [] {
         auto s = Fabriquer(TypeInfo<TOctetEntier>());
         auto *r = dynamic_cast<TSerialisateurParametreRecord *>(s.get());
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->Champs()[0]->Offset, 0);
         EXPECT_EQ(r->Champs()[1]->Offset, 4);
         // 1 byte, 3 of padding and 4 for the integer make 8.
         EXPECT_EQ(s->GetTaille(), 8);
         EXPECT_FALSE(r->GetCompact());
       }},
      {"même champs dans 5 octets: disposition compacte",
       [] {
         auto s = Fabriquer(TypeInfo<TOctetEntierPacke>());
         auto *r = dynamic_cast<TSerialisateurParametreRecord *>(s.get());
         ASSERT_NE(r, nullptr);
         EXPECT_EQ(r->Champs()[1]->Offset, 1);
         // 1 + 4 with nothing between: the compact flag below records that the offsets don't
         // follow natural alignment.
         EXPECT_EQ(s->GetTaille(), 5);
         EXPECT_TRUE(r->GetCompact());
       }},
      {"enregistrement à variantes: brut de la taille totale",
       [] {
         auto s = Fabriquer(TypeInfo<TVariante>());
         auto *raw = dynamic_cast<TSerialisateurParametreRaw *>(s.get());
         ASSERT_NE(raw, nullptr);
         // The integer and the float share the same four bytes, so the useful size is 4 and not 8.
         EXPECT_EQ(raw->GetTailleUtile(), 4);
       }},
      {"type interdit dans un champ",
       [] {
         // The list of forbidden types is applied to the record's fields, not just to the type
         // asked for, and the refusal is an exception, not a null serialiser.
         EXPECT_EQ(ErreurDe([] { Fabriquer(TypeInfo<TAvecInterdit>(), {TypeInfo<double>()}); }),
                   (Erreur{u"Exception"_s, u"Type interdit dans une structure de ce genre"_s}));
       }},
      {"nombre d'éléments -1 d'un tableau dynamique",
       [] {
         auto s = Fabriquer(TypeInfo<std::vector<int32_t>>());
         // A dynamic array is preceded by its number of elements, so -1 has no meaning here. An
         // open array is preceded by its last index, where -1 is the normal way to say empty.
         Binaire b(Entier(-1));
         Conteneur c(s);
         EXPECT_EQ(ErreurDe([&] {
                     s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
                   }).message,
                   u"Erreur de lecture du flux"_s);
       }},
      {"nombre d'éléments que le flux ne peut pas contenir",
       [] {
         auto s = Fabriquer(TypeInfo<std::vector<QString>>());
         // Each string takes at least the four bytes of its length, so 100 bytes could hold 25
         // strings at the very most, far from the million announced.
         Binaire b(Entier(1000000) + QByteArray(100, 0));
         Conteneur c(s);
         EXPECT_EQ(ErreurDe([&] {
                     s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
                   }).message,
                   u"Erreur de lecture du flux"_s);
       }},
      {"dernier indice -1 d'un tableau ouvert: tableau vide",
       [] {
         auto s = SerialiserTableauOuvert(TypeInfo<int32_t>());
         Binaire b(Entier(-1));
         Conteneur c(s);
         s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
         const auto *v = static_cast<const TTableauOuvertNatif *>(c.Valeur());
         EXPECT_EQ(v->Nombre, 0u);
         // An empty open array has no storage at all, so its pointer must not be followed before
         // looking at Nombre.
         EXPECT_EQ(v->PtrValeurs, nullptr);
       }},
      {"dernier indice démesuré ou sous -1 d'un tableau ouvert",
       [] {
         auto s = SerialiserTableauOuvert(TypeInfo<int32_t>());
         // A last index of 0x7FFFFFFF would mean 2147483648 elements, one more than a signed
         // 32-bit count can hold, and -2 would mean -1 elements. Both must fail although one
         // readable integer follows.
         for (int32_t dernier : {0x7FFFFFFF, -2}) {
           Binaire b(Entier(dernier) + Entier(1));
           Conteneur c(s);
           EXPECT_EQ(ErreurDe([&] {
                       s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
                     }).message,
                     u"Erreur de lecture du flux"_s);
         }
       }},
      {"objet lu qui ne répond pas à l'interface déclarée: nil",
       [] {
         auto s = Fabriquer(TypeInfo<IQuelconque>());
         Binaire b;
         // The stream holds a sound object of a known class; it merely lacks the interface that
         // the parameter declares.
         b.formateur->WriteInterface(
             Supports<IInterface>(CreerInterface<IAutre, TObjetAutre>(true)), TFSTout::Classe());
         b.tampon.seek(0);
         Conteneur c(s);
         s->DeserialiserValeur(c.c, b.formateur, false, TFSTout::Classe());
         EXPECT_EQ(*static_cast<IInterface **>(c.Valeur()), nullptr);
         // The object's bytes are consumed even though the value ends up nil, so a following
         // parameter would still be read from the right place.
         EXPECT_TRUE(b.tampon.atEnd());
       }},
      {"tableau de taille fixe décrit en V1: pas de nombre d'éléments",
       [] {
         // Three elements of two bytes. The count of 3 is the part that the V1 description leaves
         // out.
         auto s = TSerialisateurParametreTableauTailleFixe::Creer(
             TSerialisateurParametreRaw::Creer(2), 3);
         Binaire b;
         TFSSerialisationGeneriqueV1::Classe()->Serialiser(ComPtr<IInterface>(s), b.formateur);
         b.tampon.seek(0);
         auto lu =
             CreerInterface<ISerialisateurParametre, TSerialisateurParametreTableauTailleFixe>(
                 true);
         TFSSerialisationGeneriqueV1::Classe()->Deserialiser(ComPtr<IInterface>(lu), b.formateur);
         EXPECT_TRUE(b.tampon.atEnd());
         // The count stays at 0 after reading, so code that gets such a description has to learn
         // the number of elements from elsewhere.
         EXPECT_EQ(dynamic_cast<TSerialisateurParametreTableauTailleFixe *>(lu.get())
                       ->GetNombreElements(),
                   0);
       }},
      {"sérialisateur d'éléments incompatible refusé",
       [] {
         auto s =
             TSerialisateurParametreTableauDynamique::Creer(TSerialisateurParametreRaw::Creer(4));
         auto *t = dynamic_cast<TSerialisateurParametreTableau *>(s.get());
         EXPECT_EQ(ErreurDe([&] {
                     // Swapping four-byte elements for two-byte ones would change the step between
                     // elements, and is refused.
                     t->SetSerialisateurElements(TSerialisateurParametreRaw::Creer(2));
                   }).message,
                   u"Les types sérialisateurs de paramètres sont incompatibles."_s);
         // A float of the same four bytes replaces the raw element without an error, so the kind
         // of serialiser may change.
         t->SetSerialisateurElements(TSerialisateurParametreFlottant::Creer(4));
       }},
      {"taille des ensembles",
       [] {
         // The flag asks for the rounded size; false gives the bytes that the elements really
         // occupy.
         EXPECT_EQ(TailleEnsemble(TypeInfo<TParamFlags>(), false), 1);
         // A set of 10..21: bytes 1 and 2 only; of 0..20: three bytes, rounded to four.
         TTypeInfo element, ensemble;
         // An element's byte is its value divided by 8: 10 falls in byte 1 and 21 in byte 2, so
         // two bytes are kept and the unused byte 0 is left out.
         element.MinValue = 10;
         element.MaxValue = 21;
         ensemble.Kind = tkSet;
         ensemble.Taille = 4;
         ensemble.TypeElement = &element;
         EXPECT_EQ(TailleEnsemble(&ensemble, false), 2);
         // The set description points to this same element, so changing its bounds here changes
         // the set: 0 to 20 covers bytes 0 to 2.
         element.MinValue = 0;
         element.MaxValue = 20;
         EXPECT_EQ(TailleEnsemble(&ensemble, false), 3);
         EXPECT_EQ(TailleEnsemble(&ensemble, true), 4);
         // The factory takes the rounded size, 4 for three useful bytes, but the alignment stays
         // at 1 as for a byte array.
         EXPECT_EQ(Fabriquer(&ensemble)->GetTaille(), 4);
         EXPECT_EQ(Fabriquer(&ensemble)->GetAlignement(), 1);
       }},
      {"tailles et emplacements sur 32 bits",
       [] {
         // Strings, interfaces and dynamic arrays each count as one 4-byte slot, whatever a
         // pointer measures on the host.
         EXPECT_EQ(Fabriquer(TypeInfo<QString>())->GetTaille(), 4);
         EXPECT_EQ(Fabriquer(TypeInfo<IQuelconque>())->GetTaille(), 4);
         EXPECT_EQ(Fabriquer(TypeInfo<std::vector<int32_t>>())->GetTaille(), 4);
         EXPECT_EQ(Fabriquer(TypeInfo<TGUID>())->GetTaille(), 16);
         EXPECT_EQ(Fabriquer(TypeInfo<TGUID>())->GetAlignement(), 4);
         // 4 for the number and 4 for the string's slot, which differs from the size of the C++
         // struct where pointers are wider.
         EXPECT_EQ(Fabriquer(TypeInfo<TLigne>())->GetTaille(), 8);
         auto ouvert = SerialiserTableauOuvert(TypeInfo<int32_t>());
         EXPECT_EQ(ouvert->GetTaille(), 8);
         // An open array takes two slots, one for the address and one for the last index, hence
         // the size of 8.
         EXPECT_EQ(ouvert->GetNombreEmplacements(), 2);
         EXPECT_TRUE(Fabriquer(TypeInfo<double>())->EstFlottant());
         // One managed field, the string, makes the whole record managed; a record of plain
         // numbers is not.
         EXPECT_TRUE(Fabriquer(TypeInfo<TLigne>())->EstGere());
         EXPECT_FALSE(Fabriquer(TypeInfo<TOctetEntier>())->EstGere());
         // An unsupported type gives a null serialiser and no exception, unlike a forbidden type.
         EXPECT_EQ(Fabriquer(TypeInfo<QVariant>()), nullptr);
         EXPECT_EQ(Fabriquer(TypeInfo<void *>()), nullptr);
       }},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // A failed ASSERT returns from the lambda alone, so the cases after it still run.
    c.verifier();
  }
}

TEST_F(SerialisateurParametre, ChaqueGenreFaitLAllerRetourDeSaValeur) {
  EXPECT_EQ(AllerRetour<int32_t>(-7), -7);
  EXPECT_EQ(AllerRetour<double>(2.5), 2.5);
  EXPECT_EQ(AllerRetour<QString>(u"été"_s), u"été"_s);
  const TGUID g = IQuelconque::IID;
  EXPECT_EQ(AllerRetour(g), g);
  const TParamFlags ensemble{pfVar, pfOut};
  EXPECT_EQ(AllerRetour(ensemble), ensemble);
  const TLigne ligne{12, u"douze"_s};
  QByteArray octets;
  EXPECT_EQ(AllerRetour(ligne, &octets), ligne);
  // 4 bytes for 12, 4 for the length 5 and 5 letters: 13 bytes, with no padding or class name
  // between the fields.
  EXPECT_EQ(octets, Entier(12) + Entier(5) + "douze");
  const std::vector<TLigne> lignes{{1, u"un"_s}, {2, u"deux"_s}};
  EXPECT_EQ(AllerRetour(lignes), lignes);
  EXPECT_EQ(AllerRetour(std::vector<TLigne>{}), std::vector<TLigne>{});
  const TAvecTableau avec{3, {4, 5, 6}, {u"a"_s, u"b"_s}};
  EXPECT_EQ(AllerRetour(avec, &octets), avec);
  // The fixed-size array travels without its count, the dynamic one with it.
  EXPECT_EQ(octets.size(), 2 + 3 * 2 + 4 + 2 * (4 + 1));
  // The length is given because the data begins with a zero byte, which would otherwise end the
  // text at once.
  const QByteArray bytes("\x00\x01\xFF", 3);
  EXPECT_EQ(AllerRetour(bytes), bytes);
}

// Arrays of raw elements: the binary formatter writes and reads their count and their bytes in
// memory, as one buffer per element would; any other formatter still gets one per element.
TEST_F(SerialisateurParametre, UnTableauDElementsBrutsVoyageEnOctetsCommeElementParElement) {
  const QByteArray octets("\x00\x01\xFF\x7F", 4);
  const std::vector<int32_t> entiers{1, -2, 0x12345678};
  const QList<int16_t> courts{-1, 2};
  const std::vector<double> reels{0.5, -3.25};
  // Gives the elements exactly as they lie in memory: three int32_t make 12 bytes, which is what
  // must follow the count in the stream.
  auto brut = [](const auto &AValeurs) {
    return QByteArray(reinterpret_cast<const char *>(AValeurs.data()),
                      static_cast<qsizetype>(AValeurs.size() * sizeof AValeurs[0]));
  };
  struct Cas {
    const char *nom;
    std::function<bool(QByteArray *)> allerRetour;  // the value comes back; its bytes
    QByteArray attendu;
    const TTypeInfo *type;
    int elements;
  };
  const Cas cas[] = {
      {"octets", [&](QByteArray *o) { return AllerRetour(octets, o) == octets; },
       Entier(4) + octets, TypeInfo<QByteArray>(), 4},
      {"entiers", [&](QByteArray *o) { return AllerRetour(entiers, o) == entiers; },
       Entier(3) + brut(entiers), TypeInfo<std::vector<int32_t>>(), 3},
      {"courts", [&](QByteArray *o) { return AllerRetour(courts, o) == courts; },
       Entier(2) + brut(courts), TypeInfo<QList<int16_t>>(), 2},
      {"réels", [&](QByteArray *o) { return AllerRetour(reels, o) == reels; },
       Entier(2) + brut(reels), TypeInfo<std::vector<double>>(), 2},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    QByteArray ecrits;
    EXPECT_TRUE(c.allerRetour(&ecrits));
    EXPECT_EQ(ecrits, c.attendu);
    // The recording formatter: the count, then one buffer per element.
    auto s = Fabriquer(c.type);
    Binaire b(c.attendu);
    Conteneur valeur(s);
    // The value is rebuilt from the expected bytes, so the second writing below starts from the
    // same content without needing the C++ type.
    s->DeserialiserValeur(valeur.c, b.formateur, false, TFSSerialisationGeneriqueV1::Classe());
    auto *enregistreur = Creer<TFormateurEnregistreur>();
    {
      // This reference ends with the block, before the recorder is read and freed by hand through
      // its plain pointer.
      ComPtr<IFormatter> f(enregistreur);
      s->SerialiserValeur(valeur.c, f, false, TFSSerialisationGeneriqueV1::Classe());
    }
    QStringList genres;
    for (const auto &e : enregistreur->Entrees) genres << e.Genre;
    enregistreur->Free();
    // Four bytes give one LongInt and four Buffers. A single Buffer would mean that the block
    // shortcut had been used with a formatter that is not the binary one.
    EXPECT_EQ(genres, QStringList{u"LongInt"_s} + QStringList(c.elements, u"Buffer"_s));
  }
}

// A byte array that ends the stream (a large one usually does: the last parameter or the result)
// is taken as the stream's own bytes; elsewhere it is cut out. Either way it then behaves as a
// copy, and a count beyond the bytes left is refused before anything is taken.
TEST_F(SerialisateurParametre, UnTableauDOctetsSeLitSansCopieQuandIlTermineLeFlux) {
  auto s = Fabriquer(TypeInfo<QByteArray>());
  auto lire = [&](Binaire &b, QByteArray &lu) {
    // The container is destroyed when the lambda returns, so lu must hold its bytes by itself and
    // not through the container.
    Conteneur c(s);
    s->DeserialiserValeur(c.c, b.formateur, false, TFSSerialisationGeneriqueV1::Classe());
    s->CopierValeur(c.Valeur(), &lu, true);
  };
  const QByteArray charge(3000, 'o');
  Binaire fin(Entier(3000) + charge);
  QByteArray lu;
  lire(fin, lu);
  EXPECT_EQ(lu, charge);
  // The same address, 4 bytes in to pass the count, proves that nothing was copied: lu shares the
  // memory of the stream's buffer.
  EXPECT_EQ(lu.constData(), fin.tampon.buffer().constData() + 4);
  EXPECT_TRUE(fin.tampon.atEnd());
  // Writing into the shared array must make it take its own copy first; the stream's bytes are
  // compared afterwards to prove it.
  lu[0] = 'X';
  EXPECT_EQ(fin.Octets(), Entier(3000) + charge);

  Binaire milieu(Entier(3) + "abc" + Entier(7));
  lire(milieu, lu);
  EXPECT_EQ(lu, "abc");
  // Reading 7 next shows that the position stopped right after abc, and that the array did not
  // take the rest of the stream.
  EXPECT_EQ(milieu.f->ReadInteger(), 7);

  // One byte more is announced than the 3000 that remain, the smallest excess that has to be
  // refused.
  Binaire court(Entier(3001) + charge);
  EXPECT_EQ(ErreurDe([&] { lire(court, lu); }).message, u"Erreur de lecture du flux"_s);
}

TEST_F(SerialisateurParametre, UnTableauOuvertSeLitDansLeStockageDeSonConteneur) {
  auto s = SerialiserTableauOuvert(TypeInfo<QString>());
  const std::vector<QString> valeurs{u"x"_s, u"yy"_s, u"zzz"_s};
  std::span<const QString> span(valeurs);
  Binaire b;
  Conteneur source(s);
  // The address of the span is passed, not that of the first element. With the flag off, the
  // container refers to the caller's strings as they are.
  s->CopierValeur(&span, source.Valeur(), false);
  s->SerialiserValeur(source.c, b.formateur, false, TFSTout::Classe());
  // The prefix is the last index and not the count: 2 for three strings.
  EXPECT_EQ(b.Octets().left(4), Entier(2));
  b.tampon.seek(0);
  Conteneur cible(s);
  s->DeserialiserValeur(cible.c, b.formateur, false, TFSTout::Classe());
  std::span<const QString> lu;
  s->CopierValeur(cible.Valeur(), &lu, false);
  ASSERT_EQ(lu.size(), 3u);
  EXPECT_EQ(std::vector<QString>(lu.begin(), lu.end()), valeurs);
  // The span that comes back is a view on the container's own storage, so it is valid only while
  // cible lives and is not emptied.
  EXPECT_EQ(lu.data(), cible.c->FStockage->Debut());
}

// A call passes the caller's array as it stands: releasing the parameter after the call leaves
// the caller's elements alone, so the same array can be passed again.
TEST_F(SerialisateurParametre, LibererUnTableauOuvertLaisseLesElementsDeLAppelant) {
  auto s = SerialiserTableauOuvert(TypeInfo<QString>());
  const std::vector<QString> valeurs{u"HIST"_s, u"MAJ"_s};
  const std::span<const QString> span(valeurs);
  // Twice with the same strings: if the first pass released them, the second would send damaged
  // values.
  for (int appel = 0; appel < 2; ++appel) {
    Binaire b;
    {
      // Destroyed at the end of this block with the release flag set, which is the moment when the
      // caller's strings could be lost.
      Conteneur source(s);
      s->CopierValeur(&span, source.Valeur(), false);
      s->SerialiserValeur(source.c, b.formateur, false, TFSTout::Classe());
    }
    EXPECT_EQ(valeurs, (std::vector<QString>{u"HIST"_s, u"MAJ"_s})) << appel;
    b.tampon.seek(0);
    Conteneur cible(s);
    s->DeserialiserValeur(cible.c, b.formateur, false, TFSTout::Classe());
    std::span<const QString> lu;
    s->CopierValeur(cible.Valeur(), &lu, false);
    EXPECT_EQ(std::vector<QString>(lu.begin(), lu.end()), valeurs) << appel;
  }
}

TEST_F(SerialisateurParametre, LeContenuSeulRemplitLObjetEnPlace) {
  auto s = Fabriquer(TypeInfo<IQuelconque>());
  auto *objet = Creer<TObjetQuelconque>(true);
  ComPtr<IQuelconque> ref(objet);
  objet->Valeur = 41;
  Binaire b;
  Conteneur source(s);
  s->CopierValeur(&ref, source.Valeur(), true);
  // The third argument asks for the content alone, so the reader must already have an object of
  // the right class to fill.
  s->SerialiserValeur(source.c, b.formateur, true, TFSTout::Classe());
  EXPECT_EQ(b.Octets(), Entier(41));  // no class name, only the content
  b.tampon.seek(0);
  auto *autre = Creer<TObjetQuelconque>(true);
  ComPtr<IQuelconque> refAutre(autre);
  Conteneur cible(s);
  s->CopierValeur(&refAutre, cible.Valeur(), true);
  s->DeserialiserValeur(cible.c, b.formateur, true, TFSTout::Classe());
  EXPECT_EQ(autre->Valeur, 41);
  // The pointer is unchanged, so the object was filled in place and not replaced: other holders of
  // refAutre see the new 41.
  EXPECT_EQ(*static_cast<IInterface **>(cible.Valeur()), static_cast<IInterface *>(refAutre.get()));
  // Without a value nothing is written or read.
  Binaire vide;
  // A new container holds a nil interface. Writing it leaves no mark in the stream, so the reader
  // has to know by other means that there was no object.
  Conteneur nil(s);
  s->SerialiserValeur(nil.c, vide.formateur, true, TFSTout::Classe());
  EXPECT_TRUE(vide.Octets().isEmpty());
}

TEST_F(SerialisateurParametre, LesDrapeauxDeLiberationDecidentDuSortDesObjets) {
  auto s = TSerialisateurParametreObject::Creer();
  int detruits = 0;
  struct Cas {
    const char *nom;
    bool liberer;
    int detruitsApres;
  };
  for (const Cas &c : {Cas{"sans libération", false, 0}, Cas{"avec libération", true, 1}}) {
    SCOPED_TRACE(c.nom);
    // The counter is shared by both cases and is reset, so each count below belongs to one case.
    detruits = 0;
    auto *objet = Creer<TObjetCompte>(&detruits);
    TObjetInterfacable *valeur = objet;
    Conteneur conteneur(s);
    s->CopierValeur(&valeur, conteneur.Valeur(), c.liberer);
    // Copying a second object over it frees the first one only with the flag.
    auto *second = Creer<TObjetCompte>(&detruits);
    TObjetInterfacable *valeur2 = second;
    // With the flag the first object is destroyed, giving 1; without it the container forgets the
    // first object, which stays alive, giving 0.
    s->CopierValeur(&valeur2, conteneur.Valeur(), c.liberer);
    EXPECT_EQ(detruits, c.detruitsApres);
    s->LibererValeur(conteneur.Valeur(), c.liberer);
    // The pointer is cleared in both cases. Otherwise the container's destructor, which releases
    // with the flag set, would reach objects that have already been freed.
    EXPECT_EQ(*static_cast<TObjetInterfacable **>(conteneur.Valeur()), nullptr);
    EXPECT_EQ(detruits, c.liberer ? 2 : 0);
    // Without the flag neither object was destroyed, so both still belong to the test.
    if (!c.liberer) {
      objet->Free();
      second->Free();
    }
  }
}

TEST_F(SerialisateurParametre, LaDescriptionDUnEnregistrementFaitLAllerRetourDansLesDeuxFormes) {
  auto s = Fabriquer(TypeInfo<TLigne>());
  for (TypeClasseFormatSerialisation format :
       {TFSTout::Classe(), TFSSerialisationGeneriqueV1::Classe()}) {
    SCOPED_TRACE(format->ClassName().toStdString());
    Binaire b;
    // The serialiser itself is written here as an object: what travels is the description of the
    // record, not a value of it.
    b.formateur->WriteInterface(ComPtr<IInterface>(s), format);
    b.tampon.seek(0);
    ComPtr<IInterface> lu;
    b.formateur->ReadInterface(format, lu);
    EXPECT_TRUE(b.tampon.atEnd());
    auto relu = Supports<ISerialisateurParametre>(lu);
    ASSERT_TRUE(relu);
    // Compares structure and not identity, since the description read back is a different object
    // from the local one.
    EXPECT_TRUE(dynamic_cast<TSerialisateurParametre *>(s.get())->AMemeForme(relu.get()));
    EXPECT_EQ(relu->GetTaille(), 8);
    // A value written with the local serialiser reads back with the peer's one, laid out by
    // itself in memory.
    Binaire valeur;
    Conteneur source(s);
    const TLigne ligne{3, u"trois"_s};
    s->CopierValeur(&ligne, source.Valeur(), true);
    s->SerialiserValeur(source.c, valeur.formateur, false, format);
    valeur.tampon.seek(0);
    Conteneur cible(relu);
    relu->DeserialiserValeur(cible.c, valeur.formateur, false, format);
    // The rebuilt serialiser isn't tied to the C++ type TLigne, so its value is not copied into
    // one. Writing it again and comparing bytes checks the content instead.
    Binaire reecrit;
    relu->SerialiserValeur(cible.c, reecrit.formateur, false, format);
    EXPECT_EQ(reecrit.Octets(), valeur.Octets());
  }
}

// A Boolean inside a record or an array, whatever byte the peer put there, lands in its bool as
// 0 or 1 (true for anything but 0), and the bytes around it are read as they were sent.
TEST_F(SerialisateurParametre, UnBooleenDansUnEnregistrementOuUnTableauSeLitZeroOuUn) {
  struct Cas {
    const char *nom;
    std::size_t nombre;  // Booleans in the value
    // The peer's bytes with the Boolean byte o; the Boolean bytes read, in order.
    std::function<QByteArray(char o)> octets;
    std::function<std::vector<int>(const QByteArray &)> lire;
  };
  // Two bytes for an int16_t field, where Entier would give four.
  const auto court = [](int16_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
  const Cas cas[] = {
      {"enregistrement", 1, [](char o) { return QByteArray(1, o) + Entier(7); },
       [](const QByteArray &octets) {
         const auto lu = LuDepuis<TDrapeau>(octets);
         EXPECT_EQ(lu.Nombre, 7);
         return std::vector<int>{OctetDe(lu.Actif)};
       }},
      {"enregistrement dans un enregistrement, tableau fixe de Booléens", 3,
       [&](char o) {
         // 2 + (1 + 4) + 1 + 1 makes 9 bytes: the stream has no padding, whatever the C++ structs
         // have in memory.
         return court(-3) + QByteArray(1, o) + Entier(7) + QByteArray(1, o) + QByteArray(1, o);
       },
       [](const QByteArray &octets) {
         const auto lu = LuDepuis<TEnveloppe>(octets);
         EXPECT_EQ(lu.Avant, -3);
         EXPECT_EQ(lu.Interne.Nombre, 7);
         return std::vector<int>{OctetDe(lu.Interne.Actif), OctetDe(lu.Paire[0]),
                                 OctetDe(lu.Paire[1])};
       }},
      {"tableau d'enregistrements", 3,
       [](char o) {
         // The count, then three records of 1 + 4 bytes. The numbers 1, 2 and 3 let the reader
         // check that each record is read from its own place.
         return Entier(3) + QByteArray(1, o) + Entier(1) + QByteArray(1, o) + Entier(2) +
                QByteArray(1, o) + Entier(3);
       },
       [](const QByteArray &octets) {
         const auto lu = LuDepuis<QList<TDrapeau>>(octets);
         std::vector<int> lus;
         for (qsizetype i = 0; i < lu.size(); ++i) {
           // A Boolean read with the wrong width would shift the following number, and this would
           // show it.
           EXPECT_EQ(lu[i].Nombre, i + 1);
           lus.push_back(OctetDe(lu[i].Actif));
         }
         return lus;
       }},
      {"tableau de Booléens lu d'un bloc", 3, [](char o) { return Entier(3) + QByteArray(3, o); },
       [](const QByteArray &octets) {
         // These elements are plain bytes read as one block, so the correction to 0 or 1 has to be
         // made after the block is in memory.
         const auto lu = LuDepuis<QList<bool>>(octets);
         std::vector<int> lus;
         for (const bool &b : lu) lus.push_back(OctetDe(b));
         return lus;
       }},
  };
  for (const Cas &c : cas) {
    // 0 and 1 are the regular values; 2 has its lowest bit clear, so keeping just that bit would
    // wrongly give false; 255 has all its bits set.
    for (const int octet : {0, 1, 2, 255}) {
      SCOPED_TRACE(std::string(c.nom) + ", octet " + std::to_string(octet));
      const std::vector<int> lus = c.lire(c.octets(static_cast<char>(octet)));
      EXPECT_EQ(lus, std::vector<int>(c.nombre, octet == 0 ? 0 : 1));
    }
  }
  // Sent on, such a value carries 0 or 1 where the peer had put another byte.
  QByteArray octets;
  const TEnveloppe relue = LuDepuis<TEnveloppe>(court(1) + QByteArray("\x02", 1) + Entier(0) +
                                                QByteArray("\xFF\x00", 2));
  // The value returned is of no interest here; the call serves to get the bytes written.
  AllerRetour(relue, &octets);
  // The 2 and the FF have both become 01, while the 00 of the second array element is kept.
  EXPECT_EQ(octets, court(1) + QByteArray("\x01", 1) + Entier(0) + QByteArray("\x01\x00", 2));
}

// A set's bytes from a peer may carry bits past its element type's range: they name no element
// and are dropped when read, alone or as an array's elements read as one block.
TEST_F(SerialisateurParametre, UnEnsembleLuNeGardeQueLesBitsDeSesElements) {
  // Seven elements use bits 0 to 6, so bit 7 of the single byte names nothing.
  const TParamFlags tous{pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut, pfResult};
  EXPECT_EQ(LuDepuis<TParamFlags>(QByteArray("\xFF", 1)), tous);
  // 0x82 is bits 7 and 1: bit 7 is dropped and bit 1 is pfConst.
  EXPECT_EQ(LuDepuis<TParamFlags>(QByteArray("\x82", 1)), TParamFlags{pfConst});
  // The second element, 0x80, holds nothing but the stray bit, so it becomes an empty set and
  // still counts as an element.
  EXPECT_EQ(LuDepuis<QList<TParamFlags>>(Entier(2) + QByteArray("\xFF\x80", 2)),
            (QList<TParamFlags>{tous, {}}));
}
