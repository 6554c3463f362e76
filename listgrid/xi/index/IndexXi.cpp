/*
 * Describes an index in text; without FObjetComparaison, the class name stands alone.
 */
#include "listgrid/xi/index/IndexXi.h"

QString TIndexXi::ToString() const {
  QString texte = ClassName();
  if (FObjetComparaison) texte += u' ' + FObjetComparaison->ToString();
  return texte;
}
