// The rich edit of the toolkit stand-in: a multi-line edit whose characters each carry their
// font, colour, weight and underline (a single or a wavy line), over a native QTextEdit. As in
// the platform's rich edit, character positions (SelStart, SelLength, PosFromChar) count a line
// end as one character, while Text and Lines hand out lines ended by CR LF. Freezing the lines
// (Lines->BeginUpdate) stops the drawing and the change notices until the last EndUpdate, which
// gives one OnChange for all the changes made meanwhile.
#pragma once
#include <memory>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Polices.h"
#include "platform/vcl/saisie/Saisie.h"

class QTextCursor;
class QTextEdit;
class TCustomRichEdit;

// How the characters are underlined; a wavy line marks a fault (spelling, an unknown word).
enum class TSoulignement { Aucun, Simple, Ondule };

// The character attributes of the rich edit's selection: read from its first character (the
// character before the caret when nothing is selected), written to every character of it, or to
// what is typed next at the caret when nothing is selected.
class TTextAttributes {
 public:
  explicit TTextAttributes(TCustomRichEdit *AEdit) : FEdit(AEdit) {}
  TColor GetColor() const;
  void SetColor(TColor AValeur);
  // fsUnderline stands for any underline; setting it keeps a wavy line, clearing it removes it.
  TFontStyles GetStyle() const;
  void SetStyle(TFontStyles AValeur);
  TSoulignement GetSoulignement() const;
  void SetSoulignement(TSoulignement AValeur);
  // The face name as given ("Courier New" is drawn by Liberation Mono) and the size in points.
  QString GetName() const;
  void SetName(const QString &AValeur);
  int GetSize() const;
  void SetSize(int AValeur);

 private:
  TCustomRichEdit *FEdit;
};

class TCustomRichEdit : public TCustomEdit {
 public:
  explicit TCustomRichEdit(TComponent *AOwner);
  ~TCustomRichEdit() override;

  // The lines of the text (a last empty line does not count), read and written in place.
  TStrings *GetLines();
  TTextAttributes *GetSelAttributes() { return &FSelAttributes; }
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

  // The top-left corner of the character at APosition in client coordinates (the scrolled
  // view's); past the end, where the next character would go.
  TPoint PosFromChar(int APosition) const;
  // The line holding the character at APosition.
  int LineFromChar(int APosition) const;
  // The position of the first character of ALine; -1 past the last line.
  int LineIndex(int ALine) const;
  // The caret as column (X) and line (Y).
  TPoint GetCaretPos() const;
  void SetCaretPos(const TPoint &AValeur);
  // Whether the lines are frozen (Lines->BeginUpdate without its EndUpdate yet).
  bool GetGele() const;

  // The native editor.
  QTextEdit *EditeurTexte() const;
  // The selection as a cursor of the native editor, clamped to the text.
  QTextCursor CurseurSelection() const;

 protected:
  void WndProc(TMessage &Message) override;

 private:
  class TEditeurRiche;
  class TLignes;
  friend class TLignes;
  void AppliquerDefilement();

  std::unique_ptr<TLignes> FLines;
  TTextAttributes FSelAttributes{this};
  bool FWordWrap = true;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TRichEdit : public TCustomRichEdit {
 public:
  using TCustomRichEdit::TCustomRichEdit;
};
