// The reading of a typed time or duration (TSaisieHoraire::ValiderSaisie) under French regional
// settings. The input's first byte gives the options (bits 1..16), the next six three limits as
// signed 16-bit counts: the minimum and the maximum in hours (so that HHMM readings and limits of
// either sign come up) and the sequence in minutes; the rest is UTF-16 text, two bytes a
// character. Properties: no crash; with no error the value is a finite number within the limits
// (the minimum included, the maximum excluded); a format error leaves the value 0.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/EnvironnementFuzz.h"
#include "listgrid/saisie/SaisieHoraire.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  FormatSettings() = TFormatSettings::French();
  return 0;
}

namespace {
int16_t Lire16(const uint8_t *p) {
  return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 7) return 0;
  const TypeOptionsSaisieDuree options = OptionsSaisieDureeDeBits(donnees[0]);
  const double min = Lire16(donnees + 1) / 24.0;
  const double max = Lire16(donnees + 3) / 24.0;
  const double sequence = Lire16(donnees + 5) / 1440.0;
  std::u16string unites((taille - 7) / 2, u'\0');
  if (!unites.empty()) std::memcpy(unites.data(), donnees + 7, unites.size() * 2);
  const QString texte = QString::fromStdU16String(unites);

  double valeur = -1;
  const auto erreur = TSaisieHoraire::ValiderSaisie(texte, options, min, max, sequence, valeur);
  switch (erreur) {
    case TSaisieHoraire::esAucune:
      fuzz::Verifier(std::isfinite(valeur) && valeur >= min && valeur < max,
                     "an accepted value lies within the limits",
                     QStringLiteral("%1 in [%2, %3[").arg(valeur).arg(min).arg(max));
      break;
    case TSaisieHoraire::esFormatInvalide:
      fuzz::Verifier(valeur == 0, "a format error leaves the value 0");
      break;
    case TSaisieHoraire::esDureeHorsLimite:
      break;
    default:
      fuzz::Violation("an error of the three kinds");
  }
  return 0;
}
