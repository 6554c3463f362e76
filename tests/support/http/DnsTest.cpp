/*
 * Runs dnsmasq as a child process and reads its log to learn which names were asked. The
 * constructor tries ports until the log says the server started; NomsDemandes then waits for one
 * question and extracts the names from the log gathered since that launch. If no attempt succeeds,
 * port_ stays 0 and no process is kept.
 */
#include "tests/support/http/DnsTest.h"

#include "tests/support/http/ServeursTest.h"

#include <cstdlib>

#include <QDeadlineTimer>
#include <QRegularExpression>

#include "tests/support/Programme.h"

namespace testhttp {

TDnsmasq::TDnsmasq(const std::vector<std::pair<QString, QString>> &noms) {
  for (int essai = 0; essai < 5 && !port_; ++essai) {
    // PortLibre closes its socket before giving the number, so another program can take the port
    // before dnsmasq binds it; hence up to five attempts.
    const int port = PortLibre(true);
    QStringList arguments = {QStringLiteral("--keep-in-foreground"),
                             QStringLiteral("--log-facility=-"),
                             QStringLiteral("--log-queries"),
                             QStringLiteral("--no-resolv"),
                             QStringLiteral("--no-hosts"),
                             QStringLiteral("--no-poll"),
                             QStringLiteral("--conf-file=/dev/null"),
                             QStringLiteral("--pid-file="),
                             QStringLiteral("--user=") + QString::fromLocal8Bit(qgetenv("USER")),
                             QStringLiteral("--bind-interfaces"),
                             QStringLiteral("--listen-address=127.0.0.1"),
                             QStringLiteral("--local=/test/"),
                             QStringLiteral("--port=%1").arg(port)};
    // Index 8 is the --user entry above, so the two must move together; it is bare when USER is
    // unset.
    if (arguments[8] == u"--user=") arguments[8] = QStringLiteral("--user=root");
    for (const auto &[nom, adresse] : noms)
      arguments << QStringLiteral("--host-record=%1,%2").arg(nom, adresse);
    processus_ = std::make_unique<test2p::TProgramme>();
    journal_.clear();
    if (processus_->Lancer(QStringLiteral("/usr/sbin/dnsmasq"), arguments,
                           {test2p::TProgramme::TSortie::Lue, true}) &&
        AttendreTexte("started", 60000))
      port_ = port;
    else
      processus_.reset();
  }
}

TDnsmasq::~TDnsmasq() {
  if (processus_) processus_->Terminer();
}

QString TDnsmasq::Adresse() const {
  return QStringLiteral("127.0.0.1:%1").arg(port_);
}

bool TDnsmasq::AttendreTexte(const QByteArray &texte, int delaiMs) {
  QDeadlineTimer echeance(delaiMs);
  for (;;) {
    // Output is read before the process check, so what dnsmasq wrote just before ending still
    // counts.
    journal_ += processus_->LireDisponible(0);
    if (journal_.contains(texte)) return true;
    if (!processus_->EnCours() || echeance.hasExpired()) return false;
    journal_ += processus_->LireDisponible(static_cast<int>(echeance.remainingTime()));
  }
}

QStringList TDnsmasq::NomsDemandes(const QString &dernier, int delaiMs) {
  // The space after the name keeps "a.test" from matching "a.test.lan". On time-out the names
  // logged so far are still returned, repeats included.
  if (processus_) (void)AttendreTexte("query[A] " + dernier.toUtf8() + " ", delaiMs);
  QStringList noms;
  static const QRegularExpression ligne(QStringLiteral(R"(query\[A\] (\S+) from)"));
  auto it = ligne.globalMatch(QString::fromUtf8(journal_));
  while (it.hasNext()) noms << it.next().captured(1);
  return noms;
}

}  // namespace testhttp
