// The masked edit of the toolkit stand-in: a single-line edit whose text follows an edit mask
// (MasqueSaisie.h). The native QLineEdit shows the edit text and keeps the caret, the selection
// and the caret's moves; the mask engine holds what each position contains. Every key that would
// change the text (characters, Backspace, Delete, cut, paste, undo) is taken from the editor and
// applied by the engine, whose edit text is written back to the editor with the caret where the
// engine leaves it; a text reaching the editor another way is read back into the positions.
// Without a mask it is the plain edit.
#pragma once
#include "platform/base/ResourceString.h"
#include "platform/vcl/saisie/MasqueSaisie.h"
#include "platform/vcl/saisie/Saisie.h"

DECLARE_RESOURCESTRING(SaisieMasquee_RS_SaisieIncomplete);

class TCustomMaskEdit : public TCustomEdit {
 public:
  explicit TCustomMaskEdit(TComponent *AOwner);

  const QString &GetEditMask() const { return FEditMask; }
  // Throws EMasqueSaisie for a mask that does not read, the mask and the text staying as they
  // were; else the text is given again to the new mask.
  void SetEditMask(const QString &AValeur);
  bool IsMasked() const { return !FMasque.EstVide(); }
  // The text as shown, blanks included (TControl's text).
  QString GetEditText() const { return TCustomEdit::GetText(); }
  void SetEditText(const QString &AValeur);
  // With a mask, the text per the mask's literal flag, blanks as spaces; they hide TControl's.
  QString GetText() const;
  void SetText(const QString &AValeur);
  const TMasqueSaisie &GetMasque() const { return FMasque; }
  // Throws EMasqueSaisie (through ValidateError) when a required position is blank.
  virtual void ValidateEdit();

 protected:
  // Places the caret on the first blank required position and throws EMasqueSaisie.
  void ValidateError();
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  void Change() override;
  void DoEnter() override;
  // A text typed since the edit was entered is validated before leaving it: an exception keeps
  // the focus in the edit.
  void DoExit() override;

 private:
  void Ecrire(int ACaret);
  TMasqueSaisie FMasque;
  QString FEditMask;
  // The engine's text being written to the editor: no reading back.
  bool FEcriture = false;
  bool FSaisieDepuisEntree = false;
};

class TMaskEdit : public TCustomMaskEdit {
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
