// The simulator of the hosting platform's web services, on 127.0.0.1: the installation service
// (HTTPS, "/SWInstallationHebergement.svc"), the console-address service and the console page
// (HTTPS, "/SWUrlDozorevIzaergement.svc" and "/console"), and a plain HTTP control port:
//
//   GET  /etat          the addresses, as JSON         PUT  /scenario   replaces the scenario
//   GET  /journal       the requests received          POST /reinitialiser  the default scenario
//   GET  /courrier      the mails sent
//
// Replacing the scenario also forgets the requests, the mails and every account change. The
// services read SOAP 1.2 requests with the DOM layer and answer like the real ones, faults
// included; certificates come from the simulator's own authority, kept in its state folder.
#pragma once
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "tools/hebergement/ScenarioHebergement.h"
#include "tools/serveur/Simulateur.h"

namespace simhebergement {

struct TOptionsSimulateur {
  QString DossierEtat;  // ca.crt and ca.key, made on the first start
  QString HoteEspaceNoms = QStringLiteral("www.velmo.test");
  int PortInstallation = 0;  // 0: chosen by the system
  int PortConsole = 0;
  int PortControle = 0;
  // Each mail sent, as it is added to the mailbox (from a service thread).
  std::function<void(const QString &AA, const QString &AObjet, const QString &ACorps)> SurCourrier;
};

class TEtat;

class TSimulateurHebergement : public simserveur::TSimulateur<TEtat, TScenario> {
 public:
  // Raises Exception when the authority cannot be made or read, or a port cannot be listened on.
  explicit TSimulateurHebergement(const TOptionsSimulateur &AOptions);

  // The ready line: "PRET installation=<url> console=<url> controle=<url> ca=<file>".
  QString LignePret() const;
  QString UrlInstallation() const;
  QString UrlConsole() const;
  QByteArray Courrier() const;  // JSON array of the mails
};

}  // namespace simhebergement
