/*
 * Provides mouse hooks on top of a single Qt event filter, and window class names. The filter sits
 * on the application object, turns each mouse event of a widget into a message number and a
 * MOUSEHOOKSTRUCT, and calls the newest hook only; older ones run when a hook passes the call on
 * through CallNextHookEx.
 */
#include "platform/vcl/boucle/Crochets.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"

struct TCrochet {
  HOOKPROC proc;
};

namespace {

class TFiltreCrochets;
// Newest first.
std::vector<std::unique_ptr<TCrochet>> GCrochets;
// Created with the first hook and deleted with the last.
TFiltreCrochets *GFiltre = nullptr;

// Returns 0 for buttons without a message here. Outside the client area the number moves to the
// non-client range by a fixed offset: WM_LBUTTONDOWN, 0x201 - 0x200 + 0xA0, becomes 0xA1,
// WM_NCLBUTTONDOWN.
uint32_t MessageSouris(const QMouseEvent &e, bool client) {
  const bool appui = e.type() == QEvent::MouseButtonPress;
  const bool dbl = e.type() == QEvent::MouseButtonDblClick;
  uint32_t msg;
  switch (e.type() == QEvent::MouseMove ? Qt::NoButton : e.button()) {
    case Qt::NoButton:
      msg = WM_MOUSEMOVE;
      break;
    case Qt::LeftButton:
      msg = appui ? WM_LBUTTONDOWN : (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONUP);
      break;
    case Qt::RightButton:
      msg = appui ? WM_RBUTTONDOWN : (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONUP);
      break;
    case Qt::MiddleButton:
      msg = appui ? WM_MBUTTONDOWN : (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONUP);
      break;
    default:
      return 0;
  }
  return client ? msg : msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

// Sees the mouse events of every widget of the main thread while a hook is set.
class TFiltreCrochets final : public QObject {
 protected:
  // Returning true stops the event before its widget sees it. If a hook throws, the result is
  // false and the event goes on.
  bool eventFilter(QObject *cible, QEvent *e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        break;
      default:
        return false;
    }
    if (!cible->isWidgetType() || GCrochets.empty()) return false;
    return ResultatSansException(
        false,
        [&] {
          auto *me = static_cast<QMouseEvent *>(e);
          MOUSEHOOKSTRUCT m;
          m.pt = TPoint(me->globalPosition().toPoint());
          m.hwnd = cible;
          m.wHitTestCode = HTCLIENT;
          // Only a control's own widget is asked for the hit test; any other widget counts as
          // client area.
          if (TWinControl *c = FindControl(cible); c && c->GetWidget() == cible)
            m.wHitTestCode =
                static_cast<uint32_t>(c->Perform(WM_NCHITTEST, 0, MakeLParam(m.pt.X, m.pt.Y)));
          uint32_t msg = MessageSouris(*me, m.wHitTestCode == HTCLIENT);
          if (msg == 0) return false;
          // The release that chooses a menu's item is the menu's selection.
          if (msg == WM_LBUTTONUP)
            if (auto *menu = qobject_cast<QMenu *>(cible)) {
              QAction *a = menu->actionAt(me->position().toPoint());
              if (a && a->isEnabled() && !a->isSeparator()) msg = WM_MENUSELECT;
            }
          // Called through a copy, because a hook may remove itself from GCrochets while it runs.
          const HOOKPROC proc = GCrochets.front()->proc;
          return proc(HC_ACTION, msg, reinterpret_cast<LPARAM>(&m)) != 0;
        },
        TraiterExceptionEnCoursApplication);
  }
};
}  // namespace

// Accepts only mouse hooks set from the Qt application's thread, with a thread id of 0 or that
// same thread. The handle is the address of the TCrochet, which stays the same when the vector
// moves its pointers.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, void *, uint32_t dwThreadId) {
  if (idHook != WH_MOUSE || !lpfn || !EstThreadApplicationQt() ||
      (dwThreadId != 0 && dwThreadId != static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
                                            QThread::currentThreadId())))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!GFiltre) {
    GFiltre = new TFiltreCrochets;
    QCoreApplication::instance()->installEventFilter(GFiltre);
  }
  GCrochets.insert(GCrochets.begin(), std::make_unique<TCrochet>(TCrochet{std::move(lpfn)}));
  return GCrochets.front().get();
}

bool UnhookWindowsHookEx(HHOOK hhk) {
  auto it = std::find_if(GCrochets.begin(), GCrochets.end(),
                         [hhk](const auto &c) { return c.get() == hhk; });
  if (it == GCrochets.end()) return false;
  GCrochets.erase(it);
  if (GCrochets.empty() && GFiltre) {
    delete GFiltre;
    GFiltre = nullptr;
  }
  return true;
}

// With hooks C, B, A from newest to oldest, a call with B runs A, and a call with A returns 0. A
// handle already removed also gives 0.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(GCrochets.begin(), GCrochets.end(),
                         [hhk](const auto &c) { return c.get() == hhk; });
  if (it == GCrochets.end() || ++it == GCrochets.end()) return 0;
  const HOOKPROC proc = (*it)->proc;
  return proc(nCode, wParam, lParam);
}

namespace {
const char *const ProprieteClasseFenetre = "velmoClasseFenetre";
}

// The nearest name set by NommerClasseFenetre wins, searching upwards no further than the
// enclosing top-level window, so children answer with their window's name. Without one, the Qt
// class of AFenetre itself is returned.
QString GetClassName(HWND AFenetre) {
  if (!AFenetre) return {};
  for (QObject *o = AFenetre; o; o = o->parent()) {
    const QVariant nom = o->property(ProprieteClasseFenetre);
    if (nom.isValid()) return nom.toString();
    if (qobject_cast<QMenu *>(o)) return QStringLiteral("#32768");
    if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow()) break;
  }
  return QString::fromLatin1(AFenetre->metaObject()->className());
}

void NommerClasseFenetre(QWidget *AFenetre, const QString &ANomClasse) {
  if (AFenetre) AFenetre->setProperty(ProprieteClasseFenetre, ANomClasse);
}
