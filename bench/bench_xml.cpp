// Loading and saving a 10 MB XML document through the framework (TDomDocument, TXMLUtils) and
// through libxml2 directly. The framework's path does more on purpose (whitespace-only text
// dropped as the original DOM does, the tab/CR LF layout of FormaterXML, a file replaced
// atomically), and must stay within 20% of libxml2's own load and formatted save.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "core/donnees/XMLUtils.h"
#include "platform/xml/Dom.h"

namespace {

struct TFixture {
  QTemporaryDir dossier;
  QString source, cible;
  qint64 taille = 0;

  TFixture() {
    // Both sides allocate and free tens of megabytes per round. With the allocator's default
    // thresholds that memory goes back to the kernel every round, and touching it again costs
    // more than the work measured (on virtual machines especially); fixed thresholds keep the
    // comparison about XML.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    source = dossier.path() + QStringLiteral("/source.xml");
    cible = dossier.path() + QStringLiteral("/cible.xml");
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Base version=\"1.0.0.9\">\n");
    for (int i = 0; xml.size() < 10 * 1024 * 1024; ++i) {
      const QByteArray n = QByteArray::number(i);
      xml += "  <Enregistrement id=\"" + n + "\" nom=\"Élève " + n + "\" classe=\"4e B\">\n"
             "    <Valeur>Texte d'une valeur n° " + n + " &amp; suite</Valeur>\n"
             "    <Drapeau>true</Drapeau>\n"
             "    <Note coefficient=\"2\">15.5</Note>\n"
             "    <Commentaire/>\n"
             "  </Enregistrement>\n";
    }
    xml += "</Base>\n";
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    taille = xml.size();
  }
};

TFixture &Fixture() {
  static TFixture f;
  return f;
}

void BM_Libxml2_ChargerEtSauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const QByteArray source = QFile::encodeName(f.source), cible = QFile::encodeName(f.cible);
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Libxml2_ChargerEtSauver)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_TXMLUtils_ChargerEtSauver(benchmark::State &state) {
  TFixture &f = Fixture();
  for (auto _ : state) {
    const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
    TXMLUtils::SauverDocument(doc, f.cible);
  }
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_TXMLUtils_ChargerEtSauver)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Libxml2_Charger(benchmark::State &state) {
  TFixture &f = Fixture();
  const QByteArray source = QFile::encodeName(f.source);
  for (auto _ : state) xmlFreeDoc(xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Libxml2_Charger)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_TDomDocument_Charger(benchmark::State &state) {
  TFixture &f = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(TDomDocument::ChargerFichier(f.source));
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_TDomDocument_Charger)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Libxml2_Sauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const QByteArray source = QFile::encodeName(f.source), cible = QFile::encodeName(f.cible);
  xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  for (auto _ : state) xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Libxml2_Sauver)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_TXMLUtils_Sauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
  for (auto _ : state) TXMLUtils::SauverDocument(doc, f.cible);
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_TXMLUtils_Sauver)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

namespace {
void BM_TXMLUtils_DocumentEnChaine(benchmark::State &state) {
  TFixture &f = Fixture();
  const TDomDocument doc = TDomDocument::ChargerFichier(f.source);
  for (auto _ : state) benchmark::DoNotOptimize(TXMLUtils::DocumentEnChaine(doc, true));
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_TXMLUtils_DocumentEnChaine)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace
