// The routes every simulator's control port answers alike: its journal, the replacement of its
// scenario by a JSON body and the return to its default scenario. Each simulator adds its own
// routes to the same server beside them.
#pragma once

#include <functional>

#include <QByteArray>

namespace httplib {
class Server;
}

namespace simserveur {

struct TControleCommun {
  // The requests received, as a JSON array.
  std::function<QByteArray()> Journal;
  // Reads a scenario from the body and puts it in place; raises an Exception, whose message the
  // refusal's text (status 400) gives, when the body is not a scenario.
  std::function<void(const QByteArray &)> RemplacerScenario;
  std::function<void()> Reinitialiser;
  // What a replaced or reset scenario answers: "{}" as JSON, or "ok" as plain text.
  bool ReponseJson = true;
};

// GET /journal, PUT /scenario and POST /reinitialiser on AServeur.
void InstallerControleCommun(httplib::Server &AServeur, TControleCommun AControle);

// The same for a simulator's state AEtat (its Journal() and RemplacerScenario()), the scenarios
// read by ALire and the default one made by ADefaut.
template <class TEtat, class TScenario>
void InstallerControleCommun(httplib::Server &AServeur, TEtat &AEtat,
                             TScenario (*ALire)(const QByteArray &), TScenario (*ADefaut)(),
                             bool AReponseJson) {
  InstallerControleCommun(
      AServeur,
      {.Journal = [&AEtat] { return AEtat.Journal(); },
       .RemplacerScenario =
           [&AEtat, ALire](const QByteArray &ACorps) { AEtat.RemplacerScenario(ALire(ACorps)); },
       .Reinitialiser = [&AEtat, ADefaut] { AEtat.RemplacerScenario(ADefaut()); },
       .ReponseJson = AReponseJson});
}

}  // namespace simserveur
