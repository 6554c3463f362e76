// Format with the original's specifiers: "%" [index ":"] ["-"] [width] ["." prec] type, for the
// types d u x e f g n m p s (upper or lower case), "%%", and "*" for an index, width or precision
// taken from the arguments. A format that does not match its arguments raises EConvertError.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include <QChar>
#include <QString>

class QLocale;
class TResourceString;

struct TFormatSettings {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QString CurrencyString = QStringLiteral("€");
  uint8_t CurrencyFormat = 3;  // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €"
  uint8_t NegCurrFormat = 8;   // 8 "-1 €" (the only negative layouts used: 1 and 8)
  uint8_t CurrencyDecimals = 2;
  // Dates and times (FormatDateTime, platform/base/DateTime.h): "/" and ":" of a format stand
  // for these separators.
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  // Index 0 is Sunday (the class library's 1), index 0 of the months is January.
  std::array<QString, 7> ShortDayNames = {
      QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
      QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
  std::array<QString, 7> LongDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                         QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                         QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                         QStringLiteral("Saturday")};
  std::array<QString, 12> ShortMonthNames = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  std::array<QString, 12> LongMonthNames = {
      QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

  // The settings of the user's locale, read once.
  static TFormatSettings FromSystemLocale();
  static TFormatSettings FromLocale(const QLocale &ALocale);
  // French settings, fixed (for reproducible texts, e.g. in tests).
  static TFormatSettings French();
  // Neutral settings: "." and ",", English names, "MM/dd/yyyy".
  static TFormatSettings Invariant() { return {}; }
};

// The process-wide settings that Format uses (the user's locale unless replaced).
TFormatSettings &FormatSettings();

class TFormatArg {
 public:
  enum class Kind { Int, UInt, Float, String, Pointer };

  template <class T,
            std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                 !std::is_same_v<T, char> && !std::is_same_v<T, char16_t> &&
                                 !std::is_same_v<T, wchar_t>,
                             int> = 0>
  TFormatArg(T v) : size_(sizeof(T) > 4 ? 8 : 4) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      i_ = static_cast<int64_t>(v);
    } else {
      kind_ = Kind::UInt;
      u_ = static_cast<uint64_t>(v);
    }
  }
  template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  TFormatArg(E v) : TFormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
  TFormatArg(bool) = delete;  // the original's Format refuses Booleans; catch it at compile time
  TFormatArg(double v) : kind_(Kind::Float), f_(v) {}
  TFormatArg(float v) : kind_(Kind::Float), f_(v) {}
  TFormatArg(long double v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
  TFormatArg(const QString &v) : kind_(Kind::String), s_(v) {}
  TFormatArg(QChar v) : kind_(Kind::String), s_(v) {}
  TFormatArg(char v) : kind_(Kind::String), s_(QChar::fromLatin1(v)) {}
  TFormatArg(char16_t v) : kind_(Kind::String), s_(QChar(v)) {}
  TFormatArg(const char *v) : kind_(Kind::String), s_(QString::fromUtf8(v)) {}
  TFormatArg(const char16_t *v) : kind_(Kind::String), s_(QString::fromUtf16(v)) {}
  TFormatArg(const std::string &v) : kind_(Kind::String), s_(QString::fromStdString(v)) {}
  TFormatArg(const TResourceString &v);
  TFormatArg(const void *v) : kind_(Kind::Pointer), p_(reinterpret_cast<uintptr_t>(v)) {}
  TFormatArg(std::nullptr_t) : kind_(Kind::Pointer), p_(0) {}

  Kind GetKind() const { return kind_; }
  int64_t Int() const { return i_; }
  uint64_t UInt() const { return u_; }
  double Float() const { return f_; }
  const QString &String() const { return s_; }
  uintptr_t Pointer() const { return p_; }
  int Size() const { return size_; }

 private:
  Kind kind_;
  int size_ = 4;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  QString s_;
  uintptr_t p_ = 0;
};

QString FormatArgs(const QString &format, std::initializer_list<TFormatArg> args,
                   const TFormatSettings &settings);

template <class... Args>
QString Format(const QString &format, const Args &...args) {
  return FormatArgs(format, {TFormatArg(args)...}, FormatSettings());
}

template <class... Args>
QString Format(const TFormatSettings &settings, const QString &format, const Args &...args) {
  return FormatArgs(format, {TFormatArg(args)...}, settings);
}

// Format of a resource string: the loaded (translated) text is the format.
QString FormatRes(const TResourceString &format, std::initializer_list<TFormatArg> args);
template <class... Args>
QString Format(const TResourceString &format, const Args &...args) {
  return FormatRes(format, {TFormatArg(args)...});
}

// The original's float-to-text conversions that Format uses, also called on their own.
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings &settings = FormatSettings());
QString FloatToStr(double value, const TFormatSettings &settings = FormatSettings());
