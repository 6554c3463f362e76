/*
 * Converts numbers and argument lists to text under a TFormatSettings, which is built here from a
 * locale or from fixed French values. FormatArgs walks a "%" format, takes arguments in turn and
 * hands floating-point ones to FloatToStrF. That function turns the double into a string of
 * decimal digits with an exponent, rounds those digits, and only then adds separators, sign and
 * currency. A format that does not fit its arguments ends in InvalidFormat, which throws
 * EConvertError, so no partial text is returned. The settings behind FormatSettings() are one
 * shared, changeable object.
 */
#include "platform/base/Format.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <QLocale>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(Format_RS_FormatIncorrect_S,
               u"Format « %s » incorrect ou incompatible avec l'argument");
RESOURCESTRING(Format_RS_ArgumentManquant_S, u"Aucun argument pour le format « %s »");

namespace {
// The first character of a date or time format that is neither a letter nor a quote.
QChar SeparateurDuFormat(const QString &format, QChar parDefaut) {
  // Letters, quotes and spaces are skipped, so "dd/MM/yyyy" gives "/" and "HH:mm" gives ":". A
  // format with nothing else in it gives the default.
  for (QChar c : format)
    if (!c.isLetter() && c != u'\'' && c != u'"' && !c.isSpace()) return c;
  return parDefaut;
}

// Qt's short date format uses the class library's letters (d, M, y, quotes), so it is kept as it
// stands when it names a day, a month and a year.
void LireDatesLocale(const QLocale &loc, TFormatSettings &s) {
  const QString courte = loc.dateFormat(QLocale::ShortFormat);
  // The test is case-sensitive: a lower-case "m" does not count as a month. When it fails, the
  // default format and the default separator both stay, so the two still agree.
  if (courte.contains(u'd') && courte.contains(u'M') && courte.contains(u'y')) {
    s.ShortDateFormat = courte;
    s.DateSeparator = SeparateurDuFormat(courte, s.DateSeparator);
  }
  s.TimeSeparator = SeparateurDuFormat(loc.timeFormat(QLocale::ShortFormat), s.TimeSeparator);
  for (int jour = 1; jour <= 7; ++jour) {  // Qt counts from Monday, the class library from Sunday
    // The modulo moves only Sunday: Qt's day 7 goes to index 0, while Monday to Saturday keep 1 to
    // 6.
    s.ShortDayNames[jour % 7] = loc.dayName(jour, QLocale::ShortFormat);
    s.LongDayNames[jour % 7] = loc.dayName(jour, QLocale::LongFormat);
  }
  for (int mois = 1; mois <= 12; ++mois) {
    s.ShortMonthNames[mois - 1] = loc.monthName(mois, QLocale::ShortFormat);
    s.LongMonthNames[mois - 1] = loc.monthName(mois, QLocale::LongFormat);
  }
}
}  // namespace

TFormatSettings TFormatSettings::FromSystemLocale() {
  return FromLocale(QLocale::system());
}

TFormatSettings TFormatSettings::FromLocale(const QLocale &loc) {
  TFormatSettings s;
  const QString dec = loc.decimalPoint();
  const QString grp = loc.groupSeparator();
  // Each field holds a single QChar, so a separator that is empty or longer than one UTF-16 unit
  // leaves the default in place.
  if (dec.size() == 1) s.DecimalSeparator = dec[0];
  if (grp.size() == 1) s.ThousandSeparator = grp[0];
  // The C locale supplies only its separators; currency, names and date format keep the defaults
  // of the struct.
  if (loc.language() != QLocale::C) {
    const QString cur = loc.currencySymbol();
    if (!cur.isEmpty()) s.CurrencyString = cur;
    LireDatesLocale(loc, s);
  }
  return s;
}

TFormatSettings TFormatSettings::French() {
  TFormatSettings s;
  s.DecimalSeparator = u',';
  // A no-break space keeps a number from being split at a line end. With these settings 1234.5 as
  // currency reads "1 234,50 €", the space before the sign being an ordinary one.
  s.ThousandSeparator = QChar(0x00A0);
  s.CurrencyString = QStringLiteral("€");
  s.CurrencyFormat = 3;
  s.NegCurrFormat = 8;
  s.CurrencyDecimals = 2;
  s.DateSeparator = u'/';
  s.TimeSeparator = u':';
  s.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
  s.ShortDayNames = {u"dim."_s, u"lun."_s, u"mar."_s, u"mer."_s, u"jeu."_s, u"ven."_s, u"sam."_s};
  s.LongDayNames = {u"dimanche"_s, u"lundi"_s,    u"mardi"_s, u"mercredi"_s,
                    u"jeudi"_s,    u"vendredi"_s, u"samedi"_s};
  s.ShortMonthNames = {u"janv."_s, u"févr."_s, u"mars"_s,  u"avr."_s, u"mai"_s,  u"juin"_s,
                       u"juil."_s, u"août"_s,  u"sept."_s, u"oct."_s, u"nov."_s, u"déc."_s};
  s.LongMonthNames = {u"janvier"_s,   u"février"_s, u"mars"_s,     u"avril"_s,
                      u"mai"_s,       u"juin"_s,    u"juillet"_s,  u"août"_s,
                      u"septembre"_s, u"octobre"_s, u"novembre"_s, u"décembre"_s};
  return s;
}

TFormatSettings &FormatSettings() {
  // Built on the first call and kept, so a later change of the system locale is not picked up.
  // Callers get a reference: a change made through it affects every later conversion that uses
  // these settings.
  static TFormatSettings settings = TFormatSettings::FromSystemLocale();
  return settings;
}

TFormatArg::TFormatArg(const TResourceString &v) : kind_(Kind::String), s_(LoadResString(v)) {}

namespace {

// A decimal view of a double: value = 0.Digits x 10^Exponent (the original's FloatToDecimal
// convention), Digits without trailing zeros beyond what was asked.
struct TDecimal {
  bool Negative = false;
  std::string Digits;  // "0" for zero
  // Place of the decimal point counted from the start of Digits: 1234.5 is "12345" with 4, and
  // 0.05 is "5" with -1.
  int Exponent = 0;
  // When set, SpecialText is the whole result and the digits must not be used.
  bool Special = false;
  QString SpecialText;
};

// 15 significant digits is what a double holds reliably; rounding the texts from there (half
// away from zero on the decimal digits) gives 1.005 -> "1.01" as a reader expects.
constexpr int kPrecisionDouble = 15;

// Lets snprintf do the first rounding in scientific notation, then drops the point. With 6 digits,
// 1234.5 prints as 1.23450e+03 and becomes "123450" with exponent 4. Trailing zeros stay;
// `significant` must be at least 1.
TDecimal ToDecimal(double v, int significant) {
  TDecimal d;
  if (std::isnan(v)) {
    d.Special = true;
    d.SpecialText = QStringLiteral("NAN");
    return d;
  }
  if (std::isinf(v)) {
    d.Special = true;
    d.SpecialText = v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return d;
  }
  // Negative zero counts as positive, so no "-0" can come out.
  d.Negative = std::signbit(v) && v != 0;
  // Zero gets the single digit "0", the form that RoundTo and FixedParts test for; snprintf would
  // give a row of zeros instead.
  if (v == 0) {
    d.Digits.assign(1, '0');
    d.Exponent = 0;
    return d;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  // buf: d.ddddde[+-]XX
  std::string s(buf);
  const auto e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits.push_back(s[i]);
  // One is added because the printed form has a digit before the point, while here the point
  // stands before the first digit.
  d.Exponent = std::stoi(s.substr(e + 1)) + 1;
  return d;
}

// Rounds to `keep` digits (half away from zero); keep may be 0 or negative.
// Digits are reset with assign(1, '0'): GCC 12 at -O3 misreads `= "0"` after a resize as an
// overlapping copy (-Wrestrict) and stops a -Werror build.
void RoundTo(TDecimal &d, int keep) {
  if (d.Digits == "0") return;
  // The cut falls at least one place before the first digit, so the value is under half a unit of
  // the last place kept. 0.0005 at two decimals has exponent -3, hence keep -1, and becomes zero.
  if (keep < 0) {
    d.Digits.assign(1, '0');
    d.Exponent = 0;
    return;
  }
  // Nothing to drop; this also keeps the index on the next line in range.
  if (keep >= static_cast<int>(d.Digits.size())) return;
  // The first dropped digit alone decides. 1.005 arrives as "100500000000000" with exponent 1;
  // keeping 3 digits sees the "5" and gives "101", that is 1.01.
  const bool up = d.Digits[keep] >= '5';
  d.Digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    // The carry ran past the front, so a leading 1 is added and the point moves. 9.996 kept to 3
    // digits goes from "999" to "1000" with exponent 2, or 10.00. With keep 0, 0.005 becomes "1"
    // with exponent -1, or 0.01.
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      d.Exponent += 1;
    } else {
      d.Digits[i] += 1;
    }
  }
  // Happens when keep is 0 and the value was rounded down, as with 0.004 at two decimals.
  if (d.Digits.empty()) {
    d.Digits.assign(1, '0');
    d.Exponent = 0;
  }
}

QString Grouped(const QString &integerPart, QChar sep) {
  QString out;
  const int n = integerPart.size();
  for (int i = 0; i < n; ++i) {
    // A separator goes before a digit when a multiple of three digits remains: 1234567 gets one at
    // i = 1 and i = 4. The input must be bare digits, so callers add the sign afterwards.
    if (i > 0 && (n - i) % 3 == 0) out += sep;
    out += integerPart[i];
  }
  return out;
}

// Fixed layout of a rounded decimal: integer digits, then `decimals` fraction digits.
void FixedParts(const TDecimal &d, int decimals, QString &intPart, QString &fracPart) {
  intPart.clear();
  fracPart.clear();
  const bool zero = d.Digits == "0";
  if (zero || d.Exponent <= 0) {
    intPart = QStringLiteral("0");
  } else {
    // Places beyond the known digits are filled with zeros, so a large value keeps its magnitude
    // although only 15 digits are significant.
    for (int i = 0; i < d.Exponent; ++i)
      intPart += i < static_cast<int>(d.Digits.size()) ? QChar::fromLatin1(d.Digits[i]) : u'0';
  }
  for (int i = 0; i < decimals; ++i) {
    // The index is negative for the zeros between the point and the first digit. For "5" with
    // exponent -1 and two decimals, the indexes -1 and 0 give "05".
    const int idx = d.Exponent + i;  // index in Digits
    if (zero || idx < 0 || idx >= static_cast<int>(d.Digits.size()))
      fracPart += u'0';
    else
      fracPart += QChar::fromLatin1(d.Digits[idx]);
  }
}

QString ExponentText(int e, int minDigits, bool alwaysSign) {
  // minDigits only pads and never cuts: 5 in three digits gives "005", while 120 in two stays
  // "120".
  QString s = QString::number(std::abs(e));
  while (s.size() < minDigits) s.prepend(u'0');
  if (e < 0) return u'-' + s;
  return alwaysSign ? u'+' + s : s;
}

bool IsZeroDigits(const TDecimal &d) {
  for (char c : d.Digits)
    if (c != '0') return false;
  return true;
}

}  // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &fs) {
  // Keeps the digit count given to ToDecimal valid; 17 digits are enough to tell any two doubles
  // apart. The fixed, number and currency layouts ignore precision and start from
  // kPrecisionDouble.
  precision = std::clamp(precision, 1, 17);
  TDecimal d =
      ToDecimal(value, format == TFloatFormat::ffExponent  ? precision
                       : format == TFloatFormat::ffGeneral ? std::min(precision, kPrecisionDouble)
                                                           : kPrecisionDouble);
  if (d.Special) return d.SpecialText;

  switch (format) {
    case TFloatFormat::ffGeneral: {
      while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
      if (d.Digits == "0") return QStringLiteral("0");
      QString sign = d.Negative ? QStringLiteral("-") : QString();
      const int n = static_cast<int>(d.Digits.size());
      // Plain notation is used within these bounds, the exponent form outside them. 0.00001 has
      // exponent -4 and stays plain, while 0.000001 has -5 and becomes "1E-6"; with precision 15,
      // 1e15 has exponent 16 and becomes "1E15".
      if (d.Exponent <= precision && d.Exponent >= -4) {
        QString intPart, fracPart;
        // The trimmed digits to the right of the point give the fraction length: 1234.5 has 5
        // digits and exponent 4, so one decimal.
        FixedParts(d, std::max(0, n - d.Exponent), intPart, fracPart);
        return fracPart.isEmpty() ? sign + intPart
                                  : sign + intPart + fs.DecimalSeparator + fracPart;
      }
      QString m = QChar::fromLatin1(d.Digits[0]);
      if (n > 1) m += fs.DecimalSeparator + QString::fromLatin1(d.Digits.c_str() + 1);
      return sign + m + u'E' + ExponentText(d.Exponent - 1, std::clamp(digits, 0, 4), false);
    }
    case TFloatFormat::ffExponent: {
      while (static_cast<int>(d.Digits.size()) < precision) d.Digits.push_back('0');
      QString m = QChar::fromLatin1(d.Digits[0]);
      if (precision > 1) m += fs.DecimalSeparator + QString::fromLatin1(d.Digits.c_str() + 1);
      // Zero is stored with exponent 0, which would print as -1 here, so it is set to 0 by hand.
      const int e = d.Digits[0] == '0' ? 0 : d.Exponent - 1;
      return (d.Negative ? QStringLiteral("-") : QString()) + m + u'E' +
             ExponentText(e, std::clamp(digits, 0, 4), true);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      // Digits before the point plus the decimals asked for: 1234.567 at two decimals keeps 4 + 2
      // digits and gives 1234.57. A value below 1 can make this zero or negative, which RoundTo
      // accepts.
      RoundTo(d, d.Exponent + digits);
      // Tested after rounding, so that -0.001 at two decimals reads "0.00" and not "-0.00".
      const bool negative = d.Negative && !IsZeroDigits(d);
      QString intPart, fracPart;
      FixedParts(d, digits, intPart, fracPart);
      if (format != TFloatFormat::ffFixed) intPart = Grouped(intPart, fs.ThousandSeparator);
      QString number = fracPart.isEmpty() ? intPart : intPart + fs.DecimalSeparator + fracPart;
      if (format != TFloatFormat::ffCurrency) return negative ? u'-' + number : number;
      const QString &cur = fs.CurrencyString;
      if (!negative) {
        switch (fs.CurrencyFormat) {
          case 0:
            return cur + number;
          case 1:
            return number + cur;
          case 2:
            return cur + u' ' + number;
          default:
            return number + u' ' + cur;
        }
      }
      // Layouts other than 1, 5 and 9 fall back to "-1 €", which is also layout 8. The negative
      // layout is chosen independently of CurrencyFormat.
      switch (fs.NegCurrFormat) {
        case 1:
          return u'-' + cur + number;
        case 5:
          return u'-' + number + cur;
        case 9:
          return u'-' + cur + u' ' + number;
        default:
          return u'-' + number + u' ' + cur;
      }
    }
  }
  return QString();
}

QString FloatToStr(double value, const TFormatSettings &settings) {
  // Fifteen digits hide binary noise: the double sum 0.1 + 0.2 reads "0.3".
  return FloatToStrF(value, TFloatFormat::ffGeneral, kPrecisionDouble, 0, settings);
}

namespace {

// The message is filled by plain replacement and not by FormatArgs, whose own failure would lead
// back here. Callers rely on this never returning: the code after their checks assumes a valid
// argument.
[[noreturn]] void InvalidFormat(const TResourceString &rs, const QString &format) {
  QString text = LoadResString(rs);
  text.replace(QStringLiteral("%s"), format);
  throw EConvertError(text);
}

QString Digits(uint64_t v, int base) {
  return QString::number(v, base).toUpper();
}

QString ZeroPad(QString s, int prec) {
  // A precision of -1 (none written) leaves the text alone, and longer text is never cut.
  if (s.size() < prec) s.prepend(QString(prec - s.size(), u'0'));
  return s;
}

uint64_t AsUnsigned(const TFormatArg &a) {
  // Integers narrower than four bytes count as four, so -1 held in an int8_t shows as FFFFFFFF in
  // hexadecimal and in an int64_t as sixteen F.
  if (a.GetKind() == TFormatArg::Kind::UInt) return a.UInt();
  // a signed value shows its two's complement at its own width, as the original does
  return a.Size() == 8 ? static_cast<uint64_t>(a.Int()) : static_cast<uint32_t>(a.Int());
}

}  // namespace

QString FormatArgs(const QString &format, std::initializer_list<TFormatArg> argList,
                   const TFormatSettings &fs) {
  const TFormatArg *args = argList.begin();
  const int argCount = static_cast<int>(argList.size());
  QString out;
  out.reserve(format.size() + 16 * argCount);
  // Shared by values and "*" alike: "%*.*f" consumes the width, then the precision, then the
  // number.
  int argIndex = 0;
  const int n = format.size();
  int i = 0;

  auto nextArg = [&]() -> const TFormatArg & {
    // An explicit index is checked here too, since the prefix merely sets argIndex.
    if (argIndex >= argCount) InvalidFormat(Format_RS_ArgumentManquant_S, format);
    return args[argIndex++];
  };
  // A number, or "*" taking an integer argument; -1 when neither is there.
  auto number = [&]() -> int {
    if (i < n && format[i] == u'*') {
      ++i;
      const TFormatArg &a = nextArg();
      if (a.GetKind() != TFormatArg::Kind::Int && a.GetKind() != TFormatArg::Kind::UInt)
        InvalidFormat(Format_RS_FormatIncorrect_S, format);
      // The bound of a written number holds for one taken from the arguments too: a width of
      // billions would allocate gigabytes of padding.
      if (a.GetKind() == TFormatArg::Kind::Int ? (a.Int() > 1000000 || a.Int() < -1000000)
                                               : a.UInt() > 1000000)
        InvalidFormat(Format_RS_FormatIncorrect_S, format);
      return a.GetKind() == TFormatArg::Kind::Int ? static_cast<int>(a.Int())
                                                  : static_cast<int>(a.UInt());
    }
    // isDigit also accepts digits of other scripts, which the loop below does not read, hence the
    // second test.
    if (i >= n || !format[i].isDigit() || format[i].unicode() > 127) return -1;
    int64_t v = 0;
    while (i < n && format[i].unicode() >= '0' && format[i].unicode() <= '9') {
      v = v * 10 + (format[i].unicode() - '0');
      // Checked after each digit, so a long run of digits stops well before v could overflow.
      if (v > 1000000) InvalidFormat(Format_RS_FormatIncorrect_S, format);
      ++i;
    }
    return static_cast<int>(v);
  };

  while (i < n) {
    const int pct = format.indexOf(u'%', i);
    if (pct < 0) {
      out += QStringView(format).mid(i);
      break;
    }
    out += QStringView(format).mid(i, pct - i);
    i = pct + 1;
    if (i >= n) InvalidFormat(Format_RS_FormatIncorrect_S, format);
    if (format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    bool left = false;
    int width = -1, prec = -1;
    // Whether this number is an index or a width is known only once the next character is seen, so
    // it is read first and reinterpreted if ":" follows.
    int num = number();
    if (i < n && format[i] == u':') {
      if (num < 0) InvalidFormat(Format_RS_FormatIncorrect_S, format);
      // Indexes start at 0, and later specifiers go on from there: "%1:s %s" takes arguments 1 and
      // 2.
      argIndex = num;
      ++i;
      num = number();
    }
    if (num < 0 && i < n && format[i] == u'-') {
      left = true;
      ++i;
      num = number();
    }
    width = num;
    if (i < n && format[i] == u'.') {
      ++i;
      prec = number();
      // A bare "." means precision 0, and so does a negative value taken through "*"; only a
      // missing "." leaves -1, which selects the defaults below.
      if (prec < 0) prec = 0;
    }
    if (i >= n) InvalidFormat(Format_RS_FormatIncorrect_S, format);
    const char16_t type = format[i].toUpper().unicode();
    ++i;
    const TFormatArg &a = nextArg();
    using K = TFormatArg::Kind;
    const bool integral = a.GetKind() == K::Int || a.GetKind() == K::UInt;
    QString text;
    switch (type) {
      case u'D': {
        if (!integral) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        bool negative = a.GetKind() == K::Int && a.Int() < 0;
        // Negating in unsigned arithmetic keeps the lowest int64_t valid: its magnitude,
        // 9223372036854775808, does not fit the signed type.
        uint64_t mag = a.GetKind() == K::UInt ? a.UInt()
                       : negative             ? 0 - static_cast<uint64_t>(a.Int())
                                              : static_cast<uint64_t>(a.Int());
        // Zeros are added before the sign, so the precision counts digits only: -5 with "%.3d"
        // gives "-005".
        text = ZeroPad(Digits(mag, 10), prec);
        if (negative) text.prepend(u'-');
        break;
      }
      case u'U':
        if (!integral) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        text = ZeroPad(Digits(AsUnsigned(a), 10), prec);
        break;
      case u'X':
        if (!integral) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        text = ZeroPad(Digits(AsUnsigned(a), 16), prec);
        break;
      case u'P':
        if (a.GetKind() != K::Pointer) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        // Padded to the full pointer width, 16 digits on a 64-bit platform; a written precision
        // has no effect.
        text = ZeroPad(Digits(a.Pointer(), 16), static_cast<int>(2 * sizeof(void *)));
        break;
      case u'S':
        if (a.GetKind() != K::String) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        // For strings the precision is a maximum length in UTF-16 units.
        text = prec >= 0 && prec < a.String().size() ? a.String().left(prec) : a.String();
        break;
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        if (a.GetKind() != K::Float) InvalidFormat(Format_RS_FormatIncorrect_S, format);
        const double v = a.Float();
        switch (type) {
          case u'E':
            // The 3 is the least number of exponent digits: 1234.5 gives "1.23450000000000E+003",
            // with the decimal separator of the settings.
            text = FloatToStrF(v, TFloatFormat::ffExponent, prec < 0 ? 15 : prec, 3, fs);
            break;
          case u'F':
            text = FloatToStrF(v, TFloatFormat::ffFixed, 18, prec < 0 ? 2 : prec, fs);
            break;
          case u'G':
            text = FloatToStrF(v, TFloatFormat::ffGeneral, prec < 0 ? 15 : prec, 0, fs);
            break;
          case u'N':
            text = FloatToStrF(v, TFloatFormat::ffNumber, 18, prec < 0 ? 2 : prec, fs);
            break;
          default:
            text = FloatToStrF(v, TFloatFormat::ffCurrency, 18,
                               prec < 0 ? fs.CurrencyDecimals : prec, fs);
        }
        break;
      }
      default:
        InvalidFormat(Format_RS_FormatIncorrect_S, format);
    }
    // The width is a minimum and pads with spaces outside any zeros: 5 with "%6.3d" gives three
    // spaces and "005".
    if (width > text.size()) {
      const QString pad(width - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

QString FormatRes(const TResourceString &format, std::initializer_list<TFormatArg> args) {
  // The loaded text is itself the format, so a translation must keep specifiers that suit the
  // arguments; it can reorder them with indexes, as in "%1:s %0:s".
  return FormatArgs(LoadResString(format), args, FormatSettings());
}
