// The rules of the numeric edit as pure functions of (text, caret, settings): the text cleaned
// while the user types, a value written and read back, the bounds, the step of the arrow keys
// and the wheel, and the texts of the input errors. The edit (QvComCtrls.h) calls them; they
// need no widget, so they are tested and fuzzed on their own. Typed text is outside text: every
// function takes any string and caret and answers a bounded result.
//
// Bounds: none when MinValue and MaxValue are both 0. A lower bound alone (MinValue <> 0,
// MaxValue = 0) means MinValue..999999999 everywhere (applying, reading, stepping, the cleaning
// and the range message), so a positive value above the bound is never pulled down to 0.
#pragma once
#include <QChar>
#include <QString>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"

enum TypeValueType { vtInteger, vtFloat, vtHours, vtTime };

enum TInputError { ieBadChar, ieBadRange, ieDoublePrecision };
DECLARER_BORNES_ENUM(TInputError, ieBadChar, ieDoublePrecision);
using TInputErrors = TSet<TInputError>;

using TypePrecision = int;  // 0..15
using TMinute = int;        // 0..59

DECLARE_RESOURCESTRING(QvComCtrls_RS_IntegerCharMinus);
DECLARE_RESOURCESTRING(QvComCtrls_RS_IntegerChar);
DECLARE_RESOURCESTRING(QvComCtrls_RS_NumbersAndChars);
DECLARE_RESOURCESTRING(QvComCtrls_RS_HoursValue);
DECLARE_RESOURCESTRING(QvComCtrls_RS_BadRangeValue);
DECLARE_RESOURCESTRING(QvComCtrls_RS_ValuePrecision);
DECLARE_RESOURCESTRING(QvComCtrls_RS_TimePrecision);

// The largest magnitude the edit holds.
constexpr double ValeurAbsolueMax = 999999999.0;

struct TReglesSaisieNumerique {
  TypeValueType ValueType = vtInteger;
  double MinValue = 0;
  double MaxValue = 0;
  TypePrecision Decimal = 2;
  bool ShowDigits = false;
  // The largest number of integer digits; 0 means no limit.
  int ChiffresEntiers = 0;
  // Null: none chosen.
  QChar CustomSeparator;
  // The user locale's regional settings.
  TFormatSettings Reglages = FormatSettings();

  bool SansBornes() const { return MinValue == 0 && MaxValue == 0; }
  bool NegatifsPermis() const { return SansBornes() || MinValue < 0; }
  // The upper bound in force: MaxValue, or 999999999 for a lower bound alone.
  double BorneMax() const;
  // The separator in use: CustomSeparator, else the locale's decimal separator for vtFloat and
  // time separator for hours and times; null for integers.
  QChar Separateur() const;
  // ",", ".", ";", the separator in use and the locale's decimal separator, and for hours and
  // times the locale's time separator, compared without case.
  bool EstCaractereSeparateur(QChar AChar) const;
};

// Whether a character may be the separator: not ",", ".", ";", a digit, the sign "-" or the
// locale's decimal separator (each would be read as something else), nor a control character.
bool SeparateurPersonnaliseAccepte(QChar ASeparateur, const TFormatSettings &AReglages);

// The digit limit for these bounds and type: 9 without bounds, 2 for times, else the digits of
// the larger bound in magnitude.
int CalculerChiffresEntiers(const TReglesSaisieNumerique &R);

// The text of "no value": "00:00" for times, "0:00" ("0:0" without ShowDigits) for hours, else
// empty.
QString TexteSansValeur(const TReglesSaisieNumerique &R);
QString FormaterValeur(double AValeur, const TReglesSaisieNumerique &R);
// The separator in use read as the locale's decimal separator, then the number in the locale's
// settings ([blanks] [sign] digits [separator digits] [exponent] [blanks]); false for anything
// else, an empty text or a number that does not fit a double.
bool LireTexte(const QString &ATexte, const TReglesSaisieNumerique &R, double &AValeur);

// A value to write: the value the edit keeps (hours capped, minutes above 59 brought to 59,
// clamped to the bounds) and the errors to show.
struct TValeurAppliquee {
  double Valeur = 0;
  TInputErrors Erreurs;
};
// AFormater: the value is written as text (no range error for the clamping); else the clamping
// of a typed value is a range error (a time above 24 hours only).
TValeurAppliquee AppliquerValeur(double AValeur, const TReglesSaisieNumerique &R, bool AFormater);
// The value the edit answers for the stored one (NaN: 0 for hours and times, else MinValue).
double LireValeur(double AStockee, const TReglesSaisieNumerique &R);
int HeuresDe(double AValeur, const TReglesSaisieNumerique &R);
int MinutesDe(double AValeur, const TReglesSaisieNumerique &R);

// The step of the keys and the wheel: 10^-Decimal x AIncrement while the caret stands after the
// separator, else AIncrement.
double Pas(const QString &ATexte, int ACurseur, double AIncrement, const TReglesSaisieNumerique &R);
// The value a step leads to from the text's value AValeurTexte (AStockee: the value kept), within
// the bounds.
double CiblePas(double AValeurTexte, double AStockee, double APas, bool AMonter,
                const TReglesSaisieNumerique &R);

// The text after a change, with its caret, selection and errors, and the value it reads as
// (NaN when it does not read: the text is then the "no value" text).
struct TSaisieNettoyee {
  QString Texte;
  int Curseur = 0;
  int LongueurSelection = 0;
  TInputErrors Erreurs;
  double Valeur = 0;
};
TSaisieNettoyee NettoyerSaisie(const QString &ATexte, int ACurseur,
                               const TReglesSaisieNumerique &R);

// One line per error (bad character, range, precision), each ending in CR LF.
QString TexteErreurs(TInputErrors AErreurs, const TReglesSaisieNumerique &R);

// The widest text the edit shows, framed with blanks and the unit, for the automatic width.
QString TexteTailleAuto(const TReglesSaisieNumerique &R, const QString &AUnitText);
