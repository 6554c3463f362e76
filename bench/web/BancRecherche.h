// The bench of the search for a better HTTP configuration: the test servers (an HTTPS one with
// the test authority, an HTTP one), forwarding proxies on loopback with no delay, 2 ms and 10 ms
// (bench/web/RelaisBanc.h), silent peers, and the configuration thread; one search over given
// candidates at a time. Shared by bench_recherche and premiere_recherche.
#pragma once
#include <httplib.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/web/RelaisBanc.h"
#include "core/objets/AttenteBloquante.h"
#include "network/confighttp/RechercheConfigClientsHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace banc {

class TCondition : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TCondition, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TCondition(ComPtr<ITraitementConfigClientsHttp> ATraitement)
      : TObjetInterfacable(true), FTraitement(std::move(ATraitement)) {}
  bool EstAtteinte(bool AForcer, bool) override { return AForcer || FTraitement->EstAcheve(); }

 private:
  ComPtr<ITraitementConfigClientsHttp> FTraitement;
};

struct TBancRecherche {
  TBancRecherche() {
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
  ~TBancRecherche() {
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
    using enum TListeConnueConfigHttp;
    (void)thread->SupprimerTextesConnus(Proxies, copie.FTabProxiesConnus, copie);
    (void)thread->SupprimerTextesConnus(UrlsConfig, copie.FTabUrlConfigProxiesConnues, copie);
    for (const QString &p : AProxies) (void)thread->AjouterTexteConnu(Proxies, p, copie);
    for (const QString &s : AScripts) (void)thread->AjouterTexteConnu(UrlsConfig, s, copie);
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
inline double MsProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace banc
