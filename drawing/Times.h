// Times and durations as lists and forms show them, in French habits: 9h05, durations in
// hundredths of an hour with the decimal separator (1,50), thousands in groups of three.
#pragma once
#include <cstdint>

#include <QChar>
#include <QString>

#include "platform/base/DateTime.h"

// The unit's constants. The decimal separator is the regional one copied once, by
// InitialiserTimes at start-up (or at the first use before it): later changes are not seen.
inline constexpr QChar Times_SeparateurHeure = u'h';
inline constexpr const char16_t *Times_AbreviationMinute = u"mn";
inline constexpr QChar Times_AbreviationSeconde = u's';
QChar Times_SeparateurDecimal();
void InitialiserTimes();

// A 64-bit integer in groups of three digits separated by one space (U+0020).
QString GrouperMilliers(int64_t AValeur);

class TCustomTime final {
 public:
  enum TypeFormatHeure { FH_HeuresMinutesSecondes, FH_HeuresMinutes, FH_CentiemesHeures };

  TCustomTime() = delete;

  // A time or duration in hundredths of an hour: the whole hours, the separator (none unless
  // AFormat; the decimal separator when AEnCentiemes; else ACarSepar, 'h' when empty), then two
  // digits of hundredths (AEnCentiemes) or of minutes.
  static QString HeureEnChaine(int32_t AHeureCentieme, bool AEnCentiemes, bool AFormat,
                               const QString &ACarSepar = QString());
  // 90 gives 1h30, -5 gives -0h05; the hours in groups of three when asked.
  static QString MinuteToString(int32_t AMinutes, bool AAvecSepMilliers);
  // Minutes to hundredths of an hour, rounded to the nearest hundredth (89 gives 148).
  static int32_t MinuteToCentihour(int32_t AMinutes);
  // 150 gives 1,50, or 1,5 when minimised (100 then gives 1, 105 gives 1,05).
  static QString CentihourToString(int32_t ACentihours, bool AMinimiser);
  // The time of day as 09h30.
  static QString FormatHeure(TDateTime AHeure);
};
