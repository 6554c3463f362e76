// Field descriptors built from a record's type description (names, offsets and parents in both
// forms, look-up in any case, texts of values), and comparers of records on declared fields.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "core/systeme/GestionIcu.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/champs/InfosChamps.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/registres/InfosGlobales.h"

namespace {
// Values run from 0 to 2 in a single byte and double as the indexes of Notes in the record below,
// so a fourth colour would also need a fourth note, a fourth name in the description and new
// expected rows in the tests.
enum TypeCouleurTest : uint8_t { coRouge, coVert, coBleu };

struct TAdresseTest {
  QString Ville;
  int32_t Code = 0;
};

// The default initialisers matter: tests compare fresh records and rely on zeros and empty arrays
// in the fields they leave alone. The order of members is the order in which their descriptors are
// expected.
struct TFicheTest {
  QString Nom;
  int32_t Entier = 0;
  TypeCouleurTest Couleur = coRouge;
  TAdresseTest Adresse;
  std::array<int32_t, 3> Notes{};  // indexed by TypeCouleurTest
  std::vector<uint8_t> Octets;
  bool Actif = false;
  uint32_t Compteur = 0;
};

// "Ville (Code)"; a negative code cannot be shown.
class TReprAdresse : public TStringReprDecl {
 public:
  // Refuses a negative code by raising. The text test relies on this to reach the path where a
  // field's text is replaced by a fixed message instead of letting the exception out.
  QString VersTexte(const void *AContenu) const override {
    const auto &a = *static_cast<const TAdresseTest *>(AContenu);
    if (a.Code < 0) throw EConvertError(QStringLiteral("code négatif"));
    return QStringLiteral("%1 (%2)").arg(a.Ville).arg(a.Code);
  }
};
}  // namespace

DECLARER_BORNES_ENUM(TypeCouleurTest, coRouge, coBleu);
RTTI_DECLARER_TYPE(TypeCouleurTest);
RTTI_DECLARER_TYPE(TAdresseTest);
RTTI_DECLARER_TYPE(TFicheTest);

RTTI_DECRIRE_TYPE(TypeCouleurTest, t) {
  // The names stand in value order, since they are matched by position: coVert is the second name
  // and has value 1, which is the text expected for a field holding 1.
  DecrireEnumeration<TypeCouleurTest>(t, "TypeCouleurTest", {"coRouge", "coVert", "coBleu"});
}
RTTI_DECRIRE_TYPE(TAdresseTest, t) {
  DecrireRecord<TAdresseTest>(t, "TAdresseTest")
      .Champ("Ville", &TAdresseTest::Ville)
      .Champ("Code", &TAdresseTest::Code);
  // The representation is attached to the type, not to one field, so an address shows as "Lyon
  // (69000)" wherever it is a field, ahead of a text built from its members.
  t.AjouterAttribut(std::make_shared<DefaultStringRepr>(InstanceDeclaration<TReprAdresse>()));
}
RTTI_DECRIRE_TYPE(TFicheTest, t) {
  // The order of these calls gives the order of the descriptors. Notes needs its type spelled out
  // because a plain std::array of three integers does not say that an enumeration indexes it, and
  // the element names such as Notes[coVert] come from that enumeration.
  DecrireRecord<TFicheTest>(t, "TFicheTest")
      .Champ("Nom", &TFicheTest::Nom)
      .Champ("Entier", &TFicheTest::Entier)
      .Champ("Couleur", &TFicheTest::Couleur)
      .Champ("Adresse", &TFicheTest::Adresse)
      .Champ<TTableauIndexe<TypeCouleurTest, int32_t>>("Notes", &TFicheTest::Notes)
      .Champ("Octets", &TFicheTest::Octets)
      .Champ("Actif", &TFicheTest::Actif)
      .Champ("Compteur", &TFicheTest::Compteur);
}

namespace {
// Built on the first call and shared by the tests after it, so descriptor pointers taken from it
// stay valid from one comparer to the next. The global registrations run before the descriptors
// are created. This is the recursive form, with nested fields and array elements as entries of
// their own.
const TInfosChamps &Infos() {
  static const std::unique_ptr<TInfosChamps> infos = [] {
    EnregistrerInfosGlobales();
    return CreerInfosChamps(TypeInfo<TFicheTest>(), true);
  }();
  return *infos;
}

// Gives the distance in bytes from the start of the record, even for nested members and array
// elements: the second note is 4 bytes after the first. The member must belong to the very record
// passed, or the subtraction means nothing.
template <class M>
std::size_t Decalage(const TFicheTest &f, const M &membre) {
  return static_cast<std::size_t>(reinterpret_cast<const char *>(&membre) -
                                  reinterpret_cast<const char *>(&f));
}

// Leaves the other fields at their defaults, so two such records can differ by name and integer
// alone.
TFicheTest FicheChamps(const QString &nom, int32_t entier) {
  TFicheTest f;
  f.Nom = nom;
  f.Entier = entier;
  return f;
}

TEST(InfosChamps, LesDeuxFormesNommentPlacentEtRattachentChaqueChamp) {
  const TFicheTest f;
  struct Cas {
    const char *nom;
    std::size_t offset;
    const char *parent;
    TTypeKind kind;
  };
  // Each parent comes just before its children, and a child's offset counts from the whole record,
  // not from its parent. The byte array has no children because a vector keeps its elements
  // outside the record, at no fixed offset.
  const Cas recursif[] = {
      {"Nom", Decalage(f, f.Nom), nullptr, tkUString},
      {"Entier", Decalage(f, f.Entier), nullptr, tkInteger},
      {"Couleur", Decalage(f, f.Couleur), nullptr, tkEnumeration},
      {"Adresse", Decalage(f, f.Adresse), nullptr, tkRecord},
      {"Adresse.Ville", Decalage(f, f.Adresse.Ville), "Adresse", tkUString},
      {"Adresse.Code", Decalage(f, f.Adresse.Code), "Adresse", tkInteger},
      {"Notes", Decalage(f, f.Notes), nullptr, tkArray},
      {"Notes[coRouge]", Decalage(f, f.Notes[0]), "Notes", tkInteger},
      {"Notes[coVert]", Decalage(f, f.Notes[1]), "Notes", tkInteger},
      {"Notes[coBleu]", Decalage(f, f.Notes[2]), "Notes", tkInteger},
      {"Octets", Decalage(f, f.Octets), nullptr, tkDynArray},
      {"Actif", Decalage(f, f.Actif), nullptr, tkEnumeration},
      {"Compteur", Decalage(f, f.Compteur), nullptr, tkInteger},
  };
  // The flat form stops at the eight top-level fields and puts the shape of an array in its name:
  // Notes becomes Notes[3]. The owner must outlive the loop below, which borrows its raw pointer.
  const auto plat = CreerInfosChamps(TypeInfo<TFicheTest>(), false);
  const Cas aplati[] = {
      {"Nom", Decalage(f, f.Nom), nullptr, tkUString},
      {"Entier", Decalage(f, f.Entier), nullptr, tkInteger},
      {"Couleur", Decalage(f, f.Couleur), nullptr, tkEnumeration},
      {"Adresse", Decalage(f, f.Adresse), nullptr, tkRecord},
      {"Notes[3]", Decalage(f, f.Notes), nullptr, tkArray},
      {"Octets[Dyn(1)]", Decalage(f, f.Octets), nullptr, tkDynArray},
      {"Actif", Decalage(f, f.Actif), nullptr, tkEnumeration},
      {"Compteur", Decalage(f, f.Compteur), nullptr, tkInteger},
  };
  // The first tuple fixes the element type and turns its array into a pointer, which is why the
  // count travels beside it.
  for (const auto &[infos, cas, n] : {std::tuple{&Infos(), recursif, std::size(recursif)},
                                      {plat.get(), aplati, std::size(aplati)}}) {
    // Stops the test on a wrong count, before the loop could index past the end of the
    // descriptors.
    ASSERT_EQ(infos->Champs().size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const TInfoChamp &c = *infos->Champs()[i];
      SCOPED_TRACE(cas[i].nom);
      EXPECT_EQ(c.FNomChamp, QString::fromUtf8(cas[i].nom));
      EXPECT_EQ(c.FOffset, cas[i].offset);
      EXPECT_EQ(c.FTypeKind, cas[i].kind);
      // A null parent name converts to an empty string, so a root field and a missing parent
      // compare equal.
      EXPECT_EQ(c.FParent ? c.FParent->FNomChamp : QString(), QString::fromUtf8(cas[i].parent));
      // Comparing addresses proves that the upper-case look-up finds this same descriptor and not
      // a namesake.
      EXPECT_EQ(infos->GetInfoChamp(c.FNomChamp.toUpper()), &c);
    }
  }
  // The size is that of one element, 4 bytes, not the 12 of the whole array.
  EXPECT_EQ(Infos().GetInfoChamp(QStringLiteral("notes[COVERT]"))->FSize, 4);
  EXPECT_EQ(Infos().GetInfoChamp(QStringLiteral("Notes"))->FValeursEnum,
            QStringList({"coRouge", "coVert", "coBleu"}));
  EXPECT_EQ(Infos().GetInfoChamp(QStringLiteral("Inconnu")), nullptr);
  EXPECT_EQ(TInfosChamps::GetInfoChamp(nullptr, QStringLiteral("Nom")), nullptr);
  EXPECT_EQ(Infos().GetInfoChamp(QStringLiteral("adresse.CODE"))->ToString(),
            QStringLiteral("Adresse.Code @%1 : tkInteger").arg(Decalage(f, f.Adresse.Code)));
}

TEST(InfosChamps, LeTexteDeChaqueChampEtLeFiltreStandard) {
  TFicheTest f = FicheChamps(QStringLiteral("Éva"), -42);
  f.Couleur = coVert;
  f.Adresse = {QStringLiteral("Lyon"), 69000};
  f.Notes = {1, 2, 3};
  f.Octets = {7, 8};
  f.Actif = true;
  TFicheTest vide;
  // A negative code makes the representation raise, while the untouched byte array gives the "[]"
  // case.
  vide.Adresse.Code = -1;
  const QString invalide = QStringLiteral("<Invalide, exception dans TInfoChamp.StrContenuChamp>");
  struct Cas {
    const char *champ;
    const TFicheTest *fiche;
    QString attendu;
  } cas[] = {
      {"Nom", &f, QStringLiteral("Éva")},
      {"Entier", &f, QStringLiteral("-42")},
      {"Couleur", &f, QStringLiteral("coVert")},
      {"Adresse", &f, QStringLiteral("Lyon (69000)")},  // the representation wins
      {"Adresse.Ville", &f, QStringLiteral("Lyon")},
      {"Notes", &f, QStringLiteral("[1,2,3]")},
      {"Notes[coBleu]", &f, QStringLiteral("3")},
      {"Octets", &f, QStringLiteral("[7,8]")},
      {"Octets", &vide, QStringLiteral("[]")},
      {"Actif", &f, QStringLiteral("True")},
      {"Adresse", &vide, invalide},  // the representation raises
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.champ);
    EXPECT_EQ(Infos().GetInfoChamp(QString::fromUtf8(c.champ))->StrContenuChamp(c.fiche),
              c.attendu);
  }
  // Standard filter: the address shown whole, not its fields; records without representation
  // are left out.
  EXPECT_EQ(Infos().StrContenuSimple(&f, mfStd),
            QStringList({"Éva", "-42", "coVert", "Lyon (69000)", "[1,2,3]", "1", "2", "3", "[7,8]",
                         "True", "0"}));
  // The standard filter drops Adresse.Ville and Adresse.Code from the thirteen descriptors, which
  // leaves eleven; the raw one keeps them all.
  EXPECT_EQ(Infos().ContenuInexistant(mfStd).size(), 11);
  EXPECT_EQ(Infos().ContenuInexistant(mfRaw).size(), 13);
  EXPECT_EQ(Infos().NomsChamps(mfRaw).size(), 13);
  // Nom is the first member, hence offset 0. The text is checked no further than the next "@"
  // because later offsets depend on the size of a QString.
  EXPECT_TRUE(Infos().ToString().startsWith(QStringLiteral("Nom @0 : tkUString; Entier @")));
}

TEST(InfosChamps, LectureEtEcritureTypeesEtControleDesValeurs) {
  TFicheTest f;
  const TInfoChamp *actif = Infos().GetInfoChamp(QStringLiteral("Actif"));
  const TInfoChamp *compteur = Infos().GetInfoChamp(QStringLiteral("Compteur"));
  const TInfoChamp *entier = Infos().GetInfoChamp(QStringLiteral("Entier"));
  actif->SetBoolean(&f, true);
  // This value is above the signed 32-bit maximum, so a detour through a signed integer would
  // show.
  compteur->SetCardinal(&f, 0xFFFFFFF0u);
  EXPECT_TRUE(f.Actif);
  EXPECT_TRUE(actif->GetBoolean(&f));
  EXPECT_EQ(compteur->GetCardinal(&f), 0xFFFFFFF0u);
  // A field of another type is neither read nor written.
  entier->SetBoolean(&f, true);
  // Entier and Compteur are both of kind tkInteger, so the kind alone cannot tell them apart: the
  // signed field must still refuse the unsigned write.
  entier->SetCardinal(&f, 7);
  EXPECT_EQ(f.Entier, 0);
  // A non-zero value is stored first, so the false and 0 read below can come from nothing but the
  // refusal.
  f.Entier = 5;
  EXPECT_FALSE(entier->GetBoolean(&f));
  EXPECT_EQ(entier->GetCardinal(&f), 0u);
  EXPECT_EQ(compteur->GetBoolean(&f), false);

  const TInfoChamp *couleur = Infos().GetInfoChamp(QStringLiteral("Couleur"));
  f.Couleur = coBleu;
  EXPECT_TRUE(couleur->CheckValue(&f));
  // One past coBleu but still within the byte, so the cast is well defined. The value fails the
  // check and its text falls back to the number.
  f.Couleur = static_cast<TypeCouleurTest>(3);
  EXPECT_FALSE(couleur->CheckValue(&f));
  EXPECT_EQ(couleur->StrContenuChamp(&f), QStringLiteral("3"));
  EXPECT_TRUE(entier->CheckValue(&f));
}

TEST(ComparateurChamps, LesDeclarationsDeCriteres) {
  // The option is global to the process, so it is put back at the end of the test for those that
  // follow.
  OptionsLibrairies().ComparaisonsParIcu = true;
  const TFicheTest eva = FicheChamps(QStringLiteral("Éva"), 2),
                   evaSimple = FicheChamps(QStringLiteral("eva"), 1),
                   adam = FicheChamps(QStringLiteral("adam"), 1);
  // A leading "!" reverses the order: with "!nom^", adam against Éva gives 1. A trailing "^"
  // leaves it alone, as "entier^" with 2 against 1 also gives 1, and it does not appear in the
  // comparer's text. A null first record marks a list that must be refused.
  struct Cas {
    QStringList champs;
    QString texte;            // of the comparer, or the message raised
    const TFicheTest *a, *b;  // compared when built
    int32_t attendu;
  } cas[] = {
      {{"!nom^"}, "[!Nom]", &eva, &evaSimple, 0},
      {{"!nom^"}, "[!Nom]", &adam, &eva, 1},
      {{"entier^"}, "[Entier]", &eva, &evaSimple, 1},
      {{"entier", "!NOM"}, "[Entier, !Nom]", &evaSimple, &adam, -1},
      {{"Nom", "Inconnu^"},
       "Erreur lors de la création de l'index : Champ \"Inconnu\" inexistant ou infos RTTI non "
       "renseignées ! : ",
       nullptr,
       nullptr,
       0},
      {{"Adresse"},
       "Erreur lors de la création de l'index : pas de comparateur pour le champ \"Adresse\"",
       nullptr,
       nullptr,
       0},
  };
  // Case and accents are ignored with the platform comparison and with ICU's.
  for (bool icu : {false, true}) {
    ComPtr<IGestionIcu> gestion;
    if (icu) gestion = ComPtr<IGestionIcu>(Creer<TGestionIcu>());
    for (const auto &c : cas) {
      SCOPED_TRACE((c.champs.join(',') + (icu ? " icu" : "")).toStdString());
      TComparateurChamps comparateur;
      // Starts from one valid criterion, so the count of 0 after a refusal proves that the old
      // criteria were cleared, not merely left unset.
      comparateur.CreerDepuisChamps({QStringLiteral("Entier")}, &Infos());
      if (!c.a) {
        try {
          comparateur.CreerDepuisChamps(c.champs, &Infos());
          ADD_FAILURE() << "aucune exception";
        } catch (const EExceptionErreurCreationIndex &e) {
          EXPECT_EQ(e.Message(), c.texte);
        }
        EXPECT_EQ(comparateur.FNbChamps, 0);
        continue;
      }
      comparateur.CreerDepuisChamps(c.champs, &Infos());
      EXPECT_EQ(comparateur.ToString(), c.texte);
      EXPECT_EQ(comparateur.ComparerArticles(c.a, c.b, 0), c.attendu);
      // Swapping the records must flip the sign, as sorting needs a consistent order.
      EXPECT_EQ(comparateur.ComparerArticles(c.b, c.a, 0), -c.attendu);
    }
  }
  OptionsLibrairies().ComparaisonsParIcu = false;
}

TEST(ComparateurChamps, LeNiveauLimiteLesCriteresAppliques) {
  TComparateurChamps comparateur;
  comparateur.CreerDepuisChamps({QStringLiteral("Entier"), QStringLiteral("Nom")}, &Infos());
  const TFicheTest a = FicheChamps(QStringLiteral("a"), 1), b = FicheChamps(QStringLiteral("b"), 1);
  // Both integers are 1, so the name alone can separate the records. Level 1 stops before it and
  // finds them equal, level 2 reaches it, and level 0 sets no limit.
  EXPECT_EQ(comparateur.ComparerArticles(&a, &b, 1), 0);
  EXPECT_EQ(comparateur.ComparerArticles(&a, &b, 2), -1);
  EXPECT_EQ(comparateur.ComparerArticles(&a, &b, 0), -1);
  EXPECT_EQ(comparateur.GetChamps(),
            (std::vector<TInfoChamp *>{Infos().GetInfoChamp(QStringLiteral("Entier")),
                                       Infos().GetInfoChamp(QStringLiteral("Nom"))}));
  // From descriptors: ascending each, the dynamic byte array compared as one block.
  comparateur.CreerDepuisInfosChamps({Infos().GetInfoChamp(QStringLiteral("Octets")),
                                      Infos().GetInfoChamp(QStringLiteral("Notes[coVert]"))});
  TFicheTest x, y;
  x.Octets = {1, 2};
  y.Octets = {1, 3};
  // The note puts x after y, against what the bytes say, so the sign shows which criterion
  // decided: -1 while the bytes differ, 1 once they are equal.
  x.Notes[1] = 9;
  EXPECT_EQ(comparateur.ComparerArticles(&x, &y), -1);
  y.Octets = {1, 2};
  EXPECT_EQ(comparateur.ComparerArticles(&x, &y), 1);
  y.Octets = {1};
  EXPECT_EQ(comparateur.ComparerArticles(&x, &y), 1);  // the shorter block first
  EXPECT_EQ(comparateur.ToString(), QStringLiteral("[Octets, Notes[coVert]]"));
  // A descriptor without comparer is refused when the criteria are built, not when compared.
  EXPECT_THROW(comparateur.CreerDepuisInfosChamps({Infos().GetInfoChamp(QStringLiteral("Notes"))}),
               EExceptionErreurCreationIndex);
  EXPECT_EQ(comparateur.FNbChamps, 0);
}

TEST(InfosChamps, DeuxNomsQuiNeDifferentQueParLaCasseSontRefuses) {
  TInfosChamps infos;
  // The two offsets differ, so the name is the one thing that can clash. Since look-ups ignore
  // case, a second spelling would make them ambiguous.
  infos.Ajouter(
      std::make_unique<TInfoChamp>(nullptr, QStringLiteral("Nom"), 0, 4, TypeInfo<int32_t>()));
  EXPECT_THROW(infos.Ajouter(std::make_unique<TInfoChamp>(nullptr, QStringLiteral("NOM"), 4, 4,
                                                          TypeInfo<int32_t>())),
               EListError);
}
}  // namespace
