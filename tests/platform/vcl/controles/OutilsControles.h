// Synthetic input for controls: mouse and key events sent to a control's widget the way the
// platform delivers them, at client coordinates of a control.
#pragma once
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/vcl/controles/Controls.h"

namespace outils {
// A top-level control shown at a fixed place of the screen.
inline std::unique_ptr<TWinControl> NouvelleFenetre(int largeur = 300, int hauteur = 200) {
  auto f = std::make_unique<TWinControl>(nullptr);
  f->SetBounds(20, 30, largeur, hauteur);
  f->Show();
  return f;
}

// The widget under a client point of a control (the control's own or its windowed parent's for
// a graphic control) and the point in that widget's coordinates.
inline std::pair<QWidget *, QPoint> Cible(TControl *c, TPoint p) {
  TWinControl *w = dynamic_cast<TWinControl *>(c);
  TPoint ecran = c->ClientToScreen(p);
  if (!w) w = c->GetParent();
  return {w->GetWidget(), w->GetWidget()->mapFromGlobal(ecran.VersQt())};
}

inline void Souris(TControl *c, QEvent::Type type, TPoint p,
                   Qt::MouseButton bouton = Qt::LeftButton,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
  auto [w, local] = Cible(c, p);
  Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                 ? Qt::MouseButtons(Qt::NoButton)
                                 : Qt::MouseButtons(bouton);
  QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(w->mapToGlobal(local)),
                type == QEvent::MouseMove ? Qt::NoButton : bouton, boutons, mods);
  QApplication::sendEvent(w, &e);
}

inline void Clic(TControl *c, TPoint p, Qt::MouseButton bouton = Qt::LeftButton) {
  Souris(c, QEvent::MouseButtonPress, p, bouton);
  Souris(c, QEvent::MouseButtonRelease, p, bouton);
}

inline void DoubleClic(TControl *c, TPoint p) {
  Clic(c, p);
  Souris(c, QEvent::MouseButtonDblClick, p);
  Souris(c, QEvent::MouseButtonRelease, p);
}

inline void Molette(TControl *c, TPoint p, int delta) {
  auto [w, local] = Cible(c, p);
  QWheelEvent e(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

// A key pressed and released on the window of c (the platform gives keys to the window, which
// hands them to its focused control).
inline void Touche(TWinControl *c, int cleQt, Qt::KeyboardModifiers mods = Qt::NoModifier,
                   const QString &texte = QString()) {
  QKeyEvent appui(QEvent::KeyPress, cleQt, mods, texte);
  QApplication::sendEvent(c->GetWidget(), &appui);
  QKeyEvent relache(QEvent::KeyRelease, cleQt, mods, texte);
  QApplication::sendEvent(c->GetWidget(), &relache);
}

// A chord typed as a quick hand, or "xdotool key ctrl+c", types it: the modifiers go down, the
// key goes down, then the modifiers come up before the key, whose release carries none. Each
// modifier's own event carries the state before it, as the window system gives it.
inline void Accord(TWinControl *c, Qt::KeyboardModifiers mods, int cleQt,
                   const QString &texte = QString()) {
  const std::pair<Qt::KeyboardModifier, int> modificateurs[] = {
      {Qt::ControlModifier, Qt::Key_Control},
      {Qt::ShiftModifier, Qt::Key_Shift},
      {Qt::AltModifier, Qt::Key_Alt}};
  Qt::KeyboardModifiers tenus;
  const auto envoyer = [&](QEvent::Type type, int cle, const QString &t = QString()) {
    QKeyEvent e(type, cle, tenus, t);
    QApplication::sendEvent(c->GetWidget(), &e);
  };
  for (const auto &[m, cle] : modificateurs)
    if (mods.testFlag(m)) {
      envoyer(QEvent::KeyPress, cle);
      tenus |= m;
    }
  envoyer(QEvent::KeyPress, cleQt, texte);
  for (const auto &[m, cle] : modificateurs)
    if (mods.testFlag(m)) {
      envoyer(QEvent::KeyRelease, cle);
      tenus &= ~Qt::KeyboardModifiers(m);
    }
  envoyer(QEvent::KeyRelease, cleQt, texte);
}
}  // namespace outils
