/*
 * Turns typed text into a date and decides whether a day may be taken. Dates are reduced to whole
 * day numbers first, so bounds, weekdays and forbidden dates all compare on the same integers.
 * LireDateSaisie parses the text, asks TRestrictionsCalendrier for a reason, and MessageRefusDate
 * turns that reason into words for the user.
 */
#include "controls/calendrier/LectureDateSaisie.h"

#include <cmath>

#include <QDate>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(QvCalendar_RS_HorsPlage, u"La date doit être comprise entre %s et %s");
RESOURCESTRING(QvCalendar_RS_JourInterdit, u"Ce jour de la semaine (%s) n'est pas autorisé");
RESOURCESTRING(QvCalendar_RS_DateInterdite, u"Cette date ne fait pas partie des dates autorisées");
RESOURCESTRING(QvCalendar_RS_FormatInvalide, u"Ce format de date n'est pas valide");

int32_t JourEntier(TDateTime ADate) {
  // Drops the time of day: 45000.75 gives 45000.
  return static_cast<int32_t>(std::floor(ADate));
}

TbsDaysOfWeek JourDeSemaine(int32_t AJour) {
  // Day 0 (30/12/1899) was a Saturday.
  return static_cast<TbsDaysOfWeek>(((AJour % 7) + 7 + 6) % 7);
}

bool TRestrictionsCalendrier::HorsPlage(int32_t AJour) const {
  // Both bounds are themselves allowed days.
  return (DateMin != 0 && AJour < JourEntier(DateMin)) ||
         (DateMax != 0 && AJour > JourEntier(DateMax));
}

TypeRefusDate TRestrictionsCalendrier::Refus(int32_t AJour) const {
  if (HorsPlage(AJour)) return rdHorsPlage;
  if (JoursInterdits.Contains(JourDeSemaine(AJour))) return rdJourInterdit;
  if (DatesInterdites.Contains(AJour)) return rdDateInterdite;
  return rdAucun;
}

bool TRestrictionsCalendrier::EstRefuse(int32_t AJour) const {
  return Refus(AJour) != rdAucun;
}

TDateTime TRestrictionsCalendrier::Borner(TDateTime ADate) const {
  // Only the bounds count here, not the forbidden days. A date moved to a bound becomes a whole
  // day; one already inside keeps its time.
  if (DateMin != 0 && JourEntier(ADate) < JourEntier(DateMin)) return JourEntier(DateMin);
  if (DateMax != 0 && JourEntier(ADate) > JourEntier(DateMax)) return JourEntier(DateMax);
  return ADate;
}

void TRestrictionsCalendrier::AjouterDate(TDateTime ADate) {
  DatesInterdites.Add(JourEntier(ADate));
}

void TRestrictionsCalendrier::AjouterDates(const std::vector<TDateTime> &ADates) {
  for (TDateTime d : ADates) AjouterDate(d);
}

// The end of the range is the first parameter, the beginning the second.
void TRestrictionsCalendrier::AjouterPlage(TDateTime AFin, TDateTime ADebut) {
  // A reversed or absurdly long range must not run away: at most a few centuries of days.
  const int32_t debut = JourEntier(ADebut), fin = JourEntier(AFin);
  if (fin < debut || fin - debut > 366 * 400) return;
  for (int32_t j = debut; j <= fin; ++j) DatesInterdites.Add(j);
}

TLectureDate LireDateSaisie(const QString &ATexte, const QString &AFormat,
                            const TRestrictionsCalendrier &ARestrictions) {
  // The result starts as rdFormat, so each early return below reports an invalid format.
  TLectureDate r;
  const QChar separateur = FormatSettings().DateSeparator;
  // The text is cut at the regional separator, but the format at '/', which stands for that
  // separator.
  const QStringList parties = ATexte.split(separateur);
  const QStringList formats = AFormat.split(u'/');
  if (parties.size() != 3 || formats.size() != 3) return r;
  int jour = 0, mois = 0, annee = 0;
  bool anneeComplete = false;
  for (int i = 0; i < 3; ++i) {
    const QString partie = parties[i].trimmed();
    bool ok = false;
    const int valeur = partie.toInt(&ok);
    // An empty part fails the conversion, so a half-filled mask stops here.
    if (!ok || partie.size() > 4) return r;
    const QChar genre = formats[i].isEmpty() ? QChar() : formats[i][0].toLower();
    if (genre == u'd')
      jour = valeur;
    else if (genre == u'm')
      mois = valeur;
    else if (genre == u'y') {
      // Two digits read as a year of this century, as the regional date reading does; the
      // date is only taken once the four digits are there.
      annee = partie.size() <= 2 ? 2000 + valeur : valeur;
      // 24 reads as 2024 but counts as incomplete; so does 1850, being under 1900.
      anneeComplete = partie.size() == 4 && valeur >= 1900;
    } else {
      return r;
    }
  }
  // Refuses days that do not exist, such as 31/02.
  if (!QDate::isValid(annee, mois, jour) || annee < 1) return r;
  r.Date = EncodeDate(annee, mois, jour);
  r.Refus = ARestrictions.Refus(JourEntier(r.Date));
  // A restriction goes before the incomplete year: with a DateMin in 2000, 01/01/202 reads as the
  // year 202 and is out of range, not incomplete.
  if (r.Refus == rdAucun && !anneeComplete) r.Refus = rdIncomplet;
  return r;
}

QString MessageRefusDate(TypeRefusDate ARefus, TDateTime ADate, const QString &AFormat,
                         const TRestrictionsCalendrier &ARestrictions) {
  switch (ARefus) {
    case rdAucun:
    case rdIncomplet:
      return QString();
    case rdHorsPlage:
      return Format(QvCalendar_RS_HorsPlage, FormatDateTime(AFormat, ARestrictions.DateMin),
                    FormatDateTime(AFormat, ARestrictions.DateMax));
    case rdJourInterdit:
      // The day names start at Sunday, as the enumeration does, so the weekday is the index.
      return Format(QvCalendar_RS_JourInterdit,
                    FormatSettings().LongDayNames[JourDeSemaine(JourEntier(ADate))]);
    case rdDateInterdite:
      return LoadResString(QvCalendar_RS_DateInterdite);
    case rdFormat:
      break;
  }
  return LoadResString(QvCalendar_RS_FormatInvalide);
}
