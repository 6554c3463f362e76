/*
 * Turns the exception being handled into text by rethrowing it and sorting it by type, and logs
 * that text when debug output is enabled.
 */
#include "platform/base/Frontiere.h"

#include <exception>

#include <QLoggingCategory>

#include "platform/base/Exceptions.h"

namespace {
Q_LOGGING_CATEGORY(lcFrontiere, "velmo.frontiere", QtInfoMsg)
}  // namespace

QString TexteExceptionEnCours() noexcept {
  try {
    try {
      throw;
    } catch (const Exception &e) {
      return QString::fromLatin1(e.ClassName()) + QStringLiteral(" : ") + e.Message();
    } catch (...) {
      return ExceptionEtrangereEnCours().Message();
    }
  } catch (...) {
    // Building the text may throw in its turn; without this outer catch, noexcept would end the
    // process.
    return {};
  }
}

void TracerExceptionEnCours(const char *lieu) noexcept {
  try {
    if (lcFrontiere().isDebugEnabled())
      qCDebug(lcFrontiere, "Exception arrêtée (%s) : %s", lieu,
              qUtf8Printable(TexteExceptionEnCours()));
  } catch (...) {
  }
}
