// Status notifications: what a request's pending calls have come to, delivered to the caller's
// callback in WinHTTP's order. Internal to the layer.
#pragma once
#include <memory>
#include <vector>

#include "platform/winhttp/HandlesWinHttp.h"

namespace winhttp_interne {

struct TNotification {
  DWORD Statut;
  QByteArray Info;
  void *Pointeur = nullptr;  // when the status information is a caller's buffer
  DWORD Longueur = 0;
};

TNotification NotifDword(DWORD statut, DWORD valeur);
TNotification NotifErreur(DWORD_PTR api, DWORD code);
TNotification NotifTexte(DWORD statut, const QString &texte);

// Calls the handle's callback for each notification its mask lets through.
void Notifier(THandle &h, HINTERNET cle, const std::vector<TNotification> &liste);

// Works out which pending operations of a request can complete now and notifies them; called
// under no lock, on the worker thread or on the caller's thread.
void Avancer(const std::shared_ptr<TRequete> &r);

// Closes a handle: its last notification (HANDLE_CLOSING), none after it.
void Fermer(const std::shared_ptr<THandle> &h, HINTERNET cle);

}  // namespace winhttp_interne
