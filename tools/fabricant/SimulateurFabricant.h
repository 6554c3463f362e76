// The simulator of the maker's support-contact web service, on 127.0.0.1 over HTTPS under
// "/assistance/v1/": "PUT Upload" takes an attachment in chunks (named by
// "X-Upload-Content-Name", placed by "Content-Range", answered 206 with a session cookie until
// the file is whole, then the final answer the scenario gives), and "POST Mail" takes the JSON
// request, checks it and its attachments' identifiers, and answers as the scenario says. Both
// want the scenario's key in "Api-Key". A plain HTTP control port:
//
//   PUT  /scenario   replaces the scenario     POST /reinitialiser  the default scenario
//   GET  /journal    the requests received     GET  /demandes       the requests accepted, with
//                                                                   their files' size and SHA-256
//
// and, at its root, the maker's error-report endpoint "POST /rapport-erreur.php" (no key: the
// program sends none), whose reports are kept byte for byte and listed by the control port's
//
//   GET  /rapports   the reports received: content type and body (base64), in arrival order
//
// Replacing the scenario also forgets the requests, the reports, the files and the uploads under
// way. The certificate comes from the simulator's own authority, kept in its state folder.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

#include "tools/fabricant/ScenarioFabricant.h"
#include "tools/serveur/Simulateur.h"

namespace simfabricant {

struct TOptionsSimulateur {
  QString DossierEtat;  // ca.crt and ca.key, made on the first start
  int PortService = 0;  // 0: chosen by the system
  int PortControle = 0;
};

class TEtat;

class TSimulateurFabricant : public simserveur::TSimulateur<TEtat, TScenario> {
 public:
  // Raises Exception when the authority cannot be made or read, or a port cannot be listened on.
  explicit TSimulateurFabricant(const TOptionsSimulateur &AOptions);

  // "PRET assistance=<base address, ending with a slash> rapports=<error-report address>
  // controle=<url> ca=<file>".
  QString LignePret() const;
  QString UrlAssistance() const;
  QByteArray Demandes() const;  // JSON array of the requests accepted
  QByteArray Rapports() const;  // JSON array of the error reports received
  // "https://127.0.0.1:<port>/rapport-erreur.php"
  QString UrlRapportErreur() const;
};

}  // namespace simfabricant
