// The SMTP peer of the tests: tests/peers/smtp_serveur.py (Debian's aiosmtpd) run with
// /usr/bin/python3 on 127.0.0.1 and a port chosen by the system, configured by a JSON scenario
// (the keys are described at the top of that script), stopped with SIGTERM. The peer journals
// every read of its connections (after TLS when there is TLS); the test reads it back.
#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace test2p {
class TProgramme;
}

namespace testsmtp {

class TServeurSmtp {
 public:
  // Writes the scenario into ADossier (with its journal there) and starts the peer; Port() is 0
  // when it could not start.
  TServeurSmtp(const QString &ADossier, QJsonObject AScenario);
  ~TServeurSmtp();
  TServeurSmtp(const TServeurSmtp &) = delete;
  TServeurSmtp &operator=(const TServeurSmtp &) = delete;

  int Port() const { return port_; }
  // Each read of the connections so far, as the peer got it (bytes as Latin-1).
  QStringList Lectures() const;
  // All of them end to end.
  QString Journal() const { return Lectures().join(QString()); }

 private:
  std::unique_ptr<test2p::TProgramme> processus_;
  QString journal_;
  int port_ = 0;
};

}  // namespace testsmtp
