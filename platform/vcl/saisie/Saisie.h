// Edits of the toolkit stand-in: the single-line edit and the memo. Each keeps a native Qt
// editor (QLineEdit, QPlainTextEdit) over its client area as the platform's edit control: the
// control's messages come first (keys, characters, focus), and what the control leaves of them
// (its DefaultHandler) reaches the editor, which holds the text, the caret, the selection and
// the undo; a mouse message reaches the editor before the control's mouse events, as the
// platform's edit places its caret first. The frame of a single border and whatever a derived
// edit keeps there (a button) are the control's non-client area.
#pragma once
#include <functional>
#include <memory>

#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/controles/Controls.h"

class QWidget;
class TStrings;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
// Scoped: the shift state has an ssHorizontal of its own.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent *AOwner);
  ~TCustomEdit() override;

  // Text (TControl's) is the editor's: setting it reaches the editor, typing comes back, and
  // both fire OnChange.
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValeur);
  // 0: no limit. Longer texts given by program are kept; typing and pasting stop at it (the
  // single-line edit; a memo does not limit).
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int AValeur);
  // Not null: the text shows masked.
  QChar GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar AValeur);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase AValeur);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  // The whole text is selected when the focus comes by the keyboard or by program.
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool AValeur) { FAutoSelect = AValeur; }
  // Shown in grey while the text is empty.
  const QString &GetTextHint() const { return FTextHint; }
  void SetTextHint(const QString &AValeur);
  // bsSingle: a frame of 2 pixels in the non-client area.
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValeur);
  bool GetModified() const;
  void SetModified(bool AValeur);

  int GetSelStart() const;
  void SetSelStart(int AValeur);
  int GetSelLength() const;
  void SetSelLength(int AValeur);
  QString GetSelText() const;
  void SetSelText(const QString &AValeur);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(QString()); }
  bool GetCanUndo() const;
  void Undo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;
  // The native editor.
  QWidget *GetEditeurNatif() const;
  // What the control asks of its native editor (one for each kind of editor).
  struct TEditeurNatif;

 protected:
  TCustomEdit(TComponent *AOwner, bool AMultiligne);
  // A derived edit's own native editor (EditeurNatif.h), made on the control's widget; the
  // editor calls AChangement after each change of its text.
  using TFabriqueEditeur = std::function<std::unique_ptr<TEditeurNatif>(
      QWidget *AParent, std::function<void()> AChangement)>;
  TCustomEdit(TComponent *AOwner, const TFabriqueEditeur &AFabrique);
  virtual void Change();
  void WndProc(TMessage &Message) override;
  void DefaultHandler(TMessage &Message) override;
  void KeyPress(QChar &Key) override;
  void DoEnter() override;
  TRect GetInsetsNonClients() const override;
  void AppliquerBornes() override;
  void NonClientChange() override;
  void PaintWindow(QPainter &APainter) override;
  // The border's width in the non-client area: 2 with bsSingle, else 0.
  int Bord() const { return FBorderStyle == bsSingle ? 2 : 0; }
  TEditeurNatif &Editeur() const { return *FEditeur; }

 private:
  void MonterEditeur();
  void PlacerEditeur();
  void AppliquerApparence();
  void TexteDeLEditeur();
  void TransmettreSouris(const TMessage &AMessage);
  void TransmettreTouche(const TMessage &AMessage);

  std::unique_ptr<TEditeurNatif> FEditeur;
  bool FReadOnly = false;
  int FMaxLength = 0;
  QChar FPasswordChar;
  TEditCharCase FCharCase = ecNormal;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSelect = true;
  QString FTextHint;
  TBorderStyle FBorderStyle = bsSingle;
  // The editor's change being taken into Text: no way back to the editor.
  bool FSynchro = false;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent *AOwner);
  ~TCustomMemo() override;
  // The text's lines (a last empty line does not count); a change of one rewrites the text.
  TStrings *GetLines() { return FLines.get(); }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle AValeur);
  // Enter makes a new line (else it goes to the form: the default button).
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool AValeur) { FWantReturns = AValeur; }
  // Tab types a tab (else it moves the focus).
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValeur) { FWantTabs = AValeur; }

 protected:
  void WndProc(TMessage &Message) override;

 private:
  void AppliquerDefilement();
  std::unique_ptr<TStrings> FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
 public:
  using TCustomMemo::TCustomMemo;
};
