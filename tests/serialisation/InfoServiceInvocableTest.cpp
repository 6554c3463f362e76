/*
 * Checks how a service description is built from type information, laid out, written, read back
 * and compared with the local declaration. Small interfaces cover the kinds of parameters, and a
 * mixed service takes part in the round trips and in the comparison cases. A recording formatter
 * shows the tokens one by one, while a binary one on a memory buffer gives the exact bytes. The
 * last tests feed in altered or malformed descriptions and check the refusal. The fixture
 * registers the classes and the mixed service once for the suite.
 */
#include "serialisation/services/InfoServiceInvocable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QBuffer>

#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"
#include "tests/serialisation/ClassesInvocation.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/FormateurEnregistreur.h"

using namespace Qt::StringLiterals;

namespace {
struct IServiceF : IInterface {
  DECLARE_IID(IInterface, "{3C8A4F2E-61D5-4B0A-9E77-0D2B5A9C1F01}");
  virtual QString F(const int32_t &A) = 0;
};
struct IServiceP : IInterface {
  DECLARE_IID(IInterface, "{3C8A4F2E-61D5-4B0A-9E77-0D2B5A9C1F02}");
  virtual void P(int32_t A) = 0;
};
struct IServiceVar : IInterface {
  DECLARE_IID(IInterface, "{3C8A4F2E-61D5-4B0A-9E77-0D2B5A9C1F03}");
  virtual void V(int32_t &A) = 0;
};
// Its method has the same C++ signature as that of IServiceVar. Only the flag declared in the type
// information, pfOut against pfVar, tells the two apart.
struct IServiceOut : IInterface {
  DECLARE_IID(IInterface, "{3C8A4F2E-61D5-4B0A-9E77-0D2B5A9C1F04}");
  virtual void O(int32_t &A) = 0;
};

struct TCouple {
  int32_t Code = 0;
  QString Libelle;
  bool operator==(const TCouple &) const = default;
};

// A service with a little of everything, to be compared with what a peer sends.
struct IServiceMixte : IInterface {
  DECLARE_IID(IInterface, "{3C8A4F2E-61D5-4B0A-9E77-0D2B5A9C1F05}");
  // The three methods of IInterface come first, so the tests reach this one at index 3 and the
  // next at index 4.
  virtual int32_t Compter(const QString &ATexte, TCouple &ACouple) = 0;
  virtual void Lister(std::span<const int32_t> AValeurs, std::vector<TCouple> &ASortie) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(IServiceF);
RTTI_DECRIRE_TYPE(IServiceF, t) {
  // The flag pfConst goes with the const reference of the signature, and the return value is not
  // listed: the description adds it as a parameter named Result.
  DecrireInterface<IServiceF>(t, "IServiceF").Methode("F", &IServiceF::F, {{"A", {pfConst}}});
}
RTTI_DECLARER_TYPE(IServiceP);
RTTI_DECRIRE_TYPE(IServiceP, t) {
  DecrireInterface<IServiceP>(t, "IServiceP").Methode("P", &IServiceP::P, {{"A", {}}});
}
RTTI_DECLARER_TYPE(IServiceVar);
RTTI_DECRIRE_TYPE(IServiceVar, t) {
  DecrireInterface<IServiceVar>(t, "IServiceVar").Methode("V", &IServiceVar::V, {{"A", {pfVar}}});
}
RTTI_DECLARER_TYPE(IServiceOut);
RTTI_DECRIRE_TYPE(IServiceOut, t) {
  DecrireInterface<IServiceOut>(t, "IServiceOut").Methode("O", &IServiceOut::O, {{"A", {pfOut}}});
}
RTTI_DECLARER_TYPE(TCouple);
RTTI_DECRIRE_TYPE(TCouple, t) {
  // The order of the fields matters to the tests: Libelle is field 1, the one a later case
  // renames.
  DecrireRecord<TCouple>(t, "TCouple")
      .Champ("Code", &TCouple::Code)
      .Champ("Libelle", &TCouple::Libelle);
}
RTTI_DECLARER_TYPE(IServiceMixte);
RTTI_DECRIRE_TYPE(IServiceMixte, t) {
  DecrireInterface<IServiceMixte>(t, "IServiceMixte")
      .Methode("Compter", &IServiceMixte::Compter, {{"ATexte", {pfConst}}, {"ACouple", {pfVar}}})
      .Methode("Lister", &IServiceMixte::Lister, {{"AValeurs", {pfConst}}, {"ASortie", {pfOut}}});
}

// Lists the same methods, in the same order, as the type information above; the stub that follows
// overrides both.
VELMO_INTERFACE_INVOCABLE(IServiceMixte, TTalonServiceMixte, &IServiceMixte::Compter,
                          &IServiceMixte::Lister);
class TTalonServiceMixte final : public TTalonInterface<IServiceMixte> {
 public:
  using TTalonInterface::TTalonInterface;
  int32_t Compter(const QString &ATexte, TCouple &ACouple) override {
    // The result comes back as the return value, while ACouple is passed by reference so that the
    // call can change it.
    return Transmettre<&IServiceMixte::Compter>(ATexte, ACouple);
  }
  void Lister(std::span<const int32_t> AValeurs, std::vector<TCouple> &ASortie) override {
    Transmettre<&IServiceMixte::Lister>(AValeurs, ASortie);
  }
};

namespace {
using TEntree = TFormateurEnregistreur::TEntree;

// Shortens the tables of expected entries. An end entry has an empty value, written {}.
TEntree E(const char *genre, const QVariant &valeur) {
  return {QString::fromLatin1(genre), valeur};
}
// The entries as text, so that a difference shows where it is.
std::string Texte(const QList<TEntree> &entrees) {
  QStringList t;
  // One line per entry, such as "LongInt=12". Byte arrays are shown in hexadecimal, because the
  // raw bytes of a GUID are not readable text.
  for (const auto &e : entrees)
    t << e.Genre + u'=' +
             (e.Valeur.typeId() == QMetaType::QByteArray
                  ? QString::fromLatin1(e.Valeur.toByteArray().toHex())
                  : e.Valeur.toString());
  return t.join(u'\n').toStdString();
}

// Gives the bytes in memory order, which is the order that both the recorded entry and the binary
// form are expected to have.
QByteArray OctetsGuid(const TGUID &g) {
  return QByteArray(reinterpret_cast<const char *>(&g), sizeof g);
}

// This class fills itself from the type information; TInfoServiceInvocable, used when reading
// back, starts empty.
ComPtr<IInfoServiceInvocable> Decrire(const TTypeInfo *type) {
  return CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(type);
}

// Gives access to the concrete class so that a test can alter it. The pointer is borrowed from the
// reference passed in.
TInfoServiceInvocable *Objet(const ComPtr<IInfoServiceInvocable> &info) {
  return dynamic_cast<TInfoServiceInvocable *>(info.get());
}

// A description written through a format by a binary formatter, then read back through it.
ComPtr<IInfoServiceInvocable> AllerRetour(const ComPtr<IInfoServiceInvocable> &info,
                                          TypeClasseFormatSerialisation format) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  ComPtr<IFormatter> formateur(f);
  format->Serialiser(ComPtr<IInterface>(info), formateur);
  tampon.seek(0);
  // Starts empty, so whatever it holds afterwards came from the stream.
  auto lue = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>();
  format->Deserialiser(ComPtr<IInterface>(lue), formateur);
  // Reading must use up every byte written; a remainder would mean that the two directions
  // disagree about the layout.
  EXPECT_TRUE(tampon.atEnd());
  // The reference is dropped before Free; otherwise it would release a deleted object when it goes
  // out of scope. The other tests that create a formatter by hand end in the same order.
  formateur = nullptr;
  f->Free();
  return lue;
}

class InfoServiceInvocable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeclarerClassesInvocation();
    // The mixed service alone is registered as a local declaration. IServiceP is not, which the
    // comparison test uses as its unknown service.
    EnregistrerInterfaceGeneree<IServiceMixte>();
  }
};
}  // namespace

TEST_F(InfoServiceInvocable, LaFonctionFDecriteParSesTypesALaDispositionAttendue) {
  auto info = Decrire(TypeInfo<IServiceF>());
  // Three methods come from IInterface, so F is the fourth, at index 3.
  ASSERT_EQ(info->GetNombreMethodes(), 4);
  EXPECT_EQ(info->GetMethode(0)->Nom, u"QueryInterface"_s);
  EXPECT_EQ(info->GetMethode(2)->Nom, u"_Release"_s);
  TInfoMethodeServiceInvocable *f = info->GetMethode(3);
  EXPECT_TRUE(f->AvecValeurRetour);
  // The frame has three neighbouring places of 4 bytes: Result at 12, the interface at 16 and A at
  // 20. Together they make the 12 bytes of TaillePile.
  EXPECT_EQ(f->OffsetInterface, 16);
  EXPECT_EQ(f->TaillePile, 12);
  ASSERT_EQ(f->Parametres.Nombre(), 2);
  EXPECT_EQ(f->Parametres[0]->Nom, u"Result"_s);
  EXPECT_EQ(f->Parametres[0]->Offset, 12);
  EXPECT_EQ(f->Parametres[0]->Modes, (TypeModesParametre{mpSortant, mpParReference}));
  EXPECT_EQ(f->Parametres[1]->Nom, u"A"_s);
  // Declared const, A is noted as passed by reference, but the modes in force drop the reference
  // for this 4-byte integer. Both sets are kept, because the V1 form writes the second and the
  // comparison of descriptions names differences in either as modes.
  EXPECT_EQ(f->Parametres[1]->ModesAPriori, (TypeModesParametre{mpEntrant, mpParReference}));
  EXPECT_EQ(f->Parametres[1]->Modes, TypeModesParametre{mpEntrant});
  EXPECT_EQ(f->Parametres[1]->Offset, 20);
  // A stub's frame: the result first, then the parameters.
  EXPECT_EQ(f->Parametres[0]->Position, 0);
  EXPECT_EQ(f->Parametres[1]->Position, 1);
}

TEST_F(InfoServiceInvocable, LaFormeV1DeFPorteLesDecalagesDuPair) {
  auto info = Decrire(TypeInfo<IServiceF>());
  auto *f = Creer<TFormateurEnregistreur>();
  ComPtr<IFormatter> formateur(f);
  TFSSerialisationGeneriqueV1::Classe()->Serialiser(info->GetMethode(3), formateur);
  // The modes are written as a byte with one bit each: mpEntrant is 1, mpSortant 2 and
  // mpParReference 4, so Result gives 2 + 4 = 6 and A gives 1. Offsets are written 4 lower than
  // they are held: 12 becomes 8 and 20 becomes 16.
  const QList<TEntree> attendu = {
      E("String", u"F"_s), E("LongInt", 12), E("Boolean", false), E("LongInt", 0), E("LongInt", 12),
      E("LongInt", 2),
      // Result: offset 12 - 4, modes [mpSortant, mpParReference]
      E("String", u"Result"_s), E("LongInt", 8), E("Byte", 6), E("Debut", u"Objet"_s),
      E("Debut", u"NomMetaInfo"_s), E("String", u"TSERIALISATEURPARAMETRESTRING"_s), E("Fin", {}),
      E("Fin", {}), E("Boolean", false), E("Boolean", false),
      // A: offset 20 - 4, [mpEntrant]
      E("String", u"A"_s), E("LongInt", 16), E("Byte", 1), E("Debut", u"Objet"_s),
      E("Debut", u"NomMetaInfo"_s), E("String", u"TSERIALISATEURPARAMETRERAW"_s), E("Fin", {}),
      E("LongInt", 4), E("Fin", {}), E("Boolean", false), E("Boolean", false)};
  EXPECT_EQ(Texte(f->Entrees), Texte(attendu));
  formateur = nullptr;
  f->Free();
}

// Checks the same description twice: first as tokens, where a difference is easy to place, then as
// bytes, where the width and order of each value count too.
TEST_F(InfoServiceInvocable, LaFormeV1DeLInterfacePEstCelleDuPairOctetPourOctet) {
  auto info = Decrire(TypeInfo<IServiceP>());
  // The entries, as the recording formatter sees them.
  auto *f = Creer<TFormateurEnregistreur>();
  ComPtr<IFormatter> formateur(f);
  TFSSerialisationGeneriqueV1::Classe()->Serialiser(ComPtr<IInterface>(info), formateur);
  QList<TEntree> attendu = {E("Guid", OctetsGuid(IServiceP::IID)), E("String", u"IServiceP"_s),
                            E("LongInt", 4)};
  // The methods inherited from IInterface are written with their names, but with zero for each
  // number and no parameters.
  for (const char *nom : {"QueryInterface", "_AddRef", "_Release"})
    attendu << E("String", QString::fromLatin1(nom)) << E("LongInt", 0) << E("Boolean", false)
            << E("LongInt", 0) << E("LongInt", 0) << E("LongInt", 0);
  // P returns nothing, so its frame is 8 bytes, and the single parameter A is written at 12 with
  // modes 1 and a useful size of 4.
  attendu << E("String", u"P"_s) << E("LongInt", 8) << E("Boolean", false) << E("LongInt", 0)
          << E("LongInt", 8) << E("LongInt", 1) << E("String", u"A"_s) << E("LongInt", 12)
          << E("Byte", 1) << E("Debut", u"Objet"_s) << E("Debut", u"NomMetaInfo"_s)
          << E("String", u"TSERIALISATEURPARAMETRERAW"_s) << E("Fin", {}) << E("LongInt", 4)
          << E("Fin", {}) << E("Boolean", false) << E("Boolean", false);
  EXPECT_EQ(Texte(f->Entrees), Texte(attendu));
  formateur = nullptr;
  f->Free();

  // The bytes of the binary formatter: little-endian integers, texts as a length and UTF-8.
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *b = Creer<TBinaryFormatter>(&tampon);
  ComPtr<IFormatter> binaire(b);
  TFSSerialisationGeneriqueV1::Classe()->Serialiser(ComPtr<IInterface>(info), binaire);
  auto entier = [](int32_t v) {
    return QByteArray(reinterpret_cast<const char *>(&v), 4);  // the test runs little-endian
  };
  // The length counts bytes, not characters, and no terminator follows the text.
  auto texte = [&](const char *t) { return entier(static_cast<int32_t>(strlen(t))) + t; };
  QByteArray octets = OctetsGuid(IServiceP::IID) + texte("IServiceP") + entier(4);
  for (const char *nom : {"QueryInterface", "_AddRef", "_Release"})
    octets += texte(nom) + entier(0) + QByteArray(1, 0) + entier(0) + entier(0) + entier(0);
  // The start and end entries seen by the recording formatter leave no bytes here: the serialiser
  // is just its class name and its size. The last two zero bytes are the two booleans of the
  // parameter.
  octets += texte("P") + entier(8) + QByteArray(1, 0) + entier(0) + entier(8) + entier(1) +
            texte("A") + entier(12) + QByteArray(1, 1) + texte("TSERIALISATEURPARAMETRERAW") +
            entier(4) + QByteArray(2, 0);
  // Written in hexadecimal with spaces, so that a failure shows which byte differs.
  EXPECT_EQ(tampon.data().toHex(' '), octets.toHex(' '));
  binaire = nullptr;
  b->Free();
}

// The V1 form does not carry the rights of the service, so the value 7 is lost and the reader ends
// up with 256. The complete form brings 7 back.
TEST_F(InfoServiceInvocable, UnServiceLuEnV1ADeuxCentCinquanteSixAutorisations) {
  auto info = Decrire(TypeInfo<IServiceMixte>());
  info->SetAutorisationsSpeciales(7);
  auto lue = AllerRetour(info, TFSSerialisationGeneriqueV1::Classe());
  EXPECT_EQ(lue->GetAutorisationsSpeciales(), 256);
  auto complete = AllerRetour(info, TFSTout::Classe());
  EXPECT_EQ(complete->GetAutorisationsSpeciales(), 7);
  // Read back in either form, it agrees with the local declaration.
  for (const auto &relue : {lue, complete}) {
    QString raison;
    EXPECT_TRUE(EstConformeADeclaration(relue, raison)) << raison.toStdString();
    TInfoMethodeServiceInvocable *compter = relue->GetMethode(3);
    EXPECT_TRUE(compter->AvecValeurRetour);
    // The layout must survive both forms, including the V1 one, where offsets are shifted by 4
    // when written.
    EXPECT_EQ(compter->TaillePile, info->GetMethode(3)->TaillePile);
    EXPECT_EQ(compter->Parametres[2]->Offset, info->GetMethode(3)->Parametres[2]->Offset);
  }
}

TEST_F(InfoServiceInvocable, LaFormeCompleteGardeLesCouplagesEtLesModesDeclares) {
  auto info = Decrire(TypeInfo<IServiceMixte>());
  TInfoMethodeServiceInvocable *lister = info->GetMethode(4);
  // Set by hand, with inner lists of different lengths and orders, so that a reader that mixed up
  // counts or sorted the values would be noticed.
  lister->InfoCouplages = {{{1, 0}, {0}}, {{1}, {0, 1}}};
  auto lue = AllerRetour(info, TFSTout::Classe());
  TInfoMethodeServiceInvocable *relue = lue->GetMethode(4);
  EXPECT_EQ(relue->InfoCouplages, lister->InfoCouplages);
  EXPECT_EQ(relue->Parametres[0]->ModesAPriori, lister->Parametres[0]->ModesAPriori);
  EXPECT_EQ(relue->Parametres[1]->Modes, (TypeModesParametre{mpSortant, mpParReference}));
}

TEST_F(InfoServiceInvocable, LesParametresSortantsSontReperesSelonLaRigueur) {
  struct Cas {
    const char *nom;
    const TTypeInfo *type;
    // What SansParametreSortant must answer for false and for true. A var parameter also brings a
    // value in, so the lenient form accepts it and the strict one does not; an out parameter or a
    // result is refused by both.
    bool souple, strict;
  };
  const Cas cas[] = {{"valeur", TypeInfo<IServiceP>(), true, true},
                     {"var", TypeInfo<IServiceVar>(), true, false},
                     {"out", TypeInfo<IServiceOut>(), false, false},
                     {"résultat", TypeInfo<IServiceF>(), false, false}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    auto info = Decrire(c.type);
    EXPECT_EQ(info->SansParametreSortant(false), c.souple);
    EXPECT_EQ(info->SansParametreSortant(true), c.strict);
  }
}

// The modes depend on the type as well as on the flags. With pfConst alone a string goes by
// reference and a double by value, and a set gets mpRegles32En64 on top. Open arrays drop the
// reference too. Flags that fit no known combination, such as pfVar with pfConst, give no mode at
// all.
TEST_F(InfoServiceInvocable, LesModesDecoulentDesDrapeauxDeclares) {
  using M = TypeModesParametre;
  struct Cas {
    const char *nom;
    TParamFlags drapeaux;
    const TTypeInfo *type;
    M modes;
  };
  const Cas cas[] = {
      {"valeur", {}, TypeInfo<int32_t>(), M{mpEntrant}},
      {"adresse", {pfAddress}, TypeInfo<int32_t>(), M{mpEntrant, mpSortant}},
      {"var", {pfVar}, TypeInfo<QString>(), M{mpEntrant, mpSortant, mpParReference}},
      {"const", {pfConst}, TypeInfo<QString>(), M{mpEntrant, mpParReference}},
      {"const flottant", {pfConst}, TypeInfo<double>(), M{mpEntrant}},
      {"const tableau ouvert", {pfConst, pfArray}, TypeInfo<int32_t>(), M{mpEntrant}},
      {"out", {pfOut}, TypeInfo<int32_t>(), M{mpSortant, mpParReference}},
      {"autre combinaison", {pfVar, pfConst}, TypeInfo<int32_t>(), M{}},
      {"ensemble",
       {pfConst},
       TypeInfo<TParamFlags>(),
       M{mpEntrant, mpParReference, mpRegles32En64}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(ModesDeclares(c.drapeaux, c.type), c.modes);
  }
}

TEST_F(InfoServiceInvocable, LaMethodeParNomIgnoreLaCasseEtLIndiceHorsLimitesEstRefuse) {
  auto info = Decrire(TypeInfo<IServiceMixte>());
  EXPECT_EQ(info->GetMethodeParNom(u"COMPTER"_s), info->GetMethode(3));
  // An unknown name gives null, whereas an index out of range throws; callers that search by name
  // must test the result.
  EXPECT_EQ(info->GetMethodeParNom(u"Absente"_s), nullptr);
  // The service has five methods, numbered 0 to 4, so 5 is the first index past the end.
  EXPECT_EQ(ErreurDe([&] { info->GetMethode(5); }).message,
            u"Indice de méthode hors limites (5)"_s);
  EXPECT_EQ(ErreurDe([&] { info->GetMethode(-1); }).message,
            u"Indice de méthode hors limites (-1)"_s);
}

// Each case changes one thing in a description that was accepted just before, then expects the
// refusal to name that place. The texts use the local names, so a parameter renamed to B is still
// reported as ATexte. A method is the exception: it is reported with the name received.
TEST_F(InfoServiceInvocable, UneDescriptionDuPairQuiDiffereDeLaDeclarationEstRefusee) {
  struct Cas {
    const char *nom;
    std::function<void(TInfoServiceInvocable *)> alterer;
    const char16_t *raison;
  };
  const Cas cas[] = {
      {"méthode renommée", [](TInfoServiceInvocable *s) { s->GetMethode(3)->Nom = u"Cmpter"_s; },
       u"méthode 3, nom Cmpter"},
      {"méthode en moins", [](TInfoServiceInvocable *s) { s->SetNombreMethodes(4); },
       u"nombre de méthodes"},
      {"paramètre renommé",
       [](TInfoServiceInvocable *s) { s->GetMethode(3)->Parametres[1]->Nom = u"B"_s; },
       u"méthode 3, paramètre ATexte, nom"},
      {"mode changé",
       [](TInfoServiceInvocable *s) {
         auto *p = s->GetMethode(3)->Parametres[2];
         p->ModesAPriori = TypeModesParametre{mpEntrant};
         // The layout depends on the modes, so it is worked out again after the change.
         s->GetMethode(3)->CalculerDisposition();
       },
       u"méthode 3, paramètre ACouple, modes"},
      {"entier devenu texte",
       [](TInfoServiceInvocable *s) {
         // Parameter 0 of a function is its result, so this turns the returned integer into a
         // text, and the reason names Result.
         s->GetMethode(3)->Parametres[0]->SetSerialisateur(nullptr);
         s->GetMethode(3)->Parametres[0]->SetSerialisateur(TSerialisateurParametreString::Creer());
       },
       u"méthode 3, paramètre Result, sérialisateur"},
      {"champ d'enregistrement renommé",
       [](TInfoServiceInvocable *s) {
         auto *record = dynamic_cast<TSerialisateurParametreRecord *>(
             s->GetMethode(3)->Parametres[2]->Serialisateur().get());
         // The names of record fields are compared too, but the reason stops at the parameter that
         // holds the record.
         record->Champs()[1]->Nom = u"Etiquette"_s;
       },
       u"méthode 3, paramètre ACouple, sérialisateur"},
      {"élément de tableau d'une autre taille",
       [](TInfoServiceInvocable *s) {
         auto *p = s->GetMethode(4)->Parametres[0];
         p->SetSerialisateur(nullptr);
         // The declared elements are 4-byte integers. Elements of 2 bytes show that the comparison
         // goes inside the array and does not stop at its kind.
         p->SetSerialisateur(
             TSerialisateurParametreTableauOuvert::Creer(TSerialisateurParametreRaw::Creer(2)));
       },
       u"méthode 4, paramètre AValeurs, sérialisateur"},
      {"service inconnu", [](TInfoServiceInvocable *s) { s->GuidService = IServiceP::IID; },
       u"service non déclaré localement"},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    auto recue =
        AllerRetour(Decrire(TypeInfo<IServiceMixte>()), TFSSerialisationGeneriqueV1::Classe());
    QString raison;
    // The description must be accepted before it is altered, otherwise the refusal below could
    // have another cause.
    ASSERT_TRUE(EstConformeADeclaration(recue, raison)) << raison.toStdString();
    c.alterer(Objet(recue));
    EXPECT_FALSE(EstConformeADeclaration(recue, raison));
    // The reason names the first place that differs, with the local declaration's names.
    EXPECT_EQ(raison, QString::fromUtf16(c.raison));
    // The check that throws puts a sentence about the service in front of the same reason, so both
    // ends of the message are tested.
    const QString refus = ErreurDe([&] { VerifierInfoServiceInvocable(recue); }).message;
    EXPECT_TRUE(refus.startsWith(u"La description du service "_s));
    EXPECT_TRUE(refus.endsWith(QString::fromUtf16(c.raison)));
    // What a proxy lays its calls out with refuses the same description with the same words.
    for (bool avecCeuxDuPair : {false, true})
      EXPECT_EQ(ErreurDe([&] { InfoServiceLocaleConforme(recue, avecCeuxDuPair); }).message, refus);
  }
}

TEST_F(InfoServiceInvocable, UneDescriptionConformeDonneUneDeclarationNeuveAvecLesBitsDuPair) {
  auto recue =
      AllerRetour(Decrire(TypeInfo<IServiceMixte>()), TFSSerialisationGeneriqueV1::Classe());
  recue->SetAutorisationsSpeciales(0x41);
  // The service and the method get different bits, 0x41 and 0x12, so a mix-up of the two levels
  // would show.
  Objet(recue)->GetMethode(3)->AutorisationsSpeciales = 0x12;
  TGUID guid;
  recue->GetGuid(guid);
  const ComPtr<IInfoServiceInvocable> partagee = InfoServiceLocale(guid);
  const ComPtr<IInfoServiceInvocable> locale = InfoServiceLocaleConforme(recue, true);
  ASSERT_TRUE(locale);
  // Its own copy: the peer's bits written into it never reach the shared declaration.
  EXPECT_NE(locale.get(), partagee.get());
  EXPECT_NE(locale.get(), recue.get());
  EXPECT_EQ(locale->GetAutorisationsSpeciales(), 0x41);
  EXPECT_EQ(locale->GetMethode(3)->AutorisationsSpeciales, 0x12);
  // The shared declaration serves other callers as well, so bits received from one peer must not
  // appear in it.
  EXPECT_EQ(partagee->GetMethode(3)->AutorisationsSpeciales, 0);
  // Laid out with its own serialisers: none of this service's is a callback's.
  ASSERT_TRUE(locale->GetMethode(3)->Parametres[2]->Serialisateur());
  EXPECT_NE(locale->GetMethode(3)->Parametres[2]->Serialisateur(),
            recue->GetMethode(3)->Parametres[2]->Serialisateur());
}

TEST_F(InfoServiceInvocable, UneDescriptionHostileEstRefuseeSansAllouer) {
  // A V1 service description whose counts the stream cannot back.
  auto entier = [](int32_t v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
  // The identifier, then a name of one character with its length. Each case goes on with the
  // number of methods.
  const QByteArray entete = OctetsGuid(IServiceP::IID) + entier(1) + "S";
  // A method named M in the order of the V1 form: name, integer, boolean, two integers. The number
  // of its parameters is left out, so each case supplies it.
  const QByteArray methodeVide =
      entier(1) + "M" + entier(0) + QByteArray(1, 0) + entier(0) + entier(0);
  struct Cas {
    const char *nom;
    QByteArray octets;
  };
  // The counts are negative or far beyond the bytes that follow. In the last two cases a single
  // parameter is complete up to the size of its raw serialiser, which is -5 or 0x40000000, about a
  // thousand million bytes; 26 is the length of the class name before it.
  const Cas cas[] = {
      {"méthodes innombrables", entete + entier(0x7FFFFFFF)},
      {"nombre de méthodes négatif", entete + entier(-1)},
      {"paramètres innombrables", entete + entier(1) + methodeVide + entier(100000000)},
      {"taille utile négative", entete + entier(1) + methodeVide + entier(1) + entier(1) + "A" +
                                    entier(0) + QByteArray(1, 1) + entier(26) +
                                    "TSERIALISATEURPARAMETRERAW" + entier(-5)},
      {"taille utile démesurée", entete + entier(1) + methodeVide + entier(1) + entier(1) + "A" +
                                     entier(0) + QByteArray(1, 1) + entier(26) +
                                     "TSERIALISATEURPARAMETRERAW" + entier(0x40000000)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    QBuffer tampon;
    tampon.setData(c.octets);
    tampon.open(QIODevice::ReadOnly);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    ComPtr<IFormatter> formateur(f);
    auto lue = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>();
    const Erreur e = ErreurDe([&] {
      TFSSerialisationGeneriqueV1::Classe()->Deserialiser(ComPtr<IInterface>(lue), formateur);
    });
    // Each case must end in this same read error. A failed allocation would carry another message
    // and so fail the test.
    EXPECT_EQ(e.message, u"Erreur de lecture du flux"_s);
    formateur = nullptr;
    f->Free();
  }
}

TEST_F(InfoServiceInvocable, LaTraceDUnParametreNommeSesModes) {
  auto info = Decrire(TypeInfo<IServiceF>());
  auto *f = Creer<TFormateurEnregistreur>();
  ComPtr<IFormatter> formateur(f);
  TFSPourTrace::Classe()->Serialiser(info->GetMethode(3)->Parametres[1], formateur);
  // The trace form names each property and spells the modes out instead of packing them in a byte.
  // The offset is the one held in memory, 20, without the shift of 4 used by the V1 form. Both
  // sets of modes appear: the reference is in ModesAPriori and gone from Modes.
  const QList<TEntree> attendu = {E("Debut", u"Classe"_s),
                                  E("String", u"TInfoParametreServiceInvocable"_s),
                                  E("Fin", {}),
                                  E("Debut", u"Nom"_s),
                                  E("String", u"A"_s),
                                  E("Fin", {}),
                                  E("Debut", u"Offset"_s),
                                  E("LongInt", 20),
                                  E("Fin", {}),
                                  E("Debut", u"ModesAPriori"_s),
                                  E("Debut", u"Mode"_s),
                                  E("String", u"mpEntrant"_s),
                                  E("Fin", {}),
                                  E("Debut", u"Mode"_s),
                                  E("String", u"mpParReference"_s),
                                  E("Fin", {}),
                                  E("Fin", {}),
                                  E("Debut", u"Modes"_s),
                                  E("Debut", u"Mode"_s),
                                  E("String", u"mpEntrant"_s),
                                  E("Fin", {}),
                                  E("Fin", {}),
                                  E("Debut", u"Serialisateur"_s),
                                  E("Debut", u"Classe"_s),
                                  E("String", u"TSerialisateurParametreRaw"_s),
                                  E("Fin", {}),
                                  E("Debut", u"TailleUtile"_s),
                                  E("LongInt", 4),
                                  E("Fin", {}),
                                  E("Debut", u"Taille"_s),
                                  E("LongInt", 4),
                                  E("Fin", {}),
                                  E("Debut", u"Alignement"_s),
                                  E("LongInt", 4),
                                  E("Fin", {}),
                                  E("Fin", {}),
                                  E("Debut", u"NePasLibererLaValeur"_s),
                                  E("Boolean", false),
                                  E("Fin", {}),
                                  E("Debut", u"PlusieursParametres"_s),
                                  E("Boolean", false),
                                  E("Fin", {})};
  EXPECT_EQ(Texte(f->Entrees), Texte(attendu));
  formateur = nullptr;
  f->Free();
}
