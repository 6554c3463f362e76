/*
 * Keeps the throw and its message in one place, behind a function that never returns.
 */
#include "platform/base/TranstypageInvalide.h"

void LeverTranstypageInvalide() {
  throw EInvalidCast(QStringLiteral("Transtypage de classe incorrect"));
}
