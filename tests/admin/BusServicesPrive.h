// A machine's service manager for one test: a private dbus-daemon on a socket of the test's
// folder, the service manager simulator owning systemd's name on it (the test's user as
// administrator), and, while the object lives, $VELMO_SCM_BUS naming that bus and
// $VELMO_MACHINE_ROOT a machine root of its own, where the unit files are. What the simulator was
// asked to manage is in its journal.
#pragma once
#include <optional>

#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/VariableEnvironnement.h"

class TBusServicesPrive {
 public:
  struct TOptions {
    bool SansMinuteries = false;
    // The manager admits another user than the test's as its administrator.
    bool AutreAdministrateur = false;
  };
  explicit TBusServicesPrive(TOptions AOptions);
  TBusServicesPrive() : TBusServicesPrive(TOptions{}) {}
  ~TBusServicesPrive();
  TBusServicesPrive(const TBusServicesPrive &) = delete;
  TBusServicesPrive &operator=(const TBusServicesPrive &) = delete;

  // Whether both processes are up (the test asserts it before anything else).
  bool EstPret() const { return FPret; }
  // The managing calls received so far, one "Method argument" line each.
  QStringList Journal() const;
  void ViderJournal() const;
  const QString &Dossier() const { return FDossier; }

 private:
  QString FDossier;
  testenv::TVariableEnvironnement FRacineMachine;
  QProcess FBus;
  QProcess FSimulateur;
  std::optional<testenv::TVariableEnvironnement> FAdresseBus;
  bool FPret = false;
};

// Points $VELMO_SCM_BUS at a bus nobody listens on for the life of a scope.
class TBusInjoignable {
 public:
  TBusInjoignable();

 private:
  testenv::TVariableEnvironnement FAdresseBus;
};
