// The screen object of the toolkit stand-in: the monitors with their bounds, work area and DPI,
// the nearest monitor of a point, a rectangle or a window, the system DPI (the primary
// monitor's), the scaling helpers and the DPI-dependent system metrics.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Polices.h"  // MulDiv

class QScreen;
class TWinControl;
class TCustomForm;

// The DPI of design: sizes in code and forms are given at this DPI.
constexpr int USER_DEFAULT_SCREEN_DPI = 96;

struct TMonitor {
  int MonitorNum = 0;
  TRect BoundsRect;
  TRect WorkareaRect;
  int PixelsPerInch = USER_DEFAULT_SCREEN_DPI;
  bool Primary = false;
  QScreen *Ecran = nullptr;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen {
 public:
  // The system DPI: the primary monitor's.
  int GetPixelsPerInch() const;
  int GetMonitorCount() const;
  // Raises EListError out of range.
  TMonitor GetMonitors(int AIndex) const;
  TMonitor GetPrimaryMonitor() const;
  // The monitor holding the point, else (mdNearest) the nearest one.
  TMonitor MonitorFromPoint(const TPoint &P, TMonitorDefaultTo ADefaut = mdNearest) const;
  // The monitor sharing the largest area with the rectangle.
  TMonitor MonitorFromRect(const TRect &R, TMonitorDefaultTo ADefaut = mdNearest) const;
  TMonitor MonitorFromWindow(TWinControl *AControle, TMonitorDefaultTo ADefaut = mdNearest) const;
  // The whole desktop and the primary work area.
  TRect GetDesktopRect() const;
  TRect GetWorkAreaRect() const;
  int GetWidth() const;
  int GetHeight() const;

  // The cursor of the whole application while not crDefault (0), over every control's own.
  int GetCursor() const { return FCursor; }
  void SetCursor(int AValeur);
  // The cursor table (Cursors[n]): the program's cursors by number, nullptr where none is set.
  HCURSOR GetCursors(int AIndex) const;
  void SetCursors(int AIndex, HCURSOR AValeur);

  // The platform's menu font (Qt's font for menus, at the system DPI), taken again whenever
  // Qt's has changed since.
  TFont *GetMenuFont();

  // The forms, front-most first, and the active one with its focused control
  // (platform/vcl/fiches/Fiches.cpp keeps them).
  int GetFormCount() const;
  // Raises EListError out of range.
  TCustomForm *GetForms(int AIndex) const;
  TCustomForm *GetActiveForm() const;
  TWinControl *GetActiveControl() const;

 private:
  int FCursor = 0;
  std::map<int, HCURSOR> FCursors;
  TFont FMenuFont;
  QString FSourceMenuFont;
};

// The screen of the process.
TScreen &Screen();

// The system metrics that depend on DPI, for the index the platform gives them.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXMINIMIZED = 57;
constexpr int SM_CYMINIMIZED = 58;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
int GetSystemMetricsForDpi(int AIndex, int ADpi);
int GetSystemMetrics(int AIndex);
