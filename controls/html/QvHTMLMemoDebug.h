// The HTML source debugger: a source editor that re-indents HTML one tag per line, colours tags,
// attribute names and quoted values, marks tag names the HTML subset does not know (bold red,
// wavy underline), keeps the indentation while typing and proposes the subset's tag and
// attribute names in a drop-down list; the modal window around it that edits an HTML text and
// hands the edited text back, which the HTML viewer's "Voir le source" opens once the unit is
// linked (the source hook is filled at the application's start-up); and the text rules behind
// them. Main thread only.
#pragma once
#include <vector>

#include <QString>

#include "controls/fiches/QvSkinForm.h"
#include "controls/html/I_HTMLDebug.h"
#include "controls/html/QvSuggestListBox.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/saisie/SaisieRiche.h"

class TButton;
class TQvCustomForm;
class TStringList;
class TQvHTMLMemoDebug;

// One tag per line: tabs removed, a line break after each ">" and before each "<" and "</",
// lines trimmed with their runs of spaces made one, empty lines dropped; then two spaces per
// level, an opening tag raising the level, a closing tag lowering it, a self-closing tag (its
// last-but-one character "/") keeping it. Lines are separated by CR LF.
QString IndenterSourceHtml(const QString &ASource);
// The lines as a string literal: "  '<first>'", then CR LF "+ '<next>'" per line, then ";".
QString ConvertirEnLitteral(const QString &ATexte);
// With a width or a height in ARect, AForm takes its size and its top-left corner; otherwise it
// is centred on the main form at 800 x 600 scaled to the screen's DPI.
void PlacerFicheDebug(TRect &ARect, TQvCustomForm *AForm);

// A run of a line's characters drawn bold in a colour; Inconnu: a tag name the vocabulary does
// not hold, also underlined by a wavy line.
struct TZoneColoree {
  int Debut = 0;
  int Longueur = 0;
  TColor Couleur = clBlack;
  bool Inconnu = false;
  bool operator==(const TZoneColoree &) const = default;
};
// The colouring of one source line, in the order the runs are laid (a later run over an earlier
// one wins): tags from "<" to ">" blue; within tags, attribute names (a space to "=") red, then
// quoted values purple, then tag names ("<" to a space) blue; a tag name AConnu refuses bold red.
std::vector<TZoneColoree> ColorationLigneHtml(const QString &ALigne,
                                              const std::function<bool(const QString &)> &AConnu);
// The seventeen vocabulary tables of the HTML subset in their order: block and inline tags,
// style properties, attributes, image data prefixes, then the keyword values.
QStringList VocabulaireHtml();

// The editor's suggestion list: choosing puts the item in place of the word being completed.
class TSuggestListBoxHTMLMemoDebug : public TSuggestListBox {
 public:
  TSuggestListBoxHTMLMemoDebug(TComponent *AOwner, IHTMLMemoDebug *AMemo)
      : TSuggestListBox(AOwner), FMemo(AMemo) {}
  // Hides the list with no item selected.
  void ChoisirSuggestion() override;

 private:
  IHTMLMemoDebug *FMemo;
};

class TQvHTMLMemoDebug : public TCustomRichEdit, public IHTMLMemoDebug {
 public:
  // "Courier New" 9, Enter makes a line, Tab leaves, plain text, both scroll bars, no wrap.
  explicit TQvHTMLMemoDebug(TComponent *AOwner);
  ~TQvHTMLMemoDebug() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void InsererSuggestion(const QString &AText) override;
  bool EditerSourceHtml(const QString &AHtml, TRect &ARect,
                        const TApplicationSourceHtml &AOnApply) override;

  // Re-indents the text (Indenter) and, with AColorier, colours it (ColorierTout), the lines
  // frozen and the selection kept, under the hour-glass.
  void MettreEnFormeSource(bool AColorier);
  void Indenter();
  void ColorierTout();
  // Colours one line starting at character AOffset.
  void ColorierLigne(int AOffset, const QString &ALigne);
  // Fills and shows, hides or leaves the list after a typed character.
  void RafraichirSuggestions();

  TSuggestListBoxHTMLMemoDebug *GetListeSuggestions() const { return FListe; }
  // On after the first full colouring: each typed character then re-colours its line 200 ms
  // after the last one (window timer IdTimerColoration).
  bool GetSurlignage() const { return FSurlignage; }
  static constexpr UINT_PTR IdTimerColoration = 1;

 protected:
  void WndProc(TMessage &Message) override;
  void KeyDown(Word &Key, TShiftState Shift) override;

 private:
  void ChargerVocabulaire();
  bool ToucheListe(Word AKey);
  bool DebutIntelligent();
  bool DesindenterIntelligent();
  void IndenterAutomatiquement();
  void ApresCaractere(QChar ACaractere);
  void RecolorierLigneCourante();
  void CacherListe();

  std::unique_ptr<TStringList> FVocabulaire;
  TSuggestListBoxHTMLMemoDebug *FListe;
  // The word being completed, as character positions in the current line (-1: none).
  int FDebutMot = -1;
  int FFinMot = -1;
  bool FSurlignage = false;
  UINT_PTR FTimer = 0;
};

// The editing window: the editor over the client area, "Apply" and the string-literal button at
// the bottom. Shown re-indented and coloured; Escape closes it with the cancel result.
class TShowSourceForm : public TQvSkinForm {
 public:
  explicit TShowSourceForm(TComponent *AOwner);
  ~TShowSourceForm() override;
  TButton *BtnApply;
  TButton *BtnLitteral;
  // Made by EditerSourceHtml.
  TQvHTMLMemoDebug *Memo = nullptr;
  TApplicationSourceHtml OnApply;

 protected:
  void DoShow() override;
};

// Edits AHtml in a TShowSourceForm placed by PlacerFicheDebug(ARect), which receives the
// window's last bounds; "Apply" hands the edited text to AOnApply (when given) and leaves with
// OK. True when left with OK. Turns the main loop.
bool EditerSourceHtml(const QString &AHtml, TRect &ARect, const TApplicationSourceHtml &AOnApply);
// Fills the HTML viewer's source hook with EditerSourceHtml at RectangleFicheDebug; chained
// into the application's start-up by this unit.
void InscrireSourceHtml();
