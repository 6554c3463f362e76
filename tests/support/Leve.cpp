/*
 * Runs a call and turns the Exception it raises into text; anything thrown that is not an
 * Exception passes through to the caller.
 */
#include "tests/support/Leve.h"

#include "platform/base/Exceptions.h"

namespace testenv {

QString MessageLeve(const std::function<void()> &appel) {
  try {
    appel();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QString();
}

QString ClasseEtMessageLeve(const std::function<void()> &appel) {
  try {
    appel();
  } catch (const Exception &e) {
    return QString::fromLatin1(e.ClassName()) + QStringLiteral(": ") + e.Message();
  }
  return QString();
}

}  // namespace testenv
