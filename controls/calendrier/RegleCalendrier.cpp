/*
 * Turns a date, its restrictions and its marks into the HTML of a month grid, and works out the
 * month list that goes with it. The functions keep no state of their own: the caller passes dates,
 * bounds and mode on each call. The grid starts from PremierJourGrille and styles its 42 cells in
 * one pass. AvecAnneeCalendrier picks between the two forms of month list, so MoisProposes and
 * whoever names the entries must be given the same bounds and mode.
 */
#include "controls/calendrier/RegleCalendrier.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QDateTime>

#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"

TDateTime DateMinParDefautCalendrier() {
  return EncodeDate(1900, 12, 31);
}
TDateTime DateMaxParDefautCalendrier() {
  return EncodeDate(2099, 12, 28);
}
TDateTime DateMaxParDefautEditDate() {
  return EncodeDate(2100, 12, 31);
}

// The clock counts milliseconds from 1601, so the offset to 1970 comes off before Qt reads the
// value. The conversion to local time must precede taking the date, or the day would be wrong
// around midnight.
TDateTime AujourdhuiCalendrier() {
  const QDateTime local =
      QDateTime::fromMSecsSinceEpoch(Horloge().HeureSystemeMs() - Ms1601A1970).toLocalTime();
  const QDate d = local.date();
  return EncodeDate(d.year(), d.month(), d.day());
}

int32_t PremierJourGrille(TDateTime ADate, TbsDaysOfWeek APremierJourSemaine) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  const int32_t premier = JourEntier(EncodeDate(a, m, 1));
  // Adding 7 keeps the remainder within 0 to 6: with the 1st on day index 2 and weeks starting at
  // 5, (2 - 5 + 7) % 7 = 4 days of the previous month come first. At most 6 + 31 = 37 cells are
  // needed, so six rows hold the whole month.
  const int decalage = (static_cast<int>(JourDeSemaine(premier)) - APremierJourSemaine + 7) % 7;
  return premier - decalage;
}

namespace {
QString Couleur(TColor ACouleur) {
  return CouleurVersHtml(static_cast<TColor>(ColorToRGB(ACouleur)));
}
}  // namespace

QString HtmlGrilleCalendrier(const TEtatGrilleCalendrier &AEtat,
                             const TRestrictionsCalendrier &ARestrictions,
                             const TypeDatesMarquees &AMarques) {
  const TFormatSettings &fs = FormatSettings();
  const int inactif = static_cast<int>(ColorToRGB(CouleurTexte(false)));
  QString html = QStringLiteral("<table style=\"width: 100%; text-align: center;\">");
  html += QStringLiteral("<tr>");
  for (int c = 0; c < 7; ++c) {
    const auto jour = static_cast<TbsDaysOfWeek>((AEtat.PremierJourSemaine + c) % 7);
    const QString nom = EncoderTexteHtml(fs.ShortDayNames[jour]);
    if (ARestrictions.JoursInterdits.Contains(jour))
      html += Format(QStringLiteral("<td style=\"color: %d;\">%s</td>"), inactif, nom);
    else
      html += Format(QStringLiteral("<td style=\"color: black;\">%s</td>"), nom);
  }
  html += QStringLiteral("</tr>");
  int a, mois, j;
  DecodeDate(AEtat.Date, a, mois, j);
  const int32_t premier = PremierJourGrille(AEtat.Date, AEtat.PremierJourSemaine);
  const int32_t aujourdhui = JourEntier(AEtat.Aujourdhui);
  const int32_t selection = JourEntier(AEtat.Date);
  for (int ligne = 0; ligne < 6; ++ligne) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < 7; ++c) {
      const int32_t jour = premier + ligne * 7 + c;
      int ja, jm, jj;
      DecodeDate(jour, ja, jm, jj);
      // Comparing month numbers is enough, as 42 days never reach the same month of another year.
      const bool horsMois = jm != mois;
      TColorsArray couleurs{clNone, clNone, clNone};
      TFontStyles styles;
      int bordure = 0;
      // 1. Past days greyed, or the light frame.
      if (AEtat.JoursPassesGrises) {
        if (jour < aujourdhui) couleurs[fcsBkg] = CouleurFondGrise();
      } else if (AEtat.CadreClair) {
        couleurs[fcsFrame] = CouleurFondClaire();
      }
      // The steps below run in rising priority, each overwriting colours set earlier. A refused
      // day ignores its mark entirely and is not highlighted even when selected.
      const bool refuse = ARestrictions.EstRefuse(jour);
      const auto marque = AMarques.find(jour);
      if (refuse) {
        // 2. Refused days.
        couleurs[fcsFont] = CouleurTexte(false);
        styles = {};
      } else if (marque != AMarques.end()) {
        // 3. Marked days.
        const TypeStyleDateMarquees &m = marque->second;
        // clDefault in a mark means that the colour chosen so far stays.
        if (m.CouleurBordure != clDefault) couleurs[fcsFrame] = m.CouleurBordure;
        bordure = m.LargeurBordure;
        styles = m.FontStyles;
        if (m.FontCouleur != clDefault) couleurs[fcsFont] = m.FontCouleur;
        if (horsMois) styles += TFontStyles{fsItalic};
      } else if (horsMois) {
        // 4. Other days outside the month.
        styles = {fsItalic};
        couleurs[fcsFont] = clGrayText;
      }
      // 5. The selected day.
      if (jour == selection && !refuse) {
        couleurs[fcsBkg] = clHighlight;
        couleurs[fcsFont] = clHighlightText;
        styles = {};
      }
      // 6. Today framed.
      if (!AEtat.JoursPassesGrises && jour == aujourdhui) couleurs[fcsFrame] = clGrayText;
      // The background is left out of the cell's own style and painted on the inner div, whose 1px
      // margin keeps it off the cell's edge.
      TColorsArray css = couleurs;
      css[fcsBkg] = clNone;
      for (TColor &c2 : css)
        if (c2 != clNone) c2 = static_cast<TColor>(ColorToRGB(c2));
      const QString nombre = QString::number(jj);
      const QString contenu =
          couleurs[fcsBkg] == clNone
              ? Format(QStringLiteral("<div style=\"margin: 1px;\">%s</div>"), nombre)
              : Format(QStringLiteral("<div style=\"margin: 1px; background-color:%s;\">%s</div>"),
                       Couleur(couleurs[fcsBkg]), nombre);
      // The id is the serial day, not the number shown, because a number such as 30 can appear
      // twice in one grid.
      html += Format(QStringLiteral("<td id=\"%d\" border=\"%d\" style=\"%s %s\">%s</td>"), jour,
                     bordure, CouleursVersCss(css), StyleFonteVersCss(styles), contenu);
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  return html;
}

std::vector<TDateTime> MoisProposes(TDateTime ADate, TDateTime ADateMin, TDateTime ADateMax,
                                    TypeModeAffichageMois AMode) {
  std::vector<TDateTime> mois;
  int a, m, j;
  if (!AvecAnneeCalendrier(ADateMin, ADateMax, AMode)) {
    int am, mm, am2, mm2;
    DecodeDate(ADateMin, am, mm, j);
    DecodeDate(ADateMax, am2, mm2, j);
    // Months are counted as year * 12 + month - 1 to cross year ends: November 2023 to February
    // 2024 runs from 24286 to 24289, four entries.
    for (int k = am * 12 + mm - 1; k <= am2 * 12 + mm2 - 1; ++k)
      mois.push_back(EncodeDate(k / 12, k % 12 + 1, 1));
    return mois;
  }
  DecodeDate(ADate, a, m, j);
  int debut = 1, fin = 12;
  // A zero bound means no limit, and a bound trims the list only when it falls in the year of
  // ADate.
  if (ADateMin != 0) {
    int am, mm;
    DecodeDate(ADateMin, am, mm, j);
    if (am == a) debut = mm;
  }
  if (ADateMax != 0) {
    int am, mm;
    DecodeDate(ADateMax, am, mm, j);
    if (am == a) fin = mm;
  }
  for (int k = debut; k <= fin; ++k) mois.push_back(EncodeDate(a, k, 1));
  return mois;
}

bool AvecAnneeCalendrier(TDateTime ADateMin, TDateTime ADateMax, TypeModeAffichageMois AMode) {
  // Reversed bounds count as no usable range, so the list falls back to the months of one year.
  return !(AMode == MAM_TousEntreMinEtMax && ADateMin != 0 && ADateMax != 0 &&
           JourEntier(ADateMin) <= JourEntier(ADateMax));
}

QString NomMoisPropose(TDateTime APremierDuMois, bool AvecAnnee) {
  int a, m, j;
  DecodeDate(APremierDuMois, a, m, j);
  const QString nom = FormatSettings().LongMonthNames[m - 1];
  return AvecAnnee ? nom + u' ' + QString::number(a) : nom;
}

int IndexMoisPropose(const std::vector<TDateTime> &AMois, TDateTime ADate) {
  // MoisProposes can return an empty list when both bounds lie in the same year in reverse order.
  if (AMois.empty()) return -1;
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  const int32_t premier = JourEntier(EncodeDate(a, m, 1));
  for (size_t i = 0; i < AMois.size(); ++i)
    if (JourEntier(AMois[i]) == premier) return static_cast<int>(i);
  return premier > JourEntier(AMois.back()) ? static_cast<int>(AMois.size()) - 1 : 0;
}

TDateTime DecalerMois(TDateTime ADate, int AMois) {
  int a, m, j;
  DecodeDate(ADate, a, m, j);
  // One month back from January 2024 gives 24287, which is December 2023. A result outside years 1
  // to 9999 leaves the date unchanged.
  const int k = a * 12 + (m - 1) + AMois;
  const int na = k / 12, nm = k % 12 + 1;
  if (na < 1 || na > 9999) return ADate;
  const int dernier = QDate(na, nm, 1).daysInMonth();
  // 31 January 2024 plus one month gives 29 February, and moving back then gives 29 January, not
  // the 31st. The time of day is carried over.
  return EncodeDate(na, nm, std::min(j, dernier)) + (ADate - std::floor(ADate));
}
