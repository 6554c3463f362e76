// Loading and saving a 5 MB parameter file through TPersistanceParametresApplicatif, against a
// plain libxml2 parse and formatted save of the same file. The parameter file does more on
// purpose: the machine-wide lock taken for each load and save, the read under a shared lock,
// the root check, the tab/CR LF layout, and a save written beside the file and renamed over it.
// Target: at most 1.2 times libxml2's load and formatted save.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <QFile>

#include "bench/Cibles.h"
#include "bench/base/ReferenceLibxml2.h"

#include "core/parametres/PersistanceParametresApplicatif.h"

namespace {
QByteArray Contenu() {
  QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"1.0.0.9\">\r\n");
  for (int i = 0; xml.size() < 5 * 1024 * 1024; ++i) {
    const QByteArray n = QByteArray::number(i);
    xml += "\t<Section" + n +
           " VERSION=\"2\">\r\n"
           "\t\t<Serveur adresse=\"https://hebergement.example/" +
           n +
           "\" port=\"443\"/>\r\n"
           "\t\t<Proxy mode=\"auto\">Proxy n° " +
           n +
           " &amp; secours</Proxy>\r\n"
           "\t\t<Actif>true</Actif>\r\n"
           "\t</Section" +
           n + ">\r\n";
  }
  xml += "</ROOT>\r\n";
  return xml;
}

const bench_xml::TFichierXml &Fichier() {
  static const bench_xml::TFichierXml f(QStringLiteral("config.xcfg"),
                                        QStringLiteral("libxml2.xcfg"), Contenu());
  // The lock files of the run stay in its own folder.
  [[maybe_unused]] static const int verrous =
      ::setenv("VELMO_MUTEX_DIR", QFile::encodeName(f.dossier.path()).constData(), 1);
  return f;
}

[[maybe_unused]] const int GReferences = bench_xml::EnregistrerReferences(&Fichier);

void BM_Persistance_ChargerEtSauver(benchmark::State &state) {
  const bench_xml::TFichierXml &f = Fichier();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state) {
    p->Charger();
    if (!p->Sauver()) state.SkipWithError("save refused");
  }
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_ChargerEtSauver)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_Persistance_Charger(benchmark::State &state) {
  const bench_xml::TFichierXml &f = Fichier();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state) p->Charger();
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_Charger)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Persistance_Sauver(benchmark::State &state) {
  const bench_xml::TFichierXml &f = Fichier();
  const auto p = CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
      f.source, QStringLiteral("1.0.0.9"), nullptr);
  for (auto _ : state)
    if (!p->Sauver()) state.SkipWithError("save refused");
  state.SetBytesProcessed(state.iterations() * f.taille);
}
BENCHMARK(BM_Persistance_Sauver)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_Persistance_ChargerEtSauver"}, {"Libxml2_ChargerEtSauver"}, 1.2);
  cibles::Ratio({"BM_Persistance_Charger"}, {"Libxml2_Charger"}, 1.2);
  cibles::Ratio({"BM_Persistance_Sauver"}, {"Libxml2_Sauver"}, 1.2);
  return 0;
}();
}  // namespace
