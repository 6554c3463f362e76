// The connection to the service manager on D-Bus (sd-bus of libsystemd): the system bus, or the
// address $VELMO_SCM_BUS gives; its calls to org.freedesktop.systemd1 with the D-Bus errors
// turned into Windows error numbers. One thread at a time per connection.
#pragma once
#include <systemd/sd-bus.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

// ---- Calls sent together, properties read whole ----
// One call of a lot: the message to send, then its reply, or the error number it failed with.
struct TAppelEnLot {
  TPointeurMessageBus Appel;
  TPointeurMessageBus Reponse;
  DWORD Erreur = 0;
};
// The text (s, o) and integer (u, i, t, b) properties of one interface of an object, by name; the
// other types are left out.
struct TProprietesBus {
  std::map<std::string, QString> Textes;
  std::map<std::string, quint64> Entiers;
  bool Texte(const char *ANom, QString &AValeur) const;
  bool Entier(const char *ANom, quint64 &AValeur) const;
  // Reads a GetAll reply ("a{sv}"); false when it is malformed.
  bool Lire(sd_bus_message *AReponse);
};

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

  // ---- Calls sent together, properties read whole ----
  // A method call of the manager's object, or the GetAll of one interface of an object, made to
  // be sent in a lot; nullptr when it cannot be made.
  TPointeurMessageBus NouvelAppelGestionnaire(const char *AMembre, const char *ATypes, ...);
  TPointeurMessageBus NouvelAppelProprietes(const QString &AChemin, const char *AInterface);
  // Sends the calls keeping a window of them awaiting their replies, so that the lot costs about
  // one wait for the manager rather than one per call; each call gets its reply or its error
  // (1722 for one that could not be sent). False when the connection failed on the way.
  bool AppelerEnLot(std::vector<TAppelEnLot> &AAppels);
  // Every property of one interface in one call; false with the error number.
  bool LireProprietes(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                      TProprietesBus &AValeurs);

 private:
  explicit TConnexionBus(sd_bus *ABus) : FBus(ABus) {}
  std::unique_ptr<sd_bus, TLibereBus> FBus;
};
