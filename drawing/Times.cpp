/*
 * Turns durations in minutes or in hundredths of an hour, and times of day, into text. The
 * duration methods split the magnitude into hours and a remainder and put the sign back
 * separately, so negative values round and print like positive ones.
 */
#include "drawing/Times.h"

#include <cstdlib>

#include "core/texte/Chaine.h"
#include "platform/base/Format.h"

namespace {
struct TConstantesTimes {
  bool initialisees = false;
  QChar separateurDecimal;
};
TConstantesTimes &Constantes() {
  static TConstantesTimes c;
  return c;
}

QString DeuxChiffres(int64_t valeur) {
  return QStringLiteral("%1").arg(valeur, 2, 10, QLatin1Char('0'));
}

// The magnitude of a 32-bit value, which the most negative value has too.
int64_t Grandeur(int32_t valeur) {
  return std::llabs(static_cast<int64_t>(valeur));
}

// Kept apart from the digits because -5 minutes has 0 whole hours, and a plain 0 would lose the
// minus.
QString Signe(int32_t valeur) {
  return valeur < 0 ? QStringLiteral("-") : QString();
}
}  // namespace

void InitialiserTimes() {
  TConstantesTimes &c = Constantes();
  if (c.initialisees) return;
  c.separateurDecimal = FormatSettings().DecimalSeparator;
  c.initialisees = true;
}

QChar Times_SeparateurDecimal() {
  InitialiserTimes();
  return Constantes().separateurDecimal;
}

QString GrouperMilliers(int64_t AValeur) {
  TFormatSettings espaces;
  espaces.ThousandSeparator = u' ';
  return FormaterEntierMilliers(AValeur, espaces);
}

QString TCustomTime::HeureEnChaine(int32_t AHeureCentieme, bool AEnCentiemes, bool AFormat,
                                   const QString &ACarSepar) {
  QString separateur;
  if (AFormat) {
    if (AEnCentiemes)
      separateur = Times_SeparateurDecimal();
    else
      separateur = ACarSepar.isEmpty() ? QString(Times_SeparateurHeure) : ACarSepar;
  }
  const int64_t v = Grandeur(AHeureCentieme);
  const int64_t centiemes = v % 100;
  // Hundredths become minutes rounded to the nearest: 50 gives 305 / 10 = 30, and 99 gives 599 /
  // 10 = 59, so 60 is never reached.
  return Signe(AHeureCentieme) + QString::number(v / 100) + separateur +
         DeuxChiffres(AEnCentiemes ? centiemes : (centiemes * 6 + 5) / 10);
}

QString TCustomTime::MinuteToString(int32_t AMinutes, bool AAvecSepMilliers) {
  const int64_t v = Grandeur(AMinutes);
  const QString heures = AAvecSepMilliers ? GrouperMilliers(v / 60) : QString::number(v / 60);
  return Signe(AMinutes) + heures + Times_SeparateurHeure + DeuxChiffres(v % 60);
}

int32_t TCustomTime::MinuteToCentihour(int32_t AMinutes) {
  const int64_t v = Grandeur(AMinutes);
  // For 89 minutes, 1 hour gives 100 and the other 29 give (2900 + 30) / 60 = 48, hence 148.
  const int64_t c = v / 60 * 100 + ((v % 60) * 100 + 30) / 60;
  return static_cast<int32_t>(AMinutes < 0 ? -c : c);
}

QString TCustomTime::CentihourToString(int32_t ACentihours, bool AMinimiser) {
  const int64_t v = Grandeur(ACentihours);
  const int64_t centiemes = v % 100;
  QString r = Signe(ACentihours) + QString::number(v / 100);
  if (AMinimiser && centiemes == 0) return r;
  r += Times_SeparateurDecimal();
  // Only a trailing zero is dropped: 50 is written 5, while 5 stays 05.
  if (AMinimiser && centiemes % 10 == 0)
    r += QString::number(centiemes / 10);
  else
    r += DeuxChiffres(centiemes);
  return r;
}

QString TCustomTime::FormatHeure(TDateTime AHeure) {
  TFormatSettings reglages = FormatSettings();
  // Changes a local copy of the settings; the colon in the format below is written as this
  // separator.
  reglages.TimeSeparator = Times_SeparateurHeure;
  return FormatDateTime(QStringLiteral("hh:nn"), AHeure, reglages);
}
