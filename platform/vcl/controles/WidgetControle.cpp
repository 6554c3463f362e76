#include "platform/vcl/controles/WidgetControle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/DepotFichiers.h"

namespace {
// Alt went down and nothing else has since (no other key, no button, the window kept): its
// release is the menu key, as the system makes it. Main thread (the widgets' events).
bool &AltSeul() {
  static bool seul = false;
  return seul;
}

// Each character to the control as WM_CHAR; with Alt, to the form as a mnemonic.
void EnvoyerCaracteres(TWidgetControle *AWidget, TWinControl *c, const QString &ATexte, bool AAlt) {
  QPointer<TWidgetControle> vivant(AWidget);
  for (QChar ch : ATexte) {
    if (AAlt) {
      TWinControl *racine = GetParentForm(c);
      if (racine) racine->Perform(CM_DIALOGCHAR, ch.unicode());
      continue;
    }
    TMessage m{WM_CHAR, ch.unicode(), 0, 0};
    const TWndMethod methode = c->WindowProc;
    if (methode) methode(m);
    // A character the control does not take may be another control's accelerator.
    if (m.WParam != 0 && ch.isPrint() && (c->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0)
      if (TWinControl *racine = GetParentForm(c)) racine->Perform(CM_DIALOGCHAR, ch.unicode());
    // A character may close the window (an accelerator, Escape): the rest goes nowhere.
    if (!vivant || !vivant->Controle()) return;
  }
}
}  // namespace

TWidgetControle::TWidgetControle(TWinControl *AControle) : controle_(AControle) {
  // The surface covers the whole widget: Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  // What a dead key, a compose sequence or an input method makes arrives as a committed text,
  // never as a key: without this, Qt would drop it (an accent typed with a dead key, a
  // character the keyboard has no key for).
  setAttribute(Qt::WA_InputMethodEnabled);
}

TWidgetControle::~TWidgetControle() = default;

bool TWidgetControle::event(QEvent *e) {
  if (!controle_) return QWidget::event(e);
  // Nothing leaves an event handler: what a control's handler throws goes to the application.
  return ResultatSansException(
      true, [&] { return Traiter(e); }, TraiterExceptionEnCoursApplication);
}

bool TWidgetControle::Traiter(QEvent *e) {
  TWinControl *c = controle_;
  if (e->type() == TEvenementMessage::TypeEvenement()) {
    auto *em = static_cast<TEvenementMessage *>(e);
    const TWndMethod methode = c->WindowProc;
    if (methode) methode(em->Message);
    return true;
  }
  switch (e->type()) {
    case QEvent::Paint:
      c->AfficherSurface(*static_cast<QPaintEvent *>(e), this);
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      // Drags from other programs reach the drop target registered for this window.
      if (TraiterGlisserExterne(this, e)) return true;
      return QWidget::event(e);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      TraiterSouris(e);
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      TraiterClavier(e);
      return true;
    case QEvent::InputMethod: {
      // Only the committed text types; a composition in progress shows nothing until it ends.
      auto *ime = static_cast<QInputMethodEvent *>(e);
      ime->accept();
      if (ime->commitString().isEmpty()) return true;
      if (TWinControl *racine = GetParentForm(c); racine && racine->GetActiveControl())
        c = racine->GetActiveControl();
      AltSeul() = false;
      EnvoyerCaracteres(this, c, ime->commitString(), false);
      return true;
    }
    case QEvent::FocusIn:
      if (TWinControl *racine = GetParentForm(c)) racine->ChangerFocusDepuisQt(c);
      return true;
    case QEvent::FocusOut:
      return true;
    case QEvent::WindowDeactivate:
      AltSeul() = false;
      return QWidget::event(e);
    case QEvent::Enter:
      c->Perform(CM_MOUSEENTER);
      return true;
    case QEvent::Leave:
      c->QuitterSouris();
      return true;
    case QEvent::Show:
    case QEvent::Hide:
      c->Perform(CM_SHOWINGCHANGED);
      return QWidget::event(e);
    case QEvent::Move:
    case QEvent::Resize:
      // A top-level window moved or sized from outside (the window manager).
      if (isWindow()) c->SynchroniserFenetre();
      return QWidget::event(e);
    case QEvent::ContextMenu:
      // The pointer's context menu follows the right button's release (below); the keyboard's
      // comes from here, without a point.
      if (static_cast<QContextMenuEvent *>(e)->reason() == QContextMenuEvent::Keyboard)
        c->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), MakeLParam(-1, -1));
      return true;
    case QEvent::ShortcutOverride:
      // Every key goes through the control's own key handling.
      e->accept();
      return true;
    default:
      return QWidget::event(e);
  }
}

void TWidgetControle::TraiterSouris(QEvent *e) {
  TWinControl *c = controle_;
  auto *ie = static_cast<QSinglePointEvent *>(e);
  const QPoint global = ie->globalPosition().toPoint();
  NoterEntree(ie->modifiers(), ie->buttons(), global);
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
    AltSeul() = false;
  // A drag in progress takes the pointer.
  if (e->type() != QEvent::Wheel && GlisserSouris(e->type(), TPoint(global))) {
    if (e->type() == QEvent::MouseButtonRelease) captureClient_ = false;
    return;
  }
  if (e->type() == QEvent::Wheel) {
    auto *we = static_cast<QWheelEvent *>(e);
    const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
    if (delta == 0) return;
    // The control under the pointer first (graphic ones included), then its parents.
    TControl *cible = c;
    const TPoint client = c->ScreenToClient(TPoint(global));
    if (TControl *g = c->ControlAtPos(client, false)) cible = g;
    const WPARAM wp =
        static_cast<WPARAM>(static_cast<uint16_t>(DrapeauxSouris(ie->modifiers(), ie->buttons())) |
                            (static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16));
    cible->Perform(WM_MOUSEWHEEL, wp, MakeLParam(global.x(), global.y()));
    return;
  }
  auto *me = static_cast<QMouseEvent *>(e);
  if (e->type() == QEvent::MouseMove)
    c->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(this), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
  uint32_t msg = WM_MOUSEMOVE;
  const bool dbl =
      e->type() == QEvent::MouseButtonDblClick && c->GetControlStyle().Contains(csDoubleClicks);
  if (e->type() != QEvent::MouseMove) {
    const bool appui = e->type() != QEvent::MouseButtonRelease;
    switch (me->button()) {
      case Qt::LeftButton:
        msg = appui ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
      case Qt::RightButton:
        msg = appui ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
      case Qt::MiddleButton:
        msg = appui ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        break;
      default:
        return;
    }
  }
  // While a button pressed in the client area is down, the mouse is captured: every message is
  // a client one, wherever the pointer is.
  const LRESULT zone =
      captureClient_ ? HTCLIENT : c->Perform(WM_NCHITTEST, 0, MakeLParam(global.x(), global.y()));
  const bool client = zone == HTCLIENT;
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
    captureClient_ = client;
  else if (e->type() == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton)
    captureClient_ = false;
  if (!client) {
    // The non-client area: its own messages, with the zone and screen coordinates.
    switch (msg) {
      case WM_MOUSEMOVE:
        msg = WM_NCMOUSEMOVE;
        break;
      case WM_LBUTTONDOWN:
        msg = WM_NCLBUTTONDOWN;
        break;
      case WM_LBUTTONUP:
        msg = WM_NCLBUTTONUP;
        break;
      case WM_LBUTTONDBLCLK:
        msg = WM_NCLBUTTONDBLCLK;
        break;
      default:
        msg += WM_NCMOUSEMOVE - WM_MOUSEMOVE;
        break;
    }
  }
  if (!client) {
    c->Perform(msg, static_cast<WPARAM>(zone), MakeLParam(global.x(), global.y()));
    return;
  }
  const TPoint p = c->ScreenToClient(TPoint(global));
  QPointer<TWidgetControle> vivant(this);
  c->Perform(msg, DrapeauxSouris(ie->modifiers(), ie->buttons()), MakeLParam(p.X, p.Y));
  if (msg == WM_RBUTTONUP && vivant && controle_)
    controle_->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this),
                       MakeLParam(global.x(), global.y()));
}

void TWidgetControle::TraiterClavier(QEvent *e) {
  auto *ke = static_cast<QKeyEvent *>(e);
  // Keys go to the focused control of the window, as the platform sends them to the focus.
  TWinControl *c = controle_;
  if (TWinControl *racine = GetParentForm(c); racine && racine->GetActiveControl())
    c = racine->GetActiveControl();
  const Word vk = VirtualKeyDeQt(ke->key());
  const bool appui = e->type() == QEvent::KeyPress;
  NoterTouche(vk, appui, ke->modifiers());
  if (appui && GlisserTouche(vk)) return;
  const bool alt = ke->modifiers().testFlag(Qt::AltModifier);
  // Alt pressed and released alone, untaken, is the menu key: any other key between ends it, and
  // a modifier held since before Alt shows in the release's own modifiers.
  const bool repetition = ke->isAutoRepeat() && vk == VK_MENU;
  const bool altSeul =
      !appui && !repetition && vk == VK_MENU && AltSeul() &&
      (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) ==
          Qt::NoModifier;
  if (!repetition) AltSeul() = appui && vk == VK_MENU;
  if (!appui) {
    if (vk && c->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, vk, 0) == 0 && altSeul)
      if (TWinControl *racine = GetParentForm(c)) racine->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
    return;
  }
  if (vk) {
    if (c->Perform(CN_KEYDOWN, vk) != 0) return;
    WPARAM key = vk;
    TMessage m{alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0, 0};
    const TWndMethod methode = c->WindowProc;
    if (methode) methode(m);
    if (m.WParam == 0) return;  // the handler took the key
    // F10 that nobody took is the menu key, as the system makes it.
    if (vk == VK_F10 && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
      if (TWinControl *racine = GetParentForm(c)) racine->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  EnvoyerCaracteres(this, c, ke->text(), alt);
}
