// Loading and saving a 5 MB parameter file through TPersistanceParametresApplicatif, against a
// plain libxml2 parse and formatted save of the same file. The parameter file does more on
// purpose: the machine-wide lock taken for each load and save, the read under a shared lock,
// the root check, the tab/CR LF layout, and a save written beside the file and renamed over it.
// Each load, on both sides, runs in a process of its own (bench/base/ReferenceLibxml2.h).
// Target: at most 1.2 times libxml2's load and formatted save, together and each alone.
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

struct TBanc {
  bench_xml::TFichierXml fichier{QStringLiteral("config.xcfg"), QStringLiteral("libxml2.xcfg"),
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<ROOT VERSION=\"1.0.0.9\"/>\r\n"};
  ComPtr<IPersistanceParametresApplicatif> persistance;
};

// The parameter file is made once, before the first child of either side, on a file of one
// element that the whole file then replaces: a child's load frees the document the object held,
// and freeing a large one there would write to (and so copy) each page of it this process owns,
// a cost libxml2's side does not pay. Every child starts from this process as it is then.
TBanc &Banc() {
  static TBanc *const banc = [] {
    auto *b = new TBanc;
    // The lock files of the run stay in its own folder.
    ::setenv("VELMO_MUTEX_DIR", QFile::encodeName(b->fichier.dossier.path()).constData(), 1);
    b->persistance =
        CreerInterface<IPersistanceParametresApplicatif, TPersistanceParametresApplicatif>(
            b->fichier.source, QStringLiteral("1.0.0.9"), nullptr);
    b->fichier.Ecrire(Contenu());
    return b;
  }();
  return *banc;
}

const bench_xml::TFichierXml &Fichier() {
  return Banc().fichier;
}

IPersistanceParametresApplicatif &Persistance() {
  return *Banc().persistance;
}

void ChargerEtSauver(const bench_xml::TFichierXml &) {
  Persistance().Charger();
  if (!Persistance().Sauver()) std::abort();  // the child's failure, reported by the benchmark
}

void Charger(const bench_xml::TFichierXml &) {
  Persistance().Charger();
}

void Sauver(benchmark::State &state, const bench_xml::TFichierXml &f) {
  Persistance().Charger();
  for (auto _ : state)
    if (!Persistance().Sauver()) state.SkipWithError("save refused");
  state.SetBytesProcessed(state.iterations() * f.taille);
}

[[maybe_unused]] const int GComparaisons = bench_xml::Enregistrer(
    &Fichier, {"BM_Persistance_ChargerEtSauver", &ChargerEtSauver, "BM_Persistance_Charger",
               &Charger, "BM_Persistance_Sauver", &Sauver});

[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_Persistance_ChargerEtSauver"}, {"Libxml2_ChargerEtSauver"}, 1.2);
  cibles::Ratio({"BM_Persistance_Charger"}, {"Libxml2_Charger"}, 1.2);
  cibles::Ratio({"BM_Persistance_Sauver"}, {"Libxml2_Sauver"}, 1.2);
  return 0;
}();
}  // namespace
