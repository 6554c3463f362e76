// The worker threads of the WinHTTP layer: each owns a libcurl multi handle, takes the orders of
// the API calls, drives the transfers of the sessions given to it and watches their send and
// receive time-outs. Internal to the layer.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/winhttp/Curl.h"
#include "platform/winhttp/HandlesWinHttp.h"

namespace winhttp_interne {

// Body bytes kept for the caller before the transfer is paused: large enough for throughput,
// small enough that a caller that reads slowly does not make the process grow.
constexpr qsizetype TamponReceptionMax = 4 * 1024 * 1024;
// A request sent whole is announced (SENDREQUEST_COMPLETE) when the answer starts, or this long
// after it was handed to the socket: a quick answer then wakes the caller once for both.
constexpr auto DelaiAnnonceEnvoi = std::chrono::milliseconds(10);

class TMoteur {
 public:
  // Sets nothing up: libcurl and the thread come with the first order (Lancer), so that a
  // session opened early, before the first window shows, costs neither.
  TMoteur() = default;
  ~TMoteur();

  void Poster(std::function<void()> f) {
    std::call_once(lance_, [this] { Lancer(); });
    {
      std::lock_guard<std::mutex> l(m_);
      commandes_.push_back(std::move(f));
      commandesPostees_.store(true);
    }
    // A worker that is not asleep in its poll sees the order before it sleeps (it reads the flag
    // after clearing its own): the wake-up, a write and a read on a socket pair, is spared.
    if (!eveille_.load()) Reveiller();
  }

  bool SurThreadMoteur() const { return std::this_thread::get_id() == idThread_.load(); }

  void Demarrer(const std::shared_ptr<TRequete> &r);
  void Arreter(const std::shared_ptr<TRequete> &r);
  void Retirer(const std::shared_ptr<TRequete> &r);
  void Relancer(const std::shared_ptr<TRequete> &r);
  // Ends the worker thread and closes its connections; the orders given afterwards are never
  // carried out. Called from another thread than the worker's.
  void Finir();

 private:
  // libcurl's global set-up, the multi handle and the worker thread.
  void Lancer();
  void Boucle();
  // One turn of the transfers: libcurl's progress, the ended transfers, the time-outs, then the
  // wait for the next event.
  void Conduire();
  void Reveiller();
  // Ends a request with a failure of the layer itself.
  void Echouer(const std::shared_ptr<TRequete> &r, DWORD erreur);
  void Terminer(const std::shared_ptr<TRequete> &r, CURLcode code);
  // A kept-alive connection that died before a byte of the answer: the request goes out again,
  // once, on a new connection, when all of its body is still at hand. True when it does.
  bool RenvoyerSurNouvelleConnexion(const std::shared_ptr<TRequete> &r, CURLcode code);
  void Surveiller(long &prochain);

  DWORD erreurInit_ = 0;  // libcurl could not be set up: every request fails with it
  PCurlMulti multi_;
  std::condition_variable sansMulti_;  // the worker's wait when there is no multi handle
  std::once_flag lance_;               // Lancer ran, or Finir came first and it never will
  std::thread thread_;
  std::atomic<std::thread::id> idThread_{};  // the worker's, once it runs
  std::mutex m_;
  std::deque<std::function<void()>> commandes_;
  std::atomic<bool> commandesPostees_{false};  // under m_ when set; read without it
  std::atomic<bool> eveille_{true};            // false only around the worker's poll
  bool arret_ = false;
  std::set<std::shared_ptr<TRequete>> actifs_;
};

// The worker for a session being opened: the sessions are spread over a few workers, so that the
// handshakes and transfers of different sessions run in parallel.
TMoteur &MoteurNouvelleSession();
// The worker of a request: its session's.
inline TMoteur &MoteurDe(const TRequete &r) {
  return *r.Connexion->Session->Moteur;
}

// The WinHTTP error number of a libcurl result.
DWORD ErreurCurl(CURLcode c);
// libcurl's scheme for a WinHTTP authentication scheme (CURLAUTH_NONE when unknown).
long SchemaCurl(DWORD schema);

}  // namespace winhttp_interne
