#include <gtest/gtest.h>

#include "serialisation/objets/MetaInfo.h"
#include "tests/serialisation/PlafondAllocation.h"

using namespace Qt::StringLiterals;

namespace {
struct IExtensionA : IInterface {
  DECLARE_IID(IInterface, "{3E5C2B1A-0D4F-4A6B-8C7D-9E0F1A2B3C4D}");
  virtual int Valeur() = 0;
};
struct IExtensionB : IInterface {
  DECLARE_IID(IInterface, "{7A8B9C0D-1E2F-4A3B-9C4D-5E6F7A8B9C0D}");
  virtual int Autre() = 0;
};

// Counts its destructions so that a test sees the container free it.
class TExtensionTest : public TObjetInterfacable, public IExtensionA, public IExtensionB {
  INTERFACES_OBJET(TExtensionTest, TObjetInterfacable, IExtensionA, IExtensionB);

 public:
  TExtensionTest(int valeur, int *detruits)
      : TObjetInterfacable(true), valeur_(valeur), detruits_(detruits) {}
  ~TExtensionTest() override { ++*detruits_; }
  int Valeur() override { return valeur_; }
  int Autre() override { return -valeur_; }

 private:
  int valeur_;
  int *detruits_;
};

ComPtr<IAvecConteneur> NouvelleExtension(int valeur, int *detruits) {
  return CreerInterface<IAvecConteneur, TExtensionTest>(valeur, detruits);
}

TEST(ObjetInterfacableExtensible, UneExtensionRepondPourSonGuidEtMeurtAvecSonConteneur) {
  int detruits = 0;
  {
    auto conteneur = CreerInterface<IInterfaceExtensible, TObjetInterfacableExtensible>(true);
    auto ext = NouvelleExtension(7, &detruits);
    EXPECT_EQ(Supports<IExtensionA>(conteneur), nullptr);
    ASSERT_TRUE(conteneur->AjouterExtension(IExtensionA::IID, ext));
    ext = nullptr;  // the container keeps it without counting it

    auto a = Supports<IExtensionA>(conteneur);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Valeur(), 7);
    // Asked through the extension, the container answers (and both share one identity).
    EXPECT_TRUE(SameObject(a, conteneur));
    EXPECT_TRUE(Supports<IInterfaceExtensible>(a));
    // IExtensionB was not attached: the extension's other interface is not answered.
    EXPECT_EQ(Supports<IExtensionB>(conteneur), nullptr);
    EXPECT_EQ(detruits, 0);
  }  // the last reference (through the extension) frees the container, which frees it
  EXPECT_EQ(detruits, 1);
}

TEST(ObjetInterfacableExtensible, UnGuidDejaPrisOuUneExtensionDejaPlaceeSontRefuses) {
  int detruits = 0;
  {
    auto conteneur = CreerInterface<IInterfaceExtensible, TObjetInterfacableExtensible>(true);
    auto premiere = NouvelleExtension(1, &detruits);
    auto seconde = NouvelleExtension(2, &detruits);
    {
      const struct {
        const char *cas;
        TGUID guid;
        ComPtr<IAvecConteneur> extension;
        bool attendu;
      } cas[] = {
          {"première", IExtensionA::IID, premiere, true},
          {"même GUID", IExtensionA::IID, seconde, false},
          {"même extension, autre GUID", IExtensionB::IID, premiere, false},
          {"GUID que l'extension ne sert pas", IMetaInfo::IID, seconde, false},
          {"nil", IExtensionB::IID, nullptr, false},
      };
      for (const auto &k : cas) {
        SCOPED_TRACE(k.cas);
        EXPECT_EQ(conteneur->AjouterExtension(k.guid, k.extension), k.attendu);
      }
    }  // the table's references go here
    EXPECT_EQ(Supports<IExtensionA>(conteneur)->Valeur(), 1);
    EXPECT_EQ(Supports<IExtensionB>(conteneur), nullptr);
    premiere = nullptr;
    seconde = nullptr;  // refused everywhere, it frees itself
    EXPECT_EQ(detruits, 1);
  }
  EXPECT_EQ(detruits, 2);
}

TEST(ObjetInterfacableExtensible, LesInterfacesPropresPassentAvantLesExtensions) {
  int detruits = 0;
  // A TMetaInfo answers IMetaInfo itself: an extension under that GUID never shadows it.
  auto m = CreerInterface<IMetaInfo, TMetaInfo>(TGUID{}, QStringLiteral("Propre"), true);
  class TFausseMetaInfo : public TExtensionTest, public IMetaInfo {
    INTERFACES_OBJET(TFausseMetaInfo, TExtensionTest, IMetaInfo);

   public:
    using TExtensionTest::TExtensionTest;
    bool AjouterExtension(const TGUID &, const ComPtr<IAvecConteneur> &) override { return false; }
    void GetNom(QString &ANom) override { ANom = QStringLiteral("Fausse"); }
  };
  ASSERT_TRUE(m->AjouterExtension(IMetaInfo::IID,
                                  CreerInterface<IAvecConteneur, TFausseMetaInfo>(3, &detruits)));
  QString nom;
  Supports<IMetaInfo>(m)->GetNom(nom);
  EXPECT_EQ(nom, "Propre");
  m = nullptr;
  EXPECT_EQ(detruits, 1);
}

class TAnimalEssai {
 public:
  virtual ~TAnimalEssai() = default;
};
class TChienEssai : public TAnimalEssai {};
class TChatEssai : public TAnimalEssai {};

TEST(MetaInfo, UneClasseEnregistreSesAncetresEtLesPartageAvecSesSoeurs) {
  TClass animal = EnregistrerClasse<TAnimalEssai>("TAnimalEssai");
  TClass chien = EnregistrerClasse<TChienEssai, TAnimalEssai>("TChienEssai");
  TClass chat = EnregistrerClasse<TChatEssai, TAnimalEssai>("TChatEssai");
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(nullptr), nullptr);

  auto mChien = TSingletonMetaInfo::GetMetaInfoClasse(chien);
  ASSERT_TRUE(mChien);
  // The parent was registered on the way, before the child.
  auto parNom = TSingletonMetaInfo::GetMetaInfoParNom("tanimalessai");
  ASSERT_TRUE(parNom);
  auto mChat = TSingletonMetaInfo::GetMetaInfoClasse(chat);
  ComPtr<IMetaInfoClasse> parentChien, parentChat, parentAnimal;
  mChien->GetMetaInfoParent(parentChien);
  mChat->GetMetaInfoParent(parentChat);
  EXPECT_EQ(parentChien, parentChat);
  EXPECT_TRUE(SameObject(parentChien, parNom));
  EXPECT_EQ(parentChien->GetClasse(), animal);
  parentChien->GetMetaInfoParent(parentAnimal);
  EXPECT_EQ(parentAnimal, nullptr);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(chien), mChien);

  QString nom;
  mChien->GetNom(nom);
  EXPECT_EQ(nom, "TCHIENESSAI");
  auto interne = Supports<IMetaInfoInterne>(mChien);
  ASSERT_TRUE(interne);
  EXPECT_TRUE(interne->GetGuid().IsEmpty());
  EXPECT_FALSE(interne->GetEstParGuid());
}

TEST(MetaInfo, LesNomsSontSansCasseEtUnNomPartageNeDesigneRien) {
  EnregistrerMetaInfoSerialisation();
  auto m = TSingletonMetaInfo::GetMetaInfoParNom("ifstout");
  ASSERT_TRUE(m);
  QString nom;
  m->GetNom(nom);
  EXPECT_EQ(nom, "IFSTout");
  EXPECT_EQ(Supports<IMetaInfoInterne>(m)->GetGuid(),
            TGUID::FromLiteral("{F6766612-2D48-4121-A057-46E58AF0585A}"));
  EXPECT_TRUE(Supports<IMetaInfoInterne>(m)->GetEstParGuid());

  const TGUID g1 = TGUID::FromLiteral("{00000001-0000-4000-8000-000000000001}");
  const TGUID g2 = TGUID::FromLiteral("{00000001-0000-4000-8000-000000000002}");
  auto premier = TSingletonMetaInfo::GetMetaInfo(g1, "IEssaiNom", {"AliasEssai"});
  EXPECT_TRUE(SameObject(TSingletonMetaInfo::GetMetaInfoParNom("ALIASESSAI"), premier));
  // A known GUID keeps its meta-information; the new name does not become a key.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfo(g1, "INomNouveau"), premier);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom("INomNouveau"), nullptr);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom("IInconnue"), nullptr);
  // A second meta-information of the same name makes the name unusable.
  TSingletonMetaInfo::GetMetaInfo(g2, "iessainom");
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom("IEssaiNom"), nullptr);
}

// Keys are upper-cased by a path of their own for ASCII names: whatever the letters, each name is
// found in any case, and only in its own.
TEST(MetaInfo, ChaqueNomEstTrouveQuelleQueSoitSaCasse) {
  struct Cas {
    const char *guid;
    QString nom;
    QStringList autresCasses;
  };
  const Cas cas[] = {
      {"{00000002-0000-4000-8000-000000000001}",
       u"TCasseMixte_9z"_s,
       {u"tcassemixte_9z"_s, u"TCASSEMIXTE_9Z"_s}},
      {"{00000002-0000-4000-8000-000000000002}",
       u"IÉtéEssai"_s,
       {u"iétéessai"_s, u"IÉTÉESSAI"_s, u"iÉtÉeSsAi"_s}},
      {"{00000002-0000-4000-8000-000000000003}", u"ÉtéÀ"_s, {u"étéà"_s}},
      {"{00000002-0000-4000-8000-000000000004}", u"DÉJÀMAJ"_s, {u"déjàmaj"_s}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom.toStdString());
    const auto m = TSingletonMetaInfo::GetMetaInfo(TGUID::FromLiteral(c.guid), c.nom);
    EXPECT_TRUE(SameObject(TSingletonMetaInfo::GetMetaInfoParNom(c.nom), m));
    for (const QString &autre : c.autresCasses)
      EXPECT_TRUE(SameObject(TSingletonMetaInfo::GetMetaInfoParNom(autre), m))
          << autre.toStdString();
  }
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"TCasseMixte_9"_s), nullptr);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"IEteEssai"_s), nullptr);
}

// A declaration kept for later runs once, at the first name the registry does not know, and the
// name it declares is answered by that very look-up.
int GDeclarationsDifferees = 0;
void DeclarerDiffere() {
  ++GDeclarationsDifferees;
  TSingletonMetaInfo::GetMetaInfo(TGUID::FromLiteral("{00000003-0000-4000-8000-000000000001}"),
                                  u"IDeclareeAuBesoin"_s);
  // A look-up of its own inside does not run it again.
  TSingletonMetaInfo::GetMetaInfoParNom(u"IEncoreInconnue"_s);
}

TEST(MetaInfo, UneDeclarationAuBesoinAttendLePremierNomInconnu) {
  EnregistrerMetaInfoSerialisation();
  TSingletonMetaInfo::DeclarerAuBesoin(&DeclarerDiffere);
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSTout"_s));
  EXPECT_EQ(GDeclarationsDifferees, 0);
  const auto m = TSingletonMetaInfo::GetMetaInfoParNom(u"ideclareeaubesoin"_s);
  EXPECT_EQ(GDeclarationsDifferees, 1);
  ASSERT_TRUE(m);
  QString nom;
  m->GetNom(nom);
  EXPECT_EQ(nom, u"IDeclareeAuBesoin"_s);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"IToujoursInconnue"_s), nullptr);
  EXPECT_EQ(GDeclarationsDifferees, 1);
}

TEST(MetaInfo, UneMetaInfoRepondLaMetaInfoDeSaPropreClasse) {
  EnregistrerMetaInfoSerialisation();
  auto m = TSingletonMetaInfo::GetMetaInfoParNom("IFSPourTrace");
  ASSERT_TRUE(m);
  ComPtr<IMetaInfoClasse> classe;
  Supports<IAvecMetaInfoClasse>(m)->GetMetaInfoClasse(classe);
  ASSERT_TRUE(classe);
  QString nom;
  classe->GetNom(nom);
  EXPECT_EQ(nom, "TMETAINFO");
  EXPECT_EQ(classe->GetClasse(), ClasseDe<TMetaInfo>());
}

// The readers hold the section around a look-up that takes it again.
TEST(MetaInfo, LaSectionCritiqueEstReentrante) {
  EnregistrerMetaInfoSerialisation();
  TVerrouMetaInfo externe;
  TSingletonMetaInfo::EntrerSectionCritique();
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom("IFSSerialisableXml"));
  TSingletonMetaInfo::SortirSectionCritique();
}
}  // namespace

// The names come from peers: looking up ones the registry does not know must leave it as it
// was, or a peer sending ever new names would make it grow without end.
TEST(MetaInfo, UnNomInconnuLuNAjouteRienAuRegistre) {
  TListeMetaInfo liste;
  QStringList noms;
  for (int i = 0; i < 100; ++i) noms << QStringLiteral("INCONNU%1").arg(i);
  TPlafondAllocation plafond;
  for (const QString &nom : noms) EXPECT_FALSE(liste.GetMetaInfoParNom(nom));
  if (TPlafondAllocation::Mesure()) {
    EXPECT_EQ(plafond.PlusGrande(), 0u);
  }
}
