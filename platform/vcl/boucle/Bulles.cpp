// The idle step's mouse tracking and the hints of the application object: the control under
// the pointer hears CM_MOUSEENTER and CM_MOUSELEAVE; after the pause over a control that shows
// hints, CM_HINTSHOW lets it change or cancel the hint, which then shows until its time-out, a
// press, a key, or the pointer leaving its rectangle.
#include <QApplication>

#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/FenetreBulle.h"

namespace {
constexpr UINT_PTR MinuteriePause = 1;
constexpr UINT_PTR MinuterieMasquage = 2;
constexpr UINT_PTR MinuterieReaffichage = 3;
// How far below the pointer a hint shows.
constexpr int MargeCurseur = 20;

// The control whose ShowHint holds for AControl: itself or its nearest parent that shows hints.
TControl *ControleBulle(TControl *AControl) {
  TControl *c = AControl;
  while (c && !c->GetShowHint()) c = c->GetParent();
  return c;
}

// The hint of a control: its own, else its nearest parent's that is not empty.
QString TexteBulle(TControl *AControl) {
  for (TControl *c = AControl; c; c = c->GetParent())
    if (!c->GetHint().isEmpty()) return c->GetHint();
  return QString();
}
}  // namespace

QString GetShortHint(const QString &AHint) {
  const qsizetype i = AHint.indexOf(u'|');
  return i < 0 ? AHint : AHint.left(i);
}

QString GetLongHint(const QString &AHint) {
  const qsizetype i = AHint.indexOf(u'|');
  return i < 0 ? AHint : AHint.mid(i + 1);
}

void TApplication::SuivreSouris() {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
  const TPoint p = GetCursorPos();
  TControl *cible = FindDragTarget(p, true);
  if (cible != FMouseControl) {
    TControl *ancien = FMouseControl;
    FMouseControl = cible;
    // Freed controls leave through Notification; the registration is not undone, since the
    // hint may still follow the same control.
    if (cible) cible->FreeNotification(this);
    if (ancien) ancien->Perform(CM_MOUSELEAVE);
    if (cible && FMouseControl == cible) cible->Perform(CM_MOUSEENTER);
  }
  SetHint(cible ? GetLongHint(TexteBulle(cible)) : QString());
  if (!FShowHint) return;
  TControl *bulle = cible && ControleBulle(cible) ? cible : nullptr;
  if (FHintActive) {
    if (bulle == FHintControl && FHintCursorRect.Contains(p)) return;
    HideHint();
    FHintControl = bulle;
    if (bulle) {
      bulle->FreeNotification(this);
      SetTimer(FHandle, MinuteriePause, static_cast<uint32_t>(std::max(HintShortPause, 0)));
    }
    return;
  }
  // A cancelled hint waits for the pointer to move (or its control to go).
  if (FHintAnnule) {
    if (p == FPositionAnnulation && cible == FControleAnnulation) return;
    FHintAnnule = false;
  }
  if (bulle == FHintControl) return;
  FHintControl = bulle;
  KillTimer(FHandle, MinuteriePause);
  if (!bulle) return;
  bulle->FreeNotification(this);
  SetTimer(FHandle, MinuteriePause, static_cast<uint32_t>(std::max(HintPause, 0)));
}

void TApplication::TraiterMinuterieBulle(UINT_PTR AId) {
  switch (AId) {
    case MinuteriePause:
      KillTimer(FHandle, MinuteriePause);
      ActivateHint(GetCursorPos());
      return;
    case MinuterieReaffichage:
      KillTimer(FHandle, MinuterieReaffichage);
      ActivateHint(GetCursorPos());
      return;
    case MinuterieMasquage:
      HideHint();
      return;
    default:
      return;
  }
}

void TApplication::ActivateHint(const TPoint &CursorPos) {
  TControl *c = FindDragTarget(CursorPos, true);
  if (!FShowHint || !c || !ControleBulle(c)) {
    HideHint();
    return;
  }
  FHintControl = c;
  c->FreeNotification(this);
  THintInfo info;
  info.HintControl = c;
  info.HintPos = TPoint(CursorPos.X, CursorPos.Y + MargeCurseur);
  info.HintMaxWidth = Screen().GetWidth();
  info.HintColor = HintColor;
  info.CursorPos = c->ScreenToClient(CursorPos);
  info.CursorRect = TRect(0, 0, c->GetWidth(), c->GetHeight());
  info.HideTimeout = HintHidePause;
  info.HintStr = GetShortHint(TexteBulle(c));
  bool peut = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (FHintControl != c) return;  // freed or replaced meanwhile
  if (peut && OnShowHint) {
    const TShowHintEvent gestionnaire = OnShowHint;
    gestionnaire(info.HintStr, peut, info);
  }
  const std::vector<TApplicationEvents *> evenements = FEvenements;
  for (TApplicationEvents *e : evenements)
    if (peut && e->OnShowHint) e->OnShowHint(info.HintStr, peut, info);
  if (!peut || info.HintStr.isEmpty()) {
    HideHint();
    return;
  }
  if (info.HintWindowClass)
    FHintWindow.reset(info.HintWindowClass());
  else if (!FHintWindow)
    FHintWindow.reset(HintWindowClass ? HintWindowClass() : new THintWindow(nullptr));
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  r.Offset(info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintActive = true;
  FHintCursorRect = TRect(c->ClientToScreen(info.CursorRect.TopLeft()),
                          c->ClientToScreen(TPoint(info.CursorRect.Right, info.CursorRect.Bottom)));
  KillTimer(FHandle, MinuterieReaffichage);
  KillTimer(FHandle, MinuterieMasquage);
  if (info.ReshowTimeout > 0)
    SetTimer(FHandle, MinuterieReaffichage, static_cast<uint32_t>(info.ReshowTimeout));
  if (info.HideTimeout > 0)
    SetTimer(FHandle, MinuterieMasquage, static_cast<uint32_t>(info.HideTimeout));
}

void TApplication::HideHint() {
  KillTimer(FHandle, MinuterieMasquage);
  KillTimer(FHandle, MinuterieReaffichage);
  FHintActive = false;
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TApplication::CancelHint() {
  if (!FHintControl && !FHintActive) return;
  HideHint();
  KillTimer(FHandle, MinuteriePause);
  FHintControl = nullptr;
  FHintAnnule = true;
  FPositionAnnulation = GetCursorPos();
  FControleAnnulation = FMouseControl;
}

void TApplication::SetShowHint(bool AValeur) {
  if (AValeur == FShowHint) return;
  FShowHint = AValeur;
  if (AValeur) return;
  CancelHint();
  FHintWindow.reset();
}

THintWindow *TApplication::GetHintWindowAffichee() const {
  return FHintActive && FHintWindow && FHintWindow->GetVisible() ? FHintWindow.get() : nullptr;
}

void TApplication::SetHint(const QString &AValeur) {
  if (AValeur == FHint) return;
  FHint = AValeur;
  if (OnHint) {
    const TNotifyEvent gestionnaire = OnHint;
    gestionnaire(this);
  }
  const std::vector<TApplicationEvents *> evenements = FEvenements;
  for (TApplicationEvents *e : evenements)
    if (e->OnHint) e->OnHint(this);
}

void TApplication::LibererBulle(THintWindow *AFenetre) {
  delete AFenetre;
}
