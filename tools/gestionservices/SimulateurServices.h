// A stand-in for systemd's service manager, for tests and the demo run on machines without
// systemd: it owns org.freedesktop.systemd1 on the bus it is given and answers the part of the
// Manager, Unit and Service interfaces that the Service Control Manager layer calls, reading the
// unit files of the machine root as systemd would. Services are child processes started with
// $NOTIFY_SOCKET; their READY=1, EXTEND_TIMEOUT_USEC, STOPPING=1 and EXIT_STATUS notifications
// move their state, and the extensions are counted (property NombreProlongationsDelai of the
// Service interface, which systemd does not have). Stops send SIGTERM, then SIGKILL after the
// stop time-out. Managing calls from users not named as administrators are refused.
//
// Single-threaded: everything runs on the sd-event loop of the thread that calls Executer.
#pragma once
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include <QString>
#include <QStringList>

struct TOptionsSimulateurServices {
  QString AdresseBus;
  std::set<uid_t> Administrateurs;
  bool SansMinuteries = false;  // enabling a timer is refused as unsupported
  QString Journal;              // each managing call appended as one line; none when empty
  QString DossierNotification;  // where the notification socket is made
};

class TSimulateurServices {
 public:
  explicit TSimulateurServices(TOptionsSimulateurServices AOptions);
  ~TSimulateurServices();
  TSimulateurServices(const TSimulateurServices &) = delete;
  TSimulateurServices &operator=(const TSimulateurServices &) = delete;

  // Connects, takes the name, then runs until SIGTERM or SIGINT; the services still running are
  // killed on the way out. Writes "PRET" on a line of the standard output once the name is held.
  // The process's exit code.
  int Executer();

  struct TUnite;

 private:
  friend struct TAppelsSimulateur;
  TOptionsSimulateurServices FOptions;
  sd_event *FEvenements = nullptr;
  sd_bus *FBus = nullptr;
  int FSocketNotification = -1;
  std::string FCheminNotification;
  unsigned FNumeroTache = 0;
  std::map<QString, std::unique_ptr<TUnite>> FUnites;
};
