// The update-service simulator: it serves the service's pipe on the program's own peer stack,
// publishes the service's operations (and the major-version ones unless told not to), asks each
// client that connects for its identity and then says it is ready (unless told not to), answers
// from its scenario, and during an installation asks the client whether it may stop, then stops
// it. Every call and callback is reported as one JSON line. Main thread only: its calls wait
// through the given main loop.
#pragma once
#include <functional>
#include <memory>

#include "core/objets/I_Attente.h"
#include "tools/svcmaj/ScenarioSvcMaj.h"

namespace simsvcmaj {

struct TOptionsSimulateur {
  QString NomTube;  // the service's pipe when empty
  bool SansMajeure = false;
  bool PasPret = false;
};

class TSimulateurSvcMaj {
 public:
  using TJournal = std::function<void(const QByteArray &ALigneJson)>;
  // Registers what the peer stack and the service's types need, opens the pipe.
  TSimulateurSvcMaj(const TScenario &AScenario, const TOptionsSimulateur &AOptions,
                    const ComPtr<IAttente> &AAttente, TJournal AJournal);
  ~TSimulateurSvcMaj();
  TSimulateurSvcMaj(const TSimulateurSvcMaj &) = delete;
  TSimulateurSvcMaj &operator=(const TSimulateurSvcMaj &) = delete;

  QString NomTube() const;
  // To every connected client. Turn the main loop.
  void Annoncer(const TypeVersion &AVersion);
  void Progression(int32_t ATelecharge, int32_t ATailleTotale);
  void Pret();
  // Closes the pipe's channels; the pipe stays open for the next connection.
  void Deconnecter();
  // The number of clients whose identity was asked for.
  int NombreConnexions() const;

  struct TEtat;

 private:
  std::unique_ptr<TEtat> etat_;
};

}  // namespace simsvcmaj
