// TLS on memory buffers (the security context as the system uses it) against OpenSSL SSL
// objects talking over a pair of memory BIOs (the same transport: bytes handed over in memory,
// no system call): handshakes per second and bulk throughput. The throughput is measured in two
// ways, each side doing the same memory work in both: the whole megabyte enciphered before the
// server reads any of it and its clear text handed over in one array, as the system uses the
// context (the mail client hands it a message's bytes in one call and sends all the records at
// once), and one record at a time, enciphered, carried and read before the next, the transport
// staying in the near caches. Each throughput round checks that the server read back the
// megabyte the client wrote. Target: each at most OpenSSL's time.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "bench/Cibles.h"

#include "platform/certstore/CertStoreOpenSsl.h"
#include "security/certificats/ContexteSecuriteTLS.h"
#include "tests/support/pki/TestPki.h"
#include "tests/support/tls/PompeTls.h"

namespace {

struct TEnvironnement {
  QTemporaryDir dossier;
  testpki::TAutorite ca = testpki::TAutorite::Creer();
  testpki::TCertificat serveur = ca.EmettreServeur();
  ComPtr<IInfoIdentificationTLS> idServeur, idClient;
  SSL_CTX *ctxServeur = nullptr, *ctxClient = nullptr;

  TEnvironnement() {
    qputenv("VELMO_CERTSTORE_USER_DIR", (dossier.path() + QStringLiteral("/user")).toLocal8Bit());
    qputenv("VELMO_CERTSTORE_MACHINE_DIR",
            (dossier.path() + QStringLiteral("/machine")).toLocal8Bit());
    qputenv("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
    OuvrirMagasinSysteme(QStringLiteral("ROOT"), true)
        ->AjouterCertificat(CertificatDepuisContexte(
            certstore::TContexteCertificat::Creer(ca.Certificat().Der()), false));
    ComPtr<ICertificat> cert = CertificatDepuisContexte(
        certstore::TContexteCertificat::Creer(certstore::Natif(serveur.Cert()),
                                              certstore::Natif(serveur.Cle())),
        false);
    CreerInfoIdentificationTLSServeur(cert, false, 0x1001C, idServeur);
    CreerInfoIdentificationTLSClient(QStringLiteral("localhost"), false, nullptr, idClient, 0x801C);

    // The same configuration for the plain OpenSSL pair: TLS 1.2-1.3, chain and name checked.
    ctxServeur = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctxServeur, TLS1_2_VERSION);
    SSL_CTX_use_certificate(ctxServeur, serveur.Cert());
    SSL_CTX_use_PrivateKey(ctxServeur, serveur.Cle());
    SSL_CTX_set_num_tickets(ctxServeur, 0);
    ctxClient = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(ctxClient, TLS1_2_VERSION);
    SSL_CTX_set_session_cache_mode(ctxClient, SSL_SESS_CACHE_OFF);
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctxClient), ca.Certificat().Cert());
    SSL_CTX_set_verify(ctxClient, SSL_VERIFY_PEER, nullptr);
  }
  ~TEnvironnement() {
    SSL_CTX_free(ctxServeur);
    SSL_CTX_free(ctxClient);
  }
};
TEnvironnement &Env() {
  static TEnvironnement e;
  return e;
}

using testtls::Pomper;

struct TPaireMemoire {
  ComPtr<IContexteSecuriteTLS> client, serveur;
  TPaireMemoire() {
    CreerContexteSecuriteTLS(Env().idClient, client);
    CreerContexteSecuriteTLS(Env().idServeur, serveur);
    client->Demarrer();
    serveur->Demarrer();
    Pomper(*client, *serveur);
    if (client->Etat() != ETAT_TLS_CONNECTE || serveur->Etat() != ETAT_TLS_CONNECTE) std::abort();
  }
};

// Room for a whole round of the throughput benchmark in each direction, as the memory buffers of
// the security contexts hold it: the whole megabyte's records are written before any is read.
constexpr int TamponBio = 2 << 20;

struct TPaireOpenssl {
  SSL *client = nullptr, *serveur = nullptr;
  TPaireOpenssl() {
    BIO *bioClient = nullptr, *bioServeur = nullptr;
    BIO_new_bio_pair(&bioClient, TamponBio, &bioServeur, TamponBio);
    client = SSL_new(Env().ctxClient);
    serveur = SSL_new(Env().ctxServeur);
    SSL_set_bio(client, bioClient, bioClient);
    SSL_set_bio(serveur, bioServeur, bioServeur);
    SSL_set_tlsext_host_name(client, "localhost");
    SSL_set1_host(client, "localhost");
    SSL_set_connect_state(client);
    SSL_set_accept_state(serveur);
    bool c = false, s = false;
    for (int tour = 0; tour < 100 && !(c && s); ++tour) {
      if (!c) c = SSL_do_handshake(client) == 1;
      if (!s) s = SSL_do_handshake(serveur) == 1;
    }
    if (!c || !s) std::abort();
  }
  ~TPaireOpenssl() {
    SSL_free(client);
    SSL_free(serveur);
  }
};

void BM_PoigneesMemoire(benchmark::State &state) {
  Env();
  for (auto _ : state) {
    TPaireMemoire p;
    benchmark::DoNotOptimize(p.client->Etat());
  }
  state.counters["poignees/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoigneesMemoire)->Unit(benchmark::kMillisecond);

void BM_PoigneesBioOpenssl(benchmark::State &state) {
  Env();
  for (auto _ : state) {
    TPaireOpenssl p;
    benchmark::DoNotOptimize(p.client);
  }
  state.counters["poignees/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoigneesBioOpenssl)->Unit(benchmark::kMillisecond);

constexpr int kTaille = 1 << 20;
// The largest clear text of one record.
constexpr int kEnregistrement = 16384;

void BM_DebitMemoire(benchmark::State &state) {
  TPaireMemoire p;
  const QByteArray donnees(kTaille, 'v');
  TBytes recu;
  for (auto _ : state) {
    p.client->Chiffrer(donnees);
    Pomper(*p.client, *p.serveur);
    p.serveur->LireDonneesDechiffrees(recu);
    if (recu.size() != kTaille) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitMemoire)->Unit(benchmark::kMillisecond);

// The same work as the context's: every record written before the first is read, the clear
// text read into a new array of the megabyte, the previous round's held until then.
void BM_DebitBioOpenssl(benchmark::State &state) {
  TPaireOpenssl p;
  const QByteArray donnees(kTaille, 'v');
  QByteArray recu;
  for (auto _ : state) {
    size_t envoye = 0, n = 0;
    while (envoye < kTaille &&
           SSL_write_ex(p.client, donnees.constData() + envoye, kTaille - envoye, &n) == 1)
      envoye += n;
    QByteArray clair(kTaille, Qt::Uninitialized);
    size_t lu = 0;
    while (lu < kTaille && SSL_read_ex(p.serveur, clair.data() + lu, kTaille - lu, &n) == 1)
      lu += n;
    recu = std::move(clair);
    if (envoye != kTaille || lu != kTaille) std::abort();
    ERR_clear_error();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitBioOpenssl)->Unit(benchmark::kMillisecond);

void BM_DebitMemoireParEnregistrement(benchmark::State &state) {
  TPaireMemoire p;
  const QByteArray donnees(kTaille, 'v');
  TBytes morceau;
  for (auto _ : state) {
    qsizetype recu = 0;
    for (qsizetype debut = 0; debut < kTaille; debut += kEnregistrement) {
      p.client->Chiffrer(QByteArray::fromRawData(donnees.constData() + debut, kEnregistrement));
      Pomper(*p.client, *p.serveur);
      p.serveur->LireDonneesDechiffrees(morceau);
      recu += morceau.size();
    }
    if (recu != kTaille) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitMemoireParEnregistrement)->Unit(benchmark::kMillisecond);

void BM_DebitBioOpensslParEnregistrement(benchmark::State &state) {
  TPaireOpenssl p;
  const QByteArray donnees(kTaille, 'v');
  std::vector<char> tampon(1 << 16);
  for (auto _ : state) {
    int envoye = 0, recu = 0;
    while (recu < kTaille) {
      if (envoye < kTaille) {
        const int n = SSL_write(p.client, donnees.constData() + envoye,
                                std::min(kEnregistrement, kTaille - envoye));
        if (n > 0) envoye += n;
      }
      for (;;) {
        const int n = SSL_read(p.serveur, tampon.data(), static_cast<int>(tampon.size()));
        if (n <= 0) break;
        recu += n;
      }
    }
    if (recu != kTaille) std::abort();
    ERR_clear_error();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitBioOpensslParEnregistrement)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_PoigneesMemoire"}, {"BM_PoigneesBioOpenssl"}, 1.0);
  cibles::Ratio({"BM_DebitMemoire"}, {"BM_DebitBioOpenssl"}, 1.0);
  cibles::Ratio({"BM_DebitMemoireParEnregistrement"}, {"BM_DebitBioOpensslParEnregistrement"}, 1.0);
  return 0;
}();
}  // namespace
