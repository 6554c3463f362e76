// The program's own single-line edits: the edit with a grey default text, a fixed height, a
// read-only look, an optional button in the right end of its frame (a picture or an icon-font
// glyph), a white tip telling why a key was refused, a triple click selecting all and a hook
// deciding what Enter does; the password edit whose button reveals or clears it; the masked
// edit with the same button, tip and Enter hook.
//
// On the native QLineEdit of the toolkit's edit: the button lives in the control's non-client
// area, which the edit widens on the right (GetInsetsNonClients) so that the QLineEdit, placed
// over the client area only, never covers it; the edit paints it after the frame (WM_NCPAINT)
// and the stand-in's hit test sends presses there as non-client messages, turned into the
// private press and release messages. The default text is painted over the QLineEdit by a paint
// filter of the edit while the text is empty, in place of the native paint.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "controls/saisies/RegleSaisieNumerique.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/fiches/StyleHooks.h"
#include "platform/vcl/saisie/SaisieMasquee.h"
#include "platform/vcl/standards/ListeDeroulante.h"

class QObject;
class TBitmap;
class TInfoTipWindow;

DECLARE_RESOURCESTRING(QvComCtrls_RS_ReadOnly);
DECLARE_RESOURCESTRING(QvComCtrls_RS_MaxLengthClip);

using TModalResultProc = std::function<void(TComponent *ASender, TModalResult &AModalResult)>;
using TValidateEditEvent = std::function<void(TComponent *ASender, bool &AValide)>;

// The button, the tip, the timed states and the Enter key shared by the edit and the masked
// edit (TBase: TCustomEdit or TCustomMaskEdit).
template <class TBase>
class TQvSaisieBouton : public TBase {
 public:
  // The private messages of the button: pressed, released.
  static constexpr uint32_t MsgBoutonEnfonce = 0x2400;
  static constexpr uint32_t MsgBoutonRelache = 0x2401;
  // The window timer of the timed states and their bits.
  static constexpr UINT_PTR IdMinuterie = 1;
  static constexpr uint8_t EtatInfoBulle = 0x01;
  static constexpr uint8_t EtatBoutonEnfonce = 0x02;

  explicit TQvSaisieBouton(TComponent *AOwner);
  ~TQvSaisieBouton() override;

  // A copy of the picture becomes the button (an empty one removes it).
  void SetImageBouton(const TBitmap *AImage);
  void SetBoutonGlyvon(const QString &AGlyvon, TColor ACouleur);
  void SupprimerBouton();
  bool AvecBouton() const;
  // In window coordinates.
  TRect GetRectBouton() const;
  bool GetCadrePermanent() const { return FCadrePermanent; }
  void SetCadrePermanent(bool AValeur);
  bool GetCadreEpais() const { return FCadreEpais; }
  void SetCadreEpais(bool AValeur);
  TColor GetCouleurCadre() const { return FCouleurCadre; }
  void SetCouleurCadre(TColor AValeur);
  // Shows ATexte (trimmed) in the tip beside the edit while it has the focus; an empty text
  // hides the tip.
  virtual void AfficherInfoBulle(const QString &ATexte);
  uint8_t GetEtatsTemporises() const { return FEtatsTemporises; }
  int GetTempsEcoule() const { return FTempsEcoule; }
  TInfoTipWindow *GetInfoBulle() const { return FInfoBulle; }
  TPoint GetPointClicBouton() const { return FPointClicBouton; }
  bool GetEntree() const { return FEntree; }

  TModalResultProc OnModalResult;
  TNotifyEvent OnButtonDown;
  TNotifyEvent OnButtonUp;

 protected:
  virtual void BoutonEnfonce();
  virtual void BoutonRelache();
  // Whether the button's glyph or picture is painted.
  virtual bool BoutonVisible() { return true; }
  void WndProc(TMessage &Message) override;
  TRect GetInsetsNonClients() const override;
  bool CanResize(int &NewWidth, int &NewHeight) override;
  bool CanAutoSize(int &NewWidth, int &NewHeight) override;
  void Resize() override;
  void CreateWnd() override;
  void DemarrerEtat(uint8_t AEtat);
  void TerminerEtat(uint8_t AEtat);
  int HauteurFixe() const;
  // The frame moved or changed size: the client area follows.
  void RecalculerCadre();

 private:
  static constexpr bool Masquee = std::is_base_of_v<TCustomMaskEdit, TBase>;
  int LargeurGlyvon() const;
  void PeindreNonClient(QPainter &APeintre);
  void TopMinuterie();
  void AppuiNonClient(const TMessage &Message);

  uint64_t FDoubleClicTick = 0;
  bool FTimerActif = false;
  int FTempsEcoule = 0;
  TPoint FDecalageInfoBulle;
  TPoint FPointClicBouton;
  uint8_t FEtatsTemporises = 0;
  TInfoTipWindow *FInfoBulle = nullptr;
  bool FEntree = false;
  std::unique_ptr<TBitmap> FImageBouton;
  QString FGlyvonBouton;
  // The glyph's room as last measured, with what it was measured for: a layout asks for it many
  // times (every change of the frame), each time a text measure on a scratch bitmap otherwise.
  mutable QString FGlyvonMesure;
  mutable int FLargeurGlyvonMesuree = 0;
  mutable int FPpiLargeurGlyvon = 0;
  mutable uint32_t FFacesLargeurGlyvon = 0;
  TColor FCouleurGlyvonBouton = clNone;
  bool FCadrePermanent = false;
  bool FCadreEpais = false;
  TColor FCouleurCadre = clHighlight;
};

class TQvCustomEdit : public TQvSaisieBouton<TCustomEdit> {
 public:
  explicit TQvCustomEdit(TComponent *AOwner);
  ~TQvCustomEdit() override;
  void SetReadOnly(bool AValeur);
  const QString &GetTexteParDefaut() const { return FTexteParDefaut; }
  void SetTexteParDefaut(const QString &AValeur);
  // Once: a flat read-only display moved down by 3 pixels.
  void AfficherCommeLibelle();
  bool GetAfficheCommeLibelle() const { return FAfficheCommeLibelle; }
  bool DonnerLeFocus();
  // Paints the default text in place of the native editor's paint; false when the native
  // paint must run.
  bool PeindreTexteParDefaut(QPainter &APeintre);
  // Where the default text is drawn, in the native editor's coordinates: at the edit's DPI, on
  // the line the typed text takes (centred on it, from where that text starts for a left
  // alignment); empty without a default text.
  TRect RectTexteParDefaut() const;

  TNotifyEvent OnKillFocus;

 protected:
  void WndProc(TMessage &Message) override;
  void KeyPress(QChar &Key) override;

 private:
  QString FTexteParDefaut;
  bool FAfficheCommeLibelle = false;
  std::unique_ptr<QObject> FFiltrePeinture;
};

class TQvEdit : public TQvCustomEdit {
 public:
  using TQvCustomEdit::TQvCustomEdit;
};

class TQvEditPassword : public TQvEdit {
 public:
  explicit TQvEditPassword(TComponent *AOwner);
  // 0 reveals while held (glyph U+F06E), 1 clears (U+F00D); another value keeps the glyph and
  // gives the button no action.
  uint8_t GetModeBouton() const { return FModeBouton; }
  void SetModeBouton(uint8_t AValeur);
  // The text shows in clear while the edit has the focus, and the button hides.
  bool GetRevelerAuFocus() const { return FRevelerAuFocus; }
  void SetRevelerAuFocus(bool AValeur) { FRevelerAuFocus = AValeur; }

 protected:
  bool BoutonVisible() override;
  void BoutonEnfonce() override;
  void BoutonRelache() override;
  void Change() override;
  void WndProc(TMessage &Message) override;

 private:
  void CurseurALaFin();
  QChar FCaracterePrecedent = u'*';
  bool FRevelerAuFocus = false;
  bool FFocusPresent = false;
  uint8_t FModeBouton = 0;
};

class TQvCustomMaskEdit : public TQvSaisieBouton<TCustomMaskEdit> {
 public:
  using TQvSaisieBouton<TCustomMaskEdit>::TQvSaisieBouton;
  // Asked with the validity preset to false; a false answer is the validation error. Without
  // it, the mask's own validation runs.
  TValidateEditEvent OnValidateEdit;
  void ValidateEdit() override;
};

class TQvEditMask : public TQvCustomMaskEdit {
 public:
  using TQvCustomMaskEdit::TQvCustomMaskEdit;
};

// Under a custom style the program's edits keep their font's colour for their text.
class TQvEditStyleHook : public TEditStyleHook {
 public:
  using TEditStyleHook::TEditStyleHook;

 protected:
  void FontChanged() override;
};

// The unit's start-up (chained into the application's): the edits' style hooks are registered,
// and its finalizer, which unregisters them, is recorded.
void DemarrerQvComCtrls();
void FinaliserQvComCtrls();

// ---- Numeric and spin edits (QvNumericEdit.cpp) ----

class TQvNumericEdit;
class TQvFlatBoutonImage;
using TInputErrorsProc =
    std::function<void(TQvNumericEdit *Sender, TInputErrors AErrors, QString &AErrorsText)>;

// An edit that accepts only a number of one of four types, keeps its text and value consistent
// while the user types (RegleSaisieNumerique.h), tells in its tip why a key was refused, and
// steps the value with the arrow keys, Page Up/Down and the wheel. The separators come from the
// regional settings in force when it is created (FormatSettings()).
class TQvNumericEdit : public TQvCustomEdit {
 public:
  using TInputError = ::TInputError;
  using TInputErrors = ::TInputErrors;

  explicit TQvNumericEdit(TComponent *AOwner);
  ~TQvNumericEdit() override;

  double GetMinValue() const { return FRegles.MinValue; }
  void SetMinValue(double AValeur);
  double GetMaxValue() const { return FRegles.MaxValue; }
  void SetMaxValue(double AValeur);
  double GetValue() const;
  void SetValue(double AValeur);
  int GetHours() const;
  void SetHours(int AValeur);
  TMinute GetMinutes() const;
  void SetMinutes(TMinute AValeur);
  QChar GetCustomSeparator() const { return FRegles.CustomSeparator; }
  // Refused (nothing happens) for a character that would read as something else.
  void SetCustomSeparator(QChar AValeur);
  TypeValueType GetValueType() const { return FRegles.ValueType; }
  void SetValueType(TypeValueType AValeur);
  TypePrecision GetDecimal() const { return FRegles.Decimal; }
  void SetDecimal(TypePrecision AValeur);
  bool GetShowDigits() const { return FRegles.ShowDigits; }
  void SetShowDigits(bool AValeur);
  bool GetSupportUpDownKeys() const { return FSupportUpDownKeys; }
  void SetSupportUpDownKeys(bool AValeur) { FSupportUpDownKeys = AValeur; }
  bool GetSupportUpDownWheel() const { return FSupportUpDownWheel; }
  void SetSupportUpDownWheel(bool AValeur) { FSupportUpDownWheel = AValeur; }
  double GetIncrement() const { return FIncrement; }
  void SetIncrement(double AValeur) { FIncrement = AValeur; }
  double GetLargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double AValeur) { FLargeIncrement = AValeur; }
  const QString &GetUnitText() const { return FUnitText; }
  void SetUnitText(const QString &AValeur);
  void SetAutoSize(bool AValeur) override;

  // The separator in use.
  QChar Separateur() const { return FRegles.Separateur(); }
  int GetChiffresEntiers() const { return FRegles.ChiffresEntiers; }
  double GetValeurCourante() const { return FValeurCourante; }
  bool GetEnModification() const { return FEnModification; }
  const TReglesSaisieNumerique &Regles() const { return FRegles; }

  // Writes AValeur (NaN: no value): with AFormater the value is kept and its text written;
  // without, only the errors of its correction are shown.
  void AppliquerValeur(double AValeur, bool AFormater);
  QString FormaterValeur(double AValeur) const;
  // The text's value; raises EConvertError when it does not read.
  double LireTexte() const;
  bool LireTexte(double &AValeur) const;
  // The step at the caret.
  double Pas() const;
  // Steps to ACible (within the bounds), telling OnValueUp or OnValueDown, the caret kept.
  void AppliquerPas(double ACible);
  void AfficherErreurs(TInputErrors AErreurs);

  TInputErrorsProc OnInputErrors;
  TNotifyEvent OnValueUp;
  TNotifyEvent OnValueDown;

 protected:
  void WndProc(TMessage &Message) override;
  void KeyDown(Word &Key, TShiftState Shift) override;
  void KeyPress(QChar &Key) override;
  void Change() override;

 private:
  void Reappliquer();
  void RecalculerChiffres();
  void AjusterTaille();
  // Writes the edit's own text: the cleaning does not run on it, the change event fires once.
  void EcrireTexte(const QString &ATexte);
  void Monter(double APas);
  void Descendre(double APas);

  TReglesSaisieNumerique FRegles;
  bool FEnModification = false;
  double FValeurCourante = 0.0;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  bool FSupportUpDownKeys = true;
  bool FSupportUpDownWheel = true;
  QString FUnitText;
  // The caret and selection of the last cleaning, placed again after the message that typed.
  std::optional<std::pair<int, int>> FCurseurDiffere;
};

// The numeric edit of a spin edit: Escape, Enter and Tab reach the spin edit first.
class TQvSpinNumericEdit : public TQvNumericEdit {
 public:
  using TQvNumericEdit::TQvNumericEdit;

 protected:
  void WndProc(TMessage &Message) override;
};

// A numeric edit with two small flat buttons (up, down) at its right.
class TQvSpinEdit : public TCustomControl {
 public:
  explicit TQvSpinEdit(TComponent *AOwner);
  ~TQvSpinEdit() override;

  TQvSpinNumericEdit *GetEdit() const { return FEdit; }
  TQvFlatBoutonImage *GetUpButton() const { return FUpButton; }
  TQvFlatBoutonImage *GetDownButton() const { return FDownButton; }
  double GetMinValue() const;
  void SetMinValue(double AValeur);
  double GetMaxValue() const;
  void SetMaxValue(double AValeur);
  double GetValue() const;
  void SetValue(double AValeur);
  TypeValueType GetValueType() const;
  void SetValueType(TypeValueType AValeur);
  TypePrecision GetDecimal() const;
  void SetDecimal(TypePrecision AValeur);
  double GetIncrement() const;
  void SetIncrement(double AValeur);
  int GetMaxLength() const;
  void SetMaxLength(int AValeur);
  bool GetReadOnly() const;
  void SetReadOnly(bool AValeur);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetEnabled(bool AValeur) override;

  // Escape, Enter or Tab pressed in the edit; nothing here.
  virtual void TraiterToucheSpeciale(Word AKey) {}

  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TNotifyEvent OnChange;
  TKeyEvent OnEditKeyDown;
  TKeyPressEvent OnEditKeyPress;
  TKeyEvent OnEditKeyUp;
  TNotifyEvent OnEditEnter;
  TNotifyEvent OnEditExit;

 protected:
  void WndProc(TMessage &Message) override;
  void CreateWnd() override;
  void ChangeScale(int M, int D) override;

 private:
  // The up or down button was clicked.
  void Etape(TQvFlatBoutonImage *ABouton);
  void Disposer();

  TQvFlatBoutonImage *FUpButton = nullptr;
  TQvFlatBoutonImage *FDownButton = nullptr;
  TQvSpinNumericEdit *FEdit = nullptr;
};

// ---- Combo box (QvComboBox.cpp) ----

using TQvDrawItem =
    std::function<void(TWinControl *AControl, TCanvas *ACnvs, int AIndex, int AItemWidth,
                       int AItemHeight, const TRect &ATxtRect, TOwnerDrawState AState)>;
using TQvCalcItemWidth = std::function<int(TWinControl *AControl, TCanvas *ACnvs, int AIndex)>;

// The program's combo box: a drop-down list at the fixed skin height, a grey default text while
// nothing is chosen, a list as wide as its widest item, a hint showing a truncated choice in
// full, and draw events for the closed box and the list's items.
//
// On the toolkit's combo: its item drawing (DrawItem, for the closed box with odComboBoxEdit and
// for the list) is where the draw events come in; its drop-down (DropDown, before the list
// shows) sets the dropped width; the hint-show notice (CM_HINTSHOW) gives the hint; the height
// rule of a position change is the resize request's (CanResize). The items are told changed by
// their content: the width is measured again at the first drop-down after a change.
class TQvCustomComboBox : public TCustomComboBox {
 public:
  explicit TQvCustomComboBox(TComponent *AOwner);

  const QString &GetDefaultText() const { return FDefaultText; }
  void SetDefaultText(const QString &AValeur);
  int GetHauteurBase() const { return FHauteurBase; }
  // Whether the drop-down width must be measured again.
  bool GetLargeurListeAJour() const;
  bool GetIgnorerMolette() const { return FIgnorerMolette; }
  void SetIgnorerMolette(bool AValeur) { FIgnorerMolette = AValeur; }
  const TRect &GetRectDernierElement() const { return FRectDernierElement; }
  // Repaints: the default text may show or hide.
  void SetItemIndex(int AValeur);
  // The widest item (or the caption) in the control's font, plus a scroll bar and 10 pixels.
  int LargeurIdeale();
  bool DonnerLeFocus();
  // Whether the default text shows now.
  bool TexteParDefautVisible() const;

  TQvDrawItem OnComboBoxDrawItem;
  TQvDrawItem OnClosedBoxDrawItem;
  TQvCalcItemWidth OnCalcItemWidth;

 protected:
  void Paint() override;
  void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State) override;
  void DropDown() override;
  void WndProc(TMessage &Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool CanResize(int &NewWidth, int &NewHeight) override;
  void CreateWnd() override;
  void ChangeScale(int M, int D) override;

 private:
  int HauteurFixe() const;
  size_t SignatureElements();

  int FHauteurBase = 20;
  mutable bool FLargeurListeAJour = true;
  size_t FSignature = 0;
  QString FDefaultText;
  bool FIgnorerMolette = false;
  TRect FRectDernierElement;
};

class TQvComboBox : public TQvCustomComboBox {
 public:
  using TQvCustomComboBox::TQvCustomComboBox;
};

// Under a custom style the drop-down list of the program's combo paints itself: every message
// of the list goes to the list's own handling, none to the style.
class TQvComboBoxStyleHook : public TComboBoxStyleHook {
 public:
  using TComboBoxStyleHook::TComboBoxStyleHook;
};

// Chooses the first item equal to ATexte and answers its index; -1 when there is none (the
// choice is then left as it is).
int SelectionnerDansComboBox(TCustomComboBox *ACombo, const QString &ATexte);
