#include "platform/vcl/boucle/Messages.h"

#include <atomic>
#include <map>
#include <thread>
#include <unordered_set>

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/PassageEvenements.h"

namespace {
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr uint32_t USER_TIMER_MINIMUM = 10;

// Windows that may receive posted messages. Posting checks and posts under the same lock, and
// a window leaves the table before QObject's destructor drops its pending events, so a post
// either lands before the window goes or fails cleanly.
// Never destroyed: a window freed during the process's static destruction still finds them.
TMutex &VerrouFenetres() {
  static auto *m = new TMutex;
  return *m;
}
std::unordered_set<QObject *> &TableFenetres() {
  static auto *t = new std::unordered_set<QObject *>;
  return *t;
}

class TFenetreUtilitaire final : public QObject {
 public:
  explicit TFenetreUtilitaire(TWndMethod methode)
      : methode_(std::move(methode)), fil_(std::this_thread::get_id()) {
    EnregistrerFenetreMessages(this);
  }
  ~TFenetreUtilitaire() override { RetirerFenetreMessages(this); }

  bool event(QEvent *e) override {
    PrendreEvenementRecu(e);
    if (e->type() == TypeLiberation()) {
      methode_ = nullptr;
      deleteLater();
      return true;
    }
    if (e->type() != TEvenementMessage::TypeEvenement()) return QObject::event(e);
    if (lacheeAilleurs_.load()) return true;
    auto *em = static_cast<TEvenementMessage *>(e);
    // The method runs from a copy while the window counts its calls in progress: a handler that
    // frees its own window (a one-shot timer freed from its OnTimer) only schedules the deletion,
    // and its captures outlive the call.
    const TWndMethod methode = methode_;
    struct TCompteur {
      int &n;
      explicit TCompteur(int &c) : n(c) { ++n; }
      ~TCompteur() { --n; }
    } compteur(enCours_);
    AppelSansException(
        [&] {
          if (methode) methode(em->Message);
        },
        TraiterExceptionEnCoursApplication);
    return true;
  }

  // Frees the window now, or, from inside one of its own calls, once they have returned: from
  // now on posts fail and later deliveries do nothing. A window is its thread's, which may be
  // inside one of its calls right now: from another thread, it leaves the table and runs no
  // message more at once, and its thread frees it (told by a posted event: deleteLater, from a
  // thread that Qt does not own, would have Qt adopt that thread).
  void Liberer() {
    if (std::this_thread::get_id() != fil_) {
      RetirerFenetreMessages(this);
      lacheeAilleurs_.store(true);
      auto *e = new QEvent(TypeLiberation());
      PublierEvenementPoste(e);
      QCoreApplication::postEvent(this, e);
      return;
    }
    if (enCours_ == 0) {
      delete this;
      return;
    }
    RetirerFenetreMessages(this);
    methode_ = nullptr;
    deleteLater();
  }

 private:
  static QEvent::Type TypeLiberation() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  TWndMethod methode_;
  // The thread the window was made on, its own (a utility window never moves), told apart
  // without asking Qt: a thread that Qt does not own would be adopted by the question.
  const std::thread::id fil_;
  std::atomic<bool> lacheeAilleurs_{false};
  int enCours_ = 0;
};

// The timers of one window, a child object of it so that it lives on the window's thread and
// goes with it.
class TMinuteriesFenetre final : public QObject {
 public:
  explicit TMinuteriesFenetre(QObject *fenetre) : QObject(fenetre) {}

  void Armer(UINT_PTR id, uint32_t intervalle) {
    Arreter(id);
    const int qtId = startTimer(
        static_cast<int>(std::min<uint32_t>(std::max(intervalle, USER_TIMER_MINIMUM), 0x7FFFFFFF)),
        Qt::CoarseTimer);
    if (qtId != 0) parId_[id] = qtId;
  }
  bool Arreter(UINT_PTR id) {
    auto it = parId_.find(id);
    if (it == parId_.end()) return false;
    killTimer(it->second);
    parId_.erase(it);
    return true;
  }

 protected:
  void timerEvent(QTimerEvent *e) override {
    for (const auto &[id, qtId] : parId_) {
      if (qtId != e->timerId()) continue;
      TEvenementMessage message(TMessage{WM_TIMER, id, 0, 0});
      message.DeLaFile = true;
      QCoreApplication::sendEvent(parent(), &message);
      return;
    }
  }

 private:
  std::map<UINT_PTR, int> parId_;
};

TMinuteriesFenetre *MinuteriesDe(QObject *fenetre, bool creer) {
  for (QObject *enfant : fenetre->children())
    if (auto *m = dynamic_cast<TMinuteriesFenetre *>(enfant)) return m;
  return creer ? new TMinuteriesFenetre(fenetre) : nullptr;
}
}  // namespace

TEvenementMessage::TEvenementMessage(const TMessage &message)
    : QEvent(TypeEvenement()), Message(message) {}

QEvent::Type TEvenementMessage::TypeEvenement() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void EnregistrerFenetreMessages(QObject *fenetre) {
  TVerrou lock(VerrouFenetres());
  TableFenetres().insert(fenetre);
}

void RetirerFenetreMessages(QObject *fenetre) {
  TVerrou lock(VerrouFenetres());
  TableFenetres().erase(fenetre);
}

bool EstFenetreMessages(HWND fenetre) {
  TVerrou lock(VerrouFenetres());
  return fenetre && TableFenetres().count(fenetre) != 0;
}

HWND AllocateHWnd(TWndMethod AMethode) {
  return new TFenetreUtilitaire(std::move(AMethode));
}

void DeallocateHWnd(HWND fenetre) {
  if (auto *f = dynamic_cast<TFenetreUtilitaire *>(fenetre)) f->Liberer();
}

bool PostMessage(HWND fenetre, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  TVerrou lock(VerrouFenetres());
  if (!fenetre || TableFenetres().count(fenetre) == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto *e = new TEvenementMessage(TMessage{msg, wParam, lParam, 0});
  e->DeLaFile = true;
  PublierEvenementPoste(e);
  QCoreApplication::postEvent(fenetre, e);
  return true;
}

LRESULT SendMessage(HWND fenetre, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (!EstFenetreMessages(fenetre)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  TEvenementMessage e(TMessage{msg, wParam, lParam, 0});
  QCoreApplication::sendEvent(fenetre, &e);
  return e.Message.Result;
}

UINT_PTR SetTimer(HWND fenetre, UINT_PTR AId, uint32_t AIntervalle) {
  if (!EstFenetreMessages(fenetre)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  MinuteriesDe(fenetre, true)->Armer(AId, AIntervalle);
  return AId;
}

bool KillTimer(HWND fenetre, UINT_PTR AId) {
  if (!EstFenetreMessages(fenetre)) return false;
  TMinuteriesFenetre *m = MinuteriesDe(fenetre, false);
  return m && m->Arreter(AId);
}
