// Styles of the toolkit stand-in. A style here is a palette of system colours and a Qt style
// sheet, read from a file or from a "VCLSTYLE" resource; the active style's palette becomes the
// system palette (so ColorToRGB and every control's colours follow it) and its sheet the
// application's (menus, dialogs). Each control paints itself with the palette; under a custom
// style it asks the style-hook table (StyleHooks.h) for what the style changes in its look.
//
// A style's text is JSON: {"nom": "Sombre", "couleurs": {"clHighlight": "#3C78D8", ...},
// "feuilleDeStyle": "QMenu { ... }"}. Colours are the system colours' names ("clBtnFace", ...)
// with "#RRGGBB" values; a colour not given keeps the default palette's.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"
#include "platform/vcl/graphique/Couleurs.h"

DECLARE_EXCEPTION(ECustomStyleException, Exception);
DECLARE_EXCEPTION(EDuplicateStyleException, ECustomStyleException);

class TCustomStyleServices {
 public:
  TCustomStyleServices(QString ANom, TPaletteCouleursSysteme APalette, QString AFeuille)
      : FName(std::move(ANom)), FPalette(APalette), FFeuille(std::move(AFeuille)) {}
  const QString &GetName() const { return FName; }
  // Whether the style paints (always: the system style paints with the default palette).
  bool GetEnabled() const { return true; }
  bool IsSystemStyle() const;
  // A system colour under this style (other colours as they are).
  TColor GetSystemColor(TColor AColor) const;
  const TPaletteCouleursSysteme &Palette() const { return FPalette; }
  const QString &FeuilleDeStyle() const { return FFeuille; }

 private:
  QString FName;
  TPaletteCouleursSysteme FPalette;
  QString FFeuille;
};

using TStyleServicesHandle = TCustomStyleServices *;
struct TClasseControleStyle;
struct TClasseStyleHook;

enum TSystemHook { shMenus, shDialogs, shToolTips };
DECLARER_BORNES_ENUM(TSystemHook, shMenus, shToolTips);
using TSystemHooks = TSet<TSystemHook>;

// The styles of the process (main thread). The system style "Windows" is there from the start
// and active until another is set.
class TStyleManager {
 public:
  // Reads a style; raises ECustomStyleException for a text that is not a style and
  // EDuplicateStyleException for a name already loaded.
  static TStyleServicesHandle LoadFromFile(const QString &AFileName);
  static TStyleServicesHandle LoadFromResource(const QString &AResourceName);
  static TStyleServicesHandle Charger(const QByteArray &ATexte);
  // Makes the loaded style of that name (case ignored) active: system colours, style sheet,
  // and every form painted again. Raises ECustomStyleException for an unknown name.
  static void SetStyle(const QString &AName);
  static void SetStyle(TStyleServicesHandle AStyle);
  // The same, false instead of the exception.
  static bool TrySetStyle(const QString &AName);
  static TCustomStyleServices *ActiveStyle();
  static bool IsCustomStyleActive();
  static QStringList StyleNames();
  static bool IsValidStyle(const QString &AFileName);
  // The platform parts that a style also restyles (kept, nothing here depends on it).
  static TSystemHooks GetSystemHooks();
  static void SetSystemHooks(TSystemHooks AValeur);
  // The style-hook table (StyleHooks.h): records the (control class, hook class) pair, once, or
  // removes it. By names only, the pair is recorded but serves no control.
  static void RegisterStyleHook(const QString &AClasse, const QString &AHook);
  static void UnRegisterStyleHook(const QString &AClasse, const QString &AHook);
  static void RegisterStyleHook(const TClasseControleStyle &AClasse, const TClasseStyleHook &AHook);
  static void UnRegisterStyleHook(const TClasseControleStyle &AClasse,
                                  const TClasseStyleHook &AHook);
};

TCustomStyleServices *StyleServices();
// Whether the desktop draws themed controls: always here.
bool IsThemeActive();
