// The program's label: a transparent windowless label in five styles (normal, hyperlink, main
// information, dark, warning) whose hint follows its caption and shows only when the caption
// does not fit.
#pragma once
#include <functional>

#include "platform/vcl/controles/StdCtrls.h"

struct THintInfo;

enum TypeLblStyle { lDefault, lHyperText, LMainInformation, lDark, lWarning };

using TOnHint = std::function<void(THintInfo &AMsg)>;

class TQvCustomLabel : public TCustomLabel {
 public:
  explicit TQvCustomLabel(TComponent *AOwner);

  TypeLblStyle GetLblStyle() const { return LblStyle; }
  void SetLblStyle(TypeLblStyle AValeur);
  const QString &GetHint() const { return TControl::GetHint(); }
  // A hint set here no longer follows the caption.
  void SetHint(const QString &AValeur);
  bool GetHintSuitLibelle() const { return HintSuitLibelle; }
  bool GetCurseurAuto() const { return CurseurAuto; }
  void SetCurseurAuto(bool AValeur);

  TOnHint OnHint;

 protected:
  void WndProc(TMessage &Message) override;
  // Fonts, colours, transparency and cursor of the style; the hyperlink is underlined while
  // AVecSurvol and enabled.
  void AppliquerStyle(bool AVecSurvol);

 private:
  // Whether the caption fits the client area with the label's alignment and wrapping.
  bool LibelleTientEntier();

  TypeLblStyle LblStyle = lDefault;
  bool ApplicationStyle = false;
  bool HintSuitLibelle = true;
  bool CurseurAuto = true;
  bool FSurvole = false;
};

class TQvLabel : public TQvCustomLabel {
 public:
  using TQvCustomLabel::TQvCustomLabel;
};
