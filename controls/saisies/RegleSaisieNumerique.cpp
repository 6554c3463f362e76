/*
 * Works out the text and numbers of an input field for integers, decimals, hours and times,
 * keeping no state: the settings arrive in a TReglesSaisieNumerique. Hours and times are doubles
 * whose hundredths are minutes, so 8.30 is eight hours thirty. NettoyerSaisie repairs typed text
 * and reads it through LireTexte, AppliquerValeur bounds a value to keep, FormaterValeur writes a
 * value as text and LireValeur answers for a stored one. Pas and CiblePas work out a step and
 * where it leads. NaN stands for "no value", and input errors travel as a set that TexteErreurs
 * turns into messages.
 */
#include "controls/saisies/RegleSaisieNumerique.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

RESOURCESTRING(QvComCtrls_RS_IntegerCharMinus, u"Seuls les chiffres et le signe - sont autorisés");
RESOURCESTRING(QvComCtrls_RS_IntegerChar, u"Seuls les chiffres sont autorisés");
// The placeholders are filled in TexteErreurs: their number, order and types must match the Format
// calls there.
RESOURCESTRING(QvComCtrls_RS_NumbersAndChars,
               u"Seuls les chiffres et les caractères \"%s\" sont autorisés");
RESOURCESTRING(QvComCtrls_RS_HoursValue, u"Les valeurs saisies ne doivent pas dépasser %d%s%d");
RESOURCESTRING(QvComCtrls_RS_BadRangeValue,
               u"Les valeurs saisies doivent être comprises entre %s et %s");
RESOURCESTRING(QvComCtrls_RS_ValuePrecision, u"La partie fractionnaire est limitée à %d chiffres");
RESOURCESTRING(QvComCtrls_RS_TimePrecision, u"Le nombre de minutes est limité à 59");

namespace {
// Has to be tested with std::isnan, since a NaN compares unequal even to itself.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

// ASCII digits only, unlike QChar::isDigit, which takes the digits of other scripts too; LireTexte
// relies on this when it narrows characters to char.
bool EstChiffre(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool HeureOuDuree(const TReglesSaisieNumerique &R) {
  return R.ValueType == vtHours || R.ValueType == vtTime;
}

// TypePrecision is a bare int, so its range is enforced here before it serves as an exponent, a
// length or a repeat count.
int Precision(const TReglesSaisieNumerique &R) {
  return std::clamp(R.Decimal, 0, 15);
}

// Sums of tenths and hundredths carry binary noise (0.58 + 0.01 > 0.59): compare at a precision
// far finer than any decimal the edit shows.
double Arrondi(double x, int decimales) {
  const double f = std::pow(10.0, decimales);
  const double r = std::round(x * f) / f;
  // For a huge x the product overflows to infinity; x then comes back unrounded.
  return std::isfinite(r) ? r : x;
}

// Within what the edit can hold, so that conversions to integers stay defined.
double Borner(double x, double bas, double haut) {
  // If the bounds are crossed, bas wins. The argument order also makes a NaN come out as bas.
  return std::max(bas, std::min(x, haut));
}

// The sign and the fraction do not count: -1250.75 gives 4, and 0.5 gives 1 for its "0".
int NombreChiffres(double x) {
  const auto entier = static_cast<long long>(Borner(std::trunc(std::fabs(x)), 0, 1e15));
  return static_cast<int>(QString::number(entier).size());
}

// Removes the character at AIndex, the caret following the text.
void Retirer(QString &ATexte, int AIndex, int &ACurseur) {
  ATexte.remove(AIndex, 1);
  if (AIndex < ACurseur) --ACurseur;
}
}  // namespace

// A MaxValue of 0 means "not set", so a range cannot end at 0: -10 and 0 give -10..999999999.
double TReglesSaisieNumerique::BorneMax() const {
  if (MaxValue != 0) return MaxValue;
  return MinValue != 0 ? ValeurAbsolueMax : 0;
}

QChar TReglesSaisieNumerique::Separateur() const {
  // A custom separator wins for every type, integers included.
  if (!CustomSeparator.isNull()) return CustomSeparator;
  switch (ValueType) {
    case vtFloat:
      return Reglages.DecimalSeparator;
    case vtHours:
    case vtTime:
      return Reglages.TimeSeparator;
    default:
      return QChar();
  }
}

bool TReglesSaisieNumerique::EstCaractereSeparateur(QChar AChar) const {
  const QChar c = AChar.toLower();
  auto egal = [c](QChar s) { return !s.isNull() && s.toLower() == c; };
  if (c == u',' || c == u'.' || c == u';') return true;
  if (egal(Separateur()) || egal(Reglages.DecimalSeparator)) return true;
  return HeureOuDuree(*this) && egal(Reglages.TimeSeparator);
}

bool SeparateurPersonnaliseAccepte(QChar ASeparateur, const TFormatSettings &AReglages) {
  const QChar c = ASeparateur;
  if (c == u',' || c == u'.' || c == u';' || c == u'-' || EstChiffre(c)) return false;
  // A null QChar is not printable and is refused here too. Blanks are refused as well.
  if (c == AReglages.DecimalSeparator || !c.isPrint() || c.isSpace()) return false;
  return true;
}

// With bounds -1000..50 the result is 4, from the lower one. NettoyerSaisie and TexteTailleAuto
// read the field ChiffresEntiers instead, which does not follow a change of bounds or type by
// itself.
int CalculerChiffresEntiers(const TReglesSaisieNumerique &R) {
  if (R.SansBornes()) return 9;
  if (R.ValueType == vtTime) return 2;
  int n = 0;
  if (R.MinValue != 0) n = NombreChiffres(R.MinValue);
  if (R.BorneMax() != 0) n = std::max(n, NombreChiffres(R.BorneMax()));
  return n;
}

// For hours and times this text would read back as 0, so NettoyerSaisie returns NaN beside it to
// keep "no value" apart from a real zero.
QString TexteSansValeur(const TReglesSaisieNumerique &R) {
  const QChar s = R.Separateur();
  if (R.ValueType == vtTime) return QStringLiteral("00") + s + QStringLiteral("00");
  if (R.ValueType == vtHours)
    return QStringLiteral("0") + s + (R.ShowDigits ? QStringLiteral("00") : QStringLiteral("0"));
  return QString();
}

int HeuresDe(double AValeur, const TReglesSaisieNumerique &R) {
  if (!HeureOuDuree(R) || std::isnan(AValeur)) return 0;
  return static_cast<int>(std::trunc(Borner(AValeur, -ValeurAbsolueMax, ValeurAbsolueMax)));
}

int MinutesDe(double AValeur, const TReglesSaisieNumerique &R) {
  if (!HeureOuDuree(R) || std::isnan(AValeur)) return 0;
  const double v = Borner(AValeur, -ValeurAbsolueMax, ValeurAbsolueMax);
  // Rounding is needed because 0.29 * 100 comes out just below 29, and truncating would lose a
  // minute.
  return static_cast<int>(std::round((v - std::trunc(v)) * 100));
}

QString FormaterValeur(double AValeur, const TReglesSaisieNumerique &R) {
  if (std::isnan(AValeur)) return TexteSansValeur(R);
  // Keeps the casts to long long below within range.
  const double v = Borner(AValeur, -1e15, 1e15);
  const QChar sep = R.Separateur();
  QString texte;
  if (R.ValueType == vtInteger) {
    texte = QString::number(static_cast<long long>(std::trunc(v)));
  } else if (R.ShowDigits || v != std::trunc(v)) {
    texte = Format(R.Reglages, QStringLiteral("%.*f"), Precision(R), v);
    const qsizetype p = texte.indexOf(R.Reglages.DecimalSeparator);
    // Format writes the locale's decimal separator; it is swapped for the one in use, the reverse
    // of what LireTexte does.
    if (p >= 0 && !sep.isNull()) texte[p] = sep;
    // Only decimals lose their trailing zeros, and a separator left alone goes with them: 2.001
    // at two decimals is "2", not "2," (nor "1" for "10" written without decimals).
    if (!R.ShowDigits && p >= 0) {
      while (texte.endsWith(u'0')) texte.chop(1);
      if (texte.size() == p + 1) texte.chop(1);
    }
  } else {
    texte = QString::number(static_cast<long long>(std::trunc(v)));
  }
  // A negative time (only below a negative lower bound) carries its sign in front, not in the
  // minutes, so that it reads back.
  if (R.ValueType == vtTime)
    texte =
        Format(R.Reglages, QStringLiteral("%s%.2d%s%.2d"), v < 0 ? QStringLiteral("-") : QString(),
               std::abs(HeuresDe(v, R)), sep, std::abs(MinutesDe(v, R)));
  return texte;
}

// Copies the accepted characters into an ASCII string with "." as decimal point, whatever the
// locale, because std::from_chars knows no other. AValeur is written only on success.
bool LireTexte(const QString &ATexte, const TReglesSaisieNumerique &R, double &AValeur) {
  QString t = ATexte;
  const QChar sep = R.Separateur(), decimal = R.Reglages.DecimalSeparator;
  if (!sep.isNull()) {
    const qsizetype p = t.indexOf(sep);
    if (p >= 0) t[p] = decimal;
  }
  qsizetype i = 0, fin = t.size();
  while (i < fin && t[i].unicode() <= u' ') ++i;
  while (fin > i && t[fin - 1].unicode() <= u' ') --fin;
  std::string nombre;
  nombre.reserve(static_cast<size_t>(fin - i));
  if (i < fin && (t[i] == u'+' || t[i] == u'-')) nombre += static_cast<char>(t[i++].unicode());
  int chiffres = 0;
  while (i < fin && EstChiffre(t[i])) {
    nombre += static_cast<char>(t[i++].unicode());
    ++chiffres;
  }
  if (i < fin && t[i] == decimal) {
    ++i;
    nombre += '.';
    while (i < fin && EstChiffre(t[i])) {
      nombre += static_cast<char>(t[i++].unicode());
      ++chiffres;
    }
  }
  // Refuses "-" or a separator alone, while ",5" and "5," pass where "," is the separator.
  if (chiffres == 0) return false;
  if (i < fin && (t[i] == u'e' || t[i] == u'E')) {
    nombre += 'e';
    ++i;
    if (i < fin && (t[i] == u'+' || t[i] == u'-')) nombre += static_cast<char>(t[i++].unicode());
    int exposant = 0;
    while (i < fin && EstChiffre(t[i])) {
      nombre += static_cast<char>(t[i++].unicode());
      ++exposant;
    }
    if (exposant == 0) return false;
  }
  // Anything left over, such as a second separator or a blank between digits, makes the whole text
  // unreadable.
  if (i != fin) return false;
  double v = 0;
  const char *debut = nombre.data();
  // from_chars takes no leading "+".
  if (*debut == '+') ++debut;
  const auto [fin2, erreur] = std::from_chars(debut, nombre.data() + nombre.size(), v);
  // A number too large for a double, such as 1e400, fails here.
  if (erreur != std::errc() || fin2 != nombre.data() + nombre.size() || !std::isfinite(v))
    return false;
  AValeur = v;
  return true;
}

TValeurAppliquee AppliquerValeur(double AValeur, const TReglesSaisieNumerique &R, bool AFormater) {
  TValeurAppliquee r;
  if (std::isnan(AValeur)) {
    r.Valeur = Nan;
    return r;
  }
  double x = Borner(AValeur, -ValeurAbsolueMax, ValeurAbsolueMax);
  if (HeureOuDuree(R)) {
    // The scale stops at hundredths because minutes take two digits: at 1000, a fraction of 0.30
    // would count as 300 minutes.
    const double echelle = std::pow(10.0, std::min(Precision(R), 2));
    // The tolerance lets a fraction of 0.59 pass when the subtraction leaves it a hair too large.
    if ((x - std::trunc(x)) * echelle > 59 + 1e-7) {
      // Minutes above 59 are what the precision error tells.
      x = std::trunc(x) + 0.59;
      r.Erreurs.Include(ieDoublePrecision);
    }
    const double haut = R.BorneMax();
    // Only the hours are capped and the minutes stay: 25.30 with an upper bound of 23 becomes
    // 23.30.
    if (haut != 0 && std::trunc(x) >= haut) x = (x - std::trunc(x)) + std::trunc(haut);
  } else if (!R.SansBornes()) {
    if (R.MinValue != 0 && x < R.MinValue) x = R.MinValue;
    const double haut = R.BorneMax();
    if (haut != 0) {
      // With an upper bound alone, the range starts at 0.
      if (x < 0 && R.MinValue == 0) x = 0;
      if (x > haut) x = haut;
    }
  }
  // A typed 150 under an upper bound of 100 is kept as 100 and reported; with AFormater the same
  // clamping is silent.
  if (!AFormater && x != AValeur && (R.ValueType != vtTime || AValeur > 24))
    r.Erreurs.Include(ieBadRange);
  r.Valeur = x;
  return r;
}

double LireValeur(double AStockee, const TReglesSaisieNumerique &R) {
  if (std::isnan(AStockee)) return HeureOuDuree(R) ? 0 : R.MinValue;
  if (R.SansBornes()) return AStockee;
  return Borner(AStockee, R.MinValue, R.BorneMax());
}

double Pas(const QString &ATexte, int ACurseur, double AIncrement,
           const TReglesSaisieNumerique &R) {
  const QChar sep = R.Separateur();
  // One past the separator, or 0 when there is none. In "12,5" this is 3, so a caret at 3 or
  // beyond steps the decimals.
  const qsizetype p = sep.isNull() ? -1 : ATexte.indexOf(sep) + 1;
  if (p >= 1 && ACurseur >= p)
    return Arrondi(std::pow(10.0, -Precision(R)), Precision(R)) * AIncrement;
  return AIncrement;
}

double CiblePas(double AValeurTexte, double AStockee, double APas, bool AMonter,
                const TReglesSaisieNumerique &R) {
  double cible = AValeurTexte - APas;
  if (AMonter) {
    // Rounded to nine decimals so that binary noise does not decide the comparisons with 0.59 and
    // 0.99.
    const double reste = Arrondi(APas + (AStockee - std::trunc(AStockee)), 9);
    const bool retenue =
        APas < 1 && ((HeureOuDuree(R) && reste > 0.59) || (R.ValueType == vtFloat && reste > 0.99));
    // Carries into the next whole unit: 8.59 hours plus 0.01 would be 8.60, so it goes to 9.00.
    // Downwards there is no borrow: 9.00 less 0.01 gives 8.99, which AppliquerValeur brings to
    // 8.59 at two decimals.
    cible = retenue ? std::trunc(AValeurTexte) + 1 : AValeurTexte + APas;
  }
  if (R.ValueType != vtInteger) cible = Arrondi(cible, Precision(R));
  if (R.SansBornes()) return Borner(cible, -ValeurAbsolueMax, ValeurAbsolueMax);
  return Borner(cible, R.MinValue, R.BorneMax());
}

// Repairs in a fixed order: leading zeros, misplaced signs, foreign characters, then lengths. The
// length rules count on at most one separator and a "-" only in front. The caret is moved along
// with each repair, and a final clamp covers the cuts that leave it past the end.
TSaisieNettoyee NettoyerSaisie(const QString &ATexte, int ACurseur,
                               const TReglesSaisieNumerique &R) {
  TSaisieNettoyee r;
  QString t = ATexte;
  int c = std::clamp(ACurseur, 0, static_cast<int>(t.size()));
  int selection = 0;
  TInputErrors erreurs;
  const QChar sep = R.Separateur();
  const int n = R.ChiffresEntiers;
  auto longueur = [&t] { return static_cast<int>(t.size()); };

  if (t.isEmpty()) {
    r.Texte = TexteSansValeur(R);
    r.Curseur = std::min(c, static_cast<int>(r.Texte.size()));
    r.Valeur = Nan;
    return r;
  }
  // Times keep their zeros, since "08" is a normal hour. Elsewhere "007" becomes "7" and "000" a
  // single "0".
  if (R.ValueType != vtTime) {
    int zeros = 0;
    while (zeros < longueur() && t[zeros] == u'0') ++zeros;
    if (zeros > 0) {
      t.remove(0, zeros);
      if (t.isEmpty()) {
        t = QStringLiteral("0");
        c = 1;
      } else {
        c = std::max(0, c - zeros);
      }
    }
  }
  {
    const bool seulSigne = t == QStringLiteral("-");
    // Runs from the end so that a removal does not shift the positions still to visit.
    for (int i = longueur() - 1; i >= 0; --i)
      if (t[i] == u'-' && (i != 0 || !R.NegatifsPermis() || seulSigne)) {
        Retirer(t, i, c);
        erreurs.Include(ieBadRange);
      }
  }
  if (R.ValueType == vtInteger) {
    for (int i = longueur() - 1; i >= 0; --i)
      if (!EstChiffre(t[i]) && t[i] != u'-') {
        Retirer(t, i, c);
        erreurs.Include(ieBadChar);
      }
    if (n > 0) {
      // The sign does not use up one of the permitted digits.
      const int permis = t.startsWith(u'-') ? n + 1 : n;
      if (longueur() > permis) {
        t.truncate(permis);
        erreurs.Include(ieBadRange);
      }
    }
  } else {
    bool garde = false;
    // Going from the end, the last separator is the one kept: "1,2,3" becomes "12,3", without an
    // error for the extra one.
    for (int i = longueur() - 1; i >= 0; --i) {
      if (EstChiffre(t[i]) || t[i] == u'-') continue;
      if (R.EstCaractereSeparateur(t[i])) {
        if (garde) {
          Retirer(t, i, c);
        } else {
          t[i] = sep;
          garde = true;
        }
        continue;
      }
      Retirer(t, i, c);
      erreurs.Include(ieBadChar);
    }
    // Position of the first decimal; 0 means no separator.
    int d = garde ? static_cast<int>(t.indexOf(sep)) + 1 : 0;
    if (d > 0) {
      // Also restores the zero that the stripping above took from "0,5".
      if (d == 1) {
        t.prepend(u'0');
        d = 2;
        c = 2;
      }
      // "12," becomes "12,0" with the added 0 selected, so the next digit typed replaces it.
      if (d == longueur()) {
        c = longueur();
        t.append(u'0');
        selection = 1;
      }
      const int apres = longueur() - d;
      if (R.ValueType == vtFloat || apres < 2) {
        if (longueur() > d + Precision(R)) {
          t.truncate(d + Precision(R));
          c = longueur();
          selection = 0;
          erreurs.Include(ieDoublePrecision);
        }
      } else if (apres > 2) {
        t.truncate(d + 2);
      } else {
        bool lu = false;
        const int minutes = t.mid(d, 2).toInt(&lu);
        // Minutes above 59 are only reported; the text stays as typed.
        if (!lu || !EstChiffre(t[d]) || !EstChiffre(t[d + 1]) || minutes > 59)
          erreurs.Include(ieDoublePrecision);
      }
      // Includes the sign when there is one, hence the n + 1 for negative texts.
      const int entiers = d - 1;
      const QString decimales = t.mid(d);
      if (n > 0 && t.startsWith(u'-') && entiers > n + 1) {
        t = t.left(n + 1) + sep + decimales;
        c = std::min(c, n + 1);
        selection = 0;
        erreurs.Include(ieBadRange);
      } else if (n > 0 && !t.startsWith(u'-') && entiers > n) {
        // With n = 2, a 3 typed at the end of "12" in "12,45" gives "123,45" and caret 3. The 3
        // replaces the first decimal, giving "12,35" with the caret just after it.
        if (c == n + 1) {
          // The digit typed past the limit becomes the first decimal.
          t = t.left(n) + sep + t[n] + decimales.mid(1);
          c = n + 2;
        } else {
          t = t.left(n) + sep + decimales;
          c = std::min(c, n);
          if (!HeureOuDuree(R)) erreurs.Include(ieBadRange);
        }
        selection = 0;
      }
    } else if (n > 0) {
      if (t.startsWith(u'-') && longueur() > n + 1) {
        t.truncate(n + 1);
        erreurs.Include(ieBadRange);
      } else if (!t.startsWith(u'-') && longueur() > n) {
        if (R.ValueType == vtFloat && Precision(R) == 0) {
          // No decimal to carry the digit past the limit.
          t.truncate(n);
          erreurs.Include(ieBadRange);
        } else {
          // Supplies the separator the user did not type: with n = 2, "123" becomes "12,3".
          t = t.left(n) + sep + t[n];
        }
        c = longueur();
      }
    }
  }
  double v = 0;
  const bool lu = LireTexte(t, R, v);
  // Out of range is reported without touching the text: with bounds 10..50, the "1" that begins
  // "15" must be allowed to stand.
  if (!erreurs.Contains(ieBadRange) && !R.SansBornes() && lu &&
      (v < R.MinValue || v > R.BorneMax()))
    erreurs.Include(ieBadRange);
  // Reached, for instance, when every character was removed.
  if (!lu) {
    t = TexteSansValeur(R);
    v = Nan;
  }
  r.Texte = t;
  r.Curseur = std::clamp(c, 0, longueur());
  r.LongueurSelection = std::clamp(selection, 0, longueur() - r.Curseur);
  r.Erreurs = erreurs;
  r.Valeur = v;
  return r;
}

QString TexteErreurs(TInputErrors AErreurs, const TReglesSaisieNumerique &R) {
  const QString fin = QStringLiteral("\r\n");
  const bool heure = HeureOuDuree(R);
  QString texte;
  if (AErreurs.Contains(ieBadChar)) {
    if (R.ValueType == vtInteger) {
      texte += LoadResString(R.NegatifsPermis() ? QvComCtrls_RS_IntegerCharMinus
                                                : QvComCtrls_RS_IntegerChar);
    } else {
      QString liste = R.NegatifsPermis() ? QStringLiteral(", ; . -") : QStringLiteral(", ; . ");
      // Adds the time separators not already listed, putting a blank first where the list does not
      // end in one.
      if (heure)
        for (QChar c : {R.Separateur(), R.Reglages.TimeSeparator, QChar(u':')})
          if (!c.isNull() && !liste.contains(c)) {
            if (!liste.endsWith(u' ')) liste += u' ';
            liste += c;
          }
      texte += Format(R.Reglages, LoadResString(QvComCtrls_RS_NumbersAndChars), liste);
    }
    texte += fin;
  }
  if (AErreurs.Contains(ieBadRange)) {
    // Times name the fixed limit 23 and 59, whatever the bounds.
    if (R.ValueType == vtTime)
      texte += Format(R.Reglages, LoadResString(QvComCtrls_RS_HoursValue), 23, R.Separateur(), 59);
    else if (!R.SansBornes())
      texte += Format(R.Reglages, LoadResString(QvComCtrls_RS_BadRangeValue),
                      FormaterValeur(R.MinValue, R), FormaterValeur(R.BorneMax(), R));
    texte += fin;
  }
  if (AErreurs.Contains(ieDoublePrecision)) {
    texte += heure ? LoadResString(QvComCtrls_RS_TimePrecision)
                   : Format(R.Reglages, LoadResString(QvComCtrls_RS_ValuePrecision), R.Decimal);
    texte += fin;
  }
  return texte;
}

QString TexteTailleAuto(const TReglesSaisieNumerique &R, const QString &AUnitText) {
  const QString entiers(std::clamp(R.ChiffresEntiers, 0, 15), u'9');
  const QChar sep = R.Separateur();
  QString exemple;
  switch (R.ValueType) {
    case vtInteger:
      exemple = entiers;
      break;
    case vtFloat:
      exemple = entiers + sep + QString(Precision(R), u'9');
      break;
    case vtHours:
      exemple = entiers + sep + QStringLiteral("59");
      break;
    case vtTime:
      exemple = QStringLiteral("23") + sep + QStringLiteral("59");
      break;
  }
  // Only an integer without a digit limit gets here empty; the other types hold at least the
  // separator.
  if (exemple.isEmpty()) exemple = QStringLiteral("999");
  // The two-argument arg replaces both markers in one pass, so a "%1" inside the unit is left as
  // it is.
  if (!AUnitText.isEmpty()) return QStringLiteral(" %1  %2 ").arg(exemple, AUnitText);
  return QStringLiteral(" %1 ").arg(exemple);
}
