// The style-hook table of the toolkit stand-in: which hook class serves which control class
// while a custom style is active. TStyleManager::RegisterStyleHook records a (control class,
// hook class) pair and UnRegisterStyleHook removes it; a control painted under a custom style
// asks the table for its hook (CreerStyleHook), which serves the class registered nearest to the
// control's own class. A hook here is made for the paint or the setting that asks for it and
// holds no state of its own beyond the control's: it answers what the style changes in the
// control's look (an edit's text colour, a check box's background).
//
// Pairs are recorded by class names too (a window class such as "#32768"), which only the
// queries see: a control is served by a pair registered with its C++ class.
#pragma once
#include <memory>
#include <typeinfo>

#include <QString>

#include "platform/vcl/graphique/Couleurs.h"

class TCanvas;
class TWinControl;
struct TMessage;

class TStyleHook {
 public:
  explicit TStyleHook(TWinControl *AControl) : FControl(AControl) {}
  virtual ~TStyleHook() = default;
  TStyleHook(const TStyleHook &) = delete;
  TStyleHook &operator=(const TStyleHook &) = delete;
  TWinControl *GetControl() const { return FControl; }
  // The hook starts serving its control (what a font change would set is set now).
  virtual void Attacher() {}

 protected:
  TWinControl *FControl;
};

// The platform's edit hook: the text takes the style's window-text colour when the control asks
// the style for its font (seFont), else the control's font colour.
class TEditStyleHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
  void Attacher() override;
  TColor GetFontColor() const { return FFontColor; }

 protected:
  // The control's font changed (the control repaints itself).
  virtual void FontChanged() {}
  TColor FFontColor = clWindowText;
};

// The platform's check-box hook: the control paints itself.
class TCheckBoxStyleHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
};

// The platform's combo-box hook: the control and its drop-down list paint themselves.
class TComboBoxStyleHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
};

// The platform's list-box hook: the control paints itself.
class TListBoxStyleHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
};

using TFabriqueStyleHook = std::unique_ptr<TStyleHook> (*)(TWinControl *AControl);

// A control class as the table knows it: its name, whether a control is one of it, and its place
// among the other classes (a class registered for a descendant serves before its ancestor's).
struct TClasseControleStyle {
  QString Nom;
  bool (*EstInstance)(const TWinControl *) = nullptr;
  // The class itself, for the order of the table: nil for a pair known by names only.
  const std::type_info *Type = nullptr;
};

// Whether AAncetre is ADescendant or one of its public base classes, read from the compiler's own
// description of the classes: no object is needed and nothing is thrown.
bool EstClasseAncetreDe(const std::type_info &AAncetre, const std::type_info &ADescendant);

struct TClasseStyleHook {
  QString Nom;
  TFabriqueStyleHook Creer = nullptr;
};

template <class TControle>
TClasseControleStyle ClasseControleStyle(const char *ANom) {
  TClasseControleStyle c;
  c.Nom = QString::fromUtf8(ANom);
  c.EstInstance = [](const TWinControl *AControle) {
    return dynamic_cast<const TControle *>(AControle) != nullptr;
  };
  c.Type = &typeid(TControle);
  return c;
}

template <class THook>
TClasseStyleHook ClasseStyleHook(const char *ANom) {
  return {QString::fromUtf8(ANom), [](TWinControl *AControle) -> std::unique_ptr<TStyleHook> {
            auto h = std::make_unique<THook>(AControle);
            h->Attacher();
            return h;
          }};
}

// The hook of a control under the active style: nil under the system style or when no pair
// registered with a C++ class serves it.
std::unique_ptr<TStyleHook> CreerStyleHook(TWinControl *AControl);
// Whether the table holds that pair (by names).
bool StyleHookEnregistre(const QString &AClasse, const QString &AHook);
// The name of the hook class that serves the control, empty when none (whatever the style).
QString NomStyleHook(const TWinControl *AControl);

// Paints what the control's parent paints behind the control (its own paint, not its other
// children) on ACanvas at the control's size, as the style engine's parent background.
void DessinerFondParent(TWinControl *AControl, TCanvas &ACanvas);
