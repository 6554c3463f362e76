/*
 * Turns a set of callbacks into three HTTP routes: each handler calls its callback, then answers
 * with the journal's bytes or with one fixed acknowledgement. The handlers own the callbacks
 * jointly through c, so these outlive the call that installs them.
 */
#include "tools/serveur/ControleSimulateur.h"

#include <memory>
#include <string>

#include <httplib.h>

#include "platform/base/Exceptions.h"

namespace simserveur {

void InstallerControleCommun(httplib::Server &AServeur, TControleCommun AControle) {
  // Shared by the three handlers, which the server's threads may run at once: read-only.
  const auto c = std::make_shared<const TControleCommun>(std::move(AControle));
  const auto repondreFait = [json = c->ReponseJson](httplib::Response &r) {
    if (json)
      r.set_content("{}", "application/json");
    else
      r.set_content("ok", "text/plain");
  };
  AServeur.Get("/journal", [c](const httplib::Request &, httplib::Response &r) {
    r.set_content(c->Journal().toStdString(), "application/json");
  });
  AServeur.Put("/scenario", [c, repondreFait](const httplib::Request &q, httplib::Response &r) {
    // An Exception skips repondreFait, so the acknowledgement is given only after a replacement
    // that completed.
    try {
      c->RemplacerScenario(QByteArray::fromStdString(q.body));
      repondreFait(r);
    } catch (const Exception &e) {
      r.status = 400;
      r.set_content(e.Message().toStdString(), "text/plain; charset=utf-8");
    }
  });
  AServeur.Post("/reinitialiser",
                [c, repondreFait](const httplib::Request &, httplib::Response &r) {
                  c->Reinitialiser();
                  repondreFait(r);
                });
}

}  // namespace simserveur
