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

// Closes a handle: its last notification (HANDLE_CLOSING), none after it.
void Fermer(const std::shared_ptr<THandle> &h);

}  // namespace winhttp_interne
