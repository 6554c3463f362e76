// The class library's date formatting and the regional order of a short date.
#include <algorithm>
#include <cmath>

#include "platform/base/DateTime.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/Format.h"

namespace {
struct TDateDecodee {
  int annee = 0, mois = 0, jour = 0;
  int heure = 0, minute = 0, seconde = 0, milliseconde = 0;
  // 0 is Sunday; asked only by the day names.
  int JourSemaine() const { return QDate(annee, mois, jour).dayOfWeek() % 7; }
};

TDateDecodee Decoder(TDateTime date) {
  // The parts as they stand, without a local QDateTime (its making reads the time zone, and a
  // column of dates formats every one).
  TDateDecodee d;
  DecodeDateTime(date, d.annee, d.mois, d.jour, d.heure, d.minute, d.seconde, d.milliseconde);
  return d;
}

// AValeur (not negative) in at least ALargeur digits, zeros in front, written at the end of r.
void Chiffres(int AValeur, int ALargeur, QString &r) {
  char16_t tampon[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(AValeur);
  do {
    tampon[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 12);
  while (n < ALargeur && n < 12) tampon[n++] = u'0';
  std::reverse(tampon, tampon + n);
  r.append(reinterpret_cast<const QChar *>(tampon), n);
}

// A format character in upper case: ASCII letters at once (a date format is nearly all ASCII), any
// other character through the toolkit, which may map it onto an ASCII specifier.
QChar Majuscule(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return QChar(u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 0x20) : u);
  return c.toUpper();
}

void Formater(const QString &format, const TDateDecodee &d, const TFormatSettings &fs, QString &r,
              int profondeur) {
  QChar derniereSpecification;
  qsizetype i = 0;
  const qsizetype n = format.size();
  while (i < n) {
    const QChar c = format[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype fin = format.indexOf(c, i + 1);
      const qsizetype bout = fin < 0 ? n : fin;
      r += QStringView(format).mid(i + 1, bout - i - 1);
      i = bout + 1;
      continue;
    }
    const QChar lettre = Majuscule(c);
    qsizetype nombre = 1;
    while (i + nombre < n && Majuscule(format[i + nombre]) == lettre) ++nombre;
    const int compte = static_cast<int>(nombre);
    switch (lettre.unicode()) {
      case u'D':
        if (compte <= 2)
          Chiffres(d.jour, compte, r);
        else if (compte == 3)
          r += fs.ShortDayNames[d.JourSemaine()];
        else if (compte == 4)
          r += fs.LongDayNames[d.JourSemaine()];
        else if (profondeur == 0)  // the short date, whose own "ddddd" would never end
          Formater(fs.ShortDateFormat, d, fs, r, 1);
        break;
      case u'M':
        if (derniereSpecification == u'H')
          Chiffres(d.minute, compte >= 2 ? 2 : 1, r);
        else if (compte <= 2)
          Chiffres(d.mois, compte, r);
        else if (compte == 3)
          r += fs.ShortMonthNames[d.mois - 1];
        else
          r += fs.LongMonthNames[d.mois - 1];
        break;
      case u'Y':
        if (compte <= 2)
          Chiffres(d.annee % 100, 2, r);
        else
          Chiffres(d.annee, 4, r);
        break;
      case u'H':
        Chiffres(d.heure, compte >= 2 ? 2 : 1, r);
        break;
      case u'N':
        Chiffres(d.minute, compte >= 2 ? 2 : 1, r);
        break;
      case u'S':
        Chiffres(d.seconde, compte >= 2 ? 2 : 1, r);
        break;
      case u'Z':
        Chiffres(d.milliseconde, compte >= 3 ? 3 : 1, r);
        break;
      default:
        // Not a specifier: each character on its own.
        if (c == u'/')
          r += fs.DateSeparator;
        else if (c == u':')
          r += fs.TimeSeparator;
        else
          r += c;
        i += 1;
        continue;
    }
    derniereSpecification = lettre;
    i += nombre;
  }
}
}  // namespace

QString FormatDateTime(const QString &AFormat, TDateTime ADate) {
  return FormatDateTime(AFormat, ADate, FormatSettings());
}

QString FormatDateTime(const QString &AFormat, TDateTime ADate, const TFormatSettings &ASettings) {
  QString r;
  Formater(AFormat, Decoder(ADate), ASettings, r, 0);
  return r;
}

void AjouterFormatDateTime(QString &ACible, const QString &AFormat, TDateTime ADate,
                           const TFormatSettings &ASettings) {
  // Decoded first: a value out of range raises before anything is appended.
  const TDateDecodee d = Decoder(ADate);
  Formater(AFormat, d, ASettings, ACible, 0);
}

TOrdreDate OrdreDate(const QString &AShortDateFormat) {
  // Positions as the original's Pos gives them: 1-based, 0 when absent.
  const QString f = AShortDateFormat.toUpper();
  const qsizetype j = f.indexOf(u'D') + 1, m = f.indexOf(u'M') + 1, a = f.indexOf(u'Y') + 1;
  if (a < m && m < j) return odAnneeMoisJour;
  if (j < m && m < a) return odJourMoisAnnee;
  return odMoisJourAnnee;
}
