// What the XML benchmarks share: the allocator set-up that keeps the comparison about XML, and
// the reference they are measured against, libxml2's own load and formatted save of a file.
#pragma once
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace bench_xml {

// Both sides allocate and free tens of megabytes per round. With the allocator's default
// thresholds that memory goes back to the kernel every round, and touching it again costs more
// than the work measured (on virtual machines especially).
inline void FixerSeuilsAllocation() {
  mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

// One round per iteration: parse `source` (blank text dropped) and save it formatted to `cible`.
inline void ChargerEtSauverLibxml2(benchmark::State &state, const QByteArray &source, const QByteArray &cible,
                                   qint64 taille) {
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(state.iterations() * taille);
}

inline void ChargerLibxml2(benchmark::State &state, const QByteArray &source, qint64 taille) {
  for (auto _ : state) xmlFreeDoc(xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));
  state.SetBytesProcessed(state.iterations() * taille);
}

inline void SauverLibxml2(benchmark::State &state, const QByteArray &source, const QByteArray &cible, qint64 taille) {
  xmlDocPtr doc = xmlReadFile(source.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  for (auto _ : state) xmlSaveFormatFileEnc(cible.constData(), doc, "UTF-8", 1);
  xmlFreeDoc(doc);
  state.SetBytesProcessed(state.iterations() * taille);
}

}  // namespace bench_xml
