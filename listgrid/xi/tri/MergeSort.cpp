/*
 * The sort's error raising, kept out of the templates, and the duplicate suffix.
 */
#include "listgrid/xi/tri/MergeSort.h"

#include "platform/base/Exceptions.h"

namespace tri_detail {
void ErreurBornes(const char *AMessage) {
  throw Exception(QString::fromLatin1(AMessage));
}

void ErreurContrat() {
  throw Exception(QStringLiteral("Comparison method violates its general contract!"));
}
}  // namespace tri_detail

void AjouterSuffixeDoublon(QString &ATexte) {
  // The last dot counts, even in first place: "a.b.txt" gives "a.b_dupl.txt", ".txt" gives
  // "_dupl.txt".
  const qsizetype point = ATexte.lastIndexOf(QLatin1Char('.'));
  if (point < 0)
    ATexte += QStringLiteral("_dupl");
  else
    ATexte.insert(point, QStringLiteral("_dupl"));
}
