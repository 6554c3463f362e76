// The connection to the service manager on D-Bus (sd-bus of libsystemd): the system bus, or the
// address $VELMO_SCM_BUS gives; its calls to org.freedesktop.systemd1 with the D-Bus errors
// turned into Windows error numbers. One thread at a time per connection.
#pragma once
#include <systemd/sd-bus.h>

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/base/Types.h"

struct TLibereBus {
  void operator()(sd_bus *ABus) const { sd_bus_flush_close_unref(ABus); }
};
struct TLibereMessageBus {
  void operator()(sd_bus_message *AMessage) const { sd_bus_message_unref(AMessage); }
};
using TPointeurMessageBus = std::unique_ptr<sd_bus_message, TLibereMessageBus>;

// An sd_bus_error freed with its scope.
struct TErreurBus {
  sd_bus_error E = SD_BUS_ERROR_NULL;
  TErreurBus() = default;
  TErreurBus(const TErreurBus &) = delete;
  TErreurBus &operator=(const TErreurBus &) = delete;
  ~TErreurBus() { sd_bus_error_free(&E); }
};

// The Windows number of a failed call: its D-Bus error name when it has one (access denied 5,
// unknown unit 1060, not supported 50, invalid arguments 87, no manager or no answer 1722),
// its errno otherwise.
DWORD ErreurWindowsDepuisBus(const sd_bus_error &AErreur, int ARetour);

// The object path of a unit as systemd names it.
QString CheminObjetUnite(const QString &ANomUnite);

class TConnexionBus {
 public:
  // Connects and checks that the manager answers; nullptr with 1722 in AErreur otherwise.
  static std::shared_ptr<TConnexionBus> Ouvrir(DWORD &AErreur);

  // A method of the manager's object (org.freedesktop.systemd1.Manager). The reply, or nullptr
  // with the error number in AErreur.
  TPointeurMessageBus AppelerGestionnaire(DWORD &AErreur, const char *AMembre, const char *ATypes,
                                          ...);
  // A call whose arguments are one list of texts (then, for the enabling calls, Booleans).
  TPointeurMessageBus AppelerAvecListe(DWORD &AErreur, const char *AMembre,
                                       const QStringList &AListe, int ABooleens);
  // A property of an object of the manager; false with the error number.
  bool LireTexte(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                 const char *APropriete, QString &AValeur);
  bool LireEntier(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                  const char *APropriete, char AType, quint64 &AValeur);

 private:
  explicit TConnexionBus(sd_bus *ABus) : FBus(ABus) {}
  std::unique_ptr<sd_bus, TLibereBus> FBus;
};
