// The rules of the program's date inputs as plain functions: today on the clock service, the
// grid of a month, which days are refused and why, how each day cell is styled and the HTML of
// the grid, the months the month list offers, and the reading of a typed date. The month
// calendar and the date edit (QvCalendar.h) draw and react; everything they decide is here.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "controls/calendrier/I_PersonnalisationCalendrier.h"
#include "controls/calendrier/LectureDateSaisie.h"

// The default bounds: 31/12/1900 for both, 28/12/2099 for the calendar, 31/12/2100 for the edit.
TDateTime DateMinParDefautCalendrier();
TDateTime DateMaxParDefautCalendrier();
TDateTime DateMaxParDefautEditDate();

// Today (whole local date) from the clock service's system time.
TDateTime AujourdhuiCalendrier();
// The first day shown for the month of ADate: the column of FirstDayOfWeek of the week that holds
// the 1st.
int32_t PremierJourGrille(TDateTime ADate, TbsDaysOfWeek APremierJourSemaine);

struct TEtatGrilleCalendrier {
  TDateTime Date = 0;  // selected, its month shown
  TDateTime Aujourdhui = 0;
  TbsDaysOfWeek PremierJourSemaine = Mon;
  bool CadreClair = false;
  bool JoursPassesGrises = false;
};

// The HTML of the grid: the day names, then 6 rows of 7 days.
QString HtmlGrilleCalendrier(const TEtatGrilleCalendrier &AEtat,
                             const TRestrictionsCalendrier &ARestrictions,
                             const TypeDatesMarquees &AMarques);

// The first day of each month the month list offers.
std::vector<TDateTime> MoisProposes(TDateTime ADate, TDateTime ADateMin, TDateTime ADateMax,
                                    TypeModeAffichageMois AMode);
// Whether the year spin shows (not with every month between two bounds).
bool AvecAnneeCalendrier(TDateTime ADateMin, TDateTime ADateMax, TypeModeAffichageMois AMode);
QString NomMoisPropose(TDateTime APremierDuMois, bool AvecAnnee);
// The entry of the list for ADate: its month, else the last when after, the first when before.
int IndexMoisPropose(const std::vector<TDateTime> &AMois, TDateTime ADate);
// ADate moved by whole months (the day kept as far as the month allows).
TDateTime DecalerMois(TDateTime ADate, int AMois);
