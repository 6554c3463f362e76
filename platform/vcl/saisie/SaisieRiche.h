// The rich edit of the toolkit stand-in: a multi-line edit whose characters each carry their
// font, colour, weight and underline (a single or a wavy line), over a native QTextEdit. As in
// the platform's rich edit, character positions (SelStart, SelLength, PosFromChar) count a line
// end as one character, while Text and Lines hand out lines ended by CR LF. Freezing the lines
// (Lines->BeginUpdate) stops the drawing and the change notices until the last EndUpdate, which
// gives one OnChange for all the changes made meanwhile.
//
// Underlines set while the undo is suspended (ITextDocument) are formatting laid over the
// document: they never enter the undo history nor the text, and follow the characters as the
// text around them changes. An OLE callback may take over pasting and dropping, and the context
// menu. The caption and status bars of a derived edit sit in the non-client area, where a click
// is a click on the border.
#pragma once
#include <memory>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Polices.h"
#include "platform/vcl/saisie/Saisie.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

class QMenu;
class QMimeData;
class QTextCursor;
class QTextEdit;
class TCustomRichEdit;

// How the characters are underlined; a wavy line marks a fault (spelling, an unknown word), a
// dotted one a doubtful spot (a repeated word).
enum class TSoulignement { Aucun, Simple, Ondule, Pointille };

// The rich edit's underline colours by number; 0 is the characters' own colour.
constexpr int CouleurSoulignementTexte = 0;
constexpr int CouleurSoulignementNoir = 1;
constexpr int CouleurSoulignementBleu = 2;
constexpr int CouleurSoulignementCyan = 3;
constexpr int CouleurSoulignementVert = 4;
constexpr int CouleurSoulignementMagenta = 5;
constexpr int CouleurSoulignementRouge = 6;
constexpr int CouleurSoulignementJaune = 7;
constexpr int CouleurSoulignementBlanc = 8;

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
  // One of the numbered underline colours above; another number raises ERangeError.
  int GetCouleurSoulignement() const;
  void SetCouleurSoulignement(int AValeur);
  // The face name as given ("Courier New" is drawn by Liberation Mono) and the size in points.
  QString GetName() const;
  void SetName(const QString &AValeur);
  int GetSize() const;
  void SetSize(int AValeur);

 private:
  TCustomRichEdit *FEdit;
};

// The undo values of the text object model's document: the history stops recording, or
// records again. Undo(n > 0) undoes n steps.
constexpr int tomSuspend = -9999995;
constexpr int tomResume = -9999994;

DECLARE_EXCEPTION(EOleError, Exception);

// The text object model's document of a rich edit: here only its undo control.
class ITextDocument {
 public:
  explicit ITextDocument(TCustomRichEdit *AEdit) : FEdit(AEdit) {}
  // tomSuspend and tomResume nest; another negative value raises EOleError. Answers the
  // number of steps undone (0 for the two controls).
  int Undo(int ACount);
  bool GetSuspendu() const { return FSuspensions > 0; }

 private:
  TCustomRichEdit *FEdit;
  int FSuspensions = 0;
};

// What the data offered to the edit is for.
enum TRecoOperation { RECO_PASTE = 0, RECO_DROP = 1, RECO_COPY = 2, RECO_CUT = 3, RECO_DRAG = 4 };
// The kind of selection the context menu is asked for.
constexpr Word SEL_EMPTY = 0;
constexpr Word SEL_TEXT = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

// The rich edit's OLE callback: each answer S_OK lets the edit go on, S_FALSE stops it (the
// callback did the work), an error leaves the edit to its default.
class IRichEditOleCallback {
 public:
  virtual ~IRichEditOleCallback() = default;
  // Before data goes in (paste or drop). AFormat may be changed to the format to take.
  virtual HRESULT QueryAcceptData(const QMimeData *AData, Word &AFormat, TRecoOperation AReco,
                                  bool AReally) = 0;
  // Before the selection goes to the clipboard or a drag; S_OK with AData set gives that data.
  virtual HRESULT GetClipboardData(int ADebut, int ALongueur, TRecoOperation AReco,
                                   QMimeData *&AData) = 0;
  // The menu shown on a right click: S_OK with AMenu set shows it (the edit then owns it).
  virtual HRESULT GetContextMenu(Word ASelType, QMenu *&AMenu) = 0;
};

// The word-break moves (EM_FINDWORDBREAK).
constexpr int WB_MOVEWORDLEFT = 4;
constexpr int WB_MOVEWORDRIGHT = 5;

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
  // The character nearest to a client point (EM_CHARFROMPOS).
  int CharFromPos(const TPoint &APoint) const;
  // The line holding the character at APosition.
  int LineFromChar(int APosition) const;
  // The position of the first character of ALine; -1 past the last line.
  int LineIndex(int ALine) const;
  // The caret as column (X) and line (Y).
  TPoint GetCaretPos() const;
  void SetCaretPos(const TPoint &AValeur);
  // Whether the lines are frozen (Lines->BeginUpdate without its EndUpdate yet).
  bool GetGele() const;

  // The text object model's document (undo suspension), owned by the edit.
  ITextDocument *GetDocumentTexte() { return FDocumentTexte.get(); }
  // The callback asked before pasting, dropping, copying and on a right click (EM_SETOLECALLBACK);
  // nullptr removes it.
  void SetOleCallback(std::shared_ptr<IRichEditOleCallback> ACallback);
  const std::shared_ptr<IRichEditOleCallback> &GetOleCallback() const { return FOleCallback; }
  // WB_MOVEWORDLEFT: the start of the word at or before APosition, blanks before it skipped;
  // WB_MOVEWORDRIGHT: the start of the next word, past the blanks after this one. Letters,
  // digits, marks, '_', apostrophes and hyphens make words; a run of other punctuation counts as
  // a word of its own; line ends are blanks.
  int FindWordBreak(int ACode, int APosition) const;
  // Room kept above and below the text in the non-client area (a caption bar, a status bar),
  // in addition to the border; clicks there hit the border, never the text.
  // ACadre: a frame of that width on every side.
  void SetMargesBarres(int AHaut, int ABas, int ACadre = 0);
  int GetCadre() const { return FCadre; }
  int GetMargeHaut() const { return FMargeHaut; }
  int GetMargeBas() const { return FMargeBas; }

  // The native editor.
  QTextEdit *EditeurTexte() const;
  // The selection as a cursor of the native editor, clamped to the text.
  QTextCursor CurseurSelection() const;

 protected:
  void WndProc(TMessage &Message) override;
  TRect GetInsetsNonClients() const override;

 private:
  class TEditeurRiche;
  class TLignes;
  class TCalque;
  friend class TLignes;
  friend class TTextAttributes;
  friend class ITextDocument;
  void AppliquerDefilement();
  TCalque &Calque() const;

  std::unique_ptr<TLignes> FLines;
  std::unique_ptr<ITextDocument> FDocumentTexte;
  std::shared_ptr<IRichEditOleCallback> FOleCallback;
  int FMargeHaut = 0;
  int FMargeBas = 0;
  int FCadre = 0;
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
