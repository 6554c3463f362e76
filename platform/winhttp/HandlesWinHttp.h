// The handles of the WinHTTP layer (sessions, connections, requests) with the state each one
// carries, and the table that turns a caller's HINTERNET into its handle. Internal to the layer.
#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/base/VerificateurThread.h"
#include "platform/winhttp/Curl.h"
#include "platform/winhttp/ProxyWinHttp.h"
#include "platform/winhttp/WinHttp.h"

namespace winhttp_interne {

// The real clock, for what only bounds processor time or gathers notifications (the worker's
// short spin, the announcement of a request sent). The time-outs a caller sets run on the
// process clock, Horloge(), which tests replace.
using HorlogeReelle = std::chrono::steady_clock;

// The process clock's tick count, in milliseconds.
inline uint64_t Maintenant() {
  return Horloge().TickCount();
}

enum class TGenre { Session, Connexion, Requete };

class TMoteur;

struct TDelais {
  int Resolution = 0;
  int Connexion = 60000;
  int Envoi = 30000;
  int Reception = 30000;
};

struct TNotification {
  DWORD Statut;
  QByteArray Info;
  void *Pointeur = nullptr;  // when the status information is a caller's buffer
  DWORD Longueur = 0;
};

struct THandle {
  explicit THandle(TGenre genre) : Genre(genre) {}
  virtual ~THandle() = default;
  const TGenre Genre;
  TMutex M;
  DWORD_PTR Contexte = 0;
  WINHTTP_STATUS_CALLBACK Callback = nullptr;
  DWORD Masque = 0;
  TDelais Delais;
  bool Ferme = false;
  // Notifications worked out and not yet delivered, in their order (under M). One thread at a
  // time delivers them and holds no lock while the caller's callback runs, so that a callback may
  // call into any handle (its own, another request's) from any thread without waiting on a
  // delivery in progress; what it causes on its own thread is delivered after it returns. While
  // the callback of the last one queued runs, another thread may deliver what comes next (the
  // outcome of a call that the callback's news let the caller make), rather than leave it to a
  // thread that the caller's wake-up may just have put off the processor.
  std::deque<TNotification> ALivrer;
  bool EnLivraison = false;
  // Callbacks of this handle running now: the closing notification waits until none does, so
  // that nothing runs on the caller's context once it had its last one.
  int RappelsEnCours = 0;
};

struct TSession : THandle {
  TSession() : THandle(TGenre::Session) {}
  QString Agent;
  TInfoProxyWinHttp Proxy;
  DWORD Protocoles = 0;  // WINHTTP_OPTION_SECURE_PROTOCOLS; 0: the library's choice
  DWORD FonctionsDesactivees = 0;
  // The cookies of the session's requests; for a session joined to a group of TLS resumption
  // (WinHttpRejoindreGroupeTls), the group's, with the TLS sessions its connections keep. Under M.
  std::shared_ptr<TPartageCurl> Partage;
  // Easy handles of the session's exchanges that ended normally, cleared of their settings and
  // detached from their share, each with the share it was used with: the next attempts take them
  // instead of setting up new ones (TMoteur's Configurer). At most EasyLibresMax; under M.
  struct TEasyLibre {
    std::shared_ptr<TPartageCurl> Partage;
    PCurl Easy;
  };
  static constexpr size_t EasyLibresMax = 8;
  std::vector<TEasyLibre> EasyLibres VELMO_GUARDED_BY(M);
  // The engine that drives every request of the session (its connections are the session's own,
  // as WinHTTP keeps them per session). Set at the opening, never changed.
  TMoteur *Moteur = nullptr;
  // Opened without WINHTTP_FLAG_ASYNC: each call of its requests drives the transfer on the
  // caller's thread, through an engine of the session's own, and returns once it is over.
  bool Synchrone = false;
  std::shared_ptr<TMoteur> MoteurPropre;
};

struct TConnexion : THandle {
  TConnexion() : THandle(TGenre::Connexion) {}
  std::shared_ptr<TSession> Session;
  QString Serveur;
  Word Port = 0;
};

struct TIdentite {
  DWORD Schema = 0;
  QByteArray Utilisateur;
  QByteArray MotDePasse;
};

enum class TCertificatClient { NonDefini, Aucun, Defini };

// What the TLS connection opened by one attempt of a request needs from it. The connection's
// settings own a share of it: the connection may be reused, and renegotiate, after the request
// that opened it is gone.
struct TEtatTls {
  explicit TEtatTls(TCertificatClient mode) : Mode(mode) {}
  const TCertificatClient Mode;
  // The server asked for a client certificate that the caller has not chosen.
  std::atomic<bool> CertificatDemande{false};
  // The handshake began, and an alert went either way (other than the one that answers the
  // server's silent closing): a handshake that failed without one was cut by the connection, not
  // refused for its security.
  std::atomic<bool> HandshakeCommence{false};
  std::atomic<bool> Alerte{false};
  // The handshake stopped on the server's first bytes, which were no TLS record (a plain HTTP
  // server's answer): a security failure, though no alert went either way.
  std::atomic<bool> ReponseNonTls{false};
  // Why the server's certificate was refused (WINHTTP_CALLBACK_STATUS_FLAG_...), 0 when it was not.
  std::atomic<DWORD> RaisonsCertificat{0};
  // The session leaves the TLS versions to the system: its OpenSSL policy decides them.
  bool VersionsSysteme = false;
};

struct TRequete : THandle {
  TRequete() : THandle(TGenre::Requete) {}
  // Set when the request is opened, only read afterwards; the rest is under M unless said.
  HINTERNET Self = nullptr;
  std::weak_ptr<TRequete> Moi;
  std::shared_ptr<TConnexion> Connexion;
  QString Verbe, Objet, Version;
  DWORD Drapeaux = 0;
  // Its session is synchronous: its calls return their outcome, which no completion notification
  // (..._COMPLETE, HEADERS_AVAILABLE, DATA_AVAILABLE, REQUEST_ERROR) tells.
  bool Synchrone = false;
  // Settings (caller's thread, under M).
  std::optional<TInfoProxyWinHttp> Proxy VELMO_GUARDED_BY(M);
  DWORD FonctionsDesactivees VELMO_GUARDED_BY(M) = 0;
  TCertificatClient ModeCertificat VELMO_GUARDED_BY(M) = TCertificatClient::NonDefini;
  QByteArray CertificatDer VELMO_GUARDED_BY(M), ClePem VELMO_GUARDED_BY(M);
  std::optional<TIdentite> IdentiteProxy VELMO_GUARDED_BY(M), IdentiteServeur VELMO_GUARDED_BY(M);

  // The worker thread of the request's session (bound by its first order): it alone drives the
  // easy handle and what libcurl reads from the request while it runs.
  TVerificateurThread Travailleur;

  // One exchange (reset by each send).
  // The share the easy handle uses: it outlives it.
  std::shared_ptr<TPartageCurl> Partage VELMO_GUARDED_BY(M);
  PCurl Easy VELMO_GUARDED_BY(Travailleur);
  PCurlListe Entetes VELMO_GUARDED_BY(Travailleur);
  QString EntetesAppelant VELMO_GUARDED_BY(M);
  QByteArray UrlUtf8 VELMO_GUARDED_BY(Travailleur), ProxyUtf8 VELMO_GUARDED_BY(Travailleur),
      AgentUtf8 VELMO_GUARDED_BY(Travailleur);
  bool DansMulti VELMO_GUARDED_BY(Travailleur) = false;  // held by the worker's multi handle
  QByteArray Optionnel VELMO_GUARDED_BY(M);
  // This attempt's body is Optionnel whole, copied to libcurl: no read callback, every byte
  // handed over once the request is about to go.
  bool CorpsCopie VELMO_GUARDED_BY(M) = false;
  qint64 Total VELMO_GUARDED_BY(M) = 0;
  qint64 Consomme VELMO_GUARDED_BY(M) = 0;  // body bytes handed to libcurl in this attempt
  qint64 Ecrit VELMO_GUARDED_BY(M) = 0;     // bytes completed through WinHttpWriteData
  QByteArray Morceau VELMO_GUARDED_BY(M);   // the piece of the pending WinHttpWriteData
  bool EnvoiEnCours VELMO_GUARDED_BY(M) = false, EcritureEnCours VELMO_GUARDED_BY(M) = false,
                    ReceptionEnCours VELMO_GUARDED_BY(M) = false;
  bool InterrogationEnCours VELMO_GUARDED_BY(M) = false, LectureEnCours VELMO_GUARDED_BY(M) = false;
  char *TamponLecture VELMO_GUARDED_BY(M) = nullptr;
  DWORD TailleLecture VELMO_GUARDED_BY(M) = 0;
  DWORD DisponibleAnnonce VELMO_GUARDED_BY(M) = 0;
  bool Prereq VELMO_GUARDED_BY(M) = false, NouvelleConnexion VELMO_GUARDED_BY(M) = false,
              EnvoiAnnonce VELMO_GUARDED_BY(M) = false;
  bool PauseEnvoi VELMO_GUARDED_BY(M) = false, PauseReception VELMO_GUARDED_BY(M) = false,
                  RelancerEnvoi VELMO_GUARDED_BY(M) = false,
                  RelancerReception VELMO_GUARDED_BY(M) = false;
  // Sent again once on a new connection, the kept-alive one having died before any answer.
  bool Renvoyee VELMO_GUARDED_BY(M) = false;
  // Where a redirect went that needed a streamed body no longer held: the caller sends the
  // request again (12032), and it goes there, as WinHTTP's request follows its redirects. Empty
  // while the request targets its own object.
  QByteArray UrlRedirigee VELMO_GUARDED_BY(M);
  std::shared_ptr<TEtatTls> Tls VELMO_GUARDED_BY(M);
  uint64_t DerniereActivite VELMO_GUARDED_BY(M) = 0;  // tick count of the process clock
  std::optional<HorlogeReelle::time_point> EcheanceEnvoi VELMO_GUARDED_BY(M);
  // The answer.
  int Statut VELMO_GUARDED_BY(M) = 0;
  QString VersionReponse VELMO_GUARDED_BY(M), TexteStatut VELMO_GUARDED_BY(M);
  // Lines of the current header block, without CRLF.
  QList<QByteArray> LignesEntetes VELMO_GUARDED_BY(M);
  bool EntetesRecus VELMO_GUARDED_BY(M) = false;  // the current header block is complete
  bool EntetesPrets VELMO_GUARDED_BY(M) = false;
  // Body received and not yet read: the pieces as libcurl gave them, so that memory read is
  // released at once instead of growing one buffer for the whole body.
  std::deque<QByteArray> Tampon VELMO_GUARDED_BY(M);
  qsizetype DebutTampon VELMO_GUARDED_BY(M) = 0;  // bytes of the first piece already read
  qsizetype Disponible VELMO_GUARDED_BY(M) = 0;
  bool Termine VELMO_GUARDED_BY(M) = false;
  DWORD Erreur VELMO_GUARDED_BY(M) = 0;
  // A failure of the layer itself (a libcurl call refused, an exception in a callback): it ends
  // the transfer and is what the request reports.
  DWORD ErreurInterne VELMO_GUARDED_BY(M) = 0;
  bool Actif VELMO_GUARDED_BY(M) = false;  // running on the worker thread
  // The outcome of the pending call of a synchronous request: its error (0: none) and the bytes
  // it gives (available, read).
  DWORD ErreurSynchrone VELMO_GUARDED_BY(M) = 0;
  DWORD ResultatSynchrone VELMO_GUARDED_BY(M) = 0;
};

// Whether the body still to write goes nowhere: the exchange is over, or the server answered 300
// or more before the body was whole (libcurl stops sending then, as curl does). The caller's
// writes then complete at once and the answer can be received. Under r.M.
inline bool EnvoiClos(const TRequete &r) VELMO_REQUIRES(r.M) {
  return r.Erreur == 0 && (r.Termine || (r.EntetesRecus && r.Statut >= 300));
}

// The handle behind a caller's HINTERNET, or null when it is not (or no longer) open.
std::shared_ptr<THandle> Trouver(HINTERNET h);
// The handle, when it is open and of that kind; otherwise null with the last error set.
template <class T>
std::shared_ptr<T> TrouverGenre(HINTERNET h, TGenre genre) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (p->Genre != genre) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(p);
}
// Opens a handle: the caller's HINTERNET for it.
HINTERNET Enregistrer(const std::shared_ptr<THandle> &h);
// Takes a handle out of the table; null when it was not open.
std::shared_ptr<THandle> Desenregistrer(HINTERNET h);

}  // namespace winhttp_interne
