// A dynamic array of records (Integer, string) written and read back through its parameter
// serialiser (as a proxy does with an argument, over the binary formatter), against the same
// bytes written and read by hand with QDataStream. One iteration is one round trip; items are
// elements, so the time per element shows whether the cost stays flat with the size.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDataStream>
#include <vector>

#include "platform/rtti/Descriptions.h"
#include "serialisation/BinaryFormatter.h"
#include "serialisation/SerialisateurParametre.h"

namespace {
struct TLigne {
  int32_t Numero = 0;
  QString Texte;
};
}  // namespace
RTTI_DECLARER_TYPE(TLigne);
RTTI_DECRIRE_TYPE(TLigne, t) {
  DecrireRecord<TLigne>(t, "TLigne")
      .Champ("Numero", &TLigne::Numero)
      .Champ("Texte", &TLigne::Texte);
}

namespace {
void Preparer() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerSerialisateursParametres();
    return true;
  }();
  (void)fait;
}

std::vector<TLigne> Lignes(int64_t ANombre) {
  std::vector<TLigne> lignes(static_cast<std::size_t>(ANombre));
  for (int64_t i = 0; i < ANombre; ++i)
    lignes[static_cast<std::size_t>(i)] = {static_cast<int32_t>(i),
                                           QStringLiteral("ligne n° %1 à traiter").arg(i)};
  return lignes;
}

void Serialisateur(benchmark::State &state) {
  Preparer();
  const auto lignes = Lignes(state.range(0));
  ComPtr<ISerialisateurParametre> s;
  FabriqueSerialisateurParametre(TypeInfo<std::vector<TLigne>>(), {}, s);
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    {
      ComPtr<IFormatter> formateur(f);
      s->Ecrire(&lignes, formateur, false, TFSSerialisationGeneriqueV1::Classe());
      tampon.seek(0);
      std::vector<TLigne> lu;
      s->Lire(&lu, nullptr, formateur, false, TFSSerialisationGeneriqueV1::Classe());
      benchmark::DoNotOptimize(lu);
    }
    f->Free();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same bytes by hand: the count, then each number and text (length and UTF-8).
void QDataStreamMain(benchmark::State &state) {
  const auto lignes = Lignes(state.range(0));
  for (auto _ : state) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    QDataStream s(&tampon);
    s.setByteOrder(QDataStream::LittleEndian);
    s << static_cast<qint32>(lignes.size());
    for (const TLigne &l : lignes) s << l.Numero << l.Texte.toUtf8();
    tampon.seek(0);
    qint32 nombre = 0;
    s >> nombre;
    std::vector<TLigne> lu(static_cast<std::size_t>(nombre));
    for (TLigne &l : lu) {
      QByteArray texte;
      s >> l.Numero >> texte;
      l.Texte = QString::fromUtf8(texte);
    }
    benchmark::DoNotOptimize(lu);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(Serialisateur)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(QDataStreamMain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
