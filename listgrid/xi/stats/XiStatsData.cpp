/*
 * Keeps the rows in a sorted list table and summarises one kind by a pass over them. The
 * constructor names the field the table sorts on and ComparerContenus supplies the order. Rows
 * must come in through AjouterLigne for the counters by kind to follow, and Vider resets rows and
 * counters together.
 */
#include "listgrid/xi/stats/XiStatsData.h"

#include "listgrid/xi/stats/CumulStats.h"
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

// The kind compared is the one in the cell itself, not the row's FType. Rows of the same kind,
// column and level compare equal whatever their values.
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
  // The test keeps a kind beyond the last counter from writing outside the array; its row is still
  // added.
  if (ALigne.FType <= dwDrawCtrl) ++FNbParGenre[ALigne.FType];
  return numero;
}

bool TXiStatsData::Resumer(TypeDrawCell AGenre, int32_t AColonne, TSyntheseStats &ASynthese,
                           int32_t ANiveau) {
  if (!TCumulStats::GenreResumable(AGenre)) return false;
  TCumulStats cumul(AGenre);
  TypeInfosCell mini, maxi, modele;
  for (auto e = GetEnumerator(); e.MoveNext();) {
    const TLigneData &l = e.Current();
    if (l.FValue.FDrawCell != AGenre) continue;
    if (AColonne > 0 && l.FColonne != AColonne) continue;
    if (ANiveau >= 0 && l.FLevel != ANiveau) continue;
    const int role = cumul.Ajouter(l.FValue.FValue);
    // The roles are bits, so one cell can take several at once and each is tested separately.
    if (role & TCumulStats::crPremier) modele = l.FValue;
    if (role & TCumulStats::crMini) mini = l.FValue;
    if (role & TCumulStats::crMaxi) maxi = l.FValue;
  }
  // When no row matches, ASynthese is left as the caller gave it.
  if (cumul.Nombre() == 0) return false;
  cumul.Synthese(mini, maxi, modele, ASynthese);
  return true;
}
