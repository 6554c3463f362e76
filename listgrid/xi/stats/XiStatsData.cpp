#include "listgrid/xi/stats/XiStatsData.h"

#include <cmath>

#include "platform/base/DateTime.h"
#include "platform/rtti/Descriptions.h"

// The cell itself is copied by the record's own assignment; only the fields the table looks up
// by name are described.
RTTI_DECRIRE_TYPE(TLigneData, t) {
  DecrireRecord<TLigneData>(t, "TLigneData")
      .Champ("FChampTri", &TLigneData::FChampTri)
      .Champ("FColonne", &TLigneData::FColonne)
      .Champ("FLevel", &TLigneData::FLevel);
}

TXiStatsData::TXiStatsData() {
  DefinirChamps(QString(), QString(), QString(), QStringLiteral("FChampTri"), QString());
}

int32_t TXiStatsData::ComparerContenus(const TLigneData &A, const TLigneData &B) {
  if (A.FValue.FDrawCell != B.FValue.FDrawCell)
    return A.FValue.FDrawCell < B.FValue.FDrawCell ? -1 : 1;
  if (A.FColonne != B.FColonne) return A.FColonne < B.FColonne ? -1 : 1;
  if (A.FLevel != B.FLevel) return A.FLevel < B.FLevel ? -1 : 1;
  return 0;
}

void TXiStatsData::Vider() {
  TXiTableAffListe<TLigneData>::Vider();
  FNbParGenre.fill(0);
}

int32_t TXiStatsData::AjouterLigne(const TLigneData &ALigne) {
  const int32_t numero = Ajouter(ALigne);
  if (ALigne.FType <= dwDrawCtrl) ++FNbParGenre[ALigne.FType];
  return numero;
}

bool TXiStatsData::Resumer(TypeDrawCell AGenre, int32_t AColonne, TSyntheseStats &ASynthese,
                           int32_t ANiveau) {
  if (AGenre != dwNombre && AGenre != dwDate && AGenre != dwTime && AGenre != dwDuree &&
      AGenre != dwValTexte)
    return false;
  const bool enDuree = AGenre == dwTime || AGenre == dwDuree;
  double somme = 0;
  double jours = 0;
  int64_t heures = 0, minutes = 0;
  int32_t nombre = 0;
  bool avecBornes = false;
  TypeInfosCell mini, maxi, modele;
  for (auto e = GetEnumerator(); e.MoveNext();) {
    const TLigneData &l = e.Current();
    if (l.FValue.FDrawCell != AGenre) continue;
    if (AColonne > 0 && l.FColonne != AColonne) continue;
    if (ANiveau >= 0 && l.FLevel != ANiveau) continue;
    const double v = l.FValue.FValue;
    if (enDuree && !std::isfinite(v)) {
      jours += v;  // no hours nor minutes to read in it
    } else if (enDuree) {
      // Seconds are left out: the totals are shown in hours and minutes. The fraction is read
      // to the millisecond, so 8h30 is never 8h29 and some.
      const double entier = std::trunc(v);
      const auto ms = static_cast<int64_t>(std::llround(std::fabs(v - entier) * MSecsPerDay));
      jours += entier;
      heures += ms / 3600000;
      minutes += ms / 60000 % 60;
    } else {
      somme += v;
    }
    if (nombre == 0) modele = l.FValue;
    // A value that is no number or an infinite one counts but bounds nothing: one such cell
    // would otherwise make every range of the column unusable.
    if (std::isfinite(v)) {
      if (!avecBornes) {
        mini = l.FValue;
        maxi = l.FValue;
        avecBornes = true;
      } else if (v < mini.FValue) {
        mini = l.FValue;
      } else if (v > maxi.FValue) {
        maxi = l.FValue;
      }
    }
    ++nombre;
  }
  if (nombre == 0) return false;
  if (!avecBornes) mini = maxi = modele;
  if (enDuree) somme = jours + heures / 24.0 + minutes / 1440.0;
  const double moyenne = somme / nombre;
  ASynthese[0] = mini;
  ASynthese[1] = maxi;
  switch (AGenre) {
    case dwDate:
      ASynthese[2] = TypeInfosCell::CreateDate(0, modele.FDateFormat);
      ASynthese[3] = TypeInfosCell::CreateDate(moyenne, modele.FDateFormat);
      break;
    case dwTime:
      ASynthese[2] = TypeInfosCell::CreateTime(0);
      ASynthese[3] = TypeInfosCell::CreateTime(moyenne);
      break;
    case dwDuree:
      ASynthese[2] = modele.FAvecFormatDuree
                         ? TypeInfosCell::CreateDureeAvecFormat(somme, modele.FIOutilDuree,
                                                                modele.FFormatDuree)
                         : TypeInfosCell::CreateDuree(somme, modele.FIOutilDuree);
      ASynthese[3] = TypeInfosCell::CreateDuree(moyenne, modele.FIOutilDuree);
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
  ASynthese[4] = TypeInfosCell::CreateNombre(nombre, 0);
  return true;
}
