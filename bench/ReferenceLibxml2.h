// What the XML benchmarks share: the file they measure, with the allocator set-up that keeps the
// comparison about XML, and the reference they are measured against, libxml2's own load and
// formatted save of that file.
#pragma once
#include <malloc.h>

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

// Parse `source` (blank text dropped) and save it formatted to `cible`, once per iteration.
inline void ChargerEtSauverLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray source = QFile::encodeName(f.source), cible = QFile::encodeName(f.cible);
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(state.iterations() * f.taille);
}

inline void ChargerLibxml2(benchmark::State &state, const TFichierXml &f) {
  const QByteArray source = QFile::encodeName(f.source);
  for (auto _ : state)
    xmlFreeDoc(xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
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
      ->MinTime(3);
  benchmark::RegisterBenchmark("Libxml2_Charger",
                               [fichier](benchmark::State &s) { ChargerLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  benchmark::RegisterBenchmark("Libxml2_Sauver",
                               [fichier](benchmark::State &s) { SauverLibxml2(s, fichier()); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2);
  return 0;
}

}  // namespace bench_xml
