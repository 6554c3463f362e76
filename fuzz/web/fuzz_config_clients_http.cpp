// The HTTP client configuration file ("ConfigClientsHttp.xcfg", element Version1), read the way
// the configuration thread reads it: damaged entries skipped.
// Property: what is written back after such a reading reads again strictly (no entry skipped, no
// exception) and gives the same file: the clean file is clean.
#include "core/donnees/XMLUtils.h"
#include "fuzz/EnvironnementFuzz.h"
#include "network/confighttp/Type_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TDomDocument doc;
  try {
    doc = TDomDocument::ChargerOctets(fuzz::Octets(donnees, taille));
  } catch (const Exception &) {
    return 0;
  }
  if (!doc || !doc.DocumentElement()) return 0;
  TypeConfigClientsHttp config;
  QStringList anomalies;
  try {
    config.LireXml(doc.DocumentElement(), &anomalies);
  } catch (const Exception &e) {
    fuzz::Violation("lecture tolérante sans exception", e.Message());
  }
  TDomDocument propre = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
  config.EcrireXml(propre.DocumentElement());
  TypeConfigClientsHttp relue;
  try {
    relue.LireXml(propre.DocumentElement());
  } catch (const Exception &e) {
    fuzz::Violation("relecture stricte du fichier propre", e.Message());
  }
  TDomDocument encore = TXMLUtils::NouveauDocumentAvecRacine(QStringLiteral("ROOT"));
  relue.EcrireXml(encore.DocumentElement());
  fuzz::Verifier(encore.Xml() == propre.Xml(), "fichier propre stable", propre.Xml());
  return 0;
}
