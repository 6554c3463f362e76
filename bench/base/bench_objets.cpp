// Counting and lookups that nearly every framework call goes through: the plain counter of
// TObjetInterfacable against the atomic one, QueryInterface through an interface table, and a
// typed lookup in the service registry.
// Target: each under 20 ns a call.
#include <benchmark/benchmark.h>

#include "bench/Cibles.h"

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"

namespace {

// This IID and the one of IAutre differ only in their last digit; they must stay distinct for a
// query to tell the two interfaces apart.
struct IMesure : IInterface {
  DECLARE_IID(IInterface, "{3E0C1F5A-8B3D-4C2E-A1F0-6D5B4C3A2F01}");
  virtual int Valeur() = 0;
};
struct IAutre : IInterface {
  DECLARE_IID(IInterface, "{3E0C1F5A-8B3D-4C2E-A1F0-6D5B4C3A2F02}");
};

class TPlain : public TObjetInterfacable, public IMesure, public IAutre {
  INTERFACES_OBJET(TPlain, TObjetInterfacable, IMesure, IAutre);

 public:
  TPlain() : TObjetInterfacable(true) {}
  int Valeur() override { return 1; }
};

// Same interfaces in the same order as TPlain, so that the two copy benchmarks differ by the base
// class and its counter.
class TAtomique : public TInterfacedObject, public IMesure, public IAutre {
  INTERFACES_OBJET(TAtomique, TInterfacedObject, IMesure, IAutre);

 public:
  int Valeur() override { return 1; }
};

template <class T>
void BM_CopieReference(benchmark::State &state) {
  // racine holds a reference throughout, so the release of each copy never destroys the object: an
  // iteration costs one increment and one decrement.
  ComPtr<IMesure> racine = CreerInterface<IMesure, T>();
  for (auto _ : state) {
    ComPtr<IMesure> copie = racine;
    benchmark::DoNotOptimize(copie.get());
  }
}
BENCHMARK(BM_CopieReference<TPlain>);
BENCHMARK(BM_CopieReference<TAtomique>);

void BM_QueryInterface(benchmark::State &state) {
  ComPtr<IMesure> racine = CreerInterface<IMesure, TPlain>();
  for (auto _ : state) {
    // The query goes from one interface of the object to its other one, and the release of the
    // result at the end of the iteration is timed too.
    ComPtr<IAutre> autre = Supports<IAutre>(racine);
    benchmark::DoNotOptimize(autre.get());
  }
}
BENCHMARK(BM_QueryInterface);

void BM_ObtenirExtension(benchmark::State &state) {
  TDictionnaireExtensions d;
  // Forty entries under fresh GUIDs surround the one looked up, so the search runs among 41.
  for (int i = 0; i < 40; ++i)
    d.AjouterExtension(TGUID::Nouveau(), CreerInterface<IMesure, TPlain>());
  d.Ajouter(CreerInterface<IMesure, TPlain>());
  for (auto _ : state) {
    ComPtr<IMesure> m = d.Obtenir<IMesure>();
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_ObtenirExtension);

}  // namespace

namespace {
// A lambda allows the loop in an initialiser. The limit is in seconds: 20e-9 is 20 ns.
[[maybe_unused]] const int GCibles = [] {
  for (const char *banc : {"BM_CopieReference<TPlain>", "BM_CopieReference<TAtomique>",
                           "BM_QueryInterface", "BM_ObtenirExtension"})
    cibles::Valeur({banc}, 20e-9);
  return 0;
}();
}  // namespace
