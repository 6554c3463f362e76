// The public face of an HTTPS simulator: its state lives in the simulator's own unit, behind a
// pointer (its servers' threads share it), and what every simulator answers alike goes to that
// state from here: the control port's address, the authority's file, the scenario's replacement
// and the journal of the requests. A simulator derives from TSimulateur<TEtat, TScenario>, gives
// its state made in its unit, and ends that unit, where TEtat is complete, with
// "tools/serveur/SimulateurImpl.h" and `template class simserveur::TSimulateur<TEtat, TScenario>;`.
#pragma once
#include <memory>

#include <QByteArray>
#include <QString>

namespace simserveur {

template <class TEtat, class TScenario>
class TSimulateur {
 public:
  TSimulateur(const TSimulateur &) = delete;
  TSimulateur &operator=(const TSimulateur &) = delete;

  // "http://127.0.0.1:<port>", the plain HTTP control port.
  QString UrlControle() const;
  // "ca.crt" of the state folder.
  QString FichierAutorite() const;
  // Also forgets what the former scenario recorded.
  void RemplacerScenario(const TScenario &AScenario);
  QByteArray Journal() const;  // JSON array of the requests received

 protected:
  explicit TSimulateur(std::unique_ptr<TEtat> AEtat);
  ~TSimulateur();
  TEtat &Etat() const { return *etat_; }

 private:
  std::unique_ptr<TEtat> etat_;
};

}  // namespace simserveur
