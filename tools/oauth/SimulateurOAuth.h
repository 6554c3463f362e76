// The simulator of an OAuth 2 token endpoint, on 127.0.0.1: the refresh-token grant over HTTPS
// ("POST /token", form-encoded), and a plain HTTP control port:
//
//   PUT  /scenario       replaces the scenario      POST /reinitialiser  the default scenario
//   GET  /journal        the requests received      GET  /jetons         access tokens now valid
//
// Replacing the scenario also forgets the requests and the tokens given. Its certificate comes
// from the authority it is given (the tests' PKI) or from its own, kept in its state folder.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "tools/oauth/ScenarioOAuth.h"
#include "tools/serveur/Simulateur.h"

namespace testpki {
class TAutorite;
}

namespace simoauth {

struct TOptionsSimulateur {
  // ca.crt and ca.key, made on the first start; unused when Autorite is given.
  QString DossierEtat;
  const testpki::TAutorite *Autorite = nullptr;
  int PortJeton = 0;  // 0: chosen by the system
  int PortControle = 0;
};

class TEtat;

class TSimulateurOAuth : public simserveur::TSimulateur<TEtat, TScenario> {
 public:
  // Raises Exception when the authority cannot be made or read, or a port cannot be listened on.
  explicit TSimulateurOAuth(const TOptionsSimulateur &AOptions);

  // "PRET jeton=<url> controle=<url> ca=<file>".
  QString LignePret() const;
  QString UrlJeton() const;
  QStringList JetonsValides() const;
};

}  // namespace simoauth
