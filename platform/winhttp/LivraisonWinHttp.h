// Status notifications: what a request's pending calls have come to, delivered to the caller's
// callback in WinHTTP's order. Internal to the layer.
#pragma once
#include <memory>
#include <vector>

#include "platform/winhttp/HandlesWinHttp.h"

namespace winhttp_interne {

TNotification NotifDword(DWORD statut, DWORD valeur);
TNotification NotifErreur(DWORD_PTR api, DWORD code);
TNotification NotifTexte(DWORD statut, const QString &texte);

// Queues notifications of an open handle behind those not yet delivered; the caller holds h.M.
// Nothing is queued once the handle is closed.
void Enfiler(THandle &h, std::vector<TNotification> &&liste) VELMO_REQUIRES(h.M);
// Delivers the queued notifications to the handle's callback (those its mask lets through),
// unless another thread is doing so already: that one then delivers them too. Called under no
// lock.
void Livrer(THandle &h);

// Works out which pending operations of a request can complete now and notifies them; called
// under no lock, on the worker thread or on the caller's thread.
void Avancer(const std::shared_ptr<TRequete> &r);

// One turn of an engine's transfers on this thread (libcurl's progress): the requests whose
// callbacks ask for an advance meanwhile are advanced once, when the turn ends. An answer that
// arrives whole within one turn (headers, body and end) then wakes the caller once: advanced at
// each piece, it woke the caller at the first one, and the caller, finding the rest not there
// yet, went back to sleep until the next. Turns on one thread nest; without one open, a
// callback's advance is made at once.
class TTourTransferts {
 public:
  TTourTransferts();
  // Advances what Clore did not hand over (a turn left by an exception).
  ~TTourTransferts();
  TTourTransferts(const TTourTransferts &) = delete;
  TTourTransferts &operator=(const TTourTransferts &) = delete;
  // Ends the turn: the requests to advance now, in the order they first asked.
  std::vector<std::shared_ptr<TRequete>> Clore();

 private:
  friend void AvancerApresTour(const std::shared_ptr<TRequete> &r);
  TTourTransferts *precedent_;
  bool ouvert_ = true;
  std::vector<std::shared_ptr<TRequete>> aAvancer_;
};

// A callback's advance of its request: at the end of the turn open on this thread, else now.
// Called under no lock.
void AvancerApresTour(const std::shared_ptr<TRequete> &r);

// Closes a handle: its last notification (HANDLE_CLOSING), none after it.
void Fermer(const std::shared_ptr<THandle> &h);

}  // namespace winhttp_interne
