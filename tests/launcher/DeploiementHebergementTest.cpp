/*
 * Feeds JSON texts to the deployment reader and checks which it accepts and which it refuses, with
 * the reason carried by the exception. A second test writes a deployment, reads it back and
 * compares the host and both lists of origins, then checks the host that an empty object falls
 * back to.
 */
#include "launcher/soap/DeploiementHebergement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DeploiementHebergement, UnFichierQuiNEstPasUnDeploiementEstRefuseAvecSaRaison) {
  struct TCas {
    const char *Json;
    const char16_t *Raison;  // empty: accepted
  };
  const TCas cas[] = {
      {R"({})", u""},
      {R"({"Installation": ["https://a.test", null, "https://b.test:8443/"]})", u""},
      {R"([])", u"objet attendu"},
      {R"({"HoteEspaceNoms": "a b"})", u"HoteEspaceNoms : nom d'hôte attendu"},
      {R"({"HoteEspaceNoms": "x.test/../y"})", u"HoteEspaceNoms : nom d'hôte attendu"},
      {R"({"Installation": ["http://a.test"]})", u"Installation : origine https attendue"},
      {R"({"UrlConsole": ["https://a.test/chemin"]})", u"UrlConsole : origine https attendue"},
      {R"({"UrlConsole": ["https://u:p@a.test"]})", u"UrlConsole : origine https attendue"},
      {R"({"Installation": ["https://a", "https://b", "https://c", "https://d"]})",
       u"Installation : trois environnements au plus"},
      {R"({"Installation": [1]})", u"Installation : texte attendu"},
      {R"({"Installation": )",
       u"Le fichier de déploiement des services d'hébergement est invalide"},
  };
  // Both outcomes are checked against the reason: an accepted text must have none and a refused
  // one must have one, so a case that goes the wrong way fails in either branch.
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Json);
    try {
      LireDeploiementHebergement(QByteArray(c.Json));
      EXPECT_TRUE(QStringView(c.Raison).isEmpty()) << "accepté";
    } catch (const EDeploiementHebergement &e) {
      EXPECT_FALSE(QStringView(c.Raison).isEmpty()) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringView(c.Raison))) << e.Message().toStdString();
    }
  }
  // One byte over the size limit raises the same exception type as a malformed text.
  EXPECT_THROW(
      LireDeploiementHebergement(QByteArray(TailleMaxFichierDeploiementHebergement + 1, ' ')),
      EDeploiementHebergement);
}

TEST(DeploiementHebergement, UnDeploiementEcritSeRelitEtLesTrousRestentVides) {
  TDeploiementHebergement d;
  d.HoteEspaceNoms = u"services.velmo.test"_s;
  d.OrigineInstallation = {u"https://a.test"_s, QString(), u"https://c.test:8443"_s};
  // The holes sit at different ranks in the two lists, so an origin moved up to fill a hole, or
  // read into the other list, breaks the equality below.
  d.OrigineUrlConsole = {QString(), u"https://b.test"_s, QString()};
  const TDeploiementHebergement relu = LireDeploiementHebergement(EcrireDeploiementHebergement(d));
  EXPECT_EQ(relu.HoteEspaceNoms, d.HoteEspaceNoms);
  EXPECT_EQ(relu.OrigineInstallation, d.OrigineInstallation);
  EXPECT_EQ(relu.OrigineUrlConsole, d.OrigineUrlConsole);
  EXPECT_EQ(LireDeploiementHebergement("{}").HoteEspaceNoms,
            TDeploiementHebergement::HoteEspaceNomsParDefaut);
}

}  // namespace
