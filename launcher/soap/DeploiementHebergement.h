// Where the hosting web services live: a machine-wide file of the deployment gives, for each of
// the three environments (production, pre-production, development), the HTTPS origin of the
// installation service and of the console-address service, and the host of the services'
// namespaces. $VELMO_MACHINE_ROOT/etc/velmo/hebergement/deploiement.json:
//
//   {"HoteEspaceNoms": "www.velmo.test",
//    "Installation": ["https://a.test", "https://b.test:8443", ""],
//    "UrlConsole":   ["https://c.test", "", ""]}
//
// An environment without an origin (or no file at all) has no address.
#pragma once
#include <array>

#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

// A deployment file that cannot be used: the message says why.
DECLARE_EXCEPTION(EDeploiementHebergement, Exception);

struct TDeploiementHebergement {
  static constexpr int NombreEnvironnements = 3;
  // Without a file, the namespaces are those of this host.
  static inline const QString HoteEspaceNomsParDefaut = QStringLiteral("www.velmo.test");

  QString HoteEspaceNoms = HoteEspaceNomsParDefaut;
  // "https://host[:port]" per environment, or empty.
  std::array<QString, NombreEnvironnements> OrigineInstallation;
  std::array<QString, NombreEnvironnements> OrigineUrlConsole;
};

// The largest deployment file read.
constexpr qsizetype TailleMaxFichierDeploiementHebergement = 64 * 1024;

QString FichierDeploiementHebergement();
// The file's contents; raises EDeploiementHebergement for text that is not such a file (not
// JSON, a value of the wrong kind, an origin that is not "https://host[:port]", a host that is
// not a host name, too big).
TDeploiementHebergement LireDeploiementHebergement(const QByteArray &AContenu);
// The machine's deployment, read from its file at each call; the defaults when there is none.
TDeploiementHebergement DeploiementHebergement();
// Writes a deployment file (the simulator and the tests set the machine up with it).
QByteArray EcrireDeploiementHebergement(const TDeploiementHebergement &ADeploiement);
