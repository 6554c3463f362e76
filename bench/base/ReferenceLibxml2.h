// What the XML benchmarks share: the file they measure, the conditions both sides run under, and
// the reference, libxml2's own load and formatted save of that file.
//
// Both sides run under the program's heap policy (bench/TasProgramme.h). Each load, alone or
// followed by its save, runs in a child process of its own forked from this one, ours as
// libxml2's, and the child's clock covers the work only. In one long-lived process a side's load
// times told the state the C library's heap was left in by the rounds before (libxml2's millions
// of small nodes freed and allocated again made its loads 2.5 to 7 times slower than in a process
// of its own) more than the parser; a child starts from the heap this process has at its fork,
// which is the same for every child since the benchmarks in children run first, before any side
// loads the file in this process. The saves of a loaded document run in this process on both
// sides (no load in their measure). The comparisons are registered in pairs, ours first
// (Enregistrer), so that a change of the machine's load falls on both sides of a pair.
#pragma once
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "bench/TasProgramme.h"

namespace bench_xml {

// A generated document written once into a folder of the run; `cible` is where saves go.
struct TFichierXml {
  QTemporaryDir dossier;
  QString source, cible;
  qint64 taille = 0;

  TFichierXml(const QString &nomSource, const QString &nomCible, const QByteArray &contenu) {
    // Set up once here rather than in the first child of either side.
    xmlInitParser();
    source = dossier.path() + u'/' + nomSource;
    cible = dossier.path() + u'/' + nomCible;
    Ecrire(contenu);
  }
  void Ecrire(const QByteArray &contenu) {
    QFile f(source);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contenu);
    taille = contenu.size();
  }
};

// `AFaire` in a child process; its wall time in seconds, or -1 when the child failed.
template <class F>
double DansUnProcessus(F AFaire) {
  int tube[2];
  if (pipe(tube) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(tube[0]);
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
void MesurerDansUnProcessus(benchmark::State &state, qint64 octets, F AFaire) {
  for (auto _ : state) {
    const double secondes = DansUnProcessus(AFaire);
    if (secondes < 0) {
      state.SkipWithError("child process");
      break;
    }
    state.SetIterationTime(secondes);
  }
  state.SetBytesProcessed(state.iterations() * octets);
}

// A side's work on the file: a load alone, or a load followed by its save.
using TTravail = void (*)(const TFichierXml &);

inline void ChargerEtSauverLibxml2(const TFichierXml &f) {
  xmlDocPtr doc = xmlReadFile(QFile::encodeName(f.source).constData(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  xmlSaveFormatFileEnc(QFile::encodeName(f.cible).constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
}

inline void ChargerLibxml2(const TFichierXml &f) {
  xmlFreeDoc(xmlReadFile(QFile::encodeName(f.source).constData(), nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOBLANKS));
}

inline void SauverLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray cible = QFile::encodeName(f.cible);
  xmlDocPtr doc = xmlReadFile(QFile::encodeName(f.source).constData(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  for (auto _ : state) xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
  state.SetBytesProcessed(state.iterations() * f.taille);
}

// Our side of each comparison: its benchmark's name and its work.
struct TNotreCote {
  const char *nomChargerEtSauver;
  TTravail chargerEtSauver;
  const char *nomCharger;
  TTravail charger;
  const char *nomSauver;
  void (*sauver)(benchmark::State &, const TFichierXml &);
};

// Registers, in this order: ours and libxml2's load and save, each in children
// ("..._ChargerEtSauver" and "Libxml2_ChargerEtSauver"), the loads alone likewise
// ("Libxml2_Charger"), then the saves of a loaded document in this process ("Libxml2_Sauver");
// `fichier()` gives the file (built on first use). A child's run is a load of the whole file, its
// pages first touched included, a second or more: each of those benchmarks runs 3 children.
inline int Enregistrer(const TFichierXml &(*fichier)(), const TNotreCote &notre) {
  const auto enfants = [fichier](const char *nom, TTravail travail) {
    benchmark::RegisterBenchmark(nom,
                                 [fichier, travail](benchmark::State &s) {
                                   const TFichierXml &f = fichier();
                                   MesurerDansUnProcessus(s, f.taille,
                                                          [&f, travail] { travail(f); });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
  };
  enfants(notre.nomChargerEtSauver, notre.chargerEtSauver);
  enfants("Libxml2_ChargerEtSauver", &ChargerEtSauverLibxml2);
  enfants(notre.nomCharger, notre.charger);
  enfants("Libxml2_Charger", &ChargerLibxml2);
  const auto sauver = notre.sauver;
  benchmark::RegisterBenchmark(notre.nomSauver,
                               [fichier, sauver](benchmark::State &s) { sauver(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  benchmark::RegisterBenchmark("Libxml2_Sauver",
                               [fichier](benchmark::State &s) { SauverLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  return 0;
}

}  // namespace bench_xml
