// The HTTP road against plain libcurl on the same loopback HTTPS server: 1000 sequential small
// requests on one connection, requests on a new connection each, and a 100 MB body. The layer's
// figures are read against the libcurl ones (target: within 15 %). The sequential requests run
// on a quiet machine (/0) and with a processor hog on the same processors (/1, see
// ConcurrenceProcesseur.h); processor time is the whole process's (the loopback server's threads
// are in it, the same on both sides), and commutations_par_requete counts the context switches of
// the process per request, its wake-ups. The layer's requests run through an asynchronous session
// (second argument 0: its waiting caller drives the layer's transfers itself), through a
// synchronous one (1: driven on the caller's thread, as libcurl's own calls are), through an
// asynchronous session whose wait the caller cannot drive (2: handed to the layer's worker thread
// and back), and under the main thread's message-pumping wait (3: the wait that keeps windows
// alive, see AttentesBanc.h).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <cstdlib>

#include "bench/Cibles.h"
#include "bench/ConcurrenceProcesseur.h"
#include "bench/web/AttentesBanc.h"
#include "network/http/ClientHttp.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

namespace {

constexpr int kRequetes = 1000;
constexpr qint64 kGrosCorps = 100LL * 1024 * 1024;

struct TBanc {
  TBanc() {
    // Every folder a stand-in could write to is a temporary one (no real store is touched).
    testenv::Initialiser();
    opts.CertificatServeur = &serveurCert;
    serveur = std::make_unique<testhttp::TServeurTest>(opts);
    serveur->Demarrer();
    WinHttpDefinirAutoritesSupplementaires(autorite.Certificat().Pem());
  }
  ~TBanc() {
    serveur.reset();
    testenv::Terminer();
  }
  testpki::TAutorite autorite = testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Bench CA"));
  testpki::TCertificat serveurCert = autorite.EmettreServeur();
  testhttp::TOptionsServeur opts;
  std::unique_ptr<testhttp::TServeurTest> serveur;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

void CompterCommutations(benchmark::State &state, long commutations) {
  state.counters["commutations_par_requete"] =
      static_cast<double>(commutations) / static_cast<double>(state.iterations() * kRequetes);
}

size_t Ajouter(char *data, size_t taille, size_t n, void *p) {
  static_cast<QByteArray *>(p)->append(data, static_cast<qsizetype>(taille * n));
  return taille * n;
}

// The reference's trust set is the layer's: the system bundle that libcurl would read by
// default, its folder of hashed certificates and the test authority, parsed once and shared by
// every connection, as the layer shares its own store. Left to libcurl, each new handle would
// parse the whole system bundle again, work the layer does not do per connection.
class TConfianceReference {
 public:
  explicit TConfianceReference(const QByteArray &pemAutorite) : magasin_(X509_STORE_new()) {
    CURL *e = curl_easy_init();
    char *bundle = nullptr, *dossier = nullptr;
    if (!e || !magasin_ || curl_easy_getinfo(e, CURLINFO_CAINFO, &bundle) != CURLE_OK ||
        curl_easy_getinfo(e, CURLINFO_CAPATH, &dossier) != CURLE_OK)
      std::abort();
    if (bundle && !X509_STORE_load_file(magasin_, bundle)) std::abort();
    if (dossier) (void)X509_STORE_load_path(magasin_, dossier);
    curl_easy_cleanup(e);
    BIO *bio = BIO_new_mem_buf(pemAutorite.constData(), static_cast<int>(pemAutorite.size()));
    X509 *autorite = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    if (!autorite || !X509_STORE_add_cert(magasin_, autorite)) std::abort();
    X509_free(autorite);
    BIO_free(bio);
  }
  ~TConfianceReference() { X509_STORE_free(magasin_); }
  TConfianceReference(const TConfianceReference &) = delete;
  TConfianceReference &operator=(const TConfianceReference &) = delete;

  void Regler(CURL *e) {
    // libcurl loads no file of its own; its verification settings are kept (see Contexte).
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &TConfianceReference::Contexte);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, this);
  }

 private:
  static CURLcode Contexte(CURL *, void *ctx, void *soi) {
    auto *c = static_cast<TConfianceReference *>(soi);
    auto *contexte = static_cast<SSL_CTX *>(ctx);
    if (!c->reglages_) {
      // The flags libcurl gives its own store (partial chains among them), once.
      X509_VERIFY_PARAM_set1(X509_STORE_get0_param(c->magasin_),
                             X509_STORE_get0_param(SSL_CTX_get_cert_store(contexte)));
      c->reglages_ = true;
    }
    SSL_CTX_set1_cert_store(contexte, c->magasin_);
    return CURLE_OK;
  }

  X509_STORE *magasin_;
  bool reglages_ = false;
};

TConfianceReference &ConfianceReference() {
  static TConfianceReference confiance(Banc().autorite.Certificat().Pem());
  return confiance;
}

CURL *EasyCurl() {
  CURL *e = curl_easy_init();
  ConfianceReference().Regler(e);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Ajouter);
  return e;
}

// Each iteration opens its connection (handshake and certificate check) before the clock runs,
// on both sides: the figures are those of the requests themselves. The set-up of a connection is
// measured apart (LibcurlConnexions / CoucheConnexions).
void LibcurlRequetes(benchmark::State &state) {
  TBanc &b = Banc();
  const QByteArray url = "https://127.0.0.1:" + QByteArray::number(b.serveur->Port()) + "/texte";
  const TConcurrentsProcesseur concurrents(state.range(0) != 0);
  long commutations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CURL *e = EasyCurl();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    QByteArray ouverture;
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &ouverture);
    if (curl_easy_perform(e) != CURLE_OK) state.SkipWithError("libcurl");
    state.ResumeTiming();
    const long avant = ChangementsContexte();
    for (int i = 0; i < kRequetes; ++i) {
      QByteArray corps;
      curl_easy_setopt(e, CURLOPT_WRITEDATA, &corps);
      if (curl_easy_perform(e) != CURLE_OK || corps != "Bonjour") state.SkipWithError("libcurl");
    }
    commutations += ChangementsContexte() - avant;
    state.PauseTiming();
    curl_easy_cleanup(e);
    state.ResumeTiming();
  }
  CompterCommutations(state, commutations);
}

TSessionClientsHttp *NouvelleSession(bool synchrone = false) {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("bench");
  info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
  info.Synchrone = synchrone;
  return new TSessionClientsHttp(info);
}

QByteArray Demander(TClientHttp &client, const ComPtr<IAttente> &attente, const QString &chemin,
                    bool nouvelleConnexion = false) {
  TRequeteHttp requete(&client, attente, QStringLiteral("GET"), chemin, true, false);
  if (nouvelleConnexion) requete.DesactiverFonctionsHttp({fhdKeepAlive});
  requete.Executer();
  return requete.GetReponse();
}

void CoucheRequetes(benchmark::State &state) {
  TBanc &b = Banc();
  const ComPtr<IAttente> attente = banc::NouvelleAttente(state.range(1));
  const TConcurrentsProcesseur concurrents(state.range(0) != 0);
  long commutations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TSessionClientsHttp> session(NouvelleSession(state.range(1) == 1));
    auto client = std::make_unique<TClientHttp>(session.get(), QStringLiteral("127.0.0.1"),
                                                Word(b.serveur->Port()));
    Demander(*client, attente, QStringLiteral("/texte"));
    state.ResumeTiming();
    const long avant = ChangementsContexte();
    for (int i = 0; i < kRequetes; ++i)
      if (Demander(*client, attente, QStringLiteral("/texte")) != "Bonjour")
        state.SkipWithError("couche");
    commutations += ChangementsContexte() - avant;
    state.PauseTiming();
    client.reset();
    session.reset();
    state.ResumeTiming();
  }
  CompterCommutations(state, commutations);
}

// Requests that each open a connection of their own: handshake, certificate check, closing.
constexpr int kConnexions = 50;

void LibcurlConnexions(benchmark::State &state) {
  TBanc &b = Banc();
  ConfianceReference();  // the trust set is read before the clock, as the layer's
  const QByteArray url = "https://127.0.0.1:" + QByteArray::number(b.serveur->Port()) + "/texte";
  for (auto _ : state) {
    for (int i = 0; i < kConnexions; ++i) {
      CURL *e = EasyCurl();
      curl_easy_setopt(e, CURLOPT_URL, url.constData());
      QByteArray corps;
      curl_easy_setopt(e, CURLOPT_WRITEDATA, &corps);
      if (curl_easy_perform(e) != CURLE_OK || corps != "Bonjour") state.SkipWithError("libcurl");
      curl_easy_cleanup(e);
    }
  }
}

void CoucheConnexions(benchmark::State &state) {
  TBanc &b = Banc();
  const ComPtr<IAttente> attente = NouvelleAttenteBloquante();
  std::unique_ptr<TSessionClientsHttp> session(NouvelleSession());
  TClientHttp client(session.get(), QStringLiteral("127.0.0.1"), Word(b.serveur->Port()));
  for (auto _ : state)
    for (int i = 0; i < kConnexions; ++i)
      if (Demander(client, attente, QStringLiteral("/texte"), true) != "Bonjour")
        state.SkipWithError("couche");
}

void LibcurlGrosCorps(benchmark::State &state) {
  TBanc &b = Banc();
  const QByteArray url = "https://127.0.0.1:" + QByteArray::number(b.serveur->Port()) +
                         "/gros?octets=" + QByteArray::number(kGrosCorps);
  for (auto _ : state) {
    CURL *e = EasyCurl();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    QByteArray corps;
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &corps);
    if (curl_easy_perform(e) != CURLE_OK || corps.size() != kGrosCorps)
      state.SkipWithError("libcurl");
    curl_easy_cleanup(e);
  }
  state.SetBytesProcessed(state.iterations() * kGrosCorps);
}

void CoucheGrosCorps(benchmark::State &state) {
  TBanc &b = Banc();
  const ComPtr<IAttente> attente = banc::NouvelleAttente(state.range(0));
  for (auto _ : state) {
    TypeInfoCreationSessionClientsHttp info;
    info.UserAgent = QStringLiteral("bench");
    info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_NO_PROXY;
    TSessionClientsHttp session(info);
    TClientHttp client(&session, QStringLiteral("127.0.0.1"), Word(b.serveur->Port()));
    TRequeteHttp requete(&client, attente, QStringLiteral("GET"),
                         QStringLiteral("/gros?octets=%1").arg(kGrosCorps), true, false);
    requete.Executer();
    if (requete.GetReponse().size() != kGrosCorps) state.SkipWithError("couche");
  }
  state.SetBytesProcessed(state.iterations() * kGrosCorps);
}

}  // namespace

// Quiet, then with the hog: each case on both sides one after the other. Processor time is the
// whole process's everywhere: the layer's work runs on its worker thread.
void Reglages(benchmark::internal::Benchmark *b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(3);
}
BENCHMARK(LibcurlRequetes)->Arg(0)->Apply(Reglages);
BENCHMARK(CoucheRequetes)->Args({0, 0})->Args({0, 1})->Args({0, 2})->Args({0, 3})->Apply(Reglages);
BENCHMARK(LibcurlRequetes)->Arg(1)->Apply(Reglages);
BENCHMARK(CoucheRequetes)->Args({1, 0})->Args({1, 1})->Args({1, 2})->Args({1, 3})->Apply(Reglages);
BENCHMARK(LibcurlConnexions)->Apply(Reglages);
BENCHMARK(CoucheConnexions)->Apply(Reglages);
BENCHMARK(LibcurlGrosCorps)->Apply(Reglages);
BENCHMARK(CoucheGrosCorps)->Arg(0)->Arg(2)->Arg(3)->Apply(Reglages);

namespace {
// Every case of the layer against libcurl's (wall time), quiet (/0) and with the hog (/1).
[[maybe_unused]] const int GCibles = [] {
  for (const std::string machine : {"0", "1"})
    for (const char *attente : {"0", "1", "2", "3"})
      cibles::Ratio({"CoucheRequetes/" + machine + '/' + attente}, {"LibcurlRequetes/" + machine},
                    1.15);
  cibles::Ratio({"CoucheConnexions"}, {"LibcurlConnexions"}, 1.15);
  for (const char *attente : {"0", "2", "3"})
    cibles::Ratio({std::string("CoucheGrosCorps/") + attente}, {"LibcurlGrosCorps"}, 1.15);
  return 0;
}();
}  // namespace
