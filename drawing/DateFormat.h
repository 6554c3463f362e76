// Dates as lists and forms show and read them, in the regional order of day, month and year:
// edit masks, display formats, the reading of a typed short date, durations and times.
// Everything reads the regional settings (FormatSettings()).
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/DateTime.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"

enum TypeDateTimeFormatElement : uint8_t {
  dfPrefixeNomJour,      // "ddd " in front
  dfPrefixeNomJourLong,  // "dddd " in front (when not dfPrefixeNomJour)
  dfAnnee2Digits,
  dfAnnee4Digits,  // with neither year option, the year is left out
  dfAvecHeures     // " à 09h30" after the date
};
DECLARER_BORNES_ENUM(TypeDateTimeFormatElement, dfPrefixeNomJour, dfAvecHeures);
using TypeDateTimeFormat = TSet<TypeDateTimeFormatElement>;

DECLARE_RESOURCESTRING(DateFormat_RS_ALHeure);

// The display format ("dd/mm/yyyy", '/' standing for the regional separator), the edit mask and
// the text of an empty field, in the regional order.
void MasquesDateCourte(QString &AFormatAffichage, QString &AMasqueSaisie, QString &ATexteVide);
// Up to three numbers separated by the regional date separator, in the regional order; the day
// kept within 1..31, a month other than 0 within 1..12. False, outputs untouched, when the first
// number is 0 or missing.
bool LireDateCourte(const QString &ATexte, uint16_t &AAnnee, uint16_t &AMois, uint16_t &AJour);
// Whole hours (days included) and minutes: 26h05 for one day, two hours and five minutes.
QString DureeEnHeuresMinutes(TDateTime ADuree);
// The time of day as 09h30.
QString HeureEnChaineHHNN(TDateTime AHeure);
QString FormaterDateHeure(TypeDateTimeFormat AOptions, TDateTime ADate);
// The whole text as a number from 0 to 65535; 0 and false otherwise.
bool ChaineVersMot(const QString &ATexte, uint16_t &AValeur);
