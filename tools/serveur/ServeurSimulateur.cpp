/*
 * Runs HTTP servers on the loopback address and keeps their certificate authority on disk. A
 * server must be bound by EcouterLocal before LancerBoucles gives it a thread, because its loop
 * accepts on the socket already bound. ArreterBoucles takes back the same servers and threads to
 * end them.
 */
#include "tools/serveur/ServeurSimulateur.h"

#include <chrono>
#include <exception>

#include <httplib.h>

#include <QDir>
#include <QFile>

#include "platform/base/Exceptions.h"

using namespace Qt::StringLiterals;

namespace simserveur {

testpki::TAutorite ChargerOuCreerAutorite(const QString &ADossierEtat, const QString &ANomCommun) {
  if (ADossierEtat.isEmpty() || !QDir().mkpath(ADossierEtat))
    throw Exception(u"Dossier d'état inutilisable : "_s + ADossierEtat);
  QFile crt(ADossierEtat + u"/ca.crt"_s), cle(ADossierEtat + u"/ca.key"_s);
  // Reloading needs both files; when either is missing, a new pair is made below. A pair that is
  // present but does not load raises instead of being replaced, since clients may already trust
  // it.
  if (crt.exists() && cle.exists()) {
    if (!crt.open(QIODevice::ReadOnly) || !cle.open(QIODevice::ReadOnly))
      throw Exception(u"Autorité illisible dans "_s + ADossierEtat);
    try {
      return testpki::TAutorite::Charger(crt.readAll(), cle.readAll());
    } catch (const std::exception &e) {
      throw Exception(u"Autorité illisible : "_s + QString::fromUtf8(e.what()));
    }
  }
  testpki::TAutorite autorite = testpki::TAutorite::Creer(ANomCommun, testpki::TTypeCle::EcP256);
  autorite.Certificat().EcrireFichiers(ADossierEtat, u"ca"_s);
  return autorite;
}

int EcouterLocal(httplib::Server &AServeur, int APort) {
  if (APort > 0) {
    if (!AServeur.bind_to_port("127.0.0.1", APort))
      throw Exception(u"Port %1 indisponible"_s.arg(APort));
    return APort;
  }
  const int port = AServeur.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw Exception(u"Aucun port disponible"_s);
  return port;
}

void ReglerServeur(httplib::Server &AServeur, std::size_t ATailleMax) {
  AServeur.set_payload_max_length(ATailleMax);
  // An idle kept connection holds one of the server's worker threads, so a short delay frees it
  // soon.
  AServeur.set_keep_alive_timeout(1);
  AServeur.set_read_timeout(std::chrono::seconds(60));
  AServeur.set_write_timeout(std::chrono::seconds(60));
}

void LancerBoucles(const std::vector<httplib::Server *> &AServeurs,
                   std::vector<std::thread> &AThreads) {
  for (httplib::Server *s : AServeurs) AThreads.emplace_back([s] { s->listen_after_bind(); });
  for (httplib::Server *s : AServeurs)
    while (!s->is_running()) std::this_thread::yield();
}

void ArreterBoucles(const std::vector<httplib::Server *> &AServeurs,
                    std::vector<std::thread> &AThreads) {
  // Every stop comes before the first join: a join waits for listen_after_bind to return, which a
  // running server does only once stopped.
  for (httplib::Server *s : AServeurs) s->stop();
  for (std::thread &t : AThreads) t.join();
  AThreads.clear();
}

QString AdresseLocale(bool AHttps, int APort) {
  return (AHttps ? u"https://127.0.0.1:%1"_s : u"http://127.0.0.1:%1"_s).arg(APort);
}

}  // namespace simserveur
