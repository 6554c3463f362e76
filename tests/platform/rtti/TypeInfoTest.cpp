/*
 * Checks the descriptors that TypeInfo returns for ordinals, enums, sets, records, arrays,
 * interfaces, method types and attributes. The sample types come first, then a description for
 * each that gives names and flags, while the C++ member pointers supply types and offsets. The
 * tests compare descriptors by address, since one type has one descriptor for the whole process.
 * The last tests go the other way and create, resize, copy and destroy values through a descriptor
 * and a raw address, where each created value must be destroyed by hand.
 */
#include <gtest/gtest.h>

#include <span>

#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Interface.h"
#include "platform/rtti/Descriptions.h"

namespace {
enum TypeDixValeurs : uint8_t { dv0, dv1, dv2, dv3, dv4, dv5, dv6, dv7, dv8, dv9 };
// Only the two ends have enumerators, yet the range covers 23 - 8 + 1 = 16 values, all of which
// the description has to name.
enum TypePlage : uint8_t { pl8 = 8, pl23 = 23 };
}  // namespace
// The bounds are declared outside the unnamed namespace and ahead of TypeEnreg, which already
// holds a TSet of the first enum.
DECLARER_BORNES_ENUM(TypeDixValeurs, dv0, dv9);
DECLARER_BORNES_ENUM(TypePlage, pl8, pl23);

namespace {
struct TypeEnreg {
  QString Nom;
  int32_t Age = 0;
  TDateTime Naissance = 0;
  std::vector<QString> Etiquettes;
  TypeDixValeurs Genre = dv0;
  TSet<TypeDixValeurs> Genres;
};

#pragma pack(push, 1)
// Without the packing, B would be aligned to 4 and sit at offset 4; here it follows A directly at
// offset 1.
struct TypePacke {
  uint8_t A;
  int32_t B;
};
#pragma pack(pop)

// Entier and Reel start at the same offset, which is what makes the record count as overlapping
// without being packed.
struct TypeVariante {
  int32_t Genre;
  union {
    int32_t Entier;
    double Reel;
  };
};

// Calculer takes one parameter for each way of passing that the flags tell apart: by value, const,
// var, out, const by address and open array. Vider has no result and no parameters.
struct IExemple : IInterface {
  DECLARE_IID(IInterface, "{5C1B7C2E-8E0B-4F0B-9E66-1D7A2B3C4D5E}");
  virtual int32_t Calculer(int32_t AValeur, const QString &AConst, QString &AVar, QString &AOut,
                           const TypeEnreg &AAdresse, std::span<const int32_t> ATableau) = 0;
  virtual void Vider() = 0;
};

// The first argument of DECLARE_IID names the parent interface, and the descriptor's Parent is
// expected to follow it.
struct IExempleDerive : IExemple {
  DECLARE_IID(IExemple, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  virtual bool Tester() = 0;
};

using TEvenementExemple = std::function<void(int32_t, const QString &)>;

// The text it carries lets a test tell the attribute put on the type from the one put on a field.
class TAttributTest : public TAttributRtti {
 public:
  explicit TAttributTest(QString v) : Valeur(std::move(v)) {}
  QString Valeur;
};
}  // namespace

RTTI_DECLARER_TYPE(TypeDixValeurs);
RTTI_DECLARER_TYPE(TypePlage);
RTTI_DECLARER_TYPE(TypeEnreg);
RTTI_DECLARER_TYPE(TypePacke);
RTTI_DECLARER_TYPE(TypeVariante);
RTTI_DECLARER_TYPE(IExemple);
RTTI_DECLARER_TYPE(IExempleDerive);
RTTI_DECLARER_TYPE(TEvenementExemple);

RTTI_DECRIRE_TYPE(TypeDixValeurs, t) {
  DecrireEnumeration<TypeDixValeurs>(
      t, "TypeDixValeurs", {"dv0", "dv1", "dv2", "dv3", "dv4", "dv5", "dv6", "dv7", "dv8", "dv9"});
}
RTTI_DECRIRE_TYPE(TypePlage, t) {
  // The list starts at the lower bound, not at zero: index 0 is pl8 and index 15 is pl23.
  DecrireEnumeration<TypePlage>(t, "TypePlage",
                                {"pl8", "pl9", "pl10", "pl11", "pl12", "pl13", "pl14", "pl15",
                                 "pl16", "pl17", "pl18", "pl19", "pl20", "pl21", "pl22", "pl23"});
}
RTTI_DECRIRE_TYPE(TypeEnreg, t) {
  // Naissance names its descriptor type explicitly. The C++ member type alone would not bring out
  // the TDateTime descriptor, which differs from the one for Double.
  DecrireRecord<TypeEnreg>(t, "TypeEnreg")
      .Champ("Nom", &TypeEnreg::Nom)
      .Champ("Age", &TypeEnreg::Age)
      .Champ<TTypeDateTime>("Naissance", &TypeEnreg::Naissance)
      .Champ("Etiquettes", &TypeEnreg::Etiquettes)
      .Champ("Genre", &TypeEnreg::Genre)
      .Champ("Genres", &TypeEnreg::Genres);
}
RTTI_DECRIRE_TYPE(TypePacke, t) {
  DecrireRecord<TypePacke>(t, "TypePacke").Champ("A", &TypePacke::A).Champ("B", &TypePacke::B);
}
RTTI_DECRIRE_TYPE(TypeVariante, t) {
  DecrireRecord<TypeVariante>(t, "TypeVariante")
      .Champ("Genre", &TypeVariante::Genre)
      .Champ("Entier", &TypeVariante::Entier)
      .Champ("Reel", &TypeVariante::Reel);
}
RTTI_DECRIRE_TYPE(IExemple, t) {
  // Names and flags follow the order of the C++ parameters. ATableau is given pfConst alone;
  // pfArray is added from its std::span type, and the descriptor then shows the element type,
  // int32_t.
  DecrireInterface<IExemple>(t, "IExemple")
      .Methode("Calculer", &IExemple::Calculer,
               {{"AValeur", {}},
                {"AConst", {pfConst}},
                {"AVar", {pfVar}},
                {"AOut", {pfOut}},
                {"AAdresse", {pfConst, pfAddress}},
                {"ATableau", {pfConst}}})
      .Methode("Vider", &IExemple::Vider);
}
RTTI_DECRIRE_TYPE(IExempleDerive, t) {
  DecrireInterface<IExempleDerive>(t, "IExempleDerive").Methode("Tester", &IExempleDerive::Tester);
}
RTTI_DECRIRE_TYPE(TEvenementExemple, t) {
  // A std::function carries no parameter names, so they are given here in the order of its
  // signature.
  DecrireMethode<TEvenementExemple>(t, "TEvenementExemple", {{"ACode", {}}, {"ATexte", {pfConst}}});
}

namespace {
// One expected descriptor. The bounds are int64_t so that both INT32_MIN and UINT32_MAX fit; the
// 64-bit types are checked apart.
struct CasOrdinal {
  const TTypeInfo *type;
  TTypeKind kind;
  const char *nomKind;
  const char *nom;
  std::size_t taille;
  TOrdType ordinal;
  int64_t min, max;
};

TEST(TypeInfo, LesTypesOrdinauxOntLeurGenreLeurTailleEtLeursBornes) {
  // char is expected as 0 to 255 whatever the sign of the C++ type, and TypePlage keeps its lower
  // bound of 8. Both enums take one byte, as their uint8_t base says.
  const CasOrdinal cas[] = {
      {TypeInfo<bool>(), tkEnumeration, "tkEnumeration", "Boolean", 1, otUByte, 0, 1},
      {TypeInfo<int8_t>(), tkInteger, "tkInteger", "ShortInt", 1, otSByte, -128, 127},
      {TypeInfo<uint8_t>(), tkInteger, "tkInteger", "Byte", 1, otUByte, 0, 255},
      {TypeInfo<int16_t>(), tkInteger, "tkInteger", "SmallInt", 2, otSWord, -32768, 32767},
      {TypeInfo<uint16_t>(), tkInteger, "tkInteger", "Word", 2, otUWord, 0, 65535},
      {TypeInfo<int32_t>(), tkInteger, "tkInteger", "Integer", 4, otSLong, INT32_MIN, INT32_MAX},
      {TypeInfo<uint32_t>(), tkInteger, "tkInteger", "Cardinal", 4, otULong, 0, UINT32_MAX},
      {TypeInfo<char>(), tkChar, "tkChar", "AnsiChar", 1, otUByte, 0, 255},
      {TypeInfo<QChar>(), tkWChar, "tkWChar", "Char", 2, otUWord, 0, 65535},
      {TypeInfo<TypeDixValeurs>(), tkEnumeration, "tkEnumeration", "TypeDixValeurs", 1, otUByte, 0,
       9},
      {TypeInfo<TypePlage>(), tkEnumeration, "tkEnumeration", "TypePlage", 1, otUByte, 8, 23},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    // A missing descriptor stops the test here, before the lines below read through the pointer.
    ASSERT_NE(c.type, nullptr);
    EXPECT_EQ(c.type->Kind, c.kind);
    EXPECT_EQ(NomTypeKind(c.type->Kind), QString::fromLatin1(c.nomKind));
    EXPECT_EQ(c.type->Nom, QString::fromLatin1(c.nom));
    EXPECT_EQ(c.type->Taille, c.taille);
    EXPECT_EQ(c.type->TypeOrdinal, c.ordinal);
    EXPECT_EQ(c.type->MinValue, c.min);
    EXPECT_EQ(c.type->MaxValue, c.max);
  }
}

TEST(TypeInfo, UnDescripteurParTypeEtDistinctLaOuCppConfondLesTypes) {
  // Addresses are compared, not contents: code may test two types for equality with a plain
  // pointer comparison. A ComPtr shares the descriptor of its interface, while QChar and uint16_t
  // stay apart although both are two-byte ordinals.
  EXPECT_EQ(TypeInfo<TypeEnreg>(), TypeInfo<TypeEnreg>());
  EXPECT_EQ(TypeInfo<ComPtr<IExemple>>(), TypeInfo<IExemple>());
  EXPECT_NE(TypeInfo<TTypeDateTime>(), TypeInfo<double>());
  EXPECT_EQ(TypeInfo<TTypeDateTime>()->Nom, "TDateTime");
  EXPECT_EQ(TypeInfo<TTypeDateTime>()->Taille, 8u);
  EXPECT_EQ(TypeInfo<double>()->Nom, "Double");
  EXPECT_NE(TypeInfo<QChar>(), TypeInfo<uint16_t>());
  EXPECT_EQ(TypeInfo<float>()->TypeFlottant, ftSingle);
  EXPECT_EQ(TypeInfo<QString>()->Kind, tkUString);
  EXPECT_EQ(TypeInfo<QByteArray>()->Kind, tkDynArray);
  EXPECT_EQ(TypeInfo<QByteArray>()->TypeElement, TypeInfo<uint8_t>());
  EXPECT_EQ(TypeInfo<int64_t>()->MinValue, INT64_MIN);
  // UINT64_MAX does not fit in the signed MaxValue, so the unsigned bound is read from a field of
  // its own.
  EXPECT_EQ(TypeInfo<uint64_t>()->MaxValueNonSigne, UINT64_MAX);
  EXPECT_EQ(TypeInfo<bool>()->NomsEnumeration, QStringList({"False", "True"}));
  EXPECT_EQ(TypeInfo<TypePlage>()->NomsEnumeration.first(), "pl8");
  EXPECT_EQ(TypeInfo<TypePlage>()->NomsEnumeration.size(), 16);
}

TEST(TypeInfo, UnEnsembleSuitLaTailleDeLaCoucheDeBase) {
  // A set takes the bytes its bounds touch, one bit per value. Bounds 0 to 9 touch bytes 0 and 1,
  // so 2 bytes. Bounds 8 to 23 touch bytes 8/8 = 1 to 23/8 = 2, again 2 bytes: the unused byte 0
  // is not stored.
  const struct {
    const TTypeInfo *type;
    const TTypeInfo *element;
    std::size_t taille;
  } cas[] = {
      {TypeInfo<TSet<TypeDixValeurs>>(), TypeInfo<TypeDixValeurs>(), 2},
      {TypeInfo<TSet<TypePlage>>(), TypeInfo<TypePlage>(), 2},
      {TypeInfo<TParamFlags>(), TypeInfo<TParamFlag>(), 1},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.type->Nom.toStdString());
    EXPECT_EQ(c.type->Kind, tkSet);
    EXPECT_EQ(c.type->Taille, c.taille);
    EXPECT_EQ(c.type->TypeElement, c.element);
  }
  EXPECT_EQ(TypeInfo<TSet<TypeDixValeurs>>()->Nom, "set of TypeDixValeurs");
}

TEST(TypeInfo, UnRecordDonneSesChampsAvecLeursTypesEtOffsetsNatifs) {
  const TTypeInfo *t = TypeInfo<TypeEnreg>();
  EXPECT_EQ(t->Kind, tkRecord);
  EXPECT_EQ(t->Taille, sizeof(TypeEnreg));
  EXPECT_FALSE(t->Packe);
  EXPECT_FALSE(t->Chevauchant);
  // The expected offsets come from offsetof, so the test holds whatever sizes the library gives
  // QString and std::vector.
  const struct {
    const char *nom;
    const TTypeInfo *type;
    std::size_t offset;
  } cas[] = {
      {"Nom", TypeInfo<QString>(), offsetof(TypeEnreg, Nom)},
      {"Age", TypeInfo<int32_t>(), offsetof(TypeEnreg, Age)},
      {"Naissance", TypeInfo<TTypeDateTime>(), offsetof(TypeEnreg, Naissance)},
      {"Etiquettes", TypeInfo<std::vector<QString>>(), offsetof(TypeEnreg, Etiquettes)},
      {"Genre", TypeInfo<TypeDixValeurs>(), offsetof(TypeEnreg, Genre)},
      {"Genres", TypeInfo<TSet<TypeDixValeurs>>(), offsetof(TypeEnreg, Genres)},
  };
  // The sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(t->Champs.size(), std::size(cas));
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    SCOPED_TRACE(cas[i].nom);
    EXPECT_EQ(t->Champs[i].Nom, cas[i].nom);
    EXPECT_EQ(t->Champs[i].Type, cas[i].type);
    EXPECT_EQ(t->Champs[i].Offset, cas[i].offset);
  }
  // Lookup by name ignores case and returns the address of the entry inside Champs, not a copy.
  EXPECT_EQ(t->Champ("age"), &t->Champs[1]);

  EXPECT_TRUE(TypeInfo<TypePacke>()->Packe);
  EXPECT_EQ(TypeInfo<TypePacke>()->Champ("B")->Offset, 1u);
  EXPECT_FALSE(TypeInfo<TypePacke>()->Chevauchant);
  EXPECT_TRUE(TypeInfo<TypeVariante>()->Chevauchant);
  EXPECT_FALSE(TypeInfo<TypeVariante>()->Packe);

  // D4 comes after one 4-byte and two 2-byte fields, so at offset 4 + 2 + 2 = 8, and its 8 bytes
  // bring the total to 16.
  const TTypeInfo *guid = TypeInfo<TGUID>();
  EXPECT_EQ(guid->Taille, 16u);
  const TTypeInfo *d4 = guid->Champ("D4")->Type;
  EXPECT_EQ(d4->Kind, tkArray);
  EXPECT_EQ(d4->NombreElements, 8);
  EXPECT_EQ(d4->TypeElement, TypeInfo<uint8_t>());
  EXPECT_EQ(guid->Champ("D4")->Offset, 8u);
}

TEST(TypeInfo, UnTableauStatiqueSansDescripteurDElementLeDit) {
  // A local type that has no description. The array still reports its kind and its 3 elements, and
  // a null TypeElement tells callers that the elements cannot be handled through a descriptor.
  struct SansDescripteur {
    int x;
  };
  const TTypeInfo *t = TypeInfo<std::array<SansDescripteur, 3>>();
  EXPECT_EQ(t->Kind, tkArray);
  EXPECT_EQ(t->NombreElements, 3);
  EXPECT_EQ(t->TypeElement, nullptr);
}

TEST(TypeInfo, UneMethodeDInterfaceDonneChaqueParametreAvecSonDrapeau) {
  const TTypeInfo *t = TypeInfo<IExemple>();
  EXPECT_EQ(t->Kind, tkInterface);
  EXPECT_EQ(t->Nom, "IExemple");
  EXPECT_EQ(t->Guid, IExemple::IID);
  EXPECT_EQ(t->Parent, TypeInfo<IInterface>());
  // IInterface ends the chain, so a walk up through Parent stops at nullptr.
  EXPECT_EQ(TypeInfo<IInterface>()->Parent, nullptr);
  ASSERT_EQ(t->Methodes.size(), 2u);
  const TMethodeInterface &m = t->Methodes[0];
  EXPECT_EQ(m.Nom, "Calculer");
  EXPECT_EQ(m.Resultat, TypeInfo<int32_t>());
  // Vider returns void, which shows as a null Resultat; callers must test it before reading the
  // result type.
  EXPECT_EQ(t->Methodes[1].Resultat, nullptr);
  const struct {
    const char *nom;
    const TTypeInfo *type;
    TParamFlags flags;
  } cas[] = {
      {"AValeur", TypeInfo<int32_t>(), {}},
      {"AConst", TypeInfo<QString>(), {pfConst}},
      {"AVar", TypeInfo<QString>(), {pfVar}},
      {"AOut", TypeInfo<QString>(), {pfOut}},
      {"AAdresse", TypeInfo<TypeEnreg>(), {pfConst, pfAddress}},
      {"ATableau", TypeInfo<int32_t>(), {pfConst, pfArray}},
  };
  ASSERT_EQ(m.Parametres.size(), std::size(cas));
  for (std::size_t i = 0; i < std::size(cas); ++i) {
    SCOPED_TRACE(cas[i].nom);
    EXPECT_EQ(m.Parametres[i].Nom, cas[i].nom);
    EXPECT_EQ(m.Parametres[i].Type, cas[i].type);
    EXPECT_EQ(m.Parametres[i].Flags, cas[i].flags);
  }
  // Only its own methods: the parent's stay with the parent.
  ASSERT_EQ(TypeInfo<IExempleDerive>()->Methodes.size(), 1u);
  // To list inherited methods too, a caller has to follow Parent, here to the descriptor of
  // IExemple.
  EXPECT_EQ(TypeInfo<IExempleDerive>()->Parent, t);
}

TEST(TypeInfo, UnTypePointeurDeMethodeDonneSaSignature) {
  const TTypeInfo *t = TypeInfo<TEvenementExemple>();
  EXPECT_EQ(t->Kind, tkMethod);
  ASSERT_EQ(t->Signature.Parametres.size(), 2u);
  EXPECT_EQ(t->Signature.Parametres[1].Type, TypeInfo<QString>());
  // The flags given in the description reach the signature unchanged.
  EXPECT_EQ(t->Signature.Parametres[1].Flags, TParamFlags{pfConst});
}

TEST(TypeInfo, UnAttributAjouteAuDemarrageSeRetrouve) {
  // These attributes go onto the shared descriptor and are not taken off again, so a test that
  // runs later in the same process still finds them.
  TypeInfo<TypeVariante>()->AjouterAttribut(std::make_shared<TAttributTest>("type"));
  TypeInfo<TypeVariante>()->AjouterAttributChamp("Reel", std::make_shared<TAttributTest>("champ"));
  auto a = TypeInfo<TypeVariante>()->Attribut<TAttributTest>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Valeur, "type");
  // The field was named "Reel" when the attribute was added; finding it as "reel" shows that case
  // does not matter here either.
  auto c = TypeInfo<TypeVariante>()->AttributsChamp("reel");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<const TAttributTest>(c[0])->Valeur, "champ");
  EXPECT_TRUE(TypeInfo<TypeVariante>()->AttributsChamp("Genre").empty());
  // An attribute for an unknown field raises an exception instead of being dropped silently.
  EXPECT_THROW(TypeInfo<TypeVariante>()->AjouterAttributChamp("Absent", a), EInvalidOperation);
}

// A dynamic array of records holding strings and a nested dynamic array, handled only through
// its descriptor: every string must be released (LeakSanitizer) and no copy may share storage
// that a later clear frees (AddressSanitizer).
TEST(TypeInfo, LesOperationsParAdresseGerentUnTableauDynamiqueDeRecords) {
  const TTypeInfo *t = TypeInfo<std::vector<TypeEnreg>>();
  ASSERT_EQ(t->Kind, tkDynArray);
  ASSERT_EQ(t->TypeElement, TypeInfo<TypeEnreg>());
  const TTypeInfo *e = t->TypeElement;
  const TChampRecord *nom = e->Champ("Nom");
  const TChampRecord *etiquettes = e->Champ("Etiquettes");

  // Plain bytes with the size and alignment of the vector, but no object yet. CreerValeur must
  // build one before any other operation, and DetruireValeur must end it, since the compiler runs
  // no destructor for a byte array.
  alignas(std::vector<TypeEnreg>) unsigned char a[sizeof(std::vector<TypeEnreg>)];
  alignas(std::vector<TypeEnreg>) unsigned char b[sizeof(std::vector<TypeEnreg>)];
  CreerValeur(t, a);
  CreerValeur(t, b);
  RedimensionnerTableau(t, a, 3);
  ASSERT_EQ(LongueurTableau(t, a), 3);
  for (int i = 0; i < 3; ++i) {
    // The element address is taken anew on each pass. Resizing the outer array may move its
    // elements, so an address from before a resize would no longer hold; resizing the inner one
    // leaves rec in place.
    auto *rec = static_cast<unsigned char *>(AdresseElement(t, a, i));
    const QString texte = QStringLiteral("élément %1").arg(i);
    CopierValeur(nom->Type, rec + nom->Offset, &texte);
    void *tab = rec + etiquettes->Offset;
    // Record i gets i + 1 labels, all equal to its name: 1, 2 and 3 labels. The differing lengths
    // would show a copy that mixed up records.
    RedimensionnerTableau(etiquettes->Type, tab, i + 1);
    for (int j = 0; j <= i; ++j)
      CopierValeur(etiquettes->Type->TypeElement, AdresseElement(etiquettes->Type, tab, j), &texte);
  }
  // With 3 elements the valid indexes are 0 to 2; both the first one past the end and a negative
  // one are refused.
  EXPECT_THROW(AdresseElement(t, a, 3), ERangeError);
  EXPECT_THROW(AdresseElement(t, a, -1), ERangeError);

  CopierValeur(t, b, a);
  // Clearing empties the value but leaves it alive: its length can be read, and it still has to be
  // destroyed at the end. The copy in b is checked after this, when any storage shared with a
  // would be gone.
  ViderValeur(t, a);
  EXPECT_EQ(LongueurTableau(t, a), 0);
  const auto &copie = *reinterpret_cast<std::vector<TypeEnreg> *>(b);
  ASSERT_EQ(copie.size(), 3u);
  EXPECT_EQ(copie[2].Nom, "élément 2");
  EXPECT_EQ(copie[2].Etiquettes, std::vector<QString>(3, "élément 2"));
  // Shrinking from 3 to 1 destroys the last two records with their strings and labels.
  RedimensionnerTableau(t, b, 1);
  EXPECT_EQ(LongueurTableau(t, b), 1);
  // A string is not an array for these functions, so the kind in the descriptor is enough to
  // refuse the call.
  EXPECT_THROW(LongueurTableau(TypeInfo<QString>(), &copie), EInvalidOperation);
  EXPECT_THROW(RedimensionnerTableau(t, a, -1), ERangeError);
  DetruireValeur(t, a);
  DetruireValeur(t, b);
}

// Reading an element of a shared (copy-on-write) array leaves it shared: a writer that only
// reads a large array does not copy it. Static arrays read in place too.
TEST(TypeInfo, LireUnElementNeDetachePasUnTableauPartage) {
  const QByteArray original(1000, 'x');
  // The copy shares the 1000 bytes with the original until one of them is written.
  QByteArray partage = original;
  const TTypeInfo *t = TypeInfo<QByteArray>();
  // The address lies inside the original's own buffer, which proves that no copy was made for the
  // read.
  EXPECT_EQ(AdresseElementLu(t, &partage, 999), original.constData() + 999);
  EXPECT_TRUE(partage.isSharedWith(original));
  EXPECT_THROW(AdresseElementLu(t, &partage, 1000), ERangeError);
  EXPECT_THROW(AdresseElementLu(t, &partage, -1), ERangeError);
  // Writing access detaches, as it must.
  EXPECT_NE(AdresseElement(t, &partage, 0), original.constData());
  // Asking for a writable address is enough to detach, even though nothing has been written
  // through it.
  EXPECT_FALSE(partage.isSharedWith(original));
  const std::array<int16_t, 3> statique{1, 2, 3};
  EXPECT_EQ(AdresseElementLu(TypeInfo<std::array<int16_t, 3>>(), &statique, 2), &statique[2]);
  EXPECT_THROW(AdresseElementLu(TypeInfo<QString>(), &partage, 0), EInvalidOperation);
}
}  // namespace
