// Loading and saving a 5 MB parameter file through TPersistanceParametresApplicatif, against a
// plain libxml2 parse and formatted save of the same file. The parameter file does more on
// purpose: the machine-wide lock taken for each load and save, the read under a shared lock,
// the root check, the tab/CR LF layout, and a save written beside the file and renamed over it.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>

#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "core/parametres/PersistanceParametresApplicatif.h"

namespace {
struct TFixture {
  QTemporaryDir dossier;
  QString source, cible;
  qint64 taille = 0;

  TFixture() {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // The lock files of the run stay in its own folder.
    ::setenv("VELMO_MUTEX_DIR", QFile::encodeName(dossier.path()).constData(), 1);
    source = dossier.path() + QStringLiteral("/config.xcfg");
    cible = dossier.path() + QStringLiteral("/libxml2.xcfg");
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"1.0.0.9\">\r\n");
    for (int i = 0; xml.size() < 5 * 1024 * 1024; ++i) {
      const QByteArray n = QByteArray::number(i);
      xml += "\t<Section" + n + " VERSION=\"2\">\r\n"
             "\t\t<Serveur adresse=\"https://hebergement.example/" + n + "\" port=\"443\"/>\r\n"
             "\t\t<Proxy mode=\"auto\">Proxy n° " + n + " &amp; secours</Proxy>\r\n"
             "\t\t<Actif>true</Actif>\r\n"
             "\t</Section" + n + ">\r\n";
    }
    xml += "</ROOT>\r\n";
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

void BM_Persistance_ChargerEtSauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state) {
    p->Charger();
    if (!p->Sauver()) state.SkipWithError("save refused");
  }
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_ChargerEtSauver)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Libxml2_Charger(benchmark::State &state) {
  TFixture &f = Fixture();
  const QByteArray source = QFile::encodeName(f.source);
  for (auto _ : state) xmlFreeDoc(xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Libxml2_Charger)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Persistance_Charger(benchmark::State &state) {
  TFixture &f = Fixture();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state) p->Charger();
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_Charger)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Libxml2_Sauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const QByteArray source = QFile::encodeName(f.source), cible = QFile::encodeName(f.cible);
  xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  for (auto _ : state) xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Libxml2_Sauver)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Persistance_Sauver(benchmark::State &state) {
  TFixture &f = Fixture();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state)
    if (!p->Sauver()) state.SkipWithError("save refused");
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_Sauver)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace
