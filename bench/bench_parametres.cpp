// Loading and saving a 5 MB parameter file through TPersistanceParametresApplicatif, against a
// plain libxml2 parse and formatted save of the same file. The parameter file does more on
// purpose: the machine-wide lock taken for each load and save, the read under a shared lock,
// the root check, the tab/CR LF layout, and a save written beside the file and renamed over it.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "bench/ReferenceLibxml2.h"

#include "core/parametres/PersistanceParametresApplicatif.h"

namespace {
struct TFixture {
  QTemporaryDir dossier;
  QString source, cible;
  qint64 taille = 0;

  TFixture() {
    bench_xml::FixerSeuilsAllocation();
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
  bench_xml::ChargerEtSauverLibxml2(state, QFile::encodeName(f.source), QFile::encodeName(f.cible), f.taille);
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
  bench_xml::ChargerLibxml2(state, QFile::encodeName(f.source), f.taille);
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
  bench_xml::SauverLibxml2(state, QFile::encodeName(f.source), QFile::encodeName(f.cible), f.taille);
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
