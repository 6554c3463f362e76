#include <gtest/gtest.h>

#include <QFile>

#include "core/donnees/Version.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"
#include "tests/support/TestEnv.h"

namespace {

QByteArray Hex(const char *h) {
  return QByteArray::fromHex(h);
}

TEST(Version, FormeOctets) {
  struct Cas {
    TypeVersion version;
    const char *octets;
  } cas[] = {
      {{1, 2, 3, 4}, "01020304"},       {{1, 300}, "FF000000010000012C"},
      {{255, 0}, "FF000000FF00000000"}, {{254, 255}, "FEFF"},
      {{0x12345678}, "FF12345678"},     {{}, ""},
  };
  for (const Cas &c : cas) {
    EXPECT_EQ(c.version.EnOctets(), Hex(c.octets)) << c.octets;
    EXPECT_EQ(TypeVersion::DepuisOctets(Hex(c.octets)).Numeros, c.version.Numeros) << c.octets;
  }
  for (const char *mauvais : {"FF0000", "FF00000001FF"}) {
    try {
      TypeVersion::DepuisOctets(Hex(mauvais));
      ADD_FAILURE() << mauvais;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), u"Numéros de version invalides.");
    }
  }
}

TEST(Version, OrdreEtTexte) {
  struct Cas {
    TypeVersion a, b;
    int attendu;
  } cas[] = {
      {{1, 2}, {1, 2, 0}, -1}, {{1, 10}, {1, 9}, 1},    {{1, 2, 3}, {1, 2, 3}, 0},
      {{}, {0}, -1},           {{0x80000000u}, {1}, 1},  // unsigned, not signed
  };
  for (const Cas &c : cas) {
    EXPECT_EQ(TypeVersion::Comparer(c.a, c.b), c.attendu) << c.a.EnChaine().toStdString();
    EXPECT_EQ(TypeVersion::Comparer(c.b, c.a), -c.attendu);
    EXPECT_EQ(c.a == c.b, c.attendu == 0);
    EXPECT_EQ(c.a > c.b, c.attendu > 0);
  }
  const TypeVersion v{1, 0, 0, 9};
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 0), u"1.0.0.9");
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 2), u"0.9");
  EXPECT_EQ(v.EnChaine(QStringLiteral("."), 4), u"");
  EXPECT_EQ(TypeVersion(v, 2).Numeros, (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(TypeVersion(v, 6).Numeros, (std::vector<uint32_t>{1, 0, 0, 9, 0, 0}));
  EXPECT_EQ(TypeVersion::DepuisChaine(QStringLiteral("1.0.0.9")), v);
  TypeVersion x{7};
  EXPECT_FALSE(TypeVersion::TryDepuisChaine(QStringLiteral("1..2"), x));
  EXPECT_FALSE(TypeVersion::TryDepuisChaine(QStringLiteral("1.4294967296"), x));
  EXPECT_EQ(x, TypeVersion{7});
  EXPECT_TRUE(EstVersionMarquee({1, 0, 0, 128}));
  EXPECT_FALSE(EstVersionMarquee({1, 0, 0, 127}));
  EXPECT_FALSE(EstVersionMarquee({1, 0, 128}));
  EXPECT_EQ(v.VersionMajeure(), 1u);
  EXPECT_EQ(TypeVersion().VersionMajeure(), 0u);
}

TEST(Version, FormeXmlRemplaceLAncienne) {
  TDomDocument d = TDomDocument::ChargerXml(
      QStringLiteral("<r><TypeVersion><Numero>9</Numero></TypeVersion><autre/></r>"));
  const TDomNode r = d.DocumentElement();
  const TDomNode e = TypeVersion{1, 300}.SerialiserDansXml(r);
  EXPECT_EQ(r.Xml(),
            u"<r><autre/><TypeVersion><Numero>1</Numero><Numero>300</Numero></TypeVersion></r>");
  EXPECT_EQ(e.NodeName(), u"TypeVersion");
  EXPECT_EQ(TypeVersion::DeserialiserDepuisXml(r), (TypeVersion{1, 300}));
}

TEST(Version, VersionDuProgrammeEtDesFichiers) {
  const TypeVersion attendue =
      TypeVersion(TypeVersion::DepuisChaine(QStringLiteral(VELMO_VERSION_PROJET)), 4);
  EXPECT_EQ(VersionProgramme(), attendue);
  EXPECT_EQ(VersionModule(nullptr), attendue);
  const TInfoVersionFixe info = LireInfoVersionFichier(QStringLiteral("/proc/self/exe"));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);

  const QString dossier = testenv::NouveauDossier();
  const QString texte = dossier + QStringLiteral("/texte.txt");
  {
    QFile f(texte);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas un programme");
  }
  struct Cas {
    QString fichier;
    int code;
  } cas[] = {
      {dossier + QStringLiteral("/absent"), 2}, {texte, 193}, {QStringLiteral("/bin/sh"), 1813}};
  for (const Cas &c : cas) {
    try {
      VersionFichier(c.fichier);
      ADD_FAILURE() << c.fichier.toStdString();
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().startsWith(
          QStringLiteral("Impossible de lire les informations de version du fichier ") + c.fichier +
          QStringLiteral("\r\n")))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" (%1)").arg(c.code)))
          << e.Message().toStdString();
    }
  }
}

}  // namespace
