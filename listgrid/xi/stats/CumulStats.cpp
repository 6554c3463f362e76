/*
 * Accumulates the count, total and bounds of one kind of cell value, then turns them into the five
 * summary cells. Values enter one by one or in batches, and both ways update the same totals. The
 * bounds go back to the caller as roles or ranks, because the summary takes its minimum and
 * maximum from cells the caller passes in, not from the numbers kept here.
 */
#include "listgrid/xi/stats/CumulStats.h"

#include <cmath>

#include "platform/base/DateTime.h"

// Times and durations are totalled as days, hours and minutes; the other kinds, dates included, as
// one plain sum.
TCumulStats::TCumulStats(TypeDrawCell AGenre)
    : FGenre(AGenre), FEnDuree(AGenre == dwTime || AGenre == dwDuree) {}

bool TCumulStats::GenreResumable(TypeDrawCell AGenre) {
  return AGenre == dwNombre || AGenre == dwDate || AGenre == dwTime || AGenre == dwDuree ||
         AGenre == dwValTexte;
}

int TCumulStats::Ajouter(double v) {
  if (FEnDuree && !std::isfinite(v)) {
    FJours += v;  // no hours nor minutes to read in it
  } else if (FEnDuree) {
    // Seconds are left out: the totals are shown in hours and minutes. The fraction is read to
    // the millisecond, so 8h30 is never 8h29 and some.
    const double entier = std::trunc(v);
    // 8h30 is 0.354166..., which rounds to 30600000 ms and gives 8 hours and 510 % 60 = 30
    // minutes. A fraction that rounds up to a full day adds 24 hours and no minutes, so nothing is
    // lost.
    const auto ms = static_cast<int64_t>(std::llround(std::fabs(v - entier) * MSecsPerDay));
    FJours += entier;
    FHeures += ms / 3600000;
    FMinutes += ms / 60000 % 60;
  } else {
    FSomme += v;
  }
  int role = FNombre == 0 ? crPremier : 0;
  // One such cell would otherwise make every range of the column unusable.
  if (std::isfinite(v)) {
    // The first finite value takes both bounds. Later comparisons are strict, so among equal
    // values the earliest keeps the role.
    if (!FAvecBornes) {
      FMini = FMaxi = v;
      FAvecBornes = true;
      role |= crMini | crMaxi;
    } else if (v < FMini) {
      FMini = v;
      role |= crMini;
    } else if (v > FMaxi) {
      FMaxi = v;
      role |= crMaxi;
    }
  }
  ++FNombre;
  return role;
}

void TCumulStats::AjouterSuite(const double *AValeurs, size_t ANombre, size_t ADebut, size_t &AMini,
                               size_t &AMaxi, size_t &AModele) {
  if (ANombre == 0) return;
  // Tested before FNombre grows: only the very first value counted is the model. The ranks stay
  // untouched when a batch brings no new bound, so the caller passes the same variables to each
  // call.
  if (FNombre == 0) AModele = ADebut;
  if (FEnDuree) {
    for (size_t i = 0; i < ANombre; ++i) {
      const int role = Ajouter(AValeurs[i]);
      if (role & crMini) AMini = ADebut + i;
      if (role & crMaxi) AMaxi = ADebut + i;
    }
    return;
  }
  // The same additions in the same order as Ajouter's, so the sum is the same to the last bit.
  double somme = FSomme, mini = FMini, maxi = FMaxi;
  bool bornes = FAvecBornes;
  size_t rangMini = AMini, rangMaxi = AMaxi;
  for (size_t i = 0; i < ANombre; ++i) {
    const double v = AValeurs[i];
    somme += v;
    // Already in the sum, and counted below, but kept out of the bounds.
    if (!std::isfinite(v)) continue;
    if (!bornes) {
      mini = maxi = v;
      bornes = true;
      rangMini = rangMaxi = ADebut + i;
    } else if (v < mini) {
      mini = v;
      rangMini = ADebut + i;
    } else if (v > maxi) {
      maxi = v;
      rangMaxi = ADebut + i;
    }
  }
  FSomme = somme;
  FMini = mini;
  FMaxi = maxi;
  FAvecBornes = bornes;
  AMini = rangMini;
  AMaxi = rangMaxi;
  FNombre += static_cast<int32_t>(ANombre);
}

void TCumulStats::Synthese(const TypeInfosCell &AMini, const TypeInfosCell &AMaxi,
                           const TypeInfosCell &AModele, TSyntheseStats &ASynthese) const {
  // Hours and minutes are carried over only here: 1 day, 30 hours and 90 minutes give 1 + 1.25 +
  // 0.0625 = 2.3125 days.
  const double somme = FEnDuree ? FJours + FHeures / 24.0 + FMinutes / 1440.0 : FSomme;
  const double moyenne = somme / FNombre;
  ASynthese[0] = FAvecBornes ? AMini : AModele;
  ASynthese[1] = FAvecBornes ? AMaxi : AModele;
  switch (FGenre) {
    case dwDate:
      // The sum cell of dates, as of times, is a fixed 0; their real total serves only for the
      // mean.
      ASynthese[2] = TypeInfosCell::CreateDate(0, AModele.FDateFormat);
      ASynthese[3] = TypeInfosCell::CreateDate(moyenne, AModele.FDateFormat);
      break;
    case dwTime:
      ASynthese[2] = TypeInfosCell::CreateTime(0);
      ASynthese[3] = TypeInfosCell::CreateTime(moyenne);
      break;
    case dwDuree:
      ASynthese[2] = AModele.FAvecFormatDuree
                         ? TypeInfosCell::CreateDureeAvecFormat(somme, AModele.FIOutilDuree,
                                                                AModele.FFormatDuree)
                         : TypeInfosCell::CreateDuree(somme, AModele.FIOutilDuree);
      ASynthese[3] = TypeInfosCell::CreateDuree(moyenne, AModele.FIOutilDuree);
      break;
    case dwValTexte:
      ASynthese[2] = TypeInfosCell::CreateValTexte(somme, QString(), QString(), 2);
      ASynthese[3] = TypeInfosCell::CreateValTexte(moyenne, QString(), QString(), 2);
      break;
    default:
      ASynthese[2] = TypeInfosCell::CreateNombre(somme, 2);
      ASynthese[3] = TypeInfosCell::CreateNombre(moyenne, 2);
      break;
  }
  // Includes the values that are not finite, as does the divisor of the mean.
  ASynthese[4] = TypeInfosCell::CreateNombre(FNombre, 0);
}
