#include "platform/vcl/Forms.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QtGlobal>

#include "platform/base/Exceptions.h"

TApplication *Application = nullptr;

namespace {
// Events delivered on this thread. Not every dispatcher tells whether a pass processed posted
// events (the plain Unix one counts only timers, sockets and its wake-up), so a pass also counts
// as "something processed" when an event was delivered during it.
thread_local uint64_t GEvenementsLivres = 0;

// Qt's own advice: catch what event handlers throw in notify(), since unwinding through the
// event dispatcher (glib's C frames on Linux) would leave it in a broken state.
class TApplicationQt final : public QApplication {
 public:
  TApplicationQt(int &argc, char **argv) : QApplication(argc, argv) {}
  bool notify(QObject *receiver, QEvent *event) override {
    ++GEvenementsLivres;
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      TraiterExceptionEnCoursApplication();
      return false;
    }
  }
};

}  // namespace

bool EstThreadApplicationQt() {
  auto *app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

void PreparerEnvironnementQt() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

std::unique_ptr<QApplication> CreerApplicationQt(int &argc, char **argv) {
  PreparerEnvironnementQt();
  auto app = std::make_unique<TApplicationQt>(argc, argv);
  // Closing the last window is the application's decision (its main form), not Qt's.
  QApplication::setQuitOnLastWindowClosed(false);
  return app;
}

namespace {
void TraiterException(TApplication *AApplication, const std::exception &E) {
  if (AApplication) {
    AApplication->HandleException(E);
    return;
  }
  if (dynamic_cast<const EAbort *>(&E)) return;
  qWarning("%s: %s", qUtf8Printable(ClassNameOf(E)), qUtf8Printable(MessageOf(E)));
}

void TraiterExceptionEnCours(TApplication *AApplication) noexcept {
  try {
    try {
      throw;
    } catch (const Exception &e) {
      TraiterException(AApplication, e);
    } catch (...) {
      TraiterException(AApplication, ExceptionEtrangereEnCours());
    }
  } catch (...) {
    // The handling itself failed (a handler that throws): still nothing leaves the caller.
    qWarning("Exception dans le traitement d'une exception");
  }
}
}  // namespace

void TraiterExceptionEnCoursApplication() noexcept {
  TraiterExceptionEnCours(Application);
}

void TraiterExceptionApplication(const std::exception &E) {
  TraiterException(Application, E);
}

TApplication::TApplication() {
  FHandle = AllocateHWnd([this](TMessage &m) { TraiterMessageApplication(m); });
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
  DeallocateHWnd(FHandle);
}

QWidget *TApplication::GetMainForm() const {
  return FMainForm.data();
}
void TApplication::SetMainForm(QWidget *AForm) {
  FMainForm = AForm;
}

void TApplication::TraiterMessageApplication(TMessage &AMessage) {
  if (AMessage.Msg != WM_QUIT) return;  // WM_NULL only wakes the loop
  if (FTerminated.exchange(true, std::memory_order_acq_rel)) return;
  if (OnQuitMessage) {
    const std::function<void()> gestionnaire = OnQuitMessage;
    gestionnaire();
  }
}

void TApplication::ExecuterBoucle(TConditionBoucle *ACondition) {
  FRunning = true;
  struct Fin {
    bool &r;
    ~Fin() { r = false; }
  } fin{FRunning};
  if (FMainForm && ShowMainForm) FMainForm->show();
  while (!GetTerminated()) {
    try {
      TraiterMessage(ACondition);
    } catch (...) {
      TraiterExceptionEnCours(this);
    }
  }
}

void TApplication::TraiterMessage(TConditionBoucle *ACondition) {
  if (!ProcessMessage()) TraiterInactivite(ACondition);
}

bool TApplication::ProcessMessage() {
  QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
  if (!d) return false;
  const uint64_t avant = GEvenementsLivres;
  const bool traite = d->processEvents(QEventLoop::AllEvents);
  return traite || GEvenementsLivres != avant;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::WaitMessage() {
  if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::TraiterInactivite(TConditionBoucle *ACondition) {
  // Objects released with deleteLater outside any event handler are only deleted when asked
  // for explicitly outside QEventLoop::exec; left pending they would keep the dispatcher from
  // ever blocking.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bool done = true;
  try {
    // Handlers run from a copy: one that clears or replaces itself (a one-time idle step) keeps
    // its captures until it returns.
    if (OnIdle) {
      const std::function<void(bool &)> gestionnaire = OnIdle;
      gestionnaire(done);
    }
  } catch (...) {
    TraiterExceptionEnCours(this);
  }
  done =
      done && !GetTerminated() && (ACondition == nullptr || !ACondition->EstAtteinte(false, true));
  if (done) WaitMessage();
}

void TApplication::Terminate() {
  PostMessage(FHandle, WM_QUIT, 0, 0);
}

void TApplication::WakeMainThread() {
  PostMessage(FHandle, WM_NULL, 0, 0);
}

void TApplication::HandleException(const std::exception &E) {
  if (dynamic_cast<const EAbort *>(&E)) return;
  if (OnException) {
    const std::function<void(const std::exception &)> gestionnaire = OnException;
    gestionnaire(E);
    return;
  }
  qWarning("%s: %s", qUtf8Printable(ClassNameOf(E)), qUtf8Printable(MessageOf(E)));
}

std::unique_ptr<TTaskWindowList> DisableTaskWindows(QWidget *AActiveWindow) {
  auto liste = std::make_unique<TTaskWindowList>();
  if (!EstThreadApplicationQt() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return liste;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w == AActiveWindow || !w->isWindow() || !w->isVisible() || !w->isEnabled()) continue;
    liste->emplace_back(w);
    w->setEnabled(false);
  }
  return liste;
}

void EnableTaskWindows(std::unique_ptr<TTaskWindowList> AListe) {
  if (!AListe) return;
  for (const QPointer<QWidget> &w : *AListe)
    if (w) w->setEnabled(true);
}
