/*
 * Opens a connection to systemd over D-Bus and turns each request into one blocking call whose
 * outcome is a Windows error number. A connection is handed out only after the manager has
 * answered a ping, so the calls on it start from a bus known to have worked once. Every call keeps
 * its D-Bus error in a scoped holder and, on failure, passes it with the return code through one
 * translation function. Success sets the error number to 0 and failure gives a null pointer or
 * false. Replies are owned by smart pointers, and text read from them is valid only while the
 * reply lives.
 */
#include "platform/scm/gestionnaire/ConnexionBus.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/base/ErreursSysteme.h"
#include "platform/scm/gestionnaire/GestionnaireServices.h"

namespace {

constexpr const char *Destination = "org.freedesktop.systemd1";
constexpr const char *CheminGestionnaire = "/org/freedesktop/systemd1";
constexpr const char *InterfaceGestionnaire = "org.freedesktop.systemd1.Manager";

bool NomErreur(const sd_bus_error &AErreur, const char *ANom) {
  return AErreur.name && std::strcmp(AErreur.name, ANom) == 0;
}

}  // namespace

// The D-Bus name is tried before the errno because it is more precise. A name that matches none of
// the tests gives RPC_S_SERVER_UNAVAILABLE whatever ARetour holds, so the errno counts only when
// there is no name: -ENOMEM without a name becomes ErreurDepuisErrno(ENOMEM).
DWORD ErreurWindowsDepuisBus(const sd_bus_error &AErreur, int ARetour) {
  if (NomErreur(AErreur, SD_BUS_ERROR_ACCESS_DENIED) ||
      NomErreur(AErreur, "org.freedesktop.systemd1.UnitMasked"))
    return ERROR_ACCESS_DENIED;
  if (NomErreur(AErreur, "org.freedesktop.systemd1.NoSuchUnit") ||
      NomErreur(AErreur, SD_BUS_ERROR_UNKNOWN_OBJECT) ||
      NomErreur(AErreur, SD_BUS_ERROR_FILE_NOT_FOUND))
    return ERROR_SERVICE_DOES_NOT_EXIST;
  if (NomErreur(AErreur, SD_BUS_ERROR_NOT_SUPPORTED)) return ERROR_NOT_SUPPORTED;
  if (NomErreur(AErreur, SD_BUS_ERROR_INVALID_ARGS)) return ERROR_INVALID_PARAMETER;
  if (AErreur.name) return RPC_S_SERVER_UNAVAILABLE;
  return ARetour < 0 ? ErreurDepuisErrno(-ARetour) : RPC_S_SERVER_UNAVAILABLE;
}

// sd-bus escapes the characters an object path cannot hold, so "a.service" ends in "a_2eservice".
// An empty result means the encoding failed.
QString CheminObjetUnite(const QString &ANomUnite) {
  char *chemin = nullptr;
  const int r =
      sd_bus_path_encode("/org/freedesktop/systemd1/unit", ANomUnite.toUtf8().constData(), &chemin);
  if (r < 0 || !chemin) return QString();
  const QString resultat = QString::fromUtf8(chemin);
  std::free(chemin);
  return resultat;
}

std::shared_ptr<TConnexionBus> TConnexionBus::Ouvrir(DWORD &AErreur) {
  // Set first so that each early return below already carries the error; it becomes 0 only once
  // the ping has been answered.
  AErreur = RPC_S_SERVER_UNAVAILABLE;
  sd_bus *brut = nullptr;
  const char *adresse = std::getenv("VELMO_SCM_BUS");
  if (adresse && *adresse) {
    if (sd_bus_new(&brut) < 0) return nullptr;
    std::unique_ptr<sd_bus, TLibereBus> bus(brut);
    // With an explicit address sd-bus does not assume a message bus at the other end; the bus
    // client flag makes it register there before other calls. It has to be set before the start.
    if (sd_bus_set_address(bus.get(), adresse) < 0 || sd_bus_set_bus_client(bus.get(), 1) < 0 ||
        sd_bus_start(bus.get()) < 0)
      return nullptr;
    brut = bus.release();
  } else if (sd_bus_open_system(&brut) < 0) {
    return nullptr;
  }
  // The connection object owns the bus from here and brut is only borrowed for the ping, so a
  // failed ping closes the bus when connexion goes out of scope.
  std::shared_ptr<TConnexionBus> connexion(new TConnexionBus(brut));
  // Whether anyone answers for the manager: a bus without systemd has nobody to.
  TErreurBus erreur;
  sd_bus_message *reponse = nullptr;
  const int r = sd_bus_call_method(brut, Destination, CheminGestionnaire,
                                   "org.freedesktop.DBus.Peer", "Ping", &erreur.E, &reponse, "");
  sd_bus_message_unref(reponse);
  if (r < 0) return nullptr;
  AErreur = 0;
  return connexion;
}

// The variable arguments must match ATypes in number and type, since nothing checks them: "ss"
// needs two char pointers that stay valid during the call.
TPointeurMessageBus TConnexionBus::AppelerGestionnaire(DWORD &AErreur, const char *AMembre,
                                                       const char *ATypes, ...) {
  TErreurBus erreur;
  sd_bus_message *reponse = nullptr;
  va_list arguments;
  va_start(arguments, ATypes);
  const int r =
      sd_bus_call_methodv(FBus.get(), Destination, CheminGestionnaire, InterfaceGestionnaire,
                          AMembre, &erreur.E, &reponse, ATypes, arguments);
  va_end(arguments);
  TPointeurMessageBus message(reponse);
  if (r < 0) {
    AErreur = ErreurWindowsDepuisBus(erreur.E, r);
    return nullptr;
  }
  AErreur = 0;
  return message;
}

// ABooleens must fit the method's signature: 2 appends false then true, 1 appends false alone, and
// 0 leaves just the list.
TPointeurMessageBus TConnexionBus::AppelerAvecListe(DWORD &AErreur, const char *AMembre,
                                                    const QStringList &AListe, int ABooleens) {
  sd_bus_message *brut = nullptr;
  AErreur = RPC_S_SERVER_UNAVAILABLE;
  if (sd_bus_message_new_method_call(FBus.get(), &brut, Destination, CheminGestionnaire,
                                     InterfaceGestionnaire, AMembre) < 0)
    return nullptr;
  // appel owns the message from here, so the early returns free it, while brut stays usable as a
  // plain pointer.
  TPointeurMessageBus appel(brut);
  if (sd_bus_message_open_container(brut, 'a', "s") < 0) return nullptr;
  for (const QString &element : AListe)
    if (sd_bus_message_append_basic(brut, 's', element.toUtf8().constData()) < 0) return nullptr;
  if (sd_bus_message_close_container(brut) < 0) return nullptr;
  // runtime = false, then force = true for enabling: the files are ours to replace.
  for (int i = 0; i < ABooleens; ++i)
    if (sd_bus_message_append(brut, "b", i == 0 ? 0 : 1) < 0) return nullptr;
  TErreurBus erreur;
  sd_bus_message *reponse = nullptr;
  const int r = sd_bus_call(FBus.get(), brut, 0, &erreur.E, &reponse);
  TPointeurMessageBus message(reponse);
  if (r < 0) {
    AErreur = ErreurWindowsDepuisBus(erreur.E, r);
    return nullptr;
  }
  AErreur = 0;
  return message;
}

bool TConnexionBus::LireTexte(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                              const char *APropriete, QString &AValeur) {
  TErreurBus erreur;
  char *valeur = nullptr;
  const int r = sd_bus_get_property_string(FBus.get(), Destination, AChemin.toUtf8().constData(),
                                           AInterface, APropriete, &erreur.E, &valeur);
  if (r < 0) {
    AErreur = ErreurWindowsDepuisBus(erreur.E, r);
    return false;
  }
  // sd-bus allocates the text, so it is copied and then freed here. On failure AValeur keeps what
  // it held before.
  AValeur = QString::fromUtf8(valeur);
  std::free(valeur);
  AErreur = 0;
  return true;
}

bool TConnexionBus::LireEntier(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                               const char *APropriete, char AType, quint64 &AValeur) {
  TErreurBus erreur;
  int r = 0;
  AValeur = 0;
  const QByteArray chemin = AChemin.toUtf8();
  // The variable must have the exact width of the D-Bus type because sd-bus writes through its
  // address. A type other than 'u' and 'i' is read as 't'.
  switch (AType) {
    case 'u': {
      uint32_t v = 0;
      r = sd_bus_get_property_trivial(FBus.get(), Destination, chemin.constData(), AInterface,
                                      APropriete, &erreur.E, 'u', &v);
      AValeur = v;
      break;
    }
    case 'i': {
      int32_t v = 0;
      r = sd_bus_get_property_trivial(FBus.get(), Destination, chemin.constData(), AInterface,
                                      APropriete, &erreur.E, 'i', &v);
      // Going through 32 unsigned bits keeps a negative value from being sign-extended: -1 becomes
      // 4294967295, not 18446744073709551615.
      AValeur = static_cast<uint32_t>(v);
      break;
    }
    default: {
      uint64_t v = 0;
      r = sd_bus_get_property_trivial(FBus.get(), Destination, chemin.constData(), AInterface,
                                      APropriete, &erreur.E, 't', &v);
      AValeur = v;
      break;
    }
  }
  if (r < 0) {
    AErreur = ErreurWindowsDepuisBus(erreur.E, r);
    return false;
  }
  AErreur = 0;
  return true;
}
