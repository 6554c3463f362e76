// What the XML benchmarks share: the file they measure, with the allocator set-up that keeps the
// comparison about XML, and the reference they are measured against, libxml2's own load and
// formatted save of that file (the loads each in a child process of their own, see TasChaud).
#pragma once
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace bench_xml {

// A generated document written once into a folder of the run; `cible` is where saves go.
struct TFichierXml {
  QTemporaryDir dossier;
  QString source, cible;
  qint64 taille = 0;

  TFichierXml(const QString &nomSource, const QString &nomCible, const QByteArray &contenu) {
    // Both sides allocate and free tens of megabytes per round. With the allocator's default
    // thresholds that memory goes back to the kernel every round, and touching it again costs
    // more than the work measured (on virtual machines especially).
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    source = dossier.path() + u'/' + nomSource;
    cible = dossier.path() + u'/' + nomCible;
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write(contenu);
    taille = contenu.size();
  }
};

// The heap a load starts from. Ours rebuilds its document in the heap the previous rounds
// warmed, from few large blocks. libxml2's millions of small nodes, freed and allocated again in
// one process, left the C library's free lists so long that its loads took 2.5 to 7 times what
// the same load takes in a process of its own (half of their samples in _int_malloc): the figure
// told the allocator's state, not the parser. So each load of the reference runs in a child of
// its own whose heap was first grown and touched (the pages ours reuses), then freed whole; the
// child's clock covers the work only.
constexpr size_t TasChaud = 256u * 1024 * 1024;

template <class F>
double DansUnProcessus(F AFaire) {
  int tube[2];
  if (pipe(tube) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(tube[0]);
    // Kept whole once freed, as the program's policy keeps the heap ours reuses.
    mallopt(M_TRIM_THRESHOLD, int(2 * TasChaud));
    std::vector<void *> blocs;
    for (size_t fait = 0; fait < TasChaud; fait += 1024 * 1024) {
      blocs.push_back(malloc(1024 * 1024 - 64));
      memset(blocs.back(), 1, 1024 * 1024 - 64);
    }
    for (void *b : blocs) free(b);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    AFaire();
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double secondes = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9;
    const ssize_t ecrit = write(tube[1], &secondes, sizeof secondes);
    _exit(ecrit == sizeof secondes ? 0 : 1);
  }
  close(tube[1]);
  double secondes = -1;
  if (pid < 0 || read(tube[0], &secondes, sizeof secondes) != sizeof secondes) secondes = -1;
  close(tube[0]);
  int etat = 0;
  if (pid > 0) waitpid(pid, &etat, 0);
  return secondes;
}

// Each iteration's work in a child of its own (manual time).
template <class F>
void MesurerDansUnProcessus(benchmark::State &state, F AFaire) {
  for (auto _ : state) {
    const double secondes = DansUnProcessus(AFaire);
    if (secondes < 0) {
      state.SkipWithError("child process");
      break;
    }
    state.SetIterationTime(secondes);
  }
}

// Parse `source` (blank text dropped) and save it formatted to `cible`, once per iteration.
inline void ChargerEtSauverLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray source = QFile::encodeName(f.source), cible = QFile::encodeName(f.cible);
  MesurerDansUnProcessus(state, [&] {
    xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
  });
  state.SetBytesProcessed(state.iterations() * f.taille);
}

inline void ChargerLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray source = QFile::encodeName(f.source);
  MesurerDansUnProcessus(state, [&] {
    xmlFreeDoc(xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  });
  state.SetBytesProcessed(state.iterations() * f.taille);
}

inline void SauverLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray cible = QFile::encodeName(f.cible);
  xmlDocPtr doc = xmlReadFile(QFile::encodeName(f.source).constData(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  for (auto _ : state) xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
  state.SetBytesProcessed(state.iterations() * f.taille);
}

// Registers the three references, named "Libxml2_ChargerEtSauver", "Libxml2_Charger" and
// "Libxml2_Sauver", on the file `fichier()` gives (built on first use).
inline int EnregistrerReferences(const TFichierXml &(*fichier)()) {
  benchmark::RegisterBenchmark(
      "Libxml2_ChargerEtSauver",
      [fichier](benchmark::State &s) { ChargerEtSauverLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->MinTime(3);
  benchmark::RegisterBenchmark("Libxml2_Charger",
                               [fichier](benchmark::State &s) { ChargerLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->MinTime(2);
  benchmark::RegisterBenchmark("Libxml2_Sauver",
                               [fichier](benchmark::State &s) { SauverLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  return 0;
}

}  // namespace bench_xml
