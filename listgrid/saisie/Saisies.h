// In-place text editing: a borderless one-line edit put exactly over a grid cell or a given
// rectangle, which takes the keyboard and is removed when the user validates or cancels; the
// keys that validate such an edit and how they are told apart.
#pragma once
#include <functional>

#include <QString>

#include "controls/saisies/I_Saisies.h"
#include "controls/saisies/QvComCtrls.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Geometrie.h"

class TVelmoListe;
class TWinControl;

// A filter of typed characters: it may replace the character, or set it to 0 to drop it.
using TypeProcKeyOverride = std::function<void(QChar &AKey)>;

// Whether AKey ends an edit, and as which key (written into AToucheFinale). ACurseurAuDebut and
// ACurseurALaFin: nothing is selected and the caret is before the first or after the last
// character.
using TypeFonctionToucheValidation = bool (*)(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                                              TypeToucheDeValidation &AToucheFinale,
                                              bool ACurseurALaFin);

// AKey must be one of AListe[0..ADernier]; then Tab (Shift: backwards), Enter (not with Shift),
// Page Up/Down, End/Home (with Ctrl only), Left (Ctrl or caret at the start), Right (Ctrl or caret
// at the end), Up/Down (not with Shift) validate.
bool ClasserToucheValidation(const Word *AListe, int ADernier, Word AKey,
                             TypeToucheDeValidation &ATouche, bool ACurseurALaFin,
                             bool ACurseurAuDebut, TShiftState AShift);
// Enter: the text field's default.
bool ToucheValidationTexte(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                           TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin);
// Enter and Tab: the duration field's.
bool ToucheValidationDuree(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                           TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin);
// Enter, Tab and Right, all reported as Enter: the grid's creation row goes on to its next cell.
bool ToucheValidationCreation(Word AKey, TShiftState AShift, bool ACurseurAuDebut,
                              TypeToucheDeValidation &AToucheFinale, bool ACurseurALaFin);

// The key handling both in-place fields share, run before the edit's own: Esc cancels; a key
// that AFonction says validates ends the edit as validated by the keyboard (unless
// AAnnulerSiVide and the text is empty: the key then gets its normal handling). Answers whether
// the key was consumed (AKey is then 0).
bool TraiterToucheSaisie(TCustomEdit *AChamp, Word &AKey, TShiftState AShift,
                         TypeFonctionToucheValidation AFonction, bool AAnnulerSiVide,
                         TypeToucheDeValidation &AToucheFinale);

// What both in-place fields share: the edit state's view of them (not counted: the host owns
// the field), the special keys they keep from dialog navigation, and the grid's zoomed font when
// they sit on a grid.
class TChampsSaisieSurPlace : public TQvEdit, public IControleDynamiqueSaisie {
 public:
  explicit TChampsSaisieSurPlace(TComponent *AOwner);
  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Editing while shown.
  bool EstEnSaisie() override { return EstVisible(); }
  HWND GetHandleSaisie() override { return GetHandle(); }
  TWinControl *GetControleSaisie() override { return this; }
  bool EstVisible() const { return GetVisible(); }
  bool EstVide() const { return GetText().isEmpty(); }
  TypeToucheDeValidation GetToucheFinale() const { return FToucheFinale; }

 protected:
  void WndProc(TMessage &Message) override;
  TypeToucheDeValidation FToucheFinale = tvAucune;

 private:
  void PrendrePoliceGrille();
  bool FPoliceEnCours = false;
};

class TChampsSaisieSimple : public TChampsSaisieSurPlace {
 public:
  explicit TChampsSaisieSimple(TComponent *AOwner);
  void SetAnnulerSiVide(bool AValeur) { FAnnulerSiVide = AValeur; }
  // nullptr: ToucheValidationTexte.
  void SetFonctionTouches(TypeFonctionToucheValidation AFonction);
  void SetFiltreTouches(TypeProcKeyOverride AFiltre) { FFiltreTouches = std::move(AFiltre); }
  // Every character of the text through the filter, last to first; the caret kept.
  void FiltrerTexte();

 protected:
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  void Change() override;
  void DoExit() override;

 private:
  bool FAnnulerSiVide = false;
  TypeFonctionToucheValidation FFonctionTouches = ToucheValidationTexte;
  TypeProcKeyOverride FFiltreTouches;
  bool FFiltrageEnCours = false;
};

// Opens a text field over ARect (client coordinates of AHote) with ATexte; answers true when the
// edit was validated, ATexte then holding the new text, and AToucheFinale the key that ended it.
// Ended by a click elsewhere or from outside, an empty text with AAnnulerSiVide, or an unchanged
// one with AAnnulerSiInchange, is a cancel. The form's key preview is off meanwhile; an exception
// during the edit ends it as a cancel (esError) and is shown as usual; the field is always freed.
// A host freed during the edit (its field with it) ends it as a cancel (esAnnulation, false,
// tvAucune). Turns the main loop.
bool SaisirTexteSurControle(TWinControl *AHote, const TRect &ARect, int ALongueurMax,
                            bool AAnnulerSiInchange, const TypeProcKeyOverride &AFiltre,
                            QString &ATexte, TypeToucheDeValidation &AToucheFinale,
                            TypeFonctionToucheValidation AFonctionTouches = nullptr,
                            bool AAnnulerSiVide = false, bool AAutoSelect = true);
// The same over the cell (ACol, ARow) of a grid: an unchanged text left by a click elsewhere is a
// cancel, except while the grid fills its creation row (then Enter, Tab and Right go on as
// Enter). Turns the main loop.
bool EditerCelluleListe(TVelmoListe *AGrille, int ACol, int ARow,
                        const TypeProcKeyOverride &AFiltre, QString &ATexte,
                        TypeToucheDeValidation &AToucheFinale,
                        TypeFonctionToucheValidation AFonctionTouches = nullptr,
                        bool AAnnulerSiVide = false, bool AAutoSelect = true, int ALongueurMax = 0);
