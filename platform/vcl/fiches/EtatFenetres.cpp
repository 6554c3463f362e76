/*
 * Answers window-state calls by mapping a handle to its Qt widget. Each call goes through
 * Widget(), whose nullptr for anything else becomes false or nullptr.
 */
#include "platform/vcl/fiches/EtatFenetres.h"

#include <QWidget>

#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"

// The activation step of the forms (Fiches.cpp): the form moves to the front of the screen's
// list and becomes the active form.
void ActiverFiche(TCustomForm *AForm);

namespace {

QWidget *Widget(HWND AWnd) {
  // The handle is checked first because the cast reads the object behind it.
  return EstFenetreMessages(AWnd) ? qobject_cast<QWidget *>(AWnd) : nullptr;
}

}  // namespace

bool IsWindow(HWND AWnd) {
  return Widget(AWnd) != nullptr;
}

bool IsWindowVisible(HWND AWnd) {
  const QWidget *w = Widget(AWnd);
  return w && w->isVisible();
}

bool IsWindowEnabled(HWND AWnd) {
  const QWidget *w = Widget(AWnd);
  return w && w->isEnabled();
}

bool EnableWindow(HWND AWnd, bool AEnable) {
  QWidget *w = Widget(AWnd);
  if (!w) return false;
  // Read before the change, since the answer concerns the previous state.
  const bool etaitDesactivee = !w->isEnabled();
  w->setEnabled(AEnable);
  return etaitDesactivee;
}

HWND SetActiveWindow(HWND AWnd) {
  QWidget *w = Widget(AWnd);
  auto *fiche = dynamic_cast<TCustomForm *>(w ? FindControl(AWnd) : nullptr);
  // Only a visible top-level form can be activated.
  if (!fiche || fiche->GetParent() || !fiche->GetVisible()) return nullptr;
  TCustomForm *active = Screen().GetActiveForm();
  // Taken before ActiverFiche replaces the active form.
  HWND precedente = active ? active->GetHandle() : nullptr;
  w->activateWindow();
  ActiverFiche(fiche);
  return precedente;
}
