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

// A date's text gathered in a few characters of its own, then appended to its string at once:
// each part appended to the string was a call through the string's growth checks, which cost more
// than the digits (a copy of a list writes a date per row).
class TTexteDate {
 public:
  explicit TTexteDate(QString &ACible) : cible_(ACible) {}
  void Ajouter(QChar c) {
    if (n_ == Taille) Vider();
    t_[n_++] = c.unicode();
  }
  void Ajouter(QStringView s) {
    if (s.size() > Taille - n_) {
      Vider();
      if (s.size() > Taille) {
        cible_.append(s);
        return;
      }
    }
    std::copy(s.utf16(), s.utf16() + s.size(), t_ + n_);
    n_ += static_cast<int>(s.size());
  }
  // AValeur (not negative) in at least ALargeur digits, zeros in front.
  void Chiffres(int AValeur, int ALargeur) {
    char16_t c[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(AValeur);
    do {
      c[n++] = static_cast<char16_t>(u'0' + v % 10);
      v /= 10;
    } while (v != 0 && n < 12);
    while (n < ALargeur && n < 12) c[n++] = u'0';
    if (n > Taille - n_) Vider();
    while (n > 0) t_[n_++] = c[--n];
  }
  // What is gathered, appended to the string; called once the text is done.
  void Vider() {
    if (n_ > 0) cible_.append(reinterpret_cast<const QChar *>(t_), n_);
    n_ = 0;
  }

 private:
  static constexpr int Taille = 64;
  QString &cible_;
  char16_t t_[Taille];
  int n_ = 0;
};

// A format character in upper case: ASCII letters at once (a date format is nearly all ASCII), any
// other character through the toolkit, which may map it onto an ASCII specifier.
QChar Majuscule(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return QChar(u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 0x20) : u);
  return c.toUpper();
}

void Formater(const QString &format, const TDateDecodee &d, const TFormatSettings &fs,
              TTexteDate &r, int profondeur) {
  QChar derniereSpecification;
  qsizetype i = 0;
  const qsizetype n = format.size();
  while (i < n) {
    const QChar c = format[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype fin = format.indexOf(c, i + 1);
      const qsizetype bout = fin < 0 ? n : fin;
      r.Ajouter(QStringView(format).mid(i + 1, bout - i - 1));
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
          r.Chiffres(d.jour, compte);
        else if (compte == 3)
          r.Ajouter(fs.ShortDayNames[d.JourSemaine()]);
        else if (compte == 4)
          r.Ajouter(fs.LongDayNames[d.JourSemaine()]);
        else if (profondeur == 0)  // the short date, whose own "ddddd" would never end
          Formater(fs.ShortDateFormat, d, fs, r, 1);
        break;
      case u'M':
        if (derniereSpecification == u'H')
          r.Chiffres(d.minute, compte >= 2 ? 2 : 1);
        else if (compte <= 2)
          r.Chiffres(d.mois, compte);
        else if (compte == 3)
          r.Ajouter(fs.ShortMonthNames[d.mois - 1]);
        else
          r.Ajouter(fs.LongMonthNames[d.mois - 1]);
        break;
      case u'Y':
        if (compte <= 2)
          r.Chiffres(d.annee % 100, 2);
        else
          r.Chiffres(d.annee, 4);
        break;
      case u'H':
        r.Chiffres(d.heure, compte >= 2 ? 2 : 1);
        break;
      case u'N':
        r.Chiffres(d.minute, compte >= 2 ? 2 : 1);
        break;
      case u'S':
        r.Chiffres(d.seconde, compte >= 2 ? 2 : 1);
        break;
      case u'Z':
        r.Chiffres(d.milliseconde, compte >= 3 ? 3 : 1);
        break;
      default:
        // Not a specifier: each character on its own.
        if (c == u'/')
          r.Ajouter(fs.DateSeparator);
        else if (c == u':')
          r.Ajouter(fs.TimeSeparator);
        else
          r.Ajouter(c);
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
  TTexteDate texte(r);
  Formater(AFormat, Decoder(ADate), ASettings, texte, 0);
  texte.Vider();
  return r;
}

void AjouterFormatDateTime(QString &ACible, const QString &AFormat, TDateTime ADate,
                           const TFormatSettings &ASettings) {
  // Decoded first: a value out of range raises before anything is appended.
  const TDateDecodee d = Decoder(ADate);
  TTexteDate texte(ACible);
  Formater(AFormat, d, ASettings, texte, 0);
  texte.Vider();
}

TOrdreDate OrdreDate(const QString &AShortDateFormat) {
  // Positions as the original's Pos gives them: 1-based, 0 when absent.
  const QString f = AShortDateFormat.toUpper();
  const qsizetype j = f.indexOf(u'D') + 1, m = f.indexOf(u'M') + 1, a = f.indexOf(u'Y') + 1;
  if (a < m && m < j) return odAnneeMoisJour;
  if (j < m && m < a) return odJourMoisAnnee;
  return odMoisJourAnnee;
}
