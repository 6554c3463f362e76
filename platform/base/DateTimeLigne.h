// Dates written at the end of a line being built (a copy of a long list formats a date per
// row): the date and the time of day decoded at once, and a format's text appended in place; and
// a calendar date's day number, for a reader of many dates (a log's rows).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "platform/base/DateTime.h"

struct TFormatSettings;
class TTamponTexte;

// DecodeDate and DecodeTime at once, the value decoded once.
void DecodeDateTime(TDateTime dt, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec);
// The calendar date of day ajours counted from 1899-12-30 (the date part of a TDateTime), for the
// days of the years 1 to 9999.
void DecodeJour(int64_t ajours, int &year, int &month, int &day);
// The other way: the day counted from 1899-12-30 of a calendar date of the years 1 to 9999; false
// when the date is not one (a 30 February).
bool EncoderJour(int year, int month, int day, int64_t &ajours);
// The text FormatDateTime gives, appended to ACible, with no string of its own. A value out of
// range raises before anything is appended.
void AjouterFormatDateTime(QString &ACible, const QString &AFormat, TDateTime ADate,
                           const TFormatSettings &ASettings);

// A format read once for many dates (a copy of a list writes a whole column's dates with one
// format): each date then costs its digits, not a new reading of the format. Refers to ASettings,
// which must outlive it unchanged.
class TFormatDateTimeLu {
 public:
  TFormatDateTimeLu(const QString &AFormat, const TFormatSettings &ASettings);
  // What AjouterFormatDateTime(ACible, AFormat, ADate, ASettings) appends, raising alike.
  void Ajouter(QString &ACible, TDateTime ADate) const;
  // The same gathered in ASortie.
  void Ajouter(TTamponTexte &ASortie, TDateTime ADate) const;

  // The parts of a format, in the order they are written.
  enum class TPartie : uint8_t {
    Texte,  // characters of the format written as they are
    Jour,
    NomJourCourt,
    NomJourLong,
    Mois,
    NomMoisCourt,
    NomMoisLong,
    Annee2,
    Annee4,
    Heure,
    Minute,
    Seconde,
    Milliseconde,
  };
  struct TEtape {
    TPartie partie;
    uint8_t largeur;  // digits at least, zeros in front
    uint32_t debut;   // of a text's characters in litteraux_
    uint32_t longueur;
  };

 private:
  const TFormatSettings *settings_;
  std::vector<TEtape> etapes_;
  std::u16string litteraux_;
  bool avecHeure_ = false;  // some part needs the time of day
  // A format of day, month and year numbers and texts between them (a list's short dates): the
  // most characters it writes, for the whole of it written into one room; -1 for any other.
  int longueurNumerique_ = -1;
};
