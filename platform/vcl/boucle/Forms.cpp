#include "platform/vcl/boucle/Forms.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <QtGlobal>

#include "platform/base/Exceptions.h"
#include "platform/base/Frontiere.h"
#include "platform/base/PorteeDestruction.h"
#include "platform/vcl/boucle/PassageEvenements.h"
#include "platform/vcl/classes/Consts.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/FenetreBulle.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/fiches/Dialogs.h"
#include "platform/vcl/fiches/Fiches.h"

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
    return ResultatSansException(
        false, [&] { return QApplication::notify(receiver, event); },
        TraiterExceptionEnCoursApplication);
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
#ifndef NDEBUG
  // Every pass of the main thread's dispatcher, whoever asks for it (the application's loop, a
  // modal dialog's or a menu's own), refuses to run from a component's destruction.
  if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance()) {
    const auto verifier = [] { VELMO_VERIFIER_HORS_DESTRUCTION(); };
    QObject::connect(d, &QAbstractEventDispatcher::awake, app.get(), verifier);
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, app.get(), verifier);
  }
#endif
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

namespace {
std::function<void()> &ProcInit() {
  static std::function<void()> p;
  return p;
}

// The application's view of Qt's delivery: messages from the queue through the filter, the
// events that hide hints, the desktop's notices.
class TFiltreApplication final : public QObject {
 public:
  explicit TFiltreApplication(TApplication *AApplication) : app_(AApplication) {}
  bool eventFilter(QObject *o, QEvent *e) override {
    return ResultatSansException(
        false, [&] { return app_->FiltrerEvenement(o, e); }, TraiterExceptionEnCoursApplication);
  }

 private:
  TApplication *app_;
};
}  // namespace

void ChainerInitProc(std::function<void()> AProc) {
  std::function<void()> precedente = ProcInit();
  ProcInit() = [precedente = std::move(precedente), AProc = std::move(AProc)] {
    if (precedente) precedente();
    if (AProc) AProc();
  };
}

TApplication::TApplication() : TComponent(nullptr) {
  FHandle = AllocateHWnd([this](TMessage &m) { TraiterMessageApplication(m); });
  Application = this;
  if (QCoreApplication *app = QCoreApplication::instance()) {
    FFiltre = std::make_unique<TFiltreApplication>(this);
    app->installEventFilter(FFiltre.get());
#ifndef QT_NO_SESSIONMANAGER
    // The desktop's log-out reaches the application window as the platform's end of session.
    if (auto *gui = qobject_cast<QGuiApplication *>(app))
      QObject::connect(gui, &QGuiApplication::commitDataRequest, FFiltre.get(),
                       [h = FHandle](QSessionManager &) { PostMessage(h, WM_ENDSESSION, 1, 0); });
#endif
    FActive = qobject_cast<QGuiApplication *>(app) &&
              QGuiApplication::applicationState() == Qt::ApplicationActive;
  }
}

TApplication::~TApplication() {
  Demonter();
  FFiltre.reset();
  if (Application == this) Application = nullptr;
  DeallocateHWnd(FHandle);
}

void TApplication::Initialize() {
  if (const std::function<void()> p = ProcInit()) p();
}

void TApplication::FicheCreee(TComponent *AInstance) {
  auto *f = dynamic_cast<TCustomForm *>(AInstance);
  if (!f) return;
  if (!FMainForm) SetMainForm(f);
  f->DoCreate();
}

void TApplication::SetMainForm(TCustomForm *AForm) {
  if (FMainForm) FMainForm->RemoveFreeNotification(this);
  FMainForm = AForm;
  if (AForm) AForm->FreeNotification(this);
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != TOperation::opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FMouseControl) FMouseControl = nullptr;
  if (AComponent == FControleAnnulation) {
    FControleAnnulation = nullptr;
    FHintAnnule = false;
  }
  if (AComponent == FHintControl) {
    FHintControl = nullptr;
    HideHint();
  }
  auto *e = dynamic_cast<TApplicationEvents *>(AComponent);
  if (e)
    FEvenements.erase(std::remove(FEvenements.begin(), FEvenements.end(), e), FEvenements.end());
}

void TApplication::Demonter() {
  if (FDemonte) return;
  FDemonte = true;
  if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    while (QWidget *p = QApplication::activePopupWidget()) {
      p->close();
      if (QApplication::activePopupWidget() == p) break;
    }
  SetShowHint(false);
  Destroying();
  DestroyComponents();
}

bool TApplication::FiltrerMessage(TMsg &AMsg) {
  bool traite = false;
  if (OnMessage) {
    const TMessageEvent gestionnaire = OnMessage;
    gestionnaire(AMsg, traite);
  }
  const std::vector<TApplicationEvents *> evenements = FEvenements;
  for (TApplicationEvents *e : evenements) {
    if (traite) break;
    if (e->OnMessage) e->OnMessage(AMsg, traite);
  }
  return traite;
}

bool TApplication::FiltrerEvenement(QObject *AObjet, QEvent *AEvenement) {
  PrendreEvenementRecu(AEvenement);
  const QEvent::Type type = AEvenement->type();
  if (type == TEvenementMessage::TypeEvenement()) {
    auto *em = static_cast<TEvenementMessage *>(AEvenement);
    if (!em->DeLaFile || em->Message.Msg == WM_QUIT) return false;
    if (!OnMessage && FEvenements.empty()) return false;
    TMsg m{AObjet, em->Message.Msg, em->Message.WParam, em->Message.LParam, GetCursorPos()};
    const bool traite = FiltrerMessage(m);
    em->Message.Msg = m.message;
    em->Message.WParam = m.wParam;
    em->Message.LParam = m.lParam;
    return traite;
  }
  auto *widget = qobject_cast<QWidget *>(AObjet);
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Wheel:
      if (widget) CancelHint();
      return false;
    case QEvent::KeyPress: {
      if (!widget) return false;
      CancelHint();
      auto *ke = static_cast<QKeyEvent *>(AEvenement);
      // Alt+F4: the system close command of the window.
      if (ke->key() == Qt::Key_F4 && ke->modifiers() == Qt::AltModifier) {
        if (auto *f = dynamic_cast<TCustomForm *>(FindControl(widget->window()))) {
          f->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
          return true;
        }
      }
      return false;
    }
    case QEvent::ApplicationStateChange:
      if (AObjet == QCoreApplication::instance())
        ChangerActivation(
            static_cast<QApplicationStateChangeEvent *>(AEvenement)->applicationState() ==
            Qt::ApplicationActive);
      return false;
    case QEvent::LocaleChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
      // Qt's locale and theme changes: the platform's setting change, for the message filter.
      if (AObjet == QCoreApplication::instance()) PostMessage(FHandle, WM_SETTINGCHANGE, 0, 0);
      return false;
    default:
      return false;
  }
}

void TApplication::ChangerActivation(bool AActive) {
  if (AActive == FActive) return;
  FActive = AActive;
  if (!AActive) {
    // Drop-downs and the like close when the application loses the desktop's focus.
    CancelHint();
    if (TCustomForm *f = Screen().GetActiveForm())
      if (TWinControl *c = f->GetActiveControl()) c->Perform(WM_CANCELMODE);
  }
  const TNotifyEvent gestionnaire = AActive ? OnActivate : OnDeactivate;
  if (gestionnaire) gestionnaire(this);
  const std::vector<TApplicationEvents *> evenements = FEvenements;
  for (TApplicationEvents *e : evenements) {
    const TNotifyEvent g = AActive ? e->OnActivate : e->OnDeactivate;
    if (g) g(this);
  }
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, unsigned Flags) {
  if (FonctionMessageBox) {
    const TFonctionMessageBox f = FonctionMessageBox;
    return f(Text, Caption, Flags);
  }
  QMessageBox boite;
  boite.setText(Text);
  // Without a caption, the program's name, never the desktop's fallback, the program file's
  // name.
  QString titre = Caption.isEmpty() ? Title : Caption;
  if (titre.isEmpty() && FMainForm) titre = FMainForm->GetCaption();
  boite.setWindowTitle(titre.isEmpty() ? QStringLiteral(" ") : titre);
  switch (Flags & 0xF0) {
    case MB_ICONERROR:
      boite.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      boite.setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      boite.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      boite.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct TBouton {
    unsigned types;
    const TResourceString &texte;
    QMessageBox::ButtonRole role;
    int reponse;
  };
  const TBouton boutons[] = {
      {1u << MB_OK | 1u << MB_OKCANCEL, Consts_RS_SMsgDlgOK, QMessageBox::AcceptRole, IDOK},
      {1u << MB_YESNO | 1u << MB_YESNOCANCEL, Consts_RS_SMsgDlgYes, QMessageBox::YesRole, IDYES},
      {1u << MB_YESNO | 1u << MB_YESNOCANCEL, Consts_RS_SMsgDlgNo, QMessageBox::NoRole, IDNO},
      {1u << MB_OKCANCEL | 1u << MB_YESNOCANCEL, Consts_RS_SMsgDlgCancel, QMessageBox::RejectRole,
       IDCANCEL},
  };
  std::vector<std::pair<QAbstractButton *, int>> reponses;
  const unsigned type = Flags & 0xF;
  for (const TBouton &b : boutons)
    if (type < 32 && (b.types & (1u << type)))
      reponses.emplace_back(boite.addButton(QString(b.texte), b.role), b.reponse);
  ExecuterDialogueModal(boite);
  for (const auto &[bouton, reponse] : reponses)
    if (boite.clickedButton() == bouton) return reponse;
  return type == MB_OK ? IDOK : IDCANCEL;
}

TApplicationEvents::TApplicationEvents(TComponent *AOwner) : TComponent(AOwner) {
  if (Application) {
    Application->FEvenements.push_back(this);
    Application->FreeNotification(this);
    FreeNotification(Application);
  }
}

TApplicationEvents::~TApplicationEvents() {
  if (Application) {
    auto &e = Application->FEvenements;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
  }
}

void TApplication::TraiterMessageApplication(TMessage &AMessage) {
  switch (AMessage.Msg) {
    case WM_TIMER:
      TraiterMinuterieBulle(AMessage.WParam);
      return;
    case WM_ENDSESSION:
      // The session ends: the application with it, unless the filter took the message.
      if (AMessage.WParam != 0) Terminate();
      return;
    default:
      break;
  }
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
  if (FMainForm && ShowMainForm) FMainForm->Show();
  while (!GetTerminated()) {
    AppelSansException([&] { TraiterMessage(ACondition); },
                       [this] { TraiterExceptionEnCours(this); });
  }
}

void TApplication::TraiterMessage(TConditionBoucle *ACondition) {
  if (!ProcessMessage()) TraiterInactivite(ACondition);
}

bool TApplication::ProcessMessage() {
  // Here as well as in the dispatcher's pass: the report names the entry the destructor called,
  // and holds for an application whose Qt side was not made by CreerApplicationQt.
  VELMO_VERIFIER_HORS_DESTRUCTION();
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
  VELMO_VERIFIER_HORS_DESTRUCTION();
  if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TApplication::TraiterInactivite(TConditionBoucle *ACondition) {
  // Objects released with deleteLater outside any event handler are only deleted when asked
  // for explicitly outside QEventLoop::exec; left pending they would keep the dispatcher from
  // ever blocking.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  bool done = true;
  AppelSansException(
      [&] {
        SuivreSouris();
        // Handlers run from a copy: one that clears or replaces itself (a one-time idle step) keeps
        // its captures until it returns.
        if (OnIdle) {
          const std::function<void(bool &)> gestionnaire = OnIdle;
          gestionnaire(done);
        }
        const std::vector<TApplicationEvents *> evenements = FEvenements;
        for (TApplicationEvents *e : evenements) {
          if (std::find(FEvenements.begin(), FEvenements.end(), e) == FEvenements.end()) continue;
          if (const std::function<void(bool &)> g = e->OnIdle) g(done);
        }
        if (done) MettreAJourActionsInactivite();
      },
      [this] { TraiterExceptionEnCours(this); });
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
  for (TApplicationEvents *e : FEvenements) {
    if (!e->OnException) continue;
    const std::function<void(const std::exception &)> gestionnaire = e->OnException;
    gestionnaire(E);
    return;
  }
  qWarning("%s: %s", qUtf8Printable(ClassNameOf(E)), qUtf8Printable(MessageOf(E)));
}

namespace {
// Marks a window made modal only for the time of a modal run.
constexpr const char *KModaliteProvisoire = "velmoModaliteProvisoire";
// Across windows too (QWidget::isAncestorOf stops at the child's window).
bool EstParentDe(const QWidget *AParent, const QWidget *AEnfant) {
  for (const QWidget *p = AEnfant ? AEnfant->parentWidget() : nullptr; p; p = p->parentWidget())
    if (p == AParent) return true;
  return false;
}
}  // namespace

std::unique_ptr<TTaskWindowList> DisableTaskWindows(QWidget *AActiveWindow) {
  auto liste = std::make_unique<TTaskWindowList>();
  if (!EstThreadApplicationQt() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return liste;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w == AActiveWindow || !w->isWindow() || !w->isVisible() || !w->isEnabled()) continue;
    // A disabled parent disables its child windows too: the active window's own parents stay
    // enabled, kept from input by its modality instead.
    if (EstParentDe(w, AActiveWindow)) continue;
    liste->emplace_back(w);
    w->setEnabled(false);
  }
  // The window manager learns from the modality (_NET_WM_STATE_MODAL) and the transient parent
  // that the window is its owner's box: a click on the owner gives the focus back to the box,
  // where Enter and Escape keep working, instead of activating a disabled owner.
  // The toolkit reads the modality when the window is shown: one already visible keeps its own.
  // The window joins the list (enabling it again changes nothing) so that EnableTaskWindows
  // gives the modality back: a window shown modal once may later be shown modeless.
  if (AActiveWindow && !AActiveWindow->isVisible() &&
      AActiveWindow->windowModality() == Qt::NonModal) {
    AActiveWindow->setWindowModality(Qt::WindowModal);
    AActiveWindow->setProperty(KModaliteProvisoire, true);
    liste->emplace_back(AActiveWindow);
  }
  return liste;
}

void EnableTaskWindows(std::unique_ptr<TTaskWindowList> AListe) {
  if (!AListe) return;
  for (const QPointer<QWidget> &w : *AListe) {
    if (!w) continue;
    w->setEnabled(true);
    if (w->property(KModaliteProvisoire).toBool() && !w->isVisible()) {
      w->setWindowModality(Qt::NonModal);
      w->setProperty(KModaliteProvisoire, QVariant());
    }
  }
}
