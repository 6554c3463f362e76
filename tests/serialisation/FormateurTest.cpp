/*
 * Tests the reading and writing logic of the base formatter through one that records each
 * primitive call. A typical test builds nodes with Noeud, writes them, compares the recorded
 * entries, rewinds and reads them back; the refusal tests fill the entries by hand instead. C()
 * registers the node classes once, and the Formateur holder calls it, so registration is done
 * before a test uses its formatter. Detruits counts destroyed nodes across all tests, which is why
 * tests compare it with a value taken beforehand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include <QBuffer>

#include "platform/rtti/Descriptions.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "tests/serialisation/ErreurLevee.h"
#include "tests/serialisation/FormateurEnregistreur.h"

namespace {
enum TypeCouleur : uint8_t { clRouge, clVert, clBleu };
// A range that starts above zero and spans two bytes' worth of values, with only three of them
// named in C++; it exercises offsets that TypeCouleur, starting at 0, cannot.
enum TypeRang : uint8_t { rg8 = 8, rg15 = 15, rg23 = 23 };
}  // namespace
DECLARER_BORNES_ENUM(TypeCouleur, clRouge, clBleu);
DECLARER_BORNES_ENUM(TypeRang, rg8, rg23);
RTTI_DECLARER_TYPE(TypeCouleur);
RTTI_DECLARER_TYPE(TypeRang);
RTTI_DECRIRE_TYPE(TypeCouleur, t) {
  DecrireEnumeration<TypeCouleur>(t, "TypeCouleur", {"clRouge", "clVert", "clBleu"});
}
RTTI_DECRIRE_TYPE(TypeRang, t) {
  // One name for each value from 8 to 23, sixteen in all, including those without an enumerator.
  // The first name belongs to the lower bound, so value 16 is the ninth name, "rg16".
  DecrireEnumeration<TypeRang>(t, "TypeRang",
                               {"rg8", "rg9", "rg10", "rg11", "rg12", "rg13", "rg14", "rg15",
                                "rg16", "rg17", "rg18", "rg19", "rg20", "rg21", "rg22", "rg23"});
}

namespace {
// Atomic because nodes are also destroyed from two threads at once in the last of the object
// tests.
std::atomic<int> Detruits{0};

// A serialisable object with a field and an embedded object, which may nest without end.
class TNoeudEssai : public TObjetSerialisable {
 public:
  explicit TNoeudEssai(bool liberer) : TObjetSerialisable(liberer) {}
  ~TNoeudEssai() override { ++Detruits; }
  // Fixes the order of the entries: the base part, the name, then the child. Deserialiser must
  // follow the same order, since the recording refuses a kind that comes out of turn.
  void Serialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation format) override {
    TObjetSerialisable::Serialiser(f, format);
    f->WriteString(Nom);
    // Recursive: the child is written as a complete element inside this one, and an absent child
    // as the name NIL, which ends the nesting.
    f->WriteInterface(Enfant, format);
  }
  void Deserialiser(const ComPtr<IFormatter> &f, TypeClasseFormatSerialisation format) override {
    TObjetSerialisable::Deserialiser(f, format);
    f->ReadString(Nom);
    f->ReadInterface(format, Enfant);
  }
  QString Nom;
  ComPtr<IInterface> Enfant;
};

// Its constructor forces objects that go with their last reference, whatever the flag.
class TNoeudForce : public TNoeudEssai {
 public:
  // The argument is ignored, so a caller asking for an owned object still gets one that counts its
  // references. ReadObject must detect this and refuse it.
  explicit TNoeudForce(bool) : TNoeudEssai(true) {}
};

// Serialisable, but never registered: it has no name to be read back by.
class TNoeudInconnu : public TNoeudEssai {
 public:
  using TNoeudEssai::TNoeudEssai;
};

// Classes whose instantiators nobody has declared yet when the threads start.
template <int N>
class TNoeudTardif : public TNoeudEssai {
 public:
  using TNoeudEssai::TNoeudEssai;
};

// Registers each parent before the classes derived from it and keeps the resulting class
// references for the tests to compare with.
struct Classes {
  Classes() {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    noeud = EnregistrerClasseSerialisable<TNoeudEssai, TObjetSerialisable>("TNoeudEssai");
    force = EnregistrerClasseSerialisable<TNoeudForce, TNoeudEssai>("TNoeudForce");
    // Readable before any of their objects is written, as start-up declarations make them.
    ComPtr<IMetaInfoClasse> meta;
    TObjetSerialisable::ObtenirMetaInfoClasse(noeud, meta);
    TObjetSerialisable::ObtenirMetaInfoClasse(force, meta);
    // Unlike the two classes above, these do not have their meta-information requested here: the
    // thread test needs them still undeclared when it starts.
    tardifs[0] = EnregistrerClasseSerialisable<TNoeudTardif<0>, TNoeudEssai>("TNoeudTardif0");
    tardifs[1] = EnregistrerClasseSerialisable<TNoeudTardif<1>, TNoeudEssai>("TNoeudTardif1");
    tardifs[2] = EnregistrerClasseSerialisable<TNoeudTardif<2>, TNoeudEssai>("TNoeudTardif2");
    tardifs[3] = EnregistrerClasseSerialisable<TNoeudTardif<3>, TNoeudEssai>("TNoeudTardif3");
  }
  TClass noeud, force, tardifs[4];
};
const Classes &C() {
  // A local static is initialised once, even if several threads arrive together, so repeated calls
  // are cheap and register nothing twice.
  static const Classes c;
  return c;
}

// The recording formatter for one test; its creator frees it.
struct Formateur {
  Formateur() { C(); }
  ~Formateur() { f->Free(); }
  // Gives access to the formatter itself: f->Entrees is the formatter's member, while f.Genres()
  // belongs to this holder.
  TFormateurEnregistreur *operator->() const { return f; }
  // The kinds alone, for tests that care about which primitives were called and not about the
  // values.
  QStringList Genres() const {
    QStringList g;
    for (const auto &e : f->Entrees) g << e.Genre;
    return g;
  }
  // Created before the constructor body runs, hence before C() on the first use; only the
  // formatter's later calls need the registered classes.
  TFormateurEnregistreur *f = Creer<TFormateurEnregistreur>();
};

template <class T = TNoeudEssai>
ComPtr<IInterface> Noeud(const QString &nom, ComPtr<IInterface> enfant = nullptr) {
  // Built to go with its last reference, so the returned interface is what keeps the node alive
  // and the caller frees nothing.
  auto *n = Creer<T>(true);
  n->Nom = nom;
  n->Enfant = std::move(enfant);
  // The cast settles which interface base the query starts from.
  return Supports<IInterface>(static_cast<IAvecConteneur *>(n));
}

// The result is borrowed: the local reference ends on return, so the pointer is good only while
// the caller keeps the object referenced. An object of another class gives null.
TNoeudEssai *CommeNoeud(const ComPtr<IInterface> &i) {
  auto f = Supports<IFSTout>(i);
  return f ? dynamic_cast<TNoeudEssai *>(f.get()) : nullptr;
}

using TEntree = TFormateurEnregistreur::TEntree;
TEntree E(const char *genre, const QVariant &v = {}) {
  return {QString::fromLatin1(genre), v};
}
// The entries of an object's name, as WriteInterface records them.
QList<TEntree> NomObjet(const QString &nom) {
  // Two elements are opened and only NomMetaInfo is closed. "Objet" stays open for the content, so
  // a complete object needs one more "Fin" after its fields.
  return {E("Debut", "Objet"), E("Debut", "NomMetaInfo"), E("String", nom), E("Fin")};
}

TEST(Formateur, NilSEcritNILEtSeRelitNil) {
  Formateur f;
  f->WriteInterface(nullptr, TFSTout::Classe());
  f->WriteObject(nullptr, TFSTout::Classe());
  f->WriteClasse(nullptr);
  // A null object is five entries: the four of the name NIL and the closing of "Objet", with no
  // content between them.
  const QList<TEntree> nil = NomObjet("NIL") + QList<TEntree>{E("Fin")};
  // A class reference has no "Objet" element around it, so only the three middle entries remain:
  // the opening of NomMetaInfo, the name and its closing.
  EXPECT_EQ(f->Entrees, nil + nil + nil.mid(1, 3));
  f->Rembobiner();
  // Starts out holding an object, to show that reading NIL clears the variable instead of leaving
  // it alone.
  ComPtr<IInterface> lu = Noeud("remplacé");
  f->ReadInterface(TFSTout::Classe(), lu);
  EXPECT_FALSE(lu);
  EXPECT_EQ(f->ReadObject(TFSTout::Classe()), nullptr);
  EXPECT_EQ(f->ReadClasse(), nullptr);
  EXPECT_TRUE(f->ToutLu());
}

TEST(Formateur, UnArbreDObjetsSeRelitEnObjetsNeufs) {
  Formateur f;
  ComPtr<IInterface> arbre = Noeud("racine", Noeud("feuille"));
  // Gives 17 entries: four for the root's name and one for its text, then eleven for the leaf
  // (four, one, five for its NIL child, one closing), and the root's own closing.
  f->WriteInterface(arbre, TFSTout::Classe());
  f->Rembobiner();
  ComPtr<IInterface> lu;
  f->ReadInterface(TFSTout::Classe(), lu);
  EXPECT_TRUE(f->ToutLu());
  TNoeudEssai *racine = CommeNoeud(lu);
  ASSERT_NE(racine, nullptr);
  // Guards against a reading that would hand back the object that was written.
  EXPECT_FALSE(SameObject(lu, arbre));
  EXPECT_EQ(racine->Nom, "racine");
  ASSERT_NE(CommeNoeud(racine->Enfant), nullptr);
  EXPECT_EQ(CommeNoeud(racine->Enfant)->Nom, "feuille");
  EXPECT_FALSE(CommeNoeud(racine->Enfant)->Enfant);
  // The class name is recorded in capitals, although it was registered in mixed case.
  EXPECT_EQ(f->Entrees.mid(0, 4), NomObjet("TNOEUDESSAI"));
}

// Read as an interface, an object has no owner to free it: it goes with its last reference,
// although its class builds owned objects. ReadObject hands over an owned object.
TEST(Formateur, LuCommeInterfaceUnObjetSeLibereSeulLuCommeObjetIlEstPossede) {
  Formateur f;
  f->WriteInterface(Noeud("a"), TFSTout::Classe());
  f->WriteInterface(Noeud("b"), TFSTout::Classe());
  f->Rembobiner();
  // Taken after the two written nodes are gone: each was a temporary that ended with its
  // WriteInterface statement, so later changes come from the read objects alone.
  const int avant = Detruits;
  {
    ComPtr<IInterface> lu;
    f->ReadInterface(TFSTout::Classe(), lu);
    ASSERT_TRUE(lu);
  }
  // The only reference was lu, so leaving the block destroys the node.
  EXPECT_EQ(Detruits, avant + 1);

  TObjetInterfacable *objet = f->ReadObject(TFSTout::Classe());
  ASSERT_NE(objet, nullptr);
  EXPECT_FALSE(objet->GetLibererAuDernierRelachement());
  // No reference is held on an owned object; the caller has to call Free, and the count of
  // destroyed nodes moves only then.
  EXPECT_EQ(objet->GetCompteurReferences(), 0);
  EXPECT_EQ(Detruits, avant + 1);
  EXPECT_EQ(dynamic_cast<TNoeudEssai *>(objet)->Nom, "b");
  objet->Free();
  EXPECT_EQ(Detruits, avant + 2);
}

// Each hostile or unreadable recording is refused with the system's message, and whatever was
// built before the failure is freed (the leak checker sees the rest).
TEST(Formateur, UneLectureImpossibleEstRefuseeAvecSonMessage) {
  C();
  // A node cut off after its name: five entries, indexes 0 to 4. Reading the child then asks for
  // "Debut" at index 5, which explains the message expected below.
  const QList<TEntree> noeudA = NomObjet("TNOEUDESSAI") + QList<TEntree>{E("String", "a")};
  const struct {
    const char *nom;
    QList<TEntree> entrees;
    std::function<void(TFormateurEnregistreur *)> lire;
    Erreur attendue;
    // How many nodes the failed reading must have destroyed: 0 when it fails before building one,
    // 1 when the node existed already and its content or its ownership was refused.
    int detruits;
  } cas[] = {
      {"nom inconnu",
       NomObjet("TNOEUDDISPARU"),
       [](auto *f) {
         ComPtr<IInterface> i;
         f->ReadInterface(TFSTout::Classe(), i);
       },
       {"Exception",
        QString::fromUtf8(
            "Les méta-informations de nom \"TNOEUDDISPARU\" sont incomplètes ou manquantes.")},
       0},
      {"méta-information sans instanciateur",
       NomObjet("IFSTout"),
       [](auto *f) { f->ReadObject(TFSTout::Classe()); },
       {"Exception", QString::fromUtf8("Pas d'instanciateur pour les méta-informations de nom "
                                       "IFSTout")},
       0},
      {"une interface lue comme classe",
       NomObjet("IFSTout").mid(1, 3),
       [](auto *f) { f->ReadClasse(); },
       {"Exception", "Le type IFSTout n'est pas une classe"},
       0},
      {"contenu tronqué d'un objet lu comme objet",
       noeudA,
       [](auto *f) { f->ReadObject(TFSTout::Classe()); },
       {"EReadError", "Debut attendu en 5"},
       1},
      {"contenu tronqué d'un objet lu comme interface",
       noeudA,
       [](auto *f) {
         ComPtr<IInterface> i;
         f->ReadInterface(TFSTout::Classe(), i);
       },
       {"EReadError", "Debut attendu en 5"},
       1},
      {"objet lu comme objet d'une classe qui ne fait que des objets interfacés",
       NomObjet("TNOEUDFORCE"),
       [](auto *f) { f->ReadObject(TFSTout::Classe()); },
       {"Exception", "La classe TNoeudForce ne se lit que comme interface"},
       1},
      {"nombre d'entiers négatif",
       {E("LongInt", -1)},
       [](auto *f) {
         // A negative count is refused as soon as it is read, before any element is asked for.
         QList<int32_t> v;
         f->ReadIntegers(v);
       },
       {"EReadError", "Erreur de lecture du flux"},
       0},
      // The count alone must not size memory: the elements are not there.
      {"nombre d'entiers démesuré",
       {E("LongInt", 0x7FFFFFFF), E("LongInt", 1)},
       [](auto *f) {
         // The count announces 2147483647 elements, but the next entry is a LongInt where a
         // LongWord is wanted, so the reading must stop at index 1.
         QList<uint32_t> v;
         f->ReadCardinals(v);
       },
       {"EReadError", "LongWord attendu en 1"},
       0},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Formateur f;
    f->Entrees = c.entrees;
    const int avant = Detruits;
    // The holder's inner pointer is passed because the table's functions take the formatter
    // itself.
    EXPECT_EQ(ErreurDe([&] { c.lire(f.f); }), c.attendue);
    EXPECT_EQ(Detruits, avant + c.detruits);
  }
}

TEST(Formateur, UnObjetSansNomOuSansMetaInfoNEstPasEcritEtSonElementSeFerme) {
  C();
  // Can be serialised but offers no meta-information, so the formatter has no name to write for
  // it. It goes with its last reference, which the table below holds.
  struct TSansMeta : TObjetInterfacable, IFSTout {
    INTERFACES_OBJET(TSansMeta, TObjetInterfacable, IFSTout);

   public:
    TSansMeta() : TObjetInterfacable(true) {}
    void Serialiser(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation) override {}
    void Deserialiser(const ComPtr<IFormatter> &, TypeClasseFormatSerialisation) override {}
  };
  const struct {
    const char *nom;
    ComPtr<IInterface> objet;
  } cas[] = {
      {"sans IAvecMetaInfoClasse", Supports<IInterface>(CreerInterface<IFSTout, TSansMeta>())},
      {"classe non enregistrée", Noeud<TNoeudInconnu>("x")},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Formateur f;
    EXPECT_EQ(ErreurDe([&] { f->WriteInterface(c.objet, TFSTout::Classe()); }),
              (Erreur{"Exception", "L'interface ne supporte pas IAvecMetaInfoClasse"}));
    // The element was opened before the name was found missing. Its closing is recorded despite
    // the exception, and nothing lies between the two.
    EXPECT_EQ(f.Genres(), QStringList({"Debut", "Fin"}));
  }
}

// Nesting is bounded in both directions: a hostile recording of objects nested without end and
// a graph with a cycle are refused instead of running the stack out; the bound itself passes.
TEST(Formateur, UneImbricationSansFinEstRefusee) {
  // Builds the recording of a chain of nodes by hand: five entries per level, a NIL child of five,
  // then one closing per level. Two levels give 10 + 5 + 2 = 17 entries, as a root with one leaf
  // would.
  auto imbrication = [](int niveaux) {
    QList<TEntree> e;
    for (int i = 0; i < niveaux; ++i) e += NomObjet("TNOEUDESSAI") + QList<TEntree>{E("String")};
    e += NomObjet("NIL") + QList<TEntree>{E("Fin")};
    for (int i = 0; i < niveaux; ++i) e += E("Fin");
    return e;
  };
  // Taken once for both readings below, so the second check counts the nodes of the two together.
  const int avant = Detruits;
  {
    Formateur f;
    // One less than the bound because the NIL child at the end takes a level too; nodes and NIL
    // together reach the bound exactly.
    f->Entrees = imbrication(ProfondeurMaxObjets - 1);
    ComPtr<IInterface> lu;
    f->ReadInterface(TFSTout::Classe(), lu);
    EXPECT_TRUE(f->ToutLu());
  }
  EXPECT_EQ(Detruits, avant + ProfondeurMaxObjets - 1);
  {
    Formateur f;
    f->Entrees = imbrication(1000);
    ComPtr<IInterface> lu;
    EXPECT_EQ(ErreurDe([&] { f->ReadInterface(TFSTout::Classe(), lu); }),
              (Erreur{"EReadError", "Erreur de lecture du flux"}));
    EXPECT_FALSE(lu);
  }
  // The first reading accounts for ProfondeurMaxObjets - 1 nodes, so the refused one built and
  // freed ProfondeurMaxObjets more before the next level was turned down.
  EXPECT_EQ(Detruits, avant + 2 * ProfondeurMaxObjets - 1);

  ComPtr<IInterface> boucle = Noeud("boucle");
  // The node now holds a reference to itself, so writing it would never reach a NIL child.
  CommeNoeud(boucle)->Enfant = boucle;
  {
    Formateur f;
    EXPECT_EQ(ErreurDe([&] { f->WriteInterface(boucle, TFSTout::Classe()); }),
              (Erreur{"EWriteError", "Erreur d'écriture dans le flux"}));
    // Each element opened on the way down is closed again while the exception travels back up.
    EXPECT_EQ(f.Genres().count("Debut"), f.Genres().count("Fin"));
  }
  // Breaks the cycle; otherwise the node's reference to itself would keep its count above zero and
  // it would never be freed.
  CommeNoeud(boucle)->Enfant = nullptr;
}

// Two threads write and read objects of classes whose instantiators are not declared yet, each
// with its own formatter; the sanitizers see any unguarded change of the registry.
TEST(Formateur, DeuxThreadsEcriventEtLisentDesClassesNonDeclareesEnMemeTemps) {
  // Registration is finished before the threads start, so what they compete for is the later
  // declaration of the instantiators.
  C();
  // Holds each thread until both have arrived, to make their first uses of the classes overlap.
  std::latch depart(2);
  auto travail = [&](int decalage) {
    depart.arrive_and_wait();
    Formateur f;
    const ComPtr<IInterface> objets[] = {Noeud<TNoeudTardif<0>>("0"), Noeud<TNoeudTardif<1>>("1"),
                                         Noeud<TNoeudTardif<2>>("2"), Noeud<TNoeudTardif<3>>("3")};
    // The offset shifts the order: with 0 the classes go 0, 1, 2, 3 and with 2 they go 2, 3, 0, 1,
    // so the threads meet the same undeclared classes at different moments.
    for (int k = 0; k < 4; ++k) f->WriteInterface(objets[(k + decalage) % 4], TFSTout::Classe());
    f->Rembobiner();
    for (int k = 0; k < 4; ++k) {
      ComPtr<IInterface> lu;
      f->ReadInterface(TFSTout::Classe(), lu);
      ComPtr<IMetaInfoClasse> meta;
      Supports<IAvecMetaInfoClasse>(lu)->GetMetaInfoClasse(meta);
      // The class and the name must both match the node written at this place, which would show up
      // a mix-up between the late classes.
      EXPECT_EQ(meta->GetClasse(), C().tardifs[(k + decalage) % 4]);
      EXPECT_EQ(CommeNoeud(lu)->Nom, QString::number((k + decalage) % 4));
    }
  };
  std::thread t1(travail, 0), t2(travail, 2);
  // Both threads use the latch and the lambda's captures by reference, so they must end before
  // this function returns.
  t1.join();
  t2.join();
}

// D is the described type and T the type that holds the value; they are separate so that a value
// can be written under another description, as for TTypeDateTime, given a plain floating-point
// number.
template <class D, class T>
void AllerRetour(const T &valeur, const QStringList &genres) {
  Formateur f;
  f->GetMethodesParametrees()->Write(&valeur, 0, TypeInfo<D>());
  EXPECT_EQ(f.Genres(), genres);
  f->Rembobiner();
  // Starts from the default value, and the values passed in the table below all differ from it, so
  // equality proves that the reading stored something.
  T lu{};
  f->GetMethodesParametrees()->Read(&lu, 0, TypeInfo<D>());
  EXPECT_EQ(lu, valeur);
  EXPECT_TRUE(f->ToutLu());
}

TEST(Formateur, ChaqueGenreSEcritParSaPrimitiveEtSeRelit) {
  const QStringList nomClasse = {"Debut", "String", "Fin"};
  // The kind written does not always bear the type's name: a Boolean and an enumeration go out as
  // a String, and a TDateTime as a Double.
  const std::pair<const char *, std::function<void()>> cas[] = {
      {"ShortInt", [] { AllerRetour<int8_t>(int8_t{-5}, {"ShortInt"}); }},
      {"Byte", [] { AllerRetour<uint8_t>(uint8_t{200}, {"Byte"}); }},
      {"SmallInt", [] { AllerRetour<int16_t>(int16_t{-300}, {"SmallInt"}); }},
      {"Word", [] { AllerRetour<uint16_t>(uint16_t{60000}, {"Word"}); }},
      {"Integer", [] { AllerRetour<int32_t>(int32_t{-70000}, {"LongInt"}); }},
      {"Cardinal", [] { AllerRetour<uint32_t>(uint32_t{4000000000u}, {"LongWord"}); }},
      {"Int64", [] { AllerRetour<int64_t>(int64_t{-5000000000}, {"Int64"}); }},
      {"UInt64", [] { AllerRetour<uint64_t>(uint64_t{18000000000000000000u}, {"UInt64"}); }},
      {"Single", [] { AllerRetour<float>(1.5f, {"Single"}); }},
      {"Double", [] { AllerRetour<double>(2.25, {"Double"}); }},
      {"TDateTime", [] { AllerRetour<TTypeDateTime>(45000.5, {"Double"}); }},
      {"string", [] { AllerRetour<QString>(QStringLiteral("é"), {"String"}); }},
      {"Boolean", [] { AllerRetour<bool>(true, {"String"}); }},
      {"énumération", [] { AllerRetour<TypeCouleur>(clBleu, {"String"}); }},
      {"ensemble",
       [] {
         // A set is its number of members followed by one name for each: two members here, hence
         // one LongInt and two Strings.
         AllerRetour<TSet<TypeCouleur>>(TSet<TypeCouleur>{clRouge, clBleu},
                                        {"LongInt", "String", "String"});
       }},
      {"ensemble de 8 à 23",
       [] {
         // The members are the two ends of the range and 15, the last value before the next
         // multiple of eight.
         AllerRetour<TSet<TypeRang>>(TSet<TypeRang>{rg8, rg15, rg23},
                                     {"LongInt", "String", "String", "String"});
       }},
      {"classe", [nomClasse] { AllerRetour<TClass>(C().noeud, nomClasse); }},
  };
  for (const auto &[nom, allerRetour] : cas) {
    SCOPED_TRACE(nom);
    allerRetour();
  }
}

TEST(Formateur, LesEnsemblesEtEnumerationsSEcriventParNomDansLOrdre) {
  Formateur f;
  // Given out of order, and with a 16 that has no enumerator: the output must follow the ascending
  // values 8, 16, 23 and take the name from the type's description.
  const TSet<TypeRang> rangs{rg23, rg8, static_cast<TypeRang>(16)};
  f->Write(&rangs, 0, TypeInfo<TSet<TypeRang>>());
  EXPECT_EQ(f->Entrees, (QList<TEntree>{E("LongInt", 3), E("String", "rg8"), E("String", "rg16"),
                                        E("String", "rg23")}));
}

// Out of range on writing, unknown names on reading (refused, or tolerated with bit 1), and a
// kind the formatter cannot write, named with the formatter's class.
TEST(Formateur, LesValeursHorsDuTypeEtLesGenresInconnusSontRefuses) {
  Formateur bidon;
  const auto enumeration = [](const char *nom) { return QList<TEntree>{E("String", nom)}; };
  const auto ensemble = [](std::initializer_list<const char *> noms) {
    QList<TEntree> e{E("LongInt", static_cast<int>(noms.size()))};
    for (const char *n : noms) e += E("String", n);
    return e;
  };
  // Write takes an untyped address, so plain bytes can pose as values. 7 lies above clBleu, which
  // is 2; 0x21 sets bit 0, which is clRouge, and bit 5, which is no colour.
  const uint8_t couleurHorsType = 7, ensembleHorsType = 0x21;
  TypeCouleur couleur = clVert;
  TSet<TypeCouleur> couleurs{clRouge};
  TGUID guid{};
  const struct {
    const char *nom;
    std::function<void(TFormateurEnregistreur *)> action;
    Erreur attendue;
  } cas[] = {
      {"énumération hors du type",
       [&](auto *f) { f->Write(&couleurHorsType, 0, TypeInfo<TypeCouleur>()); },
       {"ERangeError", "Erreur d'écriture dans le flux"}},
      {"ensemble avec un bit hors du type",
       [&](auto *f) { f->Write(&ensembleHorsType, 0, TypeInfo<TSet<TypeCouleur>>()); },
       {"ERangeError", "Erreur d'écriture dans le flux"}},
      {"nom d'énumération inconnu",
       [&](auto *f) {
         f->Entrees = enumeration("clViolet");
         f->Read(&couleur, 0, TypeInfo<TypeCouleur>());
       },
       {"ERangeError", "Erreur de lecture du flux"}},
      {"nom inconnu dans un ensemble",
       [&](auto *f) {
         // The first name is valid, so the refusal comes from the second one, in the middle of the
         // set.
         f->Entrees = ensemble({"clVert", "clViolet"});
         f->Read(&couleurs, 0, TypeInfo<TSet<TypeCouleur>>());
       },
       {"ERangeError", "Erreur de lecture du flux"}},
      {"écriture d'un record",
       [&](auto *f) { f->Write(&guid, 0, TypeInfo<TGUID>()); },
       {"Exception",
        QString::fromUtf8("TFormateurEnregistreur.Write () ne sait pas écrire une donnée de "
                          "type tkRecord")}},
      {"lecture d'un tableau dynamique",
       [&](auto *f) {
         QByteArray b;
         // QByteArray is described as a dynamic array, a kind that Read has no primitive for.
         f->Read(&b, 0, TypeInfo<QByteArray>());
       },
       {"Exception",
        QString::fromUtf8("TFormateurEnregistreur.Read () ne sait pas lire une donnée de "
                          "type tkDynArray")}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Formateur f;
    EXPECT_EQ(ErreurDe([&] { c.action(f.f); }), c.attendue);
  }
  // The refused reading of "clViolet" must leave the variable as it was.
  EXPECT_EQ(couleur, clVert);
}

TEST(Formateur, LaLectureToleranteIgnoreLesNomsDisparus) {
  Formateur f;
  // Three readings in a row: an unknown name, a known name in capitals, then a set of three names
  // of which "clOr" is unknown.
  f->Entrees = {E("String", "clViolet"), E("String", "CLBLEU"), E("LongInt", 3),
                E("String", "clBleu"),   E("String", "clOr"),   E("String", "clvert")};
  // Each variable starts with a value other than the one expected, so that an untouched variable
  // cannot pass.
  TypeCouleur inconnue = clBleu, bleu = clRouge;
  TSet<TypeCouleur> couleurs{clRouge};
  f->Read(&inconnue, OptionTolerante, TypeInfo<TypeCouleur>());
  f->Read(&bleu, OptionTolerante, TypeInfo<TypeCouleur>());
  f->Read(&couleurs, OptionTolerante, TypeInfo<TSet<TypeCouleur>>());
  EXPECT_EQ(inconnue, clRouge);  // the lowest value
  EXPECT_EQ(bleu, clBleu);
  // The unknown name is skipped but still consumed, names match whatever their case, and the
  // clRouge the set held before is gone.
  EXPECT_EQ(couleurs, (TSet<TypeCouleur>{clVert, clBleu}));
  EXPECT_TRUE(f->ToutLu());
}

TEST(Formateur, LesTableauxDEntiersSEcriventAvecLeurNombre) {
  Formateur f;
  const QList<int32_t> entiers{-1, 0, 7};
  const QList<uint32_t> cardinaux{4000000000u};
  f->WriteIntegers(entiers);
  f->WriteCardinals(cardinaux);
  // Four LongInt for the first list, its count 3 and three elements; then the count 1, again a
  // LongInt, and one LongWord.
  EXPECT_EQ(f.Genres(),
            QStringList({"LongInt", "LongInt", "LongInt", "LongInt", "LongInt", "LongWord"}));
  f->Rembobiner();
  // Not empty at the start, to show that reading replaces the content and does not append to it.
  QList<int32_t> e{5};
  QList<uint32_t> c;
  f->ReadIntegers(e);
  f->ReadCardinals(c);
  EXPECT_EQ(e, entiers);
  EXPECT_EQ(c, cardinaux);
}

TEST(Formateur, LeFluxEstLePropreTamponDuFormateurOuCeluiQuOnLuiDonne) {
  Formateur propre;
  // With no stream given, the formatter works on a buffer of its own, already open.
  auto *tampon = qobject_cast<QBuffer *>(propre->GetFlux());
  ASSERT_NE(tampon, nullptr);
  EXPECT_TRUE(tampon->isOpen());
  tampon->write("abc");
  propre->ReserverCapacite(1000);
  // The reservation comes on top of what is already there: 3 bytes written and 1000 more asked
  // for.
  EXPECT_GE(tampon->buffer().capacity(), 1003);

  // A stream given and not owned stays with its owner; one given and owned goes with the
  // formatter.
  QBuffer donne;
  donne.open(QIODevice::ReadWrite);
  auto *f = Creer<TFormateurEnregistreur>(&donne, false);
  EXPECT_EQ(f->GetFlux(), &donne);
  f->Free();
  // The write succeeds only if the stream is still open after the formatter is freed.
  EXPECT_EQ(donne.write("x"), 1);

  auto *possede = new QBuffer;
  bool detruit = false;
  // QObject emits destroyed from its destructor, which makes the deletion visible without touching
  // the pointer again.
  QObject::connect(possede, &QObject::destroyed, [&] { detruit = true; });
  f = Creer<TFormateurEnregistreur>(possede, true);
  f->Free();
  EXPECT_TRUE(detruit);
}
}  // namespace
