// The numeric edit, its spin variant and the spin edit.
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/outils/OutilsControles.h"
#include "controls/saisies/QvComCtrls.h"
#include "drawing/QvDPI.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {
// Stands for "no value" in FValeurCourante. NaN differs even from itself, so it is tested with
// std::isnan and not with ==.
constexpr double PasDeValeur = std::numeric_limits<double>::quiet_NaN();

// For these two types the value is written as hours.minutes: 8.30 means 8 h 30, not eight and
// three tenths.
bool EstHeureOuDuree(TypeValueType AType) {
  return AType == vtHours || AType == vtTime;
}

bool TouchePas(WPARAM AKey) {
  return AKey == VK_PRIOR || AKey == VK_NEXT || AKey == VK_UP || AKey == VK_DOWN;
}

bool SansMajuscule() {
  return !KeyboardStateToShiftState().Contains(ssShift);
}
}  // namespace

TQvNumericEdit::TQvNumericEdit(TComponent *AOwner) : TQvCustomEdit(AOwner) {
  // An empty picture: no button until a unit is given.
  TBitmap vide;
  SetImageBouton(&vide);
  RecalculerChiffres();
}

TQvNumericEdit::~TQvNumericEdit() = default;

// ---- Properties ----

double TQvNumericEdit::GetValue() const {
  // Goes through the rules; GetValeurCourante gives the kept value as it is, NaN included.
  return LireValeur(FValeurCourante, FRegles);
}

void TQvNumericEdit::SetValue(double AValeur) {
  AppliquerValeur(AValeur, true);
}

int TQvNumericEdit::GetHours() const {
  return HeuresDe(GetValue(), FRegles);
}

TMinute TQvNumericEdit::GetMinutes() const {
  return MinutesDe(GetValue(), FRegles);
}

void TQvNumericEdit::SetHours(int AValeur) {
  if (!EstHeureOuDuree(FRegles.ValueType)) return;
  const double v = GetValue();
  // The fraction holds the minutes and is kept: 8.30 with 10 hours becomes 10.30.
  SetValue((v - std::trunc(v)) + AValeur);
}

void TQvNumericEdit::SetMinutes(TMinute AValeur) {
  if (!EstHeureOuDuree(FRegles.ValueType)) return;
  // Two decimals are needed to hold the minutes. They are limited to 0..59 and divided by 100:
  // 8.15 with 45 becomes 8.45, and 75 is taken as 59.
  FRegles.Decimal = 2;
  SetValue(std::trunc(GetValue()) + std::clamp(AValeur, 0, 59) / 100.0);
}

void TQvNumericEdit::SetValueType(TypeValueType AValeur) {
  FRegles.ValueType = AValeur;
  if (AValeur == vtFloat) FRegles.CustomSeparator = QChar();
  // The hour types overwrite the separator, digits, decimals and upper bound, so a caller wanting
  // another maximum must set it after the type. 23.59 is the last minute of a day in hours.minutes
  // form.
  if (EstHeureOuDuree(AValeur)) {
    FRegles.CustomSeparator = FRegles.Reglages.TimeSeparator;
    FRegles.ShowDigits = true;
    FRegles.Decimal = 2;
    FRegles.MaxValue = AValeur == vtTime ? 23.59 : 0;
  }
  Reappliquer();
}

void TQvNumericEdit::SetDecimal(TypePrecision AValeur) {
  FRegles.Decimal = std::clamp(AValeur, 0, 15);
  Reappliquer();
}

void TQvNumericEdit::SetMinValue(double AValeur) {
  FRegles.MinValue = std::max(-ValeurAbsolueMax, AValeur);
  Reappliquer();
}

void TQvNumericEdit::SetMaxValue(double AValeur) {
  FRegles.MaxValue = std::min(ValeurAbsolueMax, AValeur);
  Reappliquer();
}

// Run after a rule has changed. The digit count comes first because it is part of the rules used
// next; the kept value is then corrected and rewritten under them, and the automatic size follows.
void TQvNumericEdit::Reappliquer() {
  RecalculerChiffres();
  AppliquerValeur(FValeurCourante, true);
  AjusterTaille();
}

void TQvNumericEdit::SetShowDigits(bool AValeur) {
  if (AValeur == FRegles.ShowDigits) return;
  FRegles.ShowDigits = AValeur;
  // Only the writing changes here, so the kept value is formatted again without being corrected.
  EcrireTexte(FormaterValeur(FValeurCourante));
}

void TQvNumericEdit::SetCustomSeparator(QChar AValeur) {
  // A null character skips the test: it is the way to remove the custom separator.
  if (!AValeur.isNull() && !SeparateurPersonnaliseAccepte(AValeur, FRegles.Reglages)) return;
  FRegles.CustomSeparator = AValeur;
  EcrireTexte(FormaterValeur(FValeurCourante));
}

// The unit is drawn into a picture that takes the place of the edit's button; an empty unit passes
// an empty picture, which removes it.
void TQvNumericEdit::SetUnitText(const QString &AValeur) {
  FUnitText = AValeur;
  if (AValeur.isEmpty()) {
    TBitmap vide;
    SetImageBouton(&vide);
  } else {
    // At the edit's DPI before its size in points is given.
    TFont police;
    police.SetPixelsPerInch(GetCurrentPPI());
    InitialiserPolice(&police, TFontStyles{fsBold, fsItalic}, GetFont()->GetSize(),
                      CouleurTexte(false));
    police.SetName(QStringLiteral("Arial"));
    TBitmap image;
    // A bitmap of one pixel is enough to have a canvas to measure with; it gets its real size
    // afterwards, at least 1 by 1.
    image.SetSize(1, 1);
    image.GetCanvas()->SetFont(police);
    const TSize taille = image.GetCanvas()->TextExtent(AValeur);
    image.SetSize(std::max(1, taille.cx), std::max(1, taille.cy));
    TCanvas *c = image.GetCanvas();
    // The picture is filled with the input background so that the unit blends into the edit, then
    // the text is drawn with a clear brush over it.
    c->GetBrush()->SetColor(CouleurFondSaisie(false));
    c->FillRect(TRect(0, 0, image.GetWidth(), image.GetHeight()));
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(0, 0, AValeur);
    SetImageBouton(&image);
  }
  SetAlignment(taRightJustify);
  AjusterTaille();
}

void TQvNumericEdit::SetAutoSize(bool AValeur) {
  TQvCustomEdit::SetAutoSize(AValeur);
  AjusterTaille();
}

void TQvNumericEdit::RecalculerChiffres() {
  FRegles.ChiffresEntiers = CalculerChiffresEntiers(FRegles);
}

void TQvNumericEdit::AjusterTaille() {
  if (!GetAutoSize()) return;
  const QString exemple = TexteTailleAuto(FRegles, FUnitText);
  // The width is that of a sample text built from the rules and the unit, plus a border on both
  // sides: 60 pixels with a border of 4 give 68.
  SetWidth(MesurerTexte(GetFont(), exemple, GetCurrentPPI()).cx + 2 * Bord());
  SetHeight(HauteurFixe());
}

// ---- Value and text ----

void TQvNumericEdit::EcrireTexte(const QString &ATexte) {
  // An identical text stops here, so no change event is raised for it.
  if (ATexte == GetText()) return;
  // While the flag is up, Change returns at once, so the change caused by SetText neither cleans
  // the text nor tells the owner.
  FEnModification = true;
  {
    const auto fin = ALaSortie([this] { FEnModification = false; });
    SetText(ATexte);
  }
  // The inherited Change is called by name to skip the cleaning of this class. The flag is already
  // down, so a handler may write to the edit in turn.
  TQvCustomEdit::Change();
}

QString TQvNumericEdit::FormaterValeur(double AValeur) const {
  return ::FormaterValeur(AValeur, FRegles);
}

bool TQvNumericEdit::LireTexte(double &AValeur) const {
  return ::LireTexte(GetText(), FRegles, AValeur);
}

double TQvNumericEdit::LireTexte() const {
  double v = 0;
  // The message quotes at most 64 characters of the text.
  if (!LireTexte(v))
    throw EConvertError(
        QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(GetText().left(64)));
  return v;
}

void TQvNumericEdit::AppliquerValeur(double AValeur, bool AFormater) {
  // "No value" bypasses the correction: the text for a missing value is written and the tip is
  // hidden.
  if (std::isnan(AValeur)) {
    FValeurCourante = PasDeValeur;
    EcrireTexte(TexteSansValeur(FRegles));
    AfficherInfoBulle(QString());
    return;
  }
  const TValeurAppliquee r = ::AppliquerValeur(AValeur, FRegles, AFormater);
  if (!r.Erreurs.Empty()) AfficherErreurs(r.Erreurs);
  // Without formatting, the call has only shown the errors; neither the kept value nor the text
  // changes.
  if (!AFormater) return;
  FValeurCourante = r.Valeur;
  EcrireTexte(FormaterValeur(r.Valeur));
}

void TQvNumericEdit::AfficherErreurs(TInputErrors AErreurs) {
  QString texte = TexteErreurs(AErreurs, FRegles);
  // The handler receives the text by reference and may replace it; if it empties it, the tip is
  // hidden.
  if (!AErreurs.Empty() && OnInputErrors) OnInputErrors(this, AErreurs, texte);
  AfficherInfoBulle(texte.trimmed());
}

double TQvNumericEdit::Pas() const {
  return ::Pas(GetText(), GetSelStart(), FIncrement, FRegles);
}

void TQvNumericEdit::AppliquerPas(double ACible) {
  // With a minimum of 0 and an upper bound of 10, a target of 12 becomes 10. Without bounds, the
  // absolute limit still applies on both sides.
  const double cible = FRegles.SansBornes()
                           ? std::clamp(ACible, -ValeurAbsolueMax, ValeurAbsolueMax)
                           : std::max(FRegles.MinValue, std::min(ACible, FRegles.BorneMax()));
  const double actuelle = GetValue();
  // The events come before the value is written, so a handler still reads the old one. A step that
  // stays on a bound raises neither.
  if (actuelle < cible && OnValueUp) OnValueUp(this);
  if (actuelle > cible && OnValueDown) OnValueDown(this);
  // Rewriting the text can move the caret, and the size of the next step depends on its place.
  const int curseur = GetSelStart();
  AppliquerValeur(cible, true);
  SetSelStart(curseur);
}

void TQvNumericEdit::Monter(double APas) {
  double v = 0;
  // A text that does not read leaves the value as it is. The target is computed from both the
  // value read in the text and the kept one.
  if (LireTexte(v)) AppliquerPas(CiblePas(v, FValeurCourante, APas, true, FRegles));
}

void TQvNumericEdit::Descendre(double APas) {
  double v = 0;
  if (LireTexte(v)) AppliquerPas(CiblePas(v, FValeurCourante, APas, false, FRegles));
}

// ---- Keys, wheel and leaving ----

void TQvNumericEdit::KeyDown(Word &Key, TShiftState Shift) {
  // End selects the last character and Home the first, ready to be overwritten: in "08:30", End
  // puts the caret at 4 and selects the "0". The key is consumed, so the inherited handling does
  // not run.
  if (EstHeureOuDuree(FRegles.ValueType) && Shift.Empty() && (Key == VK_END || Key == VK_HOME)) {
    const int longueur = static_cast<int>(GetText().size());
    SetSelStart(Key == VK_END ? std::max(0, longueur - 1) : 0);
    SetSelLength(1);
    Key = 0;
    return;
  }
  TQvCustomEdit::KeyDown(Key, Shift);
}

void TQvNumericEdit::KeyPress(QChar &Key) {
  // The inherited call comes first so that a handler can change or cancel the key; the tests below
  // use what it left.
  TQvCustomEdit::KeyPress(Key);
  const char16_t k = Key.unicode();
  if (k == 0 || k == VK_ESCAPE || k == VK_RETURN || k == VK_TAB || (k >= u'0' && k <= u'9')) return;
  const QString texte = GetText();
  const QChar sep = Separateur();
  const bool avecSeparateur = !sep.isNull() && texte.contains(sep);
  // The deletion is tried on a copy. If a separator would be left at the end it goes too: with a
  // comma as separator and the caret at the end, "12,5" becomes "12" and not "12,". Otherwise the
  // native edit deletes the character itself.
  if (k == VK_BACK) {
    QString copie = texte;
    const int curseur = GetSelStart();
    if (!copie.isEmpty()) copie.remove(std::max(0, curseur - 1), 1);
    if (!copie.isEmpty() && FRegles.EstCaractereSeparateur(copie.back())) {
      copie.chop(1);
      SetText(copie);
      SetSelStart(static_cast<int>(GetText().size()));
      Key = QChar();
    }
    return;
  }
  // The minus key toggles the sign wherever the caret is: "12" with the caret at 2 becomes "-12"
  // with the caret at 3, and a second press restores both. The key is cleared because the text is
  // written here.
  if (k == u'-') {
    Key = QChar();
    if (!FRegles.NegatifsPermis()) {
      AfficherErreurs(TInputErrors{ieBadRange});
      return;
    }
    const int curseur = GetSelStart();
    if (texte.startsWith(u'-')) {
      SetText(texte.mid(1));
      SetSelStart(std::max(0, curseur - 1));
    } else if (!texte.contains(u'-')) {
      SetText(u'-' + texte);
      SetSelStart(curseur + 1);
    }
    return;
  }
  if (!FRegles.EstCaractereSeparateur(Key) || FRegles.ValueType == vtInteger) {
    AfficherErreurs(TInputErrors{ieBadChar});
    Key = QChar();
    return;
  }
  // A second separator is not inserted; the caret jumps past the existing one, to 3 in "12,5".
  if (avecSeparateur) {
    SetSelStart(static_cast<int>(texte.lastIndexOf(sep)) + 1);
    Key = QChar();
    return;
  }
  // Whichever accepted separator character was typed, the one in use is inserted.
  Key = sep;
}

void TQvNumericEdit::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (FSupportUpDownKeys && TouchePas(Message.WParam)) {
        // Not for the native edit: the owner hears the key, then the value steps.
        Word key = static_cast<Word>(Message.WParam);
        // KeyDown takes the key by reference: a handler that sets it to 0 cancels the step.
        KeyDown(key, KeyboardStateToShiftState());
        double v = 0;
        if (key != 0 && !GetReadOnly() && LireTexte(v)) {
          // The step depends on the caret, and the page keys move by ten of them: a step of 1
          // gives 10.
          const double pas = Pas();
          if (key == VK_PRIOR) Monter(10 * pas);
          if (key == VK_NEXT) Descendre(10 * pas);
          if (key == VK_UP) Monter(pas);
          if (key == VK_DOWN) Descendre(pas);
          Message.Result = 1;
        }
        // The message is emptied and not passed on, so the native edit does not move the caret
        // with the same key.
        Message.WParam = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      double v = 0;
      if (GetEnabled() && FSupportUpDownWheel && LireTexte(v)) {
        // The other forms are told to cancel their current mode, which lets an open drop-down
        // there close.
        for (int i = 0; i < Screen().GetFormCount(); ++i)
          if (TCustomForm *f = Screen().GetForms(i); f != GetParentForm(this))
            f->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
        // Only the sign of the wheel's movement counts: a message makes one step whether it
        // carries 120 or 240.
        if (HiWordSigne(static_cast<LPARAM>(Message.WParam)) > 0)
          Monter(Pas());
        else
          Descendre(Pas());
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_FONTCHANGED:
      // The inherited handling comes first so that the measures below use the new font.
      TQvCustomEdit::WndProc(Message);
      RecalculerChiffres();
      AjusterTaille();
      return;
    case CM_EXIT: {
      // On leaving, the text is read again, corrected and formatted; one that does not read is
      // replaced by the minimum. A missing value stays missing, its text being rewritten for the
      // hour types.
      if (std::isnan(FValeurCourante)) {
        if (EstHeureOuDuree(FRegles.ValueType)) AppliquerValeur(PasDeValeur, true);
      } else {
        double v = 0;
        AppliquerValeur(LireTexte(v) ? v : FRegles.MinValue, true);
      }
      // Done after the correction, which may itself have shown a tip. The inherited exit handling
      // follows, so an exit handler finds the final value.
      TerminerEtat(EtatInfoBulle);
      break;
    }
    default:
      break;
  }
  TQvCustomEdit::WndProc(Message);
  if (FCurseurDiffere) {
    const auto [curseur, selection] = *FCurseurDiffere;
    // Cleared before the caret is placed, since those calls can send messages back through this
    // procedure.
    FCurseurDiffere.reset();
    SetSelStart(curseur);
    SetSelLength(selection);
  }
  if (GetReadOnly()) return;
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT) &&
      SansMajuscule() && GetSelStart() < GetText().size()) {
    // Overwrite style: the character after the caret is selected.
    SetSelLength(1);
  } else if (Message.Msg == CN_KEYDOWN &&
             (Message.WParam == VK_LEFT || Message.WParam == VK_RIGHT) && SansMajuscule() &&
             GetSelLength() == 1) {
    // CN_KEYDOWN arrives before WM_KEYDOWN. Dropping the one-character selection here lets the
    // arrow really move the caret: in "1234" with "2" selected, Right goes from 1 to 2 and then
    // "3" is selected.
    SetSelStart(GetSelStart());
  }
}

void TQvNumericEdit::Change() {
  if (FEnModification) return;
  // Reached for text the edit did not write under its own flag. The cleaning gives back the text,
  // value, caret and errors together.
  const TSaisieNettoyee r = NettoyerSaisie(GetText(), GetSelStart(), FRegles);
  const bool vide = GetText().isEmpty();
  // An empty text is "no value": the tip goes. Errors found on a text that no longer reads
  // stay shown: the user learns why his text went.
  AfficherErreurs(vide ? TInputErrors{} : r.Erreurs);
  // Stored before the change event so that its handler reads the new value.
  FValeurCourante = r.Valeur;
  if (r.Texte != GetText()) {
    FEnModification = true;
    {
      const auto fin = ALaSortie([this] { FEnModification = false; });
      SetText(r.Texte);
      SetSelStart(r.Curseur);
      SetSelLength(r.LongueurSelection);
    }
    // A change typed into the native edit ends with the edit placing its own caret: the cleaned
    // caret is placed again once the key is through.
    FCurseurDiffere = {r.Curseur, r.LongueurSelection};
  }
  TQvCustomEdit::Change();
}

// ---- The spin variant and the spin edit ----

void TQvSpinNumericEdit::WndProc(TMessage &Message) {
  // The spin edit hears the key first, but the key is not consumed: the usual handling still
  // follows.
  if (Message.Msg == CN_KEYDOWN &&
      (Message.WParam == VK_ESCAPE || Message.WParam == VK_RETURN || Message.WParam == VK_TAB))
    if (auto *spin = dynamic_cast<TQvSpinEdit *>(GetParent()))
      spin->TraiterToucheSpeciale(static_cast<Word>(Message.WParam));
  TQvNumericEdit::WndProc(Message);
}

TQvSpinEdit::TQvSpinEdit(TComponent *AOwner) : TCustomControl(AOwner) {
  InitialiserControleSaisie(this, StylesClientBordure);
  TControlStyle style = GetControlStyle();
  style.Exclude(csAcceptsControls);
  style.Include(csOpaque);
  SetControlStyle(style);
  InitialiserPoliceSaisie(GetFont(), clWindowText);
  // The spin edit owns this child and both buttons, so its destructor has nothing to free.
  FEdit = new TQvSpinNumericEdit(this);
  FEdit->SetParent(this);
  FEdit->SetTabStop(true);
  FEdit->SetTabOrder(0);
  // The spin edit's own event is looked up at each call, so it may be assigned or replaced after
  // construction.
  FEdit->OnChange = [this](TComponent *) {
    if (OnChange) OnChange(FEdit);
  };
  FEdit->OnEnter = [this](TComponent *) {
    if (OnEditEnter) OnEditEnter(FEdit);
  };
  FEdit->OnExit = [this](TComponent *) {
    if (OnEditExit) OnEditExit(FEdit);
  };
  FEdit->OnKeyDown = [this](TComponent *, Word &Key, TShiftState Shift) {
    if (OnEditKeyDown) OnEditKeyDown(FEdit, Key, Shift);
  };
  FEdit->OnKeyPress = [this](TComponent *, QChar &Key) {
    if (OnEditKeyPress) OnEditKeyPress(FEdit, Key);
  };
  FEdit->OnKeyUp = [this](TComponent *, Word &Key, TShiftState Shift) {
    if (OnEditKeyUp) OnEditKeyUp(FEdit, Key, Shift);
  };
  // Steps made with the keys or the wheel are told through the button events too, with the spin
  // edit as sender; a real click passes the button instead.
  FEdit->OnValueUp = [this](TComponent *) {
    if (OnUpButtonClick) OnUpButtonClick(this);
  };
  FEdit->OnValueDown = [this](TComponent *) {
    if (OnDownButtonClick) OnDownButtonClick(this);
  };
  auto creerBouton = [this](TypeCodeChar AGlyvon) {
    auto *b = new TQvFlatBoutonImage(this);
    b->SetAutoSize(false);
    b->SetCaractereGlyvon(AGlyvon, clNone);
    b->SetParent(this);
    b->SetTabStop(false);
    b->SetGlyvonRatio(rGrand);
    b->SetAutoRepeat(true);
    b->OnClick = [this, b](TComponent *) { Etape(b); };
    // The second of two quick clicks arrives as a double click and must step as well.
    b->OnDblClick = [this, b](TComponent *) { Etape(b); };
    return b;
  };
  FUpButton = creerBouton(0xF077);
  FDownButton = creerBouton(0xF078);
  // Last, because the layout does nothing until the edit and both buttons exist.
  Disposer();
}

TQvSpinEdit::~TQvSpinEdit() = default;

double TQvSpinEdit::GetMinValue() const {
  return FEdit->GetMinValue();
}
void TQvSpinEdit::SetMinValue(double AValeur) {
  FEdit->SetMinValue(AValeur);
}
double TQvSpinEdit::GetMaxValue() const {
  return FEdit->GetMaxValue();
}
void TQvSpinEdit::SetMaxValue(double AValeur) {
  FEdit->SetMaxValue(AValeur);
}
double TQvSpinEdit::GetValue() const {
  return FEdit->GetValue();
}
void TQvSpinEdit::SetValue(double AValeur) {
  FEdit->SetValue(AValeur);
}
TypeValueType TQvSpinEdit::GetValueType() const {
  return FEdit->GetValueType();
}
void TQvSpinEdit::SetValueType(TypeValueType AValeur) {
  FEdit->SetValueType(AValeur);
}
TypePrecision TQvSpinEdit::GetDecimal() const {
  return FEdit->GetDecimal();
}
void TQvSpinEdit::SetDecimal(TypePrecision AValeur) {
  FEdit->SetDecimal(AValeur);
}
double TQvSpinEdit::GetIncrement() const {
  return FEdit->GetIncrement();
}
void TQvSpinEdit::SetIncrement(double AValeur) {
  FEdit->SetIncrement(AValeur);
}
int TQvSpinEdit::GetMaxLength() const {
  return FEdit->GetMaxLength();
}
void TQvSpinEdit::SetMaxLength(int AValeur) {
  FEdit->SetMaxLength(AValeur);
}
bool TQvSpinEdit::GetReadOnly() const {
  return FEdit->GetReadOnly();
}
void TQvSpinEdit::SetReadOnly(bool AValeur) {
  FEdit->SetReadOnly(AValeur);
}

void TQvSpinEdit::Etape(TQvFlatBoutonImage *ABouton) {
  const double delta = ABouton == FUpButton ? FEdit->GetIncrement() : -FEdit->GetIncrement();
  const double attendue = FEdit->GetValue() + delta;
  const int curseur = FEdit->GetSelStart();
  // SetValue does not go through AppliquerPas, so the edit's OnValueUp and OnValueDown stay silent
  // and a click is told once, below.
  FEdit->SetValue(attendue);
  FEdit->SetSelStart(curseur);
  // A clamped value did not move by the step: no click to tell.
  if (FEdit->GetValue() != attendue) return;
  if (ABouton == FUpButton && OnUpButtonClick) OnUpButtonClick(ABouton);
  if (ABouton == FDownButton && OnDownButtonClick) OnDownButtonClick(ABouton);
}

void TQvSpinEdit::Disposer() {
  // SetBounds can run from the constructor's first calls, before the children are created.
  if (!FEdit || !FUpButton || !FDownButton) return;
  const int hauteur = MettreALEchelleDPI(HauteurSaisieDefaut, GetCurrentPPI());
  // The inherited SetBounds is called by name, since the one of this class would come back here.
  if (GetHeight() != hauteur) TCustomControl::SetBounds(GetLeft(), GetTop(), GetWidth(), hauteur);
  // For a control 100 wide and 24 high, the buttons are 18 wide at 82 and 12 high each, and the
  // edit takes the 82 pixels on the left, keeping its own height.
  const int b = GetHeight() * 3 / 4;
  const int l = GetWidth();
  FUpButton->SetBounds(l - b, 0, b, GetHeight() / 2);
  FDownButton->SetBounds(l - b, FUpButton->GetHeight(), b, GetHeight() / 2);
  FEdit->SetBounds(0, 0, l - b, FEdit->GetHeight());
}

void TQvSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Disposer();
}

void TQvSpinEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  Disposer();
}

void TQvSpinEdit::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  Disposer();
}

void TQvSpinEdit::SetEnabled(bool AValeur) {
  TCustomControl::SetEnabled(AValeur);
  if (FUpButton) FUpButton->SetEnabled(AValeur);
  if (FDownButton) FDownButton->SetEnabled(AValeur);
  if (FEdit) FEdit->SetEnabled(AValeur);
}

void TQvSpinEdit::WndProc(TMessage &Message) {
  TCustomControl::WndProc(Message);
  // The container passes the focus on to its edit, where typing takes place.
  if (Message.Msg == WM_SETFOCUS && FEdit) FEdit->DonnerLeFocus();
}
