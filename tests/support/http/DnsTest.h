// The DNS peer of the HTTP tests: dnsmasq (Debian dnsmasq-base) on 127.0.0.1 and a UDP port of
// its own, answering the names it is given, "no such name" for everything else under ".test",
// and logging every question so that a test can see which names were asked, in order.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace test2p {
class TProgramme;
}

namespace testhttp {

class TDnsmasq {
 public:
  // Each pair: a name and its IPv4 address.
  explicit TDnsmasq(const std::vector<std::pair<QString, QString>> &noms);
  ~TDnsmasq();
  int Port() const { return port_; }
  // "127.0.0.1:<port>", the value of VELMO_DNS_SERVEUR that points the layer at this server.
  QString Adresse() const;
  // The names asked so far (A questions), in order, once the question about `dernier` was seen
  // (waits up to the time-out for it).
  QStringList NomsDemandes(const QString &dernier, int delaiMs = 60000);

 private:
  bool AttendreTexte(const QByteArray &texte, int delaiMs);
  std::unique_ptr<test2p::TProgramme> processus_;
  QByteArray journal_;
  int port_ = 0;
};

}  // namespace testhttp
