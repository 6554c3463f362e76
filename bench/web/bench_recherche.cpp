// The search for a better HTTP configuration with 1, 10 and 40 candidate proxies on loopback
// (forwarding proxies in this process, bench/web/RelaisBanc.h), against two test addresses (the
// built-in HTTPS one and an HTTP one): the workers run in parallel, so the total time should not
// grow with the count (target: 40 within 2x of 1). And the bound when every candidate is a black
// hole (peers that accept connections and never answer, a script server likewise), with the
// treatments' time-outs at 1 s. The peers answer one request per connection with a thread each,
// so that what is measured is the search and not the test servers' pools.
// The same search through proxies that add a one-way delay of 2 ms (a local network) or 10 ms (a
// distant one) to everything they forward: off loopback a candidate's test is mostly waiting for
// round trips, which the parallel workers overlap, where on loopback it is mostly processor time.
// Those delays are far below the treatments' time-outs (10 s). The candidates' tests all start
// together and wait in step, so their processor time still adds up: at 2 ms on two processors the
// 40 candidates' handshakes (both ends, in this process) outweigh the round trips; at 10 ms the
// round trips do.
// On loopback a search is bound by processor time, not by waits: each candidate's test of the
// HTTPS address is a TLS handshake on both ends (full, or resumed within the search's group). The
// proxies are not the scripted relays of the tests: those spent more processor per search than
// the search itself, and measured themselves.
// ms_processeur is this process's processor time per search (the search, the test servers and
// the proxies), which tells a change of the work from a change of the machine's load.
#include <benchmark/benchmark.h>

#include "bench/Cibles.h"
#include "bench/web/BancRecherche.h"

namespace {

using TBanc = banc::TBancRecherche;
using banc::MsProcesseur;

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

void RechercherParRelais(benchmark::State &state, const banc::TRelais &ARelais) {
  TBanc &b = Banc();
  QStringList proxies;
  for (int i = 0; i < state.range(0); ++i)
    proxies << QStringLiteral("127.0.0.1:%1").arg(ARelais.Port(static_cast<size_t>(i)));
  const double debut = MsProcesseur();
  size_t propositions = 0;
  for (auto _ : state) propositions = b.Rechercher(proxies, {});
  state.counters["candidats"] = static_cast<double>(state.range(0));
  // Every candidate that works is proposed: a relay that failed its tests would show here, and
  // would be measured as a fast search.
  state.counters["propositions"] = static_cast<double>(propositions);
  state.counters["ms_processeur"] =
      (MsProcesseur() - debut) / static_cast<double>(state.iterations());
}

void BM_RechercheProxies(benchmark::State &state) {
  RechercherParRelais(state, Banc().relais);
}
BENCHMARK(BM_RechercheProxies)
    ->Arg(1)
    ->Arg(10)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Second argument: the proxies' one-way delay in milliseconds.
void BM_RechercheProxiesLatence(benchmark::State &state) {
  TBanc &b = Banc();
  RechercherParRelais(state, state.range(1) == 2 ? b.relaisLan : b.relaisWan);
}
BENCHMARK(BM_RechercheProxiesLatence)
    ->ArgsProduct({{1, 10, 40}, {2, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RechercheTrousNoirs(benchmark::State &state) {
  TBanc &b = Banc();
  const TDelaisTraitementsConfigClientsHttp avant = DelaisTraitementsConfigClientsHttp();
  DefinirDelaisTraitementsConfigClientsHttp({1000, 1000, 1000, 1000});
  QStringList proxies, scripts;
  for (int i = 0; i < state.range(0); ++i)
    proxies << QStringLiteral("127.0.0.1:%1").arg(b.muets[static_cast<size_t>(i)]->Port());
  scripts << QStringLiteral("http://127.0.0.1:%1/proxy.pac").arg(b.muets[0]->Port());
  for (auto _ : state) (void)b.Rechercher(proxies, scripts);
  DefinirDelaisTraitementsConfigClientsHttp(avant);
}
BENCHMARK(BM_RechercheTrousNoirs)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_RechercheProxies/40"}, {"BM_RechercheProxies/1"}, 2), 0);
}  // namespace
