/*
 * Checks how an object is rebuilt from an XML element: the metainfo attribute names the class, and
 * the new object then reads its content from that same element. Preparer registers a small class
 * holding one attribute, and must run before any reading. Element parses a literal and hands its
 * root node to the reader. The tests cover a successful reading, elements that yield nothing, and
 * names that are refused with an error.
 */
#include "serialisation/formateurs/FSSerialisationXml.h"

#include <gtest/gtest.h>

#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/serialisation/ClassesResultats.h"
#include "tests/serialisation/ErreurLevee.h"

namespace {
// An object stored as XML: one attribute of its element.
class TObjetXmlEssai : public TObjetSerialisable, public IFSSerialisableXml {
  INTERFACES_OBJET(TObjetXmlEssai, TObjetSerialisable, IFSSerialisableXml);

 public:
  explicit TObjetXmlEssai(bool liberer) : TObjetSerialisable(liberer) {}
  void GetMetaInfoClasse(ComPtr<IMetaInfoClasse> &AMetaInfo) override {
    TObjetSerialisable::GetMetaInfoClasse(AMetaInfo);
  }
  void SerialiserDansXml(TDomNode AElement) override {
    AElement.SetAttribute(QStringLiteral("valeur"), Valeur);
  }
  void DeserialiserDepuisXml(const TDomNode &AElement) override {
    Valeur = AElement.GetAttribute(QStringLiteral("valeur"));
  }
  QString Valeur;
};

void Preparer() {
  // The initialiser of a local static runs once per process, so each test can call this first, in
  // any order, without registering the class twice.
  static const bool fait = [] {
    PreparerClassesResultats();
    ComPtr<IMetaInfoClasse> meta;
    TObjetSerialisable::ObtenirMetaInfoClasse(
        EnregistrerClasseSerialisable<TObjetXmlEssai, TObjetSerialisable>("TObjetXmlEssai"), meta);
    return true;
  }();
  (void)fait;
}

TDomNode Element(const QString &xml) {
  return TDomDocument::ChargerXml(xml).DocumentElement();
}
}  // namespace

TEST(FSSerialisationXml, UnElementDonneLObjetQuIlNommeLuDepuisLui) {
  Preparer();
  auto objet = TFSSerialisationXml::DeserialiserDepuisXml(
      Element(QStringLiteral("<EVENT metainfo=\"TObjetXmlEssai\" valeur=\"été\"/>")));
  ASSERT_TRUE(objet);
  // The raw pointer stays usable after the temporary interface is gone because objet still holds
  // the object.
  auto *lu = dynamic_cast<TObjetXmlEssai *>(
      static_cast<IFSSerialisableXml *>(Supports<IFSSerialisableXml>(objet).get()));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->Valeur, QStringLiteral("été"));
  // Two readings give two objects.
  auto autre = TFSSerialisationXml::DeserialiserDepuisXml(
      Element(QStringLiteral("<EVENT metainfo=\"TOBJETXMLESSAI\"/>")));
  EXPECT_FALSE(SameObject(objet, autre));
}

TEST(FSSerialisationXml, SansNomRienEtUnNomQuiNeDonnePasDObjetXmlEstRefuse) {
  Preparer();
  struct Cas {
    const char *xml;
    Erreur attendue;
  };
  const Erreur refus{QStringLiteral("EIntfCastError"), QStringLiteral("Interface non supportée")};
  const Erreur aucune{QStringLiteral("aucune"), {}};
  // Without a name, or with an empty one, reading raises nothing and gives no object; a name that
  // leads to no object readable from XML raises the cast error.
  const Cas cas[] = {
      {"<EVENT/>", aucune},
      {"<EVENT metainfo=\"\"/>", aucune},
      {"<EVENT metainfo=\"INCONNUE\"/>", refus},
      {"<EVENT metainfo=\"IFSTout\"/>", refus},  // an interface: no instantiator
      {"<EVENT metainfo=\"TErreur\"/>", refus},  // an object that cannot read XML
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.xml);
    ComPtr<IInterface> objet;
    EXPECT_EQ(ErreurDe([&] {
                objet =
                    TFSSerialisationXml::DeserialiserDepuisXml(Element(QString::fromUtf8(c.xml)));
              }),
              c.attendue);
    // Holds for both outcomes: either an empty result was assigned, or the exception came before
    // the assignment.
    EXPECT_FALSE(objet);
  }
}
