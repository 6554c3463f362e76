#include "listgrid/saisie/SaisieHoraire.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/donnees/QvDouble.h"
#include "platform/base/Format.h"

uint8_t BitsOptionsSaisieDuree(const TypeOptionsSaisieDuree &AOptions) {
  uint8_t bits = 0;
  for (int o = SD_EnCentieme; o <= SD_EnSequence; ++o)
    if (AOptions.Contains(TypeOptionSaisieDuree(o))) bits = uint8_t(bits | (1u << o));
  return bits;
}

TypeOptionsSaisieDuree OptionsSaisieDureeDeBits(uint8_t ABits) {
  TypeOptionsSaisieDuree options;
  for (int o = SD_EnCentieme; o <= SD_EnSequence; ++o)
    if (ABits & (1u << o)) options.Include(TypeOptionSaisieDuree(o));
  return options;
}

TypeDuree DureeIndefinie() {
  return std::numeric_limits<double>::quiet_NaN();
}

bool EstDureeIndefinie(TypeDuree ADuree) {
  return DoublesEgaux(ADuree, DureeIndefinie());
}

namespace lecture_horaire {

// The largest group of digits: beyond it the minutes of the hours no longer fit a 32-bit count.
constexpr int64_t GroupeMaximum = 35204649;

bool EstBlanc(QChar c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}
bool EstChiffre(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Reads the digits at APos into AValeur; false as soon as the group passes the maximum.
bool LireGroupe(const QString &AChaine, qsizetype &APos, int64_t &AValeur) {
  AValeur = 0;
  for (; APos < AChaine.size() && EstChiffre(AChaine[APos]); ++APos) {
    AValeur = AValeur * 10 + (AChaine[APos].unicode() - u'0');
    if (AValeur > GroupeMaximum) return false;
  }
  return true;
}

void SauterNonChiffres(const QString &AChaine, qsizetype &APos) {
  while (APos < AChaine.size() && !EstChiffre(AChaine[APos])) ++APos;
}

// A decimal number written with ASeparateur and nothing else but surrounding blanks: digits,
// an optional fraction, an optional exponent; at least one digit before the exponent.
bool LireReel(QStringView ATexte, QChar ASeparateur, double &AValeur) {
  qsizetype i = 0;
  const qsizetype n = ATexte.size();
  while (i < n && EstBlanc(ATexte[i])) ++i;
  QString normalise;
  bool chiffre = false;
  for (; i < n && EstChiffre(ATexte[i]); ++i, chiffre = true) normalise += ATexte[i];
  if (i < n && ATexte[i] == ASeparateur) {
    normalise += u'.';
    for (++i; i < n && EstChiffre(ATexte[i]); ++i, chiffre = true) normalise += ATexte[i];
  }
  if (!chiffre) return false;
  if (i < n && (ATexte[i] == u'e' || ATexte[i] == u'E')) {
    normalise += u'e';
    ++i;
    if (i < n && (ATexte[i] == u'+' || ATexte[i] == u'-')) normalise += ATexte[i++];
    const qsizetype debut = i;
    for (; i < n && EstChiffre(ATexte[i]); ++i) normalise += ATexte[i];
    if (i == debut) return false;
  }
  while (i < n && EstBlanc(ATexte[i])) ++i;
  if (i != n) return false;
  // The text built above is always well formed: a refusal can only be a number out of range,
  // read as infinity or zero, which the limits then judge.
  AValeur = normalise.toDouble();
  return true;
}

}  // namespace lecture_horaire

TSaisieHoraire::TypeErreurSaisieHoraire TSaisieHoraire::ValiderSaisie(
    const QString &AChaine, const TypeOptionsSaisieDuree &AOptionSaisieDuree, TypeDuree ADureeMin,
    TypeDuree ADureeMax, TypeDuree ADureeSequence, TypeDuree &ADureeSaisie) {
  ADureeSaisie = 0;
  const qsizetype n = AChaine.size();
  qsizetype pos = 0;
  while (pos < n && lecture_horaire::EstBlanc(AChaine[pos])) ++pos;
  if (pos >= n) return esFormatInvalide;
  bool negatif = false;
  const QChar premier = AChaine[pos];
  if (premier == u'+' || premier == u'-') {
    negatif = premier == u'-';
    ++pos;
    while (pos < n && lecture_horaire::EstBlanc(AChaine[pos])) ++pos;
    if (pos >= n) return esFormatInvalide;
  } else if (!lecture_horaire::EstChiffre(premier)) {
    return esFormatInvalide;
  }

  const qsizetype debutNombre = pos;
  const bool commenceParZero = AChaine[pos] == u'0';
  int64_t heures = 0;
  if (!lecture_horaire::LireGroupe(AChaine, pos, heures)) return esDureeHorsLimite;

  double duree = 0;
  if (AOptionSaisieDuree.Contains(SD_EnSequence) || AOptionSaisieDuree.Contains(SD_EnCentieme)) {
    QChar separateur = FormatSettings().DecimalSeparator;
    if (pos < n && (AChaine[pos] == u'.' || AChaine[pos] == u',' || AChaine[pos] == separateur))
      separateur = AChaine[pos];
    double nombre = 0;
    if (!lecture_horaire::LireReel(QStringView(AChaine).mid(debutNombre), separateur, nombre))
      return esFormatInvalide;
    duree = AOptionSaisieDuree.Contains(SD_EnCentieme) ? nombre / 24 : nombre * ADureeSequence;
  } else {
    int64_t minutes = 0;
    lecture_horaire::SauterNonChiffres(AChaine, pos);
    if (pos < n) {
      if (!lecture_horaire::LireGroupe(AChaine, pos, minutes)) return esDureeHorsLimite;
      lecture_horaire::SauterNonChiffres(AChaine, pos);
      if (pos < n) return esFormatInvalide;
    } else {
      // A maximum beyond any group (or not a number) never makes a bare number read as HHMM.
      const double maxHeures = std::floor(ADureeMax * 24 + 0.5);
      if (commenceParZero || (heures >= 100 && double(heures) >= maxHeures)) {
        minutes = heures % 100;
        heures /= 100;
      }
    }
    if (minutes >= 60) return esFormatInvalide;
    duree = double(heures * 60 + minutes) / 1440;
  }

  if (negatif) duree = -duree;
  ADureeSaisie = duree;
  // A value that is not a finite number (an endless count of sequences, or one of zero length
  // times an endless count) is never within limits, whatever the limits are.
  if (!std::isfinite(duree)) return esDureeHorsLimite;
  if (duree >= ADureeMax || duree < ADureeMin) return esDureeHorsLimite;
  return esAucune;
}
