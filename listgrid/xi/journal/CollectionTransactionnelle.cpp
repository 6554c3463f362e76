/*
 * Raises the errors of the transactional collections, outside the template that calls it.
 */
#include "listgrid/xi/journal/CollectionTransactionnelle.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(CollectionTransactionnelle_RS_HorsLimites,
               u"Position hors limites (%d, maximum %d) !");
RESOURCESTRING(CollectionTransactionnelle_RS_SansTransaction, u"Aucune transaction ouverte !");

namespace xi_detail {
// AMax is the highest position accepted, not the count: reading item 0 of an empty collection
// reports a maximum of -1.
void PositionHorsLimites(int32_t APos, int32_t AMax) {
  throw ERangeError(Format(CollectionTransactionnelle_RS_HorsLimites, APos, AMax));
}
void SansTransaction() {
  throw EInvalidOperation(QString(CollectionTransactionnelle_RS_SansTransaction));
}
}  // namespace xi_detail
