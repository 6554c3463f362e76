// What a date input refuses and why: the bounds, the forbidden days of the week and the sorted
// set of forbidden dates, and the reading of a text typed in the regional short-date order with
// the message that tells the user why it is not taken. Typed text is outside text: any string
// reads to a reason, never to a failure.
#pragma once
#include <cstdint>

#include <QString>

#include <vector>

#include "controls/calendrier/I_PersonnalisationCalendrier.h"
#include "core/texte/Generics_Ensemble.h"

int32_t JourEntier(TDateTime ADate);
TbsDaysOfWeek JourDeSemaine(int32_t AJour);

// Why a typed text is not taken.
enum TypeRefusDate : uint8_t {
  rdAucun,
  rdIncomplet,
  rdHorsPlage,
  rdJourInterdit,
  rdDateInterdite,
  rdFormat
};

// What refuses a day: the bounds (0: no bound), the forbidden days of the week and dates.
struct TRestrictionsCalendrier {
  TDateTime DateMin = 0;
  TDateTime DateMax = 0;
  TbsDaysOfWeeks JoursInterdits;
  TypeEnsemble<int32_t> DatesInterdites;

  bool HorsPlage(int32_t AJour) const;
  // The first rule that refuses the day, in the order the messages give them; rdAucun if none.
  TypeRefusDate Refus(int32_t AJour) const;
  bool EstRefuse(int32_t AJour) const;
  // Into [DateMin, DateMax] (whichever bounds are set).
  TDateTime Borner(TDateTime ADate) const;
  void AjouterDate(TDateTime ADate);
  void AjouterDates(const std::vector<TDateTime> &ADates);
  void AjouterPlage(TDateTime AFin, TDateTime ADebut);
};

struct TLectureDate {
  TypeRefusDate Refus = rdFormat;
  TDateTime Date = 0;
};
// A text in the display format AFormat ("dd/mm/yyyy" kind, '/' standing for the separator):
// rdAucun with the date when valid, complete (a four-digit year of 1900 or more) and accepted;
// rdIncomplet when the year is not complete yet; else the reason.
TLectureDate LireDateSaisie(const QString &ATexte, const QString &AFormat,
                            const TRestrictionsCalendrier &ARestrictions);
// The message of a refusal (empty for rdAucun and rdIncomplet).
QString MessageRefusDate(TypeRefusDate ARefus, TDateTime ADate, const QString &AFormat,
                         const TRestrictionsCalendrier &ARestrictions);
