// Loading and saving a 10 MB XML document through the framework (TDomDocument, TXMLUtils) and
// through libxml2 directly. The framework's path does more on purpose (whitespace-only text
// dropped as the original DOM does, the tab/CR LF layout of FormaterXML, a file replaced
// atomically). Each load, on both sides, runs in a process of its own (see
// bench/base/ReferenceLibxml2.h).
// Target: at most 1.2 times libxml2's own load and formatted save, together and each alone.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "bench/Cibles.h"
#include "bench/base/ReferenceLibxml2.h"

#include "core/donnees/XMLUtils.h"
#include "platform/xml/Dom.h"

namespace {

QByteArray Contenu() {
  QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Base version=\"1.0.0.9\">\n");
  for (int i = 0; xml.size() < 10 * 1024 * 1024; ++i) {
    const QByteArray n = QByteArray::number(i);
    xml += "  <Enregistrement id=\"" + n + "\" nom=\"Élève " + n +
           "\" classe=\"4e B\">\n"
           "    <Valeur>Texte d'une valeur n° " +
           n +
           " &amp; suite</Valeur>\n"
           "    <Drapeau>true</Drapeau>\n"
           "    <Note coefficient=\"2\">15.5</Note>\n"
           "    <Commentaire/>\n"
           "  </Enregistrement>\n";
  }
  xml += "</Base>\n";
  return xml;
}

const bench_xml::TFichierXml &Fichier() {
  static const bench_xml::TFichierXml f(QStringLiteral("source.xml"), QStringLiteral("cible.xml"),
                                        Contenu());
  // The layer finds libxml2's functions at its first document: once here, not in each child.
  [[maybe_unused]] static const TDomDocument premier =
      TDomDocument::ChargerXml(QStringLiteral("<a/>"));
  return f;
}

void ChargerEtSauver(const bench_xml::TFichierXml &f) {
  const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
  TXMLUtils::SauverDocument(doc, f.cible);
}

void Charger(const bench_xml::TFichierXml &f) {
  benchmark::DoNotOptimize(TDomDocument::ChargerFichier(f.source));
}

void Sauver(benchmark::State &state, const bench_xml::TFichierXml &f) {
  const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
  for (auto _ : state) TXMLUtils::SauverDocument(doc, f.cible);
  state.SetBytesProcessed(state.iterations() * f.taille);
}

[[maybe_unused]] const int GComparaisons = bench_xml::Enregistrer(
    &Fichier, {"BM_TXMLUtils_ChargerEtSauver", &ChargerEtSauver, "BM_TDomDocument_Charger",
               &Charger, "BM_TXMLUtils_Sauver", &Sauver});

// After the comparisons: it loads the file in this process.
void BM_TXMLUtils_DocumentEnChaine(benchmark::State &state) {
  const bench_xml::TFichierXml &f = Fichier();
  const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
  for (auto _ : state) benchmark::DoNotOptimize(TXMLUtils::DocumentEnChaine(doc, true));
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_TXMLUtils_DocumentEnChaine)->Unit(benchmark::kMillisecond)->MinTime(2);

[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_TXMLUtils_ChargerEtSauver"}, {"Libxml2_ChargerEtSauver"}, 1.2);
  cibles::Ratio({"BM_TDomDocument_Charger"}, {"Libxml2_Charger"}, 1.2);
  cibles::Ratio({"BM_TXMLUtils_Sauver"}, {"Libxml2_Sauver"}, 1.2);
  return 0;
}();

}  // namespace
