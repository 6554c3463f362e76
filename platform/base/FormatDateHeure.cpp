// The class library's date formatting and the regional order of a short date.
#include <algorithm>
#include <cmath>

#include "platform/base/DateTime.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/Format.h"
#include "platform/base/TamponTexte.h"

namespace {
// The values DateTimeToMSecs accepts (the years 1 to 9999), bounds excluded.
constexpr double DateHeureMinimale = -693594.0;
constexpr double DateHeureMaximale = 2958466.0;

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

// A value from 0 to 99 in one digit or two (ALargeur 2: always two), written at p; the end.
char16_t *DeuxChiffres(char16_t *p, int AValeur, int ALargeur) {
  if (AValeur >= 10 || ALargeur == 2) *p++ = static_cast<char16_t>(u'0' + AValeur / 10);
  *p++ = static_cast<char16_t>(u'0' + AValeur % 10);
  return p;
}

// A part's value (not negative) in at least ALargeur digits, zeros in front, gathered with the
// rest of the date's text: appending each part to the string cost more than its digits.
void Chiffres(TTamponTexte &r, int AValeur, int ALargeur) {
  // Days, months, hours, minutes and seconds: two digits at most, nearly every date's parts.
  if (AValeur >= 0 && AValeur < 100 && ALargeur <= 2) {
    char16_t *p = r.Place(2);
    r.Avancer(static_cast<int>(DeuxChiffres(p, AValeur, ALargeur) - p));
    return;
  }
  char16_t c[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(AValeur);
  do {
    c[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 12);
  while (n < ALargeur && n < 12) c[n++] = u'0';
  char16_t *p = r.Place(n);
  for (int i = 0; i < n; ++i) p[i] = c[n - 1 - i];
  r.Avancer(n);
}

// A format character in upper case: ASCII letters at once (a date format is nearly all ASCII), any
// other character through the toolkit, which may map it onto an ASCII specifier.
QChar Majuscule(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return QChar(u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 0x20) : u);
  return c.toUpper();
}

using TPartie = TFormatDateTimeLu::TPartie;

// One part of a date written: its digits, or a day's or a month's name.
void EcrirePartie(TTamponTexte &r, const TDateDecodee &d, const TFormatSettings &fs,
                  TPartie APartie, int ALargeur) {
  switch (APartie) {
    case TPartie::Texte:
      break;
    case TPartie::Jour:
      Chiffres(r, d.jour, ALargeur);
      break;
    case TPartie::NomJourCourt:
      r.Ajouter(fs.ShortDayNames[d.JourSemaine()]);
      break;
    case TPartie::NomJourLong:
      r.Ajouter(fs.LongDayNames[d.JourSemaine()]);
      break;
    case TPartie::Mois:
      Chiffres(r, d.mois, ALargeur);
      break;
    case TPartie::NomMoisCourt:
      r.Ajouter(fs.ShortMonthNames[d.mois - 1]);
      break;
    case TPartie::NomMoisLong:
      r.Ajouter(fs.LongMonthNames[d.mois - 1]);
      break;
    case TPartie::Annee2:
      Chiffres(r, d.annee % 100, 2);
      break;
    case TPartie::Annee4:
      Chiffres(r, d.annee, 4);
      break;
    case TPartie::Heure:
      Chiffres(r, d.heure, ALargeur);
      break;
    case TPartie::Minute:
      Chiffres(r, d.minute, ALargeur);
      break;
    case TPartie::Seconde:
      Chiffres(r, d.seconde, ALargeur);
      break;
    case TPartie::Milliseconde:
      Chiffres(r, d.milliseconde, ALargeur);
      break;
  }
}

// The format read part by part, each part given to ASortie (Partie, Texte, Caractere): the one
// reading behind a date written at once and a format read once for many dates.
template <class FSortie>
void Parcourir(const QString &format, const TFormatSettings &fs, FSortie &ASortie, int profondeur) {
  QChar derniereSpecification;
  qsizetype i = 0;
  const qsizetype n = format.size();
  while (i < n) {
    const QChar c = format[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype fin = format.indexOf(c, i + 1);
      const qsizetype bout = fin < 0 ? n : fin;
      ASortie.Texte(QStringView(format).mid(i + 1, bout - i - 1));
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
          ASortie.Partie(TPartie::Jour, compte);
        else if (compte == 3)
          ASortie.Partie(TPartie::NomJourCourt, 0);
        else if (compte == 4)
          ASortie.Partie(TPartie::NomJourLong, 0);
        else if (profondeur == 0)  // the short date, whose own "ddddd" would never end
          Parcourir(fs.ShortDateFormat, fs, ASortie, 1);
        break;
      case u'M':
        if (derniereSpecification == u'H')
          ASortie.Partie(TPartie::Minute, compte >= 2 ? 2 : 1);
        else if (compte <= 2)
          ASortie.Partie(TPartie::Mois, compte);
        else if (compte == 3)
          ASortie.Partie(TPartie::NomMoisCourt, 0);
        else
          ASortie.Partie(TPartie::NomMoisLong, 0);
        break;
      case u'Y':
        ASortie.Partie(compte <= 2 ? TPartie::Annee2 : TPartie::Annee4, 0);
        break;
      case u'H':
        ASortie.Partie(TPartie::Heure, compte >= 2 ? 2 : 1);
        break;
      case u'N':
        ASortie.Partie(TPartie::Minute, compte >= 2 ? 2 : 1);
        break;
      case u'S':
        ASortie.Partie(TPartie::Seconde, compte >= 2 ? 2 : 1);
        break;
      case u'Z':
        ASortie.Partie(TPartie::Milliseconde, compte >= 3 ? 3 : 1);
        break;
      default:
        // Not a specifier: each character on its own.
        if (c == u'/')
          ASortie.Caractere(fs.DateSeparator);
        else if (c == u':')
          ASortie.Caractere(fs.TimeSeparator);
        else
          ASortie.Caractere(c);
        i += 1;
        continue;
    }
    derniereSpecification = lettre;
    i += nombre;
  }
}

// The parts written at once for one date.
struct TSortieDirecte {
  TTamponTexte &r;
  const TDateDecodee &d;
  const TFormatSettings &fs;
  void Partie(TPartie APartie, int ALargeur) { EcrirePartie(r, d, fs, APartie, ALargeur); }
  void Texte(QStringView s) { r.Ajouter(s); }
  void Caractere(QChar c) { r.Ajouter(c.unicode()); }
};

// The parts kept as steps, the characters between them gathered into one text each.
struct TSortieEtapes {
  std::vector<TFormatDateTimeLu::TEtape> &etapes;
  std::u16string &litteraux;
  bool &avecHeure;
  void Partie(TPartie APartie, int ALargeur) {
    etapes.push_back({APartie, static_cast<uint8_t>(ALargeur), 0, 0});
    if (APartie >= TPartie::Heure) avecHeure = true;
  }
  void Texte(QStringView s) {
    if (s.isEmpty()) return;
    if (etapes.empty() || etapes.back().partie != TPartie::Texte)
      etapes.push_back({TPartie::Texte, 0, static_cast<uint32_t>(litteraux.size()), 0});
    litteraux.append(reinterpret_cast<const char16_t *>(s.utf16()), static_cast<size_t>(s.size()));
    etapes.back().longueur += static_cast<uint32_t>(s.size());
  }
  void Caractere(QChar c) { Texte(QStringView(&c, 1)); }
};
}  // namespace

QString FormatDateTime(const QString &AFormat, TDateTime ADate) {
  return FormatDateTime(AFormat, ADate, FormatSettings());
}

QString FormatDateTime(const QString &AFormat, TDateTime ADate, const TFormatSettings &ASettings) {
  QString r;
  AjouterFormatDateTime(r, AFormat, ADate, ASettings);
  return r;
}

void AjouterFormatDateTime(QString &ACible, const QString &AFormat, TDateTime ADate,
                           const TFormatSettings &ASettings) {
  // Decoded first: a value out of range raises before anything is appended.
  const TDateDecodee d = Decoder(ADate);
  TTamponTexte texte(ACible);
  TSortieDirecte sortie{texte, d, ASettings};
  Parcourir(AFormat, ASettings, sortie, 0);
  texte.Vider();
}

TFormatDateTimeLu::TFormatDateTimeLu(const QString &AFormat, const TFormatSettings &ASettings)
    : settings_(&ASettings) {
  TSortieEtapes sortie{etapes_, litteraux_, avecHeure_};
  Parcourir(AFormat, ASettings, sortie, 0);
  int longueur = 0;
  for (const TEtape &e : etapes_) {
    switch (e.partie) {
      case TPartie::Texte:
        longueur += static_cast<int>(e.longueur);
        break;
      case TPartie::Jour:
      case TPartie::Mois:
      case TPartie::Annee2:
        longueur += 2;
        break;
      case TPartie::Annee4:
        longueur += 4;
        break;
      default:
        return;
    }
  }
  if (longueur <= TTamponTexte::Taille) longueurNumerique_ = longueur;
}

void TFormatDateTimeLu::Ajouter(QString &ACible, TDateTime ADate) const {
  TTamponTexte texte(ACible);
  Ajouter(texte, ADate);
  texte.Vider();
}

void TFormatDateTimeLu::Ajouter(TTamponTexte &ASortie, TDateTime ADate) const {
  TDateDecodee d;
  // A whole day whose time of day nothing writes needs only its calendar date; any other value,
  // one out of range among them (which raises), is decoded whole.
  const bool jourEntier =
      ADate > DateHeureMinimale && ADate < DateHeureMaximale && ADate == std::trunc(ADate);
  if (jourEntier && longueurNumerique_ >= 0) {
    // Numbers and texts only, the year from 1 to 9999: written into one room, each part in
    // place, as Chiffres and the texts would gather them one by one.
    DecodeJour(static_cast<int64_t>(ADate), d.annee, d.mois, d.jour);
    char16_t *const debut = ASortie.Place(longueurNumerique_);
    char16_t *p = debut;
    for (const TEtape &e : etapes_) {
      switch (e.partie) {
        case TPartie::Texte:
          // Mostly the one separator, which a copy would call the library for.
          if (e.longueur == 1)
            *p++ = litteraux_[e.debut];
          else
            p = std::copy_n(litteraux_.data() + e.debut, e.longueur, p);
          break;
        case TPartie::Jour:
          p = DeuxChiffres(p, d.jour, e.largeur);
          break;
        case TPartie::Mois:
          p = DeuxChiffres(p, d.mois, e.largeur);
          break;
        case TPartie::Annee2:
          p = DeuxChiffres(p, d.annee % 100, 2);
          break;
        default:  // the year in four digits, the only other part of such a format
          p = DeuxChiffres(DeuxChiffres(p, d.annee / 100, 2), d.annee % 100, 2);
          break;
      }
    }
    ASortie.Avancer(static_cast<int>(p - debut));
    return;
  }
  if (!avecHeure_ && jourEntier)
    DecodeJour(static_cast<int64_t>(ADate), d.annee, d.mois, d.jour);
  else
    d = Decoder(ADate);
  for (const TEtape &e : etapes_) {
    if (e.partie == TPartie::Texte)
      ASortie.Ajouter(QStringView(litteraux_.data() + e.debut, e.longueur));
    else
      EcrirePartie(ASortie, d, *settings_, e.partie, e.largeur);
  }
}

TOrdreDate OrdreDate(const QString &AShortDateFormat) {
  // Positions as the original's Pos gives them: 1-based, 0 when absent.
  const QString f = AShortDateFormat.toUpper();
  const qsizetype j = f.indexOf(u'D') + 1, m = f.indexOf(u'M') + 1, a = f.indexOf(u'Y') + 1;
  if (a < m && m < j) return odAnneeMoisJour;
  if (j < m && m < a) return odJourMoisAnnee;
  return odMoisJourAnnee;
}
