/*
 * Answers questions about monitors, cursor, menu font and metrics from Qt's current state. Each
 * query reads Qt's screen list again and returns a TMonitor by value, so a result kept by a caller
 * is a snapshot. A window search becomes a rectangle search, which becomes a point search when no
 * monitor overlaps. System DPI, screen size and work area go through the primary monitor, and the
 * DPI in turn scales the metrics. The cursor number and the menu font are state held between
 * calls.
 */
#include "platform/vcl/controles/Ecran.h"

#include <cmath>
#include <limits>

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Curseurs.h"

DECLARE_RESOURCESTRING(Classes_RS_IndexListe_D);

namespace {
// The DPI of a screen in device pixels (no Qt scaling): its logical DPI, rounded.
int DpiEcran(const QScreen *e) {
  // A missing screen or a DPI that rounds to zero gives 96, so the result is always positive and
  // can serve as a scaling base.
  if (!e) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = static_cast<int>(std::lround(e->logicalDotsPerInch()));
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

TMonitor MoniteurDe(QScreen *e, int numero) {
  TMonitor m;
  m.MonitorNum = numero;
  m.Ecran = e;
  // Without a screen the member defaults stand: 96 DPI, not primary, null Ecran.
  if (!e) return m;
  m.BoundsRect = TRect(e->geometry());
  m.WorkareaRect = TRect(e->availableGeometry());
  m.PixelsPerInch = DpiEcran(e);
  m.Primary = e == QGuiApplication::primaryScreen();
  return m;
}

QList<QScreen *> Ecrans() {
  // An empty list when there is no GUI application; the searches below then end in their
  // fallbacks.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return {};
  return QGuiApplication::screens();
}

// Zero means inside. Right and Bottom are exclusive, hence the + 1: with r from 0 to 1920, p.X =
// 1919 gives 0 and p.X = 1920 gives 1. The result is squared, which is enough for comparing and
// needs no root.
int64_t DistanceCarree(const TRect &r, const TPoint &p) {
  const int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
  const int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}
}  // namespace

int TScreen::GetPixelsPerInch() const {
  return GetPrimaryMonitor().PixelsPerInch;
}

int TScreen::GetMonitorCount() const {
  return static_cast<int>(Ecrans().size());
}

TMonitor TScreen::GetMonitors(int AIndex) const {
  const auto ecrans = Ecrans();
  if (AIndex < 0 || AIndex >= ecrans.size())
    throw EListError(Format(Classes_RS_IndexListe_D, AIndex));
  return MoniteurDe(ecrans[AIndex], AIndex);
}

TMonitor TScreen::GetPrimaryMonitor() const {
  const auto ecrans = Ecrans();
  // Searched by index so that MonitorNum is the number GetMonitors takes for the same screen.
  for (int i = 0; i < ecrans.size(); ++i)
    if (ecrans[i] == QGuiApplication::primaryScreen()) return MoniteurDe(ecrans[i], i);
  return MoniteurDe(nullptr, 0);
}

TMonitor TScreen::MonitorFromPoint(const TPoint &P, TMonitorDefaultTo ADefaut) const {
  const auto ecrans = Ecrans();
  int meilleur = -1;
  int64_t distance = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < ecrans.size(); ++i) {
    const int64_t d = DistanceCarree(TRect(ecrans[i]->geometry()), P);
    // Strictly less, so of two equally distant monitors the first in Qt's list wins.
    if (d < distance) {
      distance = d;
      meilleur = i;
    }
  }
  // A point outside every monitor keeps the nearest one only under mdNearest; mdNull gives a
  // default TMonitor, recognised by its null Ecran, and mdPrimary the primary. With no screens at
  // all, mdNearest goes the way of mdPrimary.
  if (meilleur < 0 || (distance != 0 && ADefaut != mdNearest))
    return ADefaut == mdNull ? TMonitor{} : GetPrimaryMonitor();
  return MoniteurDe(ecrans[meilleur], meilleur);
}

TMonitor TScreen::MonitorFromRect(const TRect &R, TMonitorDefaultTo ADefaut) const {
  const auto ecrans = Ecrans();
  int meilleur = -1;
  int64_t aire = 0;
  for (int i = 0; i < ecrans.size(); ++i) {
    TRect commun;
    if (!IntersectRect(commun, TRect(ecrans[i]->geometry()), R)) continue;
    // Widened before multiplying so that the area is computed in 64 bits. A window from 1900 to
    // 2100 across a border at 1920 shares 20 columns with the left monitor and 180 with the right,
    // which wins.
    const int64_t a = static_cast<int64_t>(commun.Width()) * commun.Height();
    if (a > aire) {
      aire = a;
      meilleur = i;
    }
  }
  if (meilleur >= 0) return MoniteurDe(ecrans[meilleur], meilleur);
  // Nothing is shared, so the centre of the rectangle decides, and ADefaut applies there.
  return MonitorFromPoint(Point((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), ADefaut);
}

TMonitor TScreen::MonitorFromWindow(TWinControl *AControle, TMonitorDefaultTo ADefaut) const {
  if (!AControle) return ADefaut == mdNull ? TMonitor{} : GetPrimaryMonitor();
  // The top-level control is measured rather than AControle itself: a child lying on another
  // monitor still reports the one that holds most of its window.
  TWinControl *racine = GetParentForm(AControle);
  const TPoint o = racine->ClientToScreen(Point(0, 0));
  return MonitorFromRect(Bounds(o.X, o.Y, racine->GetWidth(), racine->GetHeight()), ADefaut);
}

TRect TScreen::GetDesktopRect() const {
  TRect r;
  bool premier = true;
  for (QScreen *e : Ecrans()) {
    const TRect g(e->geometry());
    // The first screen seeds the union, so it covers screens alone; left edges may be negative:
    // -1920 to 0 joined with 0 to 1920 gives -1920 to 1920.
    if (premier) {
      r = g;
      premier = false;
      continue;
    }
    r = TRect(std::min(r.Left, g.Left), std::min(r.Top, g.Top), std::max(r.Right, g.Right),
              std::max(r.Bottom, g.Bottom));
  }
  return r;
}

TRect TScreen::GetWorkAreaRect() const {
  return GetPrimaryMonitor().WorkareaRect;
}

int TScreen::GetWidth() const {
  return GetPrimaryMonitor().BoundsRect.Width();
}

int TScreen::GetHeight() const {
  return GetPrimaryMonitor().BoundsRect.Height();
}

TFont *TScreen::GetMenuFont() {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return &FMenuFont;
  const QFont q = QApplication::font("QMenu");
  const QString source = q.toString();
  // Qt's textual description of the font is the cache key. The same TFont is refilled on a change,
  // so a pointer returned earlier sees the new values; it belongs to the screen object and must
  // not be freed.
  if (source == FSourceMenuFont) return &FMenuFont;
  FSourceMenuFont = source;
  // Points become pixels at this DPI: 9 points at 96 DPI are 9 * 96 / 72 = 12, set as -12. The
  // negative sign means character height, without the internal leading of the line.
  const int ppp = GetPixelsPerInch();
  FMenuFont.SetPixelsPerInch(ppp);
  FMenuFont.SetName(q.family());
  // Qt gives points (possibly fractional) or pixels.
  if (q.pixelSize() > 0)
    FMenuFont.SetHeight(-q.pixelSize());
  else
    FMenuFont.SetHeight(-static_cast<int>(std::lround(q.pointSizeF() * ppp / 72.0)));
  TFontStyles style;
  if (q.bold()) style.Include(fsBold);
  if (q.italic()) style.Include(fsItalic);
  FMenuFont.SetStyle(style);
  return &FMenuFont;
}

void TScreen::SetCursor(int AValeur) {
  if (AValeur == FCursor) return;
  const int ancien = FCursor;
  FCursor = AValeur;
  // Over every window of the application while it is not crDefault.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
  // Qt stacks override cursors. Taking the former one off before pushing the next keeps a single
  // entry from here, so that going back to crDefault uncovers the controls' own cursors.
  if (ancien != crDefault) QGuiApplication::restoreOverrideCursor();
  if (AValeur != crDefault) QGuiApplication::setOverrideCursor(CurseurQt(AValeur));
}

TScreen &Screen() {
  static TScreen ecran;
  return ecran;
}

int GetSystemMetricsForDpi(int AIndex, int ADpi) {
  // Sizes are written for 96 DPI: 32 becomes 48 at 144 DPI. The screen width and height below
  // bypass this, being real pixels already, and so ignore ADpi.
  auto echelle = [ADpi](int v96) { return MulDiv(v96, ADpi, USER_DEFAULT_SCREEN_DPI); };
  switch (AIndex) {
    case SM_CXSCREEN:
      return Screen().GetWidth();
    case SM_CYSCREEN:
      return Screen().GetHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
      return echelle(17);
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return echelle(32);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return echelle(4);
    case SM_CXMINIMIZED:
      return echelle(160);
    case SM_CYMINIMIZED:
      return echelle(28);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return echelle(15);
    default:
      // An index not listed gives 0, with no error raised.
      return 0;
  }
}

int GetSystemMetrics(int AIndex) {
  return GetSystemMetricsForDpi(AIndex, Screen().GetPixelsPerInch());
}
