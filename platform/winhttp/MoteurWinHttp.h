// The engines of the WinHTTP layer: each owns a libcurl multi handle, takes the orders of the API
// calls, drives the transfers of its sessions and watches their send and receive time-outs. The
// engines of asynchronous sessions are worker threads; a synchronous session has an engine of its
// own that the caller's thread drives during each call. Internal to the layer.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/AnalyseThreads.h"
#include "platform/winhttp/Curl.h"
#include "platform/winhttp/HandlesWinHttp.h"

namespace winhttp_interne {

// Body bytes kept for the caller before the transfer is paused: large enough for throughput,
// small enough that a caller that reads slowly does not make the process grow.
constexpr qsizetype TamponReceptionMax = 4 * 1024 * 1024;
// Body bytes held from which the caller is told at once, without waiting for the end of the
// engine's turn: a large body is then read while the rest arrives.
constexpr qsizetype LectureAuFilMin = 64 * 1024;
// A request sent whole is announced (SENDREQUEST_COMPLETE) when the answer starts, or this long
// after it was handed to the socket: a quick answer then wakes the caller once for both.
constexpr auto DelaiAnnonceEnvoi = std::chrono::milliseconds(10);
// A body given whole with the sending, up to this size, is handed to libcurl as a copy: libcurl
// then writes it with the request's head, in one send, where a body read through the callback
// goes in a send of its own and wakes the server once more.
constexpr qint64 CorpsCopieMax = 64 * 1024;

class TMoteur : public std::enable_shared_from_this<TMoteur> {
 public:
  // With its own worker thread, or (false) driven by the threads of the calls (Piloter). Sets
  // nothing up: libcurl and the thread come with the first order or drive (Lancer), so that a
  // session opened early, before the first window shows, costs neither.
  explicit TMoteur(bool avecThread = true) : avecThread_(avecThread) {}
  ~TMoteur();

  // Gives an order to the thread driving the engine, waking it in its poll; with nobody driving,
  // to the worker, unless this thread announced it would drive (DebuterPilotageAnnonce).
  // Without a worker, the order runs now on this thread unless a caller is driving.
  void Poster(std::function<void()> f);

  // Whether the calling thread drives this engine now: its worker during its turns, or a caller's
  // thread that drives it (an engine without a worker, or a worker's engine taken over by a
  // caller that waits).
  bool SurThreadMoteur() const { return pilote_.load() == std::this_thread::get_id(); }

  // Engine without a worker: drives the transfers on the calling thread until fini() holds
  // (asked under no lock, after each turn), running the orders given meanwhile. One thread drives
  // at a time; another caller waits for its own end or for its turn to drive.
  void Piloter(const std::function<bool()> &fini);

  // Engine with a worker: a caller about to wait for an outcome drives the transfers itself on
  // its own thread until fini() holds (asked under no lock, after each turn), when the worker
  // is idle; the worker is never woken then, as libcurl's own calls wake nobody. What is still
  // running when the caller stops goes back to the worker. False when the engine is driven by
  // another thread (the worker, or another caller) or stopping: the caller then waits as usual.
  bool PiloterAttente(const std::function<bool()> &fini);
  // Engine with a worker, when nobody drives: one turn on the calling thread, never waiting for
  // the network (the orders given, libcurl's progress), then pendant(the delay libcurl asks for)
  // while the engine is still this thread's. What still runs goes back as at the end of
  // PiloterAttente. False when another thread drives, the engine stops or has no libcurl. With
  // finDeTour (a loop's watch, which must not block its thread), a worker found ending a turn
  // that leaves no transfer is not waited for: false, *finDeTour set, and the announced orders
  // kept for the next try.
  bool TourSansAttente(const std::function<void(long)> &pendant = nullptr,
                       bool *finDeTour = nullptr);
  // Makes the thread driving the engine (in its wait for the network) look at its orders and
  // its end again.
  void ReveillerPilote() { Reveiller(); }
  // What a caller that meant to drive left (orders it posted without waking the worker,
  // transfers still running when it stopped driving) goes to the worker when nobody drives.
  void RendreAuTravailleur();
  // One turn for a watch on a caller's event loop (VeilleBoucleWinHttp.h): TourSansAttente, then
  // the sockets the transfers wait on and how long the watch may wait before the next turn. What
  // still runs stays with the watch; the worker is not woken for it. False when the turn could
  // not be made, or a transfer waits on nothing the watch can see (the caller then hands the
  // engine back), unless FinDeTour: the worker was ending a turn that leaves the engine free,
  // and the watch tries again shortly.
  struct TSocketsVeille {
    std::vector<int> Lecture, Ecriture;
    long DelaiMs = 0;
    bool FinDeTour = false;
  };
  bool TournerPourVeille(TSocketsVeille &sockets);

  void Demarrer(const std::shared_ptr<TRequete> &r);
  void Arreter(const std::shared_ptr<TRequete> &r);
  void Retirer(const std::shared_ptr<TRequete> &r);
  void Relancer(const std::shared_ptr<TRequete> &r);
  // Ends the worker thread and closes its connections; the orders given afterwards are never
  // carried out. Called from another thread than the worker's.
  void Finir();

 private:
  // libcurl's global set-up, the multi handle and the worker thread (when it has one).
  void Lancer();
  void Boucle();
  // One turn of the transfers in two steps: libcurl's progress, the ended transfers and the
  // time-outs (giving how long the wait may last, in ms), then the wait for the next event. A
  // synchronous call looks between the two whether its own outcome came: a transfer ended within
  // the progress leaves no socket to wake the wait, which would then last its whole delay.
  long Progresser();
  void Attendre(long prochain);
  void Reveiller();
  // Engine without a worker: runs the orders given while no thread drove it, unless one does.
  void ExecuterOrdresEnAttente();
  // Engine without a worker: the thread that drives it now owns the easy handles it drives.
  void PrendreRequetes();
  void PrendreRequete(TRequete &r);
  // Ends a request with a failure of the layer itself.
  void Echouer(const std::shared_ptr<TRequete> &r, DWORD erreur);
  void Terminer(const std::shared_ptr<TRequete> &r, CURLcode code);
  // A kept-alive connection that died before a byte of the answer: the request goes out again,
  // once, on a new connection, when all of its body is still at hand. True when it does.
  bool RenvoyerSurNouvelleConnexion(const std::shared_ptr<TRequete> &r, CURLcode code);
  void Surveiller(long &prochain);
  // Takes the engine for this thread when nobody drives it (engine with a worker, not stopping).
  // FinDeTour only for a loop's watch (pourVeille): the worker is ending a turn with no transfer
  // left, and the orders announced stay announced.
  enum class TPrise { Prise, Refusee, FinDeTour };
  TPrise PrendreSiLibre(bool pourVeille);
  // The end of a drive by a caller: the engine goes back to the worker when transfers still run
  // or orders wait, else it is left idle. Transfers still running go to the worker only when the
  // caller's thread no longer means to drive (the end of its announcement) nor watches them on
  // its event loop: a caller reading a large answer stops at each piece and comes back at once.
  struct TRendre {
    TMoteur &M;
    ~TRendre();
  };

  const bool avecThread_;
  DWORD erreurInit_ = 0;  // libcurl could not be set up: every request fails with it
  PCurlMulti multi_;
  // The worker's sleep while the engine is idle or driven by a caller: woken by an order given
  // while nobody drives, by a caller that stops driving with transfers still running, or by the
  // end.
  std::condition_variable moteurLibre_;
  std::once_flag lance_;  // Lancer ran, or Finir came first and it never will
  std::thread thread_;
  TMutex m_;
  std::deque<std::function<void()>> commandes_;
  std::atomic<bool> commandesPostees_{false};  // under m_ when set; read without it
  std::atomic<bool> eveille_{true};            // false only around the worker's poll
  bool arret_ = false;
  std::set<std::shared_ptr<TRequete>> actifs_;
  // The thread driving the engine (none when idle; set under m_): its worker, or a caller's
  // thread. Engine without a worker: the callers waiting for their call's end while another
  // drives, and the turns done, which wake them.
  std::atomic<std::thread::id> pilote_{};
  // Engine with a worker: a caller stopped driving with transfers still running (under m_).
  bool aPiloter_ = false;
  // Those transfers were left to the watch of that caller's event loop: the worker does not take
  // them on its own, only when it is woken for them (under m_).
  bool remisALaVeille_ = false;
  // Engine with a worker: of commandes_, the orders given by threads that announced they would
  // drive them (DebuterPilotageAnnonce) since a thread last took the orders. A worker without
  // transfers leaves them to those threads, until an announcement ends (RendreAuTravailleur)
  // (under m_).
  size_t ordresAnnonces_ = 0;
  // The worker is in a turn, between taking its orders and deciding whether it keeps the engine
  // (under m_; its end notifies tour_).
  bool enTour_ = false;
  // The size of actifs_, which the thread driving owns, for the other threads to read.
  std::atomic<size_t> nombreActifs_{0};
  // The callers waiting for the end of the worker's turn (PrendreSiLibre), and the status
  // callbacks the worker runs: a callback runs the caller's code, which may last, so that a
  // caller stops waiting when one begins.
  std::atomic<int> attentesFinTour_{0};
  std::atomic<int> rappelsTravailleur_{0};
  friend class TRappelUtilisateur;
  int enAttente_ = 0;
  uint64_t tours_ = 0;
  // Engine without a worker: the end of each turn. With a worker: the end of each of its turns.
  std::condition_variable tour_;
};

// This thread means to drive the engines of the requests it sends while it waits for their
// outcomes (TMoteur::PiloterAttente): the orders it posts while nobody drives do not wake the
// worker, nor do the transfers still running when one of its drives stops. Scopes nest; when
// the outermost ends, what is left goes to the workers.
void DebuterPilotageAnnonce();
void FinirPilotageAnnonce();
// Within such a scope, keeps the engine among those to hand over at its end; true then (the
// worker need not be woken now).
bool PilotageAnnonce(TMoteur *moteur) noexcept;
// This thread's event loop watches the sockets of moteur for a caller's wait (VeilleWinHttp.h):
// the transfers left running by its drives wake no worker. At the end of the watch, what still
// runs goes to the worker (at the end of the thread's announcement, when one is open).
void DebuterVeilleThread(TMoteur *moteur);
void FinirVeilleThread(TMoteur *moteur);
bool VeilleParCeThread(const TMoteur *moteur) noexcept;
// A connection's socket past FD_SETSIZE was opened: from then on, no watch of this process
// relies on a set of descriptors, which cannot name it.
void SignalerSocketHorsEnsemble() noexcept;

// For the length of a status callback run by the layer (Livrer): on an engine's worker, a caller
// waiting for the end of that worker's turn stops waiting.
class TRappelUtilisateur {
 public:
  TRappelUtilisateur() noexcept;
  ~TRappelUtilisateur();
  TRappelUtilisateur(const TRappelUtilisateur &) = delete;
  TRappelUtilisateur &operator=(const TRappelUtilisateur &) = delete;

 private:
  TMoteur *const moteur_;
};

// The worker for a session being opened: the sessions are spread over a few workers, so that the
// handshakes and transfers of different sessions run in parallel.
TMoteur &MoteurNouvelleSession();
// The engine of a synchronous session being opened, its own.
std::shared_ptr<TMoteur> NouveauMoteurSynchrone();
// The worker of a request: its session's.
inline TMoteur &MoteurDe(const TRequete &r) {
  return *r.Connexion->Session->Moteur;
}
// The worker of hRequest for a caller that means to drive it on its own thread before or during
// a wait: null for another handle, a synchronous session's request, or the process's first TLS
// connection, whose trusted store the worker fills (long work, and the caller's wait may be the
// one that keeps the windows alive).
TMoteur *MoteurPourLAppelant(HINTERNET hRequest);

// The WinHTTP error number of a libcurl result.
DWORD ErreurCurl(CURLcode c);
// libcurl's scheme for a WinHTTP authentication scheme (CURLAUTH_NONE when unknown).
long SchemaCurl(DWORD schema);

}  // namespace winhttp_interne
