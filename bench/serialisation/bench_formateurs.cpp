// A tree of results and errors with accented messages written and read back through the binary
// formatter (objects named by their meta-information, rebuilt by their instantiators), against
// the same tree written and read by hand with QDataStream. One iteration is one round trip;
// items are objects, so the time per object shows whether the cost stays flat with the size.
// Both sides run under the heap policy of the program (platform/base/PolitiqueTas.h), and each
// warms up first: what is measured is the steady round trip, not the first touch of the heap,
// which would otherwise fall on whichever side runs first.
// Without that policy the C library's moving thresholds handed the heap back after each read and
// the next read faulted it in again (about 6 µs an object at 10^5 instead of 0.6). The per-object
// constant left is mostly reference counting (atomic) and the QIODevice calls of each value.
// Target: the formatter's round trip at most 2 times QDataStream's, flat per object (within 20 %
// from 10^3 objects to 10^6).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QBuffer>
#include <QDataStream>
#include <memory>
#include <vector>

#include "bench/Cibles.h"
#include "platform/base/PolitiqueTas.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/resultats/Resultat.h"

namespace {
void Preparer() {
  static const bool fait = [] {
    if (!AppliquerPolitiqueTas()) std::abort();
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    return true;
  }();
  (void)fait;
}

QString Message(int64_t i) {
  return QStringLiteral("Échec de l'opération n° %1 : réessayez plus tard").arg(i);
}

// The root holds groups of ten: an error and its nine sub-errors.
ComPtr<IResultat> Arbre(int64_t ANombre) {
  auto racine = ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true)));
  for (int64_t i = 1; i < ANombre; i += 10) {
    auto erreur = Supports<IResultat>(TErreur::Creer(Message(i)));
    for (int64_t j = 1; j < 10 && i + j < ANombre; ++j)
      erreur->AjouterSousResultat(Supports<IResultat>(TErreur::Creer(Message(i + j))));
    racine->AjouterSousResultat(erreur);
  }
  return racine;
}

void Formateur(benchmark::State &state) {
  Preparer();
  const auto arbre = Supports<IInterface>(Arbre(state.range(0)));
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    f->WriteInterface(arbre, TFSTout::Classe());
    tampon.seek(0);
    ComPtr<IInterface> lu;
    f->ReadInterface(TFSTout::Classe(), lu);
    f->Free();
    benchmark::DoNotOptimize(lu);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The hand-written form: the same names, counts and messages.
struct TNoeud {
  QByteArray Classe;
  QString Message;
  std::vector<std::unique_ptr<TNoeud>> Enfants;
};

std::unique_ptr<TNoeud> ArbreMain(int64_t ANombre) {
  auto racine = std::make_unique<TNoeud>();
  racine->Classe = "TRESULTAT";
  for (int64_t i = 1; i < ANombre; i += 10) {
    auto erreur = std::make_unique<TNoeud>();
    erreur->Classe = "TERREUR";
    erreur->Message = Message(i);
    for (int64_t j = 1; j < 10 && i + j < ANombre; ++j) {
      auto e = std::make_unique<TNoeud>();
      e->Classe = "TERREUR";
      e->Message = Message(i + j);
      erreur->Enfants.push_back(std::move(e));
    }
    racine->Enfants.push_back(std::move(erreur));
  }
  return racine;
}

void Ecrire(QDataStream &s, const TNoeud &n) {
  s << n.Classe << static_cast<qint32>(n.Enfants.size());
  for (const auto &e : n.Enfants) Ecrire(s, *e);
  if (n.Classe != "TRESULTAT") s << n.Message.toUtf8();
}

std::unique_ptr<TNoeud> Lire(QDataStream &s) {
  auto n = std::make_unique<TNoeud>();
  qint32 nombre = 0;
  s >> n->Classe >> nombre;
  for (qint32 i = 0; i < nombre && s.status() == QDataStream::Ok; ++i)
    n->Enfants.push_back(Lire(s));
  if (n->Classe != "TRESULTAT") {
    QByteArray m;
    s >> m;
    n->Message = QString::fromUtf8(m);
  }
  return n;
}

void QDataStreamMain(benchmark::State &state) {
  Preparer();
  const auto arbre = ArbreMain(state.range(0));
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    QDataStream s(&tampon);
    s.setByteOrder(QDataStream::LittleEndian);
    Ecrire(s, *arbre);
    tampon.seek(0);
    auto lu = Lire(s);
    benchmark::DoNotOptimize(lu);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

// The two sides at each size one after the other, so that a change of the machine's load falls on
// both; processor time of the whole process beside the wall time. A round trip of 10^6 objects
// takes about a second: the warm-up and the measure last several, so that neither is one
// iteration that still grows the heap. Shorter was tried (1 s and 1.5 s): each call of the
// benchmark builds its tree anew, its first round trip at 10^6 then takes 1.6 to 2.1 s against
// some 0.7 s for the next ones, and a measure of 1.5 s was that one round trip alone (ratio to
// QDataStream 2.9 to 3.7 instead of 1.1).
void Reglages(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMicrosecond)->MinWarmUpTime(2)->MinTime(3)->MeasureProcessCPUTime();
}
BENCHMARK(Formateur)->Arg(1000)->Apply(Reglages);
BENCHMARK(QDataStreamMain)->Arg(1000)->Apply(Reglages);
BENCHMARK(Formateur)->Arg(10000)->Apply(Reglages);
BENCHMARK(QDataStreamMain)->Arg(10000)->Apply(Reglages);
BENCHMARK(Formateur)->Arg(100000)->Apply(Reglages);
BENCHMARK(QDataStreamMain)->Arg(100000)->Apply(Reglages);
BENCHMARK(Formateur)->Arg(1000000)->Apply(Reglages);
BENCHMARK(QDataStreamMain)->Arg(1000000)->Apply(Reglages);

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *taille : {"1000", "10000", "100000", "1000000"})
    cibles::Ratio({std::string("Formateur/") + taille}, {std::string("QDataStreamMain/") + taille},
                  2);
  cibles::Ratio({"Formateur/1000000", {}, false, 1e-6}, {"Formateur/1000", {}, false, 1e-3}, 1.2);
  return 0;
}();
}  // namespace
