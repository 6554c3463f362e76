// The SMTP client against libcurl's SMTP, side by side in one run: 1,000 mails of 10 KiB sent over
// one session, each iteration a session of its own (connection, EHLO, the mails, QUIT); libcurl
// with one easy handle reused for the 1,000 transfers over its kept connection. Both send to the
// same minimal SMTP sink of this program on 127.0.0.1 (one thread, PIPELINING announced, every
// answer written as soon as its command is read), so that the clients' own cost shows; then both
// to the tests' aiosmtpd peer (tests/peers/smtp_serveur.py), a real server whose own cost
// dominates. Against the sink, the counter courriers is the mails it accepted per session; against
// either server, a session in which the client reports a mail unsent is an error: a client that
// fails cannot pass for a fast one. The asynchronous SMTP method of the sending chain sends the
// same 1,000 mails to the sink: the client on its own thread, the main thread turning the
// application's loop and running every report (4,000 and more per session) against the chain's
// callback, as the program does.
// Targets: the client within 1x libcurl's wall time against the sink; the asynchronous method
// within 1.1x the bare client and 1x libcurl.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <string>

#include <QApplication>

#include "bench/Cibles.h"
#include "bench/courrier/PuitsSmtp.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/ObjetInterfacable.h"
#include "mail/asynchrone/MethodeSmtpAsync.h"
#include "mail/smtp/ClientSmtp.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/resultats/Resultat.h"
#include "tests/support/TestEnv.h"
#include "tests/support/smtp/ServeurSmtp.h"

namespace {

constexpr int kCourriers = 1000;
constexpr int kTailleCourrier = 10 * 1024;

// ---- What both clients send ----------------------------------------------------------------

// A 10 KiB message in CR LF lines, some of them starting with a dot (stuffed on the wire).
QByteArray Message() {
  QByteArray m =
      "From: <exp@velmo.test>\r\nTo: <dest@velmo.test>\r\nSubject: Banc SMTP\r\n"
      "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
  for (int i = 0; m.size() < kTailleCourrier; ++i) {
    QByteArray ligne = (i % 16 == 15 ? "." : "") +
                       QByteArray("Ligne %1 du courrier du banc, du texte ordinaire a envoyer.\r\n")
                           .replace("%1", QByteArray::number(i));
    m += ligne;
  }
  m.truncate(kTailleCourrier - 2);
  return m + "\r\n";
}

struct TBanc {
  TBanc() {
    // Every folder a stand-in could write to is a temporary one (no real store is touched).
    testenv::Initialiser();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    puits = std::make_unique<TPuitsSmtp>();
  }
  ~TBanc() {
    aiosmtpd.reset();
    puits.reset();
    curl_global_cleanup();
    testenv::Terminer();
  }
  // Started at its first use only.
  testsmtp::TServeurSmtp &Aiosmtpd() {
    if (!aiosmtpd) {
      QJsonObject scenario;
      scenario.insert(QStringLiteral("capacites"), QJsonArray{QStringLiteral("PIPELINING")});
      aiosmtpd = std::make_unique<testsmtp::TServeurSmtp>(dossier.path(), scenario);
    }
    return *aiosmtpd;
  }
  const QByteArray message = Message();
  std::unique_ptr<TPuitsSmtp> puits;
  QTemporaryDir dossier;
  std::unique_ptr<testsmtp::TServeurSmtp> aiosmtpd;
};

TBanc &Banc() {
  static TBanc banc;
  return banc;
}

// ---- Our client ----------------------------------------------------------------------------

class TRappel final : public TInterfacedObject, public ICallBackClientSmtp {
  INTERFACES_OBJET(TRappel, TInterfacedObject, ICallBackClientSmtp);

 public:
  TypeCourriersSmtp Lot;
  int Succes = 0;
  int Echecs = 0;
  TypeCourriersSmtp DemanderApprovisionement() override { return std::exchange(Lot, {}); }
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(const QString &) override {}
  void TraiterEchecCourrierEnvoye(const QString &, const TypeCourrierSmtp &) override { ++Echecs; }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp &) override { ++Succes; }
  // It drops the traces and says so, as the sending chain's callback does without a tracer.
  bool GetTracesVoulues() override { return false; }
};

TypeCourriersSmtp Courriers(const QByteArray &AMessage) {
  TypeDestinatairesEMail d;
  d[gdeDirect] << TypeNomEtAdresseEMail::Create({}, QStringLiteral("dest@velmo.test"));
  TypeCourriersSmtp r;
  for (int i = 0; i < kCourriers; ++i)
    r << TypeCourrierSmtp::Create(
        QString::number(i), TypeNomEtAdresseEMail::Create({}, QStringLiteral("exp@velmo.test")), d,
        QStringLiteral("Banc SMTP"), false, AMessage, {});
  return r;
}

void Velmo(benchmark::State &state, int APort, TPuitsSmtp *APuits) {
  TypeConfigSmtp config = ConfigSmtpParDefaut.Dupliquer();
  config.NomServeur = QStringLiteral("127.0.0.1");
  config.PortTcpServeur = static_cast<Word>(APort);
  config.SansChiffrement = true;
  config.Confirmes = true;
  config.TimeOut = 30000;
  config.InitialiserValeursChiffrees();
  const TypeCourriersSmtp courriers = Courriers(Banc().message);
  int acceptes = 0;
  for (auto _ : state) {
    auto rappel = ComPtr<TRappel>(Creer<TRappel>());
    rappel->Lot = courriers;
    TClientSmtp client(config, ComPtr<ICallBackClientSmtp>(rappel.get()), false);
    client.EnvoyerTout();
    if (rappel->Succes != kCourriers) state.SkipWithError("courriers non envoyes");
    if (APuits) acceptes += APuits->PrendreCourriers();
  }
  if (APuits) state.counters["courriers"] = static_cast<double>(acceptes) / state.iterations();
}

// ---- The asynchronous method of the sending chain ---------------------------------------------

void VelmoAsync(benchmark::State &state, int APort, TPuitsSmtp *APuits) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char nom[] = "bench_smtp";
  char *argv[] = {nom, nullptr};
  const std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
  {
    TApplication application;
    TypeParametresSmtp parametres;
    parametres.ComptesExpediteur.CompteUtilise = QStringLiteral("exp@velmo.test");
    TypeConfigSmtp &config = parametres.ConfigSmtp;
    config = ConfigSmtpParDefaut.Dupliquer();
    config.NomServeur = QStringLiteral("127.0.0.1");
    config.PortTcpServeur = static_cast<Word>(APort);
    config.SansChiffrement = true;
    config.Confirmes = true;
    config.TimeOut = 30000;
    config.InitialiserValeursChiffrees();
    const ComPtr<IMethodeEnvoiEMail> methode(static_cast<IMethodeEnvoiEMail *>(
        Creer<TMethodeSmtpAsync>(parametres, NouvelleAttenteApplicationVcl())));
    const TypeCourriersSmtp courriers = Courriers(Banc().message);
    int acceptes = 0;
    for (auto _ : state) {
      ComPtr<IResultat> resultat;
      methode->Envoyer(courriers, nullptr, false, resultat);
      const auto envoi = Supports<IResultatEnvoiCourriersHtml>(resultat);
      if (!envoi || envoi->GetNombreEnvoyes() != kCourriers)
        state.SkipWithError("courriers non envoyes");
      if (APuits) acceptes += APuits->PrendreCourriers();
    }
    if (APuits) state.counters["courriers"] = static_cast<double>(acceptes) / state.iterations();
  }
}

// ---- libcurl -------------------------------------------------------------------------------

struct TLecture {
  const QByteArray *message;
  size_t position;
};

size_t Lire(char *tampon, size_t taille, size_t n, void *p) {
  auto *l = static_cast<TLecture *>(p);
  const size_t reste = static_cast<size_t>(l->message->size()) - l->position;
  const size_t k = std::min(reste, taille * n);
  std::memcpy(tampon, l->message->constData() + l->position, k);
  l->position += k;
  return k;
}

void Libcurl(benchmark::State &state, int APort, TPuitsSmtp *APuits) {
  const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(APort) + "/velmo.test";
  int acceptes = 0;
  for (auto _ : state) {
    CURL *e = curl_easy_init();
    curl_slist *destinataires = curl_slist_append(nullptr, "<dest@velmo.test>");
    TLecture lecture{&Banc().message, 0};
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, "<exp@velmo.test>");
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, destinataires);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, Lire);
    curl_easy_setopt(e, CURLOPT_READDATA, &lecture);
    int envoyes = 0;
    for (int i = 0; i < kCourriers; ++i) {
      lecture.position = 0;
      if (curl_easy_perform(e) == CURLE_OK) ++envoyes;
    }
    // QUIT goes with the handle's connection.
    curl_easy_cleanup(e);
    curl_slist_free_all(destinataires);
    if (envoyes != kCourriers) state.SkipWithError("libcurl");
    if (APuits) acceptes += APuits->PrendreCourriers();
  }
  if (APuits) state.counters["courriers"] = static_cast<double>(acceptes) / state.iterations();
}

// ---- The runs ------------------------------------------------------------------------------

void VelmoPuits(benchmark::State &state) {
  Velmo(state, Banc().puits->Port(), Banc().puits.get());
}
void VelmoAsyncPuits(benchmark::State &state) {
  VelmoAsync(state, Banc().puits->Port(), Banc().puits.get());
}
void LibcurlPuits(benchmark::State &state) {
  Libcurl(state, Banc().puits->Port(), Banc().puits.get());
}
void VelmoAiosmtpd(benchmark::State &state) {
  const int port = Banc().Aiosmtpd().Port();
  if (port == 0) return state.SkipWithError("aiosmtpd");
  Velmo(state, port, nullptr);
}
void LibcurlAiosmtpd(benchmark::State &state) {
  const int port = Banc().Aiosmtpd().Port();
  if (port == 0) return state.SkipWithError("aiosmtpd");
  Libcurl(state, port, nullptr);
}

}  // namespace

// The processor time is the whole process's (the sink's thread included on every side): the
// asynchronous method's work is on two threads, neither of them the benchmark's alone.
BENCHMARK(VelmoPuits)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5);
BENCHMARK(VelmoAsyncPuits)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5);
BENCHMARK(LibcurlPuits)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(5);
BENCHMARK(VelmoAiosmtpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(LibcurlAiosmtpd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

namespace {
// Wall times against the sink.
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"VelmoPuits"}, {"LibcurlPuits"}, 1.0);
  cibles::Ratio({"VelmoAsyncPuits"}, {"VelmoPuits"}, 1.1);
  cibles::Ratio({"VelmoAsyncPuits"}, {"LibcurlPuits"}, 1.0);
  return 0;
}();
}  // namespace
