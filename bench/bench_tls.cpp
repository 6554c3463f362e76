// TLS on memory buffers (the security context as the system uses it) against OpenSSL SSL
// objects talking over a socket pair: handshakes per second and bulk throughput.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "platform/certstore/CertStoreOpenSsl.h"
#include "security/certificats/ContexteSecuriteTLS.h"
#include "tests/support/pki/TestPki.h"
#include "tests/support/tls/PompeTls.h"

namespace {

// One authority issues the server certificate, and both roads use it: the security contexts
// through credentials and the system store, the OpenSSL pair through two SSL_CTX. The member order
// matters, since serveur is issued by ca and so must come after it.
struct TEnvironnement {
  QTemporaryDir dossier;
  testpki::TAutorite ca = testpki::TAutorite::Creer();
  testpki::TCertificat serveur = ca.EmettreServeur();
  ComPtr<IInfoIdentificationTLS> idServeur, idClient;
  SSL_CTX *ctxServeur = nullptr, *ctxClient = nullptr;

  TEnvironnement() {
    // The store folders are redirected into the temporary directory before the ROOT store is
    // opened below.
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
    // With no session tickets, a TLS 1.3 server sends nothing more once the handshake is done.
    SSL_CTX_set_num_tickets(ctxServeur, 0);
    ctxClient = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(ctxClient, TLS1_2_VERSION);
    SSL_CTX_set_session_cache_mode(ctxClient, SSL_SESS_CACHE_OFF);
    // The store takes its own reference to the certificate, so freeing the context leaves ca
    // intact.
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctxClient), ca.Certificat().Cert());
    SSL_CTX_set_verify(ctxClient, SSL_VERIFY_PEER, nullptr);
  }
  ~TEnvironnement() {
    SSL_CTX_free(ctxServeur);
    SSL_CTX_free(ctxClient);
  }
};
// Built at the first call and kept until exit, so the certificates are made once for all the
// benchmarks.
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
    // Both ends must be started before bytes are carried between them; the constructor returns
    // only with the two connected.
    Pomper(*client, *serveur);
    if (client->Etat() != ETAT_TLS_CONNECTE || serveur->Etat() != ETAT_TLS_CONNECTE) std::abort();
  }
};

struct TPaireSocket {
  int fd[2] = {-1, -1};
  SSL *client = nullptr, *serveur = nullptr;
  TPaireSocket() {
    socketpair(AF_UNIX, SOCK_STREAM, 0, fd);
    // One thread drives both ends, so a blocking handshake would wait forever for a peer that has
    // no chance to run.
    for (int f : fd) fcntl(f, F_SETFL, O_NONBLOCK);
    client = SSL_new(Env().ctxClient);
    serveur = SSL_new(Env().ctxServeur);
    SSL_set_fd(client, fd[0]);
    SSL_set_fd(serveur, fd[1]);
    SSL_set_tlsext_host_name(client, "localhost");
    // The line above only announces the name to the server; this one has the certificate checked
    // against it.
    SSL_set1_host(client, "localhost");
    SSL_set_connect_state(client);
    SSL_set_accept_state(serveur);
    bool c = false, s = false;
    // Each turn lets an unfinished side go as far as the bytes at hand allow. A result other than
    // 1 usually means it waits for the peer, so it is tried again, up to 100 turns.
    for (int tour = 0; tour < 100 && !(c && s); ++tour) {
      if (!c) c = SSL_do_handshake(client) == 1;
      if (!s) s = SSL_do_handshake(serveur) == 1;
    }
    if (!c || !s) std::abort();
  }
  ~TPaireSocket() {
    SSL_free(client);
    SSL_free(serveur);
    // SSL_set_fd leaves the descriptors to the caller, so SSL_free does not close them.
    close(fd[0]);
    close(fd[1]);
  }
};

void BM_PoigneesMemoire(benchmark::State &state) {
  // Builds the shared environment before the timed loop, or the first handshake would pay for the
  // certificates.
  Env();
  for (auto _ : state) {
    TPaireMemoire p;
    benchmark::DoNotOptimize(p.client->Etat());
  }
  state.counters["poignees/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoigneesMemoire)->Unit(benchmark::kMillisecond);

void BM_PoigneesSocketOpenssl(benchmark::State &state) {
  Env();
  for (auto _ : state) {
    TPaireSocket p;
    benchmark::DoNotOptimize(p.client);
  }
  state.counters["poignees/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoigneesSocketOpenssl)->Unit(benchmark::kMillisecond);

constexpr int kTaille = 1 << 20;

void BM_DebitMemoire(benchmark::State &state) {
  TPaireMemoire p;
  const QByteArray donnees(kTaille, 'v');
  TBytes recu;
  for (auto _ : state) {
    p.client->Chiffrer(donnees);
    Pomper(*p.client, *p.serveur);
    p.serveur->LireDonneesDechiffrees(recu);
    // A short or surplus read ends the run, so each iteration counted really carried 1 MiB.
    if (recu.size() != kTaille) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitMemoire)->Unit(benchmark::kMillisecond);

void BM_DebitSocketOpenssl(benchmark::State &state) {
  TPaireSocket p;
  const QByteArray donnees(kTaille, 'v');
  std::vector<char> tampon(1 << 16);
  for (auto _ : state) {
    int envoye = 0, recu = 0;
    // Writes and reads alternate because the socket buffer may hold less than the whole 1 MiB. In
    // pieces of 16384 bytes, the most a TLS record carries, that makes 64 successful writes.
    while (recu < kTaille) {
      if (envoye < kTaille) {
        const int n =
            SSL_write(p.client, donnees.constData() + envoye, std::min(16384, kTaille - envoye));
        // When the socket is full envoye stays put, so the next turn repeats the same pointer and
        // length, as OpenSSL requires of a retried write.
        if (n > 0) envoye += n;
      }
      // Reads until nothing is ready, which makes room for the next write.
      for (;;) {
        const int n = SSL_read(p.serveur, tampon.data(), static_cast<int>(tampon.size()));
        if (n <= 0) break;
        recu += n;
      }
    }
    ERR_clear_error();
  }
  state.SetBytesProcessed(state.iterations() * kTaille);
}
BENCHMARK(BM_DebitSocketOpenssl)->Unit(benchmark::kMillisecond);

}  // namespace
