// The search for a better HTTP configuration with 1, 10 and 40 candidate proxies on loopback
// (forwarding proxies in this process, bench/RelaisBanc.h), against two test addresses (the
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
#include <httplib.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/RelaisBanc.h"
#include "core/objets/AttenteBloquante.h"
#include "network/confighttp/RechercheConfigClientsHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace {

class TCondition : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TCondition, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TCondition(ComPtr<ITraitementConfigClientsHttp> ATraitement)
      : TObjetInterfacable(true), FTraitement(std::move(ATraitement)) {}
  bool EstAtteinte(bool AForcer, bool) override { return AForcer || FTraitement->EstAcheve(); }

 private:
  ComPtr<ITraitementConfigClientsHttp> FTraitement;
};

struct TBanc {
  TBanc() {
    testenv::Initialiser();
    WinHttpDefinirAutoritesSupplementaires(autorite.Certificat().Pem());
    testhttp::TOptionsServeur o;
    o.CertificatServeur = &serveurCert;
    tls = std::make_unique<testhttp::TServeurTest>(o);
    tls->Http().Get("/trs.html",
                    [](const auto &, auto &res) { res.set_content("trs", "text/html"); });
    // Peers that are not the bottleneck: one request per connection (the clients keep theirs
    // open after the answer) and a thread per connection in progress.
    for (httplib::Server *s : {&tls->Http(), &http.Http()}) {
      s->set_keep_alive_max_count(1);
      s->new_task_queue = [] { return new httplib::ThreadPool(256); };
    }
    tls->Demarrer();
    http.Demarrer();
    DefinirAdressesTestConfigClientsHttp(
        {QStringLiteral("127.0.0.1:%1").arg(tls->Port()),
         {QStringLiteral("http://127.0.0.1:%1/texte").arg(http.Port())}});
    for (int i = 0; i < 40; ++i) muets.push_back(std::make_unique<testhttp::TPairMuet>());
    thread = std::make_unique<TThreadConfigClientsHttp>(
        testenv::NouveauDossier(QStringLiteral("bench")) + u'/', QStringLiteral("Velmo bench"),
        attente);
    thread->Start();
    thread->AttendreFinInitialisation();
  }
  ~TBanc() {
    thread->DemanderArret();
    thread->WaitFor();
  }
  // One search over these candidates, from the first wake-up to the end; answers the count of its
  // propositions.
  size_t Rechercher(const QStringList &AProxies, const QStringList &AScripts) {
    // The live configuration holds these candidates only.
    TypeConfigClientsHttp copie;
    copie.FRevision = -1;
    thread->VerifierChangementConfig(copie, false);
    (void)thread->SupprimerTabProxiesConnus(copie.FTabProxiesConnus, copie);
    (void)thread->SupprimerTabUrlConfigProxiesConnues(copie.FTabUrlConfigProxiesConnues, copie);
    for (const QString &p : AProxies) (void)thread->AjouterProxyConnu(p, copie);
    for (const QString &s : AScripts) (void)thread->AjouterUrlConfigProxiesConnue(s, copie);
    TSessionClientsHttp session(copie.ConstruireInfoCreation(false));
    AppliquerDelaisTraitements(session.GetHandle());
    const auto recherche = CreerInterface<ITraitementRechercheAutresConfigClientsHttp,
                                          TTraitementRechercheAutresConfigClientsHttp>(
        attente, copie, session.GetHandle(), thread.get());
    const ComPtr<ITraitementConfigClientsHttp> t(
        static_cast<ITraitementConfigClientsHttp *>(recherche.get()));
    thread->AjouterTraitement(t);
    attente->Attendre(CreerInterface<IConditionFinDAttente, TCondition>(t), 0);
    return recherche->GetTabPropositions().size();
  }

  testpki::TAutorite autorite = testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Bench CA"));
  testpki::TCertificat serveurCert = autorite.EmettreServeur();
  std::unique_ptr<testhttp::TServeurTest> tls;
  testhttp::TServeurTest http;
  banc::TRelais relais{40};
  banc::TRelais relaisLan{40, std::chrono::milliseconds(2)};
  banc::TRelais relaisWan{40, std::chrono::milliseconds(10)};
  std::vector<std::unique_ptr<testhttp::TPairMuet>> muets;
  ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  std::unique_ptr<TThreadConfigClientsHttp> thread;
};

// The processor time of this process (the search, the test servers and the proxies), in
// milliseconds.
double MsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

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
