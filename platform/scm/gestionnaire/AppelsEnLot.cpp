// The calls to the service manager sent together (a window of them awaiting their replies at a
// time) and the properties of an interface read in one GetAll: a listing of many services then
// waits on the manager a few times instead of several times per service.
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "platform/scm/gestionnaire/ConnexionBus.h"
#include "platform/scm/gestionnaire/GestionnaireServices.h"

namespace {

// Named apart from the connection's own constants: the folder is compiled as one unit.
constexpr const char *DestinationLot = "org.freedesktop.systemd1";
constexpr const char *CheminGestionnaireLot = "/org/freedesktop/systemd1";
constexpr const char *InterfaceGestionnaireLot = "org.freedesktop.systemd1.Manager";
constexpr const char *InterfaceProprietes = "org.freedesktop.DBus.Properties";

// Well below the replies a system bus daemon lets one connection await.
constexpr size_t FenetreAppels = 64;

struct TSlotLibere {
  void operator()(sd_bus_slot *ASlot) const { sd_bus_slot_unref(ASlot); }
};
using TPointeurSlot = std::unique_ptr<sd_bus_slot, TSlotLibere>;

struct TAttenteReponse {
  TAppelEnLot *Appel = nullptr;
  size_t *EnCours = nullptr;
};

// sd-bus calls it with the reply or the error it made up (time-out, lost connection).
int RecevoirReponse(sd_bus_message *AReponse, void *AAttente, sd_bus_error *) {
  auto &attente = *static_cast<TAttenteReponse *>(AAttente);
  if (const sd_bus_error *e = sd_bus_message_get_error(AReponse)) {
    attente.Appel->Erreur = ErreurWindowsDepuisBus(*e, -sd_bus_message_get_errno(AReponse));
  } else {
    attente.Appel->Reponse.reset(sd_bus_message_ref(AReponse));
    attente.Appel->Erreur = 0;
  }
  --*attente.EnCours;
  return 0;
}

// One variant of a property: its value when it is a text or an integer.
int LireVariante(sd_bus_message *AMessage, const char *ANom, TProprietesBus &AValeurs) {
  const char *contenu = nullptr;
  char type = 0;
  int r = sd_bus_message_peek_type(AMessage, &type, &contenu);
  if (r <= 0 || type != 'v' || !contenu) return r < 0 ? r : -EBADMSG;
  if (std::strlen(contenu) != 1) return sd_bus_message_skip(AMessage, "v");
  switch (contenu[0]) {
    case 's':
    case 'o': {
      const char *texte = nullptr;
      if ((r = sd_bus_message_read(AMessage, "v", contenu, &texte)) < 0) return r;
      AValeurs.Textes[ANom] = QString::fromUtf8(texte);
      return r;
    }
    case 'u': {
      uint32_t v = 0;
      if ((r = sd_bus_message_read(AMessage, "v", "u", &v)) < 0) return r;
      AValeurs.Entiers[ANom] = v;
      return r;
    }
    case 'i': {
      int32_t v = 0;
      if ((r = sd_bus_message_read(AMessage, "v", "i", &v)) < 0) return r;
      AValeurs.Entiers[ANom] = static_cast<uint32_t>(v);
      return r;
    }
    case 't': {
      uint64_t v = 0;
      if ((r = sd_bus_message_read(AMessage, "v", "t", &v)) < 0) return r;
      AValeurs.Entiers[ANom] = v;
      return r;
    }
    case 'b': {
      int v = 0;
      if ((r = sd_bus_message_read(AMessage, "v", "b", &v)) < 0) return r;
      AValeurs.Entiers[ANom] = v ? 1 : 0;
      return r;
    }
    default:
      return sd_bus_message_skip(AMessage, "v");
  }
}

}  // namespace

bool TProprietesBus::Texte(const char *ANom, QString &AValeur) const {
  const auto it = Textes.find(ANom);
  if (it == Textes.end()) return false;
  AValeur = it->second;
  return true;
}

bool TProprietesBus::Entier(const char *ANom, quint64 &AValeur) const {
  const auto it = Entiers.find(ANom);
  if (it == Entiers.end()) return false;
  AValeur = it->second;
  return true;
}

bool TProprietesBus::Lire(sd_bus_message *AReponse) {
  Textes.clear();
  Entiers.clear();
  if (!AReponse || sd_bus_message_enter_container(AReponse, 'a', "{sv}") <= 0) return false;
  int r = 0;
  while ((r = sd_bus_message_enter_container(AReponse, 'e', "sv")) > 0) {
    const char *nom = nullptr;
    if (sd_bus_message_read_basic(AReponse, 's', &nom) <= 0 || !nom ||
        LireVariante(AReponse, nom, *this) < 0 || sd_bus_message_exit_container(AReponse) < 0)
      return false;
  }
  return r == 0 && sd_bus_message_exit_container(AReponse) >= 0;
}

TPointeurMessageBus TConnexionBus::NouvelAppelGestionnaire(const char *AMembre, const char *ATypes,
                                                           ...) {
  sd_bus_message *brut = nullptr;
  if (sd_bus_message_new_method_call(FBus.get(), &brut, DestinationLot, CheminGestionnaireLot,
                                     InterfaceGestionnaireLot, AMembre) < 0)
    return nullptr;
  TPointeurMessageBus appel(brut);
  va_list arguments;
  va_start(arguments, ATypes);
  const int r = sd_bus_message_appendv(brut, ATypes, arguments);
  va_end(arguments);
  if (r < 0) return nullptr;
  return appel;
}

TPointeurMessageBus TConnexionBus::NouvelAppelProprietes(const QString &AChemin,
                                                         const char *AInterface) {
  sd_bus_message *brut = nullptr;
  if (sd_bus_message_new_method_call(FBus.get(), &brut, DestinationLot,
                                     AChemin.toUtf8().constData(), InterfaceProprietes,
                                     "GetAll") < 0)
    return nullptr;
  TPointeurMessageBus appel(brut);
  if (sd_bus_message_append(brut, "s", AInterface) < 0) return nullptr;
  return appel;
}

bool TConnexionBus::AppelerEnLot(std::vector<TAppelEnLot> &AAppels) {
  size_t enCours = 0, suivant = 0;
  std::vector<TAttenteReponse> attentes(AAppels.size());
  // Freed before the waits they point to: a slot freed cancels its call, so that no reply of a
  // lot left on a failure arrives once this frame is gone.
  std::vector<TPointeurSlot> slots(AAppels.size());
  for (TAppelEnLot &a : AAppels) {
    a.Reponse.reset();
    a.Erreur = RPC_S_SERVER_UNAVAILABLE;
  }
  while (suivant < AAppels.size() || enCours > 0) {
    for (; suivant < AAppels.size() && enCours < FenetreAppels; ++suivant) {
      TAppelEnLot &a = AAppels[suivant];
      attentes[suivant] = {&a, &enCours};
      sd_bus_slot *slot = nullptr;
      if (!a.Appel || sd_bus_call_async(FBus.get(), &slot, a.Appel.get(), &RecevoirReponse,
                                        &attentes[suivant], 0) < 0)
        continue;
      slots[suivant].reset(slot);
      ++enCours;
    }
    const int r = sd_bus_process(FBus.get(), nullptr);
    if (r < 0) return false;
    if (r == 0 && enCours > 0 && sd_bus_wait(FBus.get(), UINT64_MAX) < 0) return false;
  }
  return true;
}

bool TConnexionBus::LireProprietes(DWORD &AErreur, const QString &AChemin, const char *AInterface,
                                   TProprietesBus &AValeurs) {
  TErreurBus erreur;
  sd_bus_message *reponse = nullptr;
  const int r =
      sd_bus_call_method(FBus.get(), DestinationLot, AChemin.toUtf8().constData(),
                         InterfaceProprietes, "GetAll", &erreur.E, &reponse, "s", AInterface);
  TPointeurMessageBus message(reponse);
  if (r < 0) {
    AErreur = ErreurWindowsDepuisBus(erreur.E, r);
    return false;
  }
  if (!AValeurs.Lire(message.get())) {
    AErreur = RPC_S_SERVER_UNAVAILABLE;
    return false;
  }
  AErreur = 0;
  return true;
}
