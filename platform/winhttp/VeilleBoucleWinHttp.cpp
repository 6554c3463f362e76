// The watch of an engine's sockets by a thread's Qt event loop: notifiers on the sockets libcurl
// waits on, a timer for its delay, and a turn of the engine when either fires.
#include "platform/winhttp/VeilleBoucleWinHttp.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/base/Frontiere.h"
#include "platform/winhttp/MoteurWinHttp.h"

namespace winhttp_interne {

// The notifiers of one kind (reading or writing) of a watch. A notifier is never deleted while
// the watch lives: the one whose signal runs the turn is among those the turn points elsewhere.
class TNotificateursVeille {
 public:
  explicit TNotificateursVeille(QSocketNotifier::Type type) : type_(type) {}

  template <typename Tour>
  void Viser(const std::vector<int> &sockets, const Tour &tour) {
    std::vector<int> vises;
    for (const auto &n : tous_) {
      if (!n->isEnabled()) continue;
      const int fd = static_cast<int>(n->socket());
      if (std::find(sockets.begin(), sockets.end(), fd) == sockets.end())
        n->setEnabled(false);
      else
        vises.push_back(fd);
    }
    for (const int fd : sockets) {
      if (std::find(vises.begin(), vises.end(), fd) != vises.end()) continue;
      const auto libre =
          std::find_if(tous_.begin(), tous_.end(), [](const auto &n) { return !n->isEnabled(); });
      if (libre != tous_.end()) {
        (*libre)->setSocket(fd);
        (*libre)->setEnabled(true);
        continue;
      }
      auto n = std::make_unique<QSocketNotifier>(fd, type_);
      QObject::connect(n.get(), &QSocketNotifier::activated, tour);
      tous_.push_back(std::move(n));
    }
  }

  void Eteindre() {
    for (const auto &n : tous_) n->setEnabled(false);
  }

 private:
  const QSocketNotifier::Type type_;
  std::vector<std::unique_ptr<QSocketNotifier>> tous_;
};

// The watch of one engine by this thread's loop, shared by the nested waits of the thread, and
// kept between waits (its notifiers off): a request waits several times, for its sending, its
// headers and each piece of its body.
class TVeilleMoteur {
 public:
  explicit TVeilleMoteur(TMoteur &moteur) : moteur_(moteur) {
    minuterie_.setSingleShot(true);
    minuterie_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&minuterie_, &QTimer::timeout, [this] { Tourner(); });
  }
  ~TVeilleMoteur() { Suspendre(); }
  TVeilleMoteur(const TVeilleMoteur &) = delete;
  TVeilleMoteur &operator=(const TVeilleMoteur &) = delete;

  TMoteur &Moteur() const { return moteur_; }
  bool Active() const { return active_; }
  // The waits of this thread that hold the watch.
  int Profondeur = 0;

  void Reprendre() {
    if (active_) return;
    DebuterVeilleThread(&moteur_);
    active_ = true;
    relanceMs_ = 1;
  }

  // The engine goes back to the worker (at the end of the thread's announcement, when one is
  // open) with what still runs.
  void Suspendre() noexcept {
    if (!active_) return;
    active_ = false;
    lecture_.Eteindre();
    ecriture_.Eteindre();
    minuterie_.stop();
    FinirVeilleThread(&moteur_);
  }

  // Runs from the loop's handlers: nothing leaves it. The watch stands down when the engine is
  // driven elsewhere, or for a transfer it cannot see; it waits, its thread free, for a worker
  // ending a turn that leaves the engine free.
  void Tourner() noexcept {
    if (!active_) return;
    AppelSansException(
        [&] {
          TMoteur::TSocketsVeille sockets;
          if (!moteur_.TournerPourVeille(sockets)) {
            if (!sockets.FinDeTour) {
              Suspendre();
              return;
            }
            // The worker's callback may be the one that woke this loop: it ends in a moment, or
            // in the caller's own time.
            lecture_.Eteindre();
            ecriture_.Eteindre();
            minuterie_.start(relanceMs_);
            relanceMs_ = std::min(relanceMs_ * 2, RelanceMaxMs);
            return;
          }
          relanceMs_ = 1;
          const auto tour = [this] { Tourner(); };
          lecture_.Viser(sockets.Lecture, tour);
          ecriture_.Viser(sockets.Ecriture, tour);
          minuterie_.start(static_cast<int>(std::max(0L, sockets.DelaiMs)));
        },
        [&] {
          TracerExceptionEnCours("veille");
          Suspendre();
        });
  }

 private:
  // The wait before trying again for a worker ending its turn: doubled at each try, so that a
  // callback that lasts wakes the loop a few times a second at most.
  static constexpr int RelanceMaxMs = 64;
  TMoteur &moteur_;
  bool active_ = false;
  int relanceMs_ = 1;
  TNotificateursVeille lecture_{QSocketNotifier::Read};
  TNotificateursVeille ecriture_{QSocketNotifier::Write};
  QTimer minuterie_;
};

namespace {
thread_local std::vector<std::unique_ptr<TVeilleMoteur>> GVeilles;
}  // namespace

}  // namespace winhttp_interne

using namespace winhttp_interne;

TVeilleBoucleWinHttp::TVeilleBoucleWinHttp(HINTERNET hRequest) {
  if (!QAbstractEventDispatcher::instance()) return;
  TMoteur *const trouve = MoteurPourLAppelant(hRequest);
  if (!trouve) return;
  TMoteur &moteur = *trouve;
  auto veille = std::find_if(GVeilles.begin(), GVeilles.end(),
                             [&](const auto &v) { return &v->Moteur() == &moteur; });
  if (veille == GVeilles.end()) {
    GVeilles.push_back(std::make_unique<TVeilleMoteur>(moteur));
    veille = std::prev(GVeilles.end());
  }
  veille_ = veille->get();
  // A watch that stood down during an outer wait stays down until that wait is over: the worker
  // drives meanwhile.
  if (veille_->Profondeur++ == 0) veille_->Reprendre();
  // The orders this caller just gave, and its request's first steps, from this thread.
  veille_->Tourner();
}

TVeilleBoucleWinHttp::~TVeilleBoucleWinHttp() {
  if (veille_ && --veille_->Profondeur == 0) veille_->Suspendre();
}

bool TVeilleBoucleWinHttp::Active() const {
  return veille_ && veille_->Active();
}
