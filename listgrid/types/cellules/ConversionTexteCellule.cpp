#include "listgrid/types/cellules/ConversionTexteCellule.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QDate>

#include "core/texte/Chaine.h"
#include "platform/base/DateTime.h"
#include "platform/base/Format.h"

namespace {

bool EstChiffre(QChar c) {
  return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A number as the class library reads one: blanks around, a sign, digits with at most one
// decimal separator, an exponent. ADecimales: the digits after the separator, -1 without one.
// Out of the range of a double, it is no number.
bool LireNombre(QStringView ATexte, QChar ASeparateur, double &AValeur, int &ADecimales) {
  qsizetype i = 0, n = ATexte.size();
  while (i < n && ATexte[i] == u' ') ++i;
  while (n > i && ATexte[n - 1] == u' ') --n;
  std::string ascii;
  ascii.reserve(static_cast<size_t>(n - i));
  if (i < n && (ATexte[i] == u'+' || ATexte[i] == u'-')) {
    if (ATexte[i] == u'-') ascii += '-';
    ++i;
  }
  int chiffres = 0;
  int decimales = -1;
  for (; i < n; ++i) {
    const QChar c = ATexte[i];
    if (EstChiffre(c)) {
      ascii += static_cast<char>(c.unicode());
      ++chiffres;
      if (decimales >= 0) ++decimales;
    } else if (c == ASeparateur && decimales < 0) {
      ascii += '.';
      decimales = 0;
    } else {
      break;
    }
  }
  if (chiffres == 0) return false;
  if (i < n && (ATexte[i] == u'e' || ATexte[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < n && (ATexte[i] == u'+' || ATexte[i] == u'-')) {
      ascii += static_cast<char>(ATexte[i].unicode());
      ++i;
    }
    int chiffresExposant = 0;
    for (; i < n && EstChiffre(ATexte[i]); ++i, ++chiffresExposant)
      ascii += static_cast<char>(ATexte[i].unicode());
    if (chiffresExposant == 0) return false;
  }
  if (i != n) return false;
  double v = 0;
  const char *debut = ascii.data(), *fin = debut + ascii.size();
  // A lone "-" before the digits is read by from_chars itself.
  const auto [ptr, ec] = std::from_chars(debut, fin, v);
  if (ec != std::errc() || ptr != fin || !std::isfinite(v)) return false;
  AValeur = v;
  ADecimales = decimales;
  return true;
}

// An optional minus sign and 1 to 18 digits.
bool LireEntier(QStringView ATexte, int64_t &AValeur) {
  qsizetype i = 0;
  const bool negatif = !ATexte.isEmpty() && ATexte[0] == u'-';
  if (negatif) i = 1;
  if (ATexte.size() - i < 1 || ATexte.size() - i > 18) return false;
  int64_t v = 0;
  for (; i < ATexte.size(); ++i) {
    if (!EstChiffre(ATexte[i])) return false;
    v = v * 10 + (ATexte[i].unicode() - u'0');
  }
  AValeur = negatif ? -v : v;
  return true;
}

// 1 to AMax digits, nothing else.
bool LireChiffres(QStringView ATexte, int AMax, int &AValeur) {
  if (ATexte.isEmpty() || ATexte.size() > AMax) return false;
  int v = 0;
  for (QChar c : ATexte) {
    if (!EstChiffre(c)) return false;
    v = v * 10 + (c.unicode() - u'0');
  }
  AValeur = v;
  return true;
}

// A date typed in the regional order with the regional separator: day, month and year, or the
// two first of them in this year. A year of one or two digits falls in the hundred years around
// this one.
bool LireDate(QStringView ATexte, const TFormatSettings &ASettings, TDateTime &ADate) {
  const QStringView t = ATexte.trimmed();
  const auto parties = t.split(ASettings.DateSeparator);
  if (parties.size() < 2 || parties.size() > 3) return false;
  int valeurs[3] = {0, 0, 0};
  for (qsizetype k = 0; k < parties.size(); ++k)
    if (!LireChiffres(parties[k], k == 2 || parties[k].size() > 2 ? 4 : 2, valeurs[k]))
      return false;
  int annee = 0, mois = 0, jour = 0;
  int anneeCourante = 0, moisCourant = 0, jourCourant = 0;
  DecodeDate(Now(), anneeCourante, moisCourant, jourCourant);
  const bool avecAnnee = parties.size() == 3;
  switch (OrdreDate(ASettings.ShortDateFormat)) {
    case odAnneeMoisJour:
      if (avecAnnee) {
        annee = valeurs[0];
        mois = valeurs[1];
        jour = valeurs[2];
      } else {
        mois = valeurs[0];
        jour = valeurs[1];
      }
      break;
    case odJourMoisAnnee:
      jour = valeurs[0];
      mois = valeurs[1];
      annee = valeurs[2];
      break;
    case odMoisJourAnnee:
      mois = valeurs[0];
      jour = valeurs[1];
      annee = valeurs[2];
      break;
  }
  if (!avecAnnee) {
    annee = anneeCourante;
  } else if (annee < 100) {
    const int debutFenetre = anneeCourante - 50;
    annee += debutFenetre / 100 * 100;
    if (annee < debutFenetre) annee += 100;
  }
  if (!QDate(annee, mois, jour).isValid()) return false;
  ADate = EncodeDate(annee, mois, jour);
  return true;
}

// Hours and minutes, and seconds, with the regional time separator.
bool LireHeure(QStringView ATexte, const TFormatSettings &ASettings, TDateTime &AHeure) {
  const auto parties = ATexte.trimmed().split(ASettings.TimeSeparator);
  if (parties.size() < 2 || parties.size() > 3) return false;
  int h = 0, m = 0, s = 0;
  if (!LireChiffres(parties[0], 2, h) || !LireChiffres(parties[1], 2, m)) return false;
  if (parties.size() == 3 && !LireChiffres(parties[2], 2, s)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  AHeure = EncodeTime(h, m, s, 0);
  return true;
}

// The decimals a read number keeps: none for a whole value, else those typed, else (an exponent
// form) two.
int32_t PrecisionLue(double AValeur, int ADecimales) {
  if (AValeur == std::trunc(AValeur)) return 0;
  return ADecimales >= 0 ? ADecimales : 2;
}

// Only a decimal separator of some region may stand for the regional one: a slash, a dash or a
// letter between digits is no decimal point (3/0 stays text).
bool EstSeparateurDecimalPossible(QChar c, const TFormatSettings &ASettings) {
  return c == u'.' || c == u',' || c == ASettings.DecimalSeparator;
}

// The rule of numbers typed with a unit, a duration or another decimal separator.
void LireNombreAvecUnite(const QString &AText, TypeInfosCell &AInfos,
                         const TFormatSettings &ASettings) {
  QString s = AText;
  s.remove(ASettings.ThousandSeparator);
  qsizetype p = 1;
  while (p < s.size() && EstChiffre(s[p])) ++p;
  if (p >= s.size()) return;
  const QChar car = s[p];
  double v = 0;
  int decimales = 0;
  if (p == s.size() - 1) {
    if (LireNombre(QStringView(s).left(p), ASettings.DecimalSeparator, v, decimales))
      AInfos = TypeInfosCell::CreateValTexte(v, QString(car), AText, 0);
    return;
  }
  if (car == u'h') {
    int64_t heures = 0, minutes = 0;
    const QStringView avant = QStringView(s).left(p), apres = QStringView(s).mid(p + 1);
    const auto duree = [&] {
      return static_cast<double>(heures) / 24 + static_cast<double>(minutes) / 1440;
    };
    // Beyond the years a date can hold, a duration cannot be written: it is no duration.
    if (LireEntier(avant, heures) && LireEntier(apres, minutes) &&
        EstDateHeureRepresentable(duree())) {
      AInfos = TypeInfosCell::CreateDuree(duree(), nullptr);
      AInfos.FPrefix = avant.toString();
      AInfos.FSuffix = apres.toString();
      return;
    }
  }
  if (!EstSeparateurDecimalPossible(car, ASettings)) return;
  qsizetype q = p + 1;
  while (q < s.size() && EstChiffre(s[q])) ++q;
  const bool jusquALaFin = q >= s.size();
  if (jusquALaFin) q = s.size() - 1;
  // The conversion reads this copy: the process's settings are never written.
  if (!LireNombre(QStringView(s).left(q + 1), car, v, decimales)) return;
  const int32_t precision = static_cast<int32_t>(q - p);
  if (jusquALaFin)
    AInfos = TypeInfosCell::CreateNombre(v, precision);
  else
    AInfos = TypeInfosCell::CreateValTexte(v, s.mid(q + 1).trimmed(), AText, precision);
}

}  // namespace

void InfosCellDepuisTexte(const QString &AText, TypeInfosCell &AInfos) {
  InfosCellDepuisTexte(AText, AInfos, FormatSettings());
}

void InfosCellDepuisTexte(const QString &AText, TypeInfosCell &AInfos,
                          const TFormatSettings &ASettings) {
  AInfos = TypeInfosCell();
  if (AText.isEmpty()) return;
  AInfos = TypeInfosCell::CreateStd(AText, taLeftJustify, QString());
  if (!EstChiffre(AText[0]) && AText[0] != u'-') return;
  double v = 0;
  int decimales = 0;
  if (LireNombre(AText, ASettings.DecimalSeparator, v, decimales)) {
    AInfos = TypeInfosCell::CreateNombre(v, PrecisionLue(v, decimales));
    return;
  }
  QString suffixe;
  if (ChaineEnFraction(AText, v, suffixe)) {
    AInfos = TypeInfosCell::CreateValTexte(v, suffixe, AText, 2);
    return;
  }
  TDateTime date = 0;
  if (LireDate(AText, ASettings, date)) {
    AInfos = TypeInfosCell::CreateDate(date, TypeDateTimeFormat{dfAnnee4Digits});
    return;
  }
  if (LireHeure(AText, ASettings, date)) {
    AInfos = TypeInfosCell::CreateTime(date);
    return;
  }
  LireNombreAvecUnite(AText, AInfos, ASettings);
}

bool ChaineEnFraction(const QString &AText, double &AValue, QString &ASuffix) {
  if (AText.isEmpty() || !(EstChiffre(AText[0]) || AText[0] == u'-')) return false;
  const qsizetype barre = AText.indexOf(u'/');
  if (barre <= 0 || barre >= AText.size() - 1) return false;
  if (!EstChiffre(AText[barre - 1]) || !EstChiffre(AText[barre + 1])) return false;
  int64_t numerateur = 0, denominateur = 0;
  const QStringView apres = QStringView(AText).mid(barre + 1);
  if (!LireEntier(QStringView(AText).left(barre), numerateur) || apres[0] == u'-' ||
      !LireEntier(apres, denominateur) || denominateur == 0)
    return false;
  AValue = static_cast<double>(numerateur) / static_cast<double>(denominateur);
  ASuffix.clear();
  return true;
}

void NormaliserTexteRecherche(TypeInfosCell &AInfos) {
  AInfos.FTexte = SupprimerAccents(AInfos.FTexte.toLower());
}
