#include "platform/base/Exceptions.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Exceptions_RS_ErreurSysteme_DS, u"Erreur système. Code : %d.\n%s");
RESOURCESTRING(Exceptions_RS_ErreurSystemeInconnue, u"Une erreur système inconnue s'est produite");

const char *Exception::what() const noexcept {
  if (what_.empty()) {
    try {
      what_ = message_.toStdString();
    } catch (...) {
      return "Exception";
    }
  }
  return what_.c_str();
}

void RaiseLastOSError() {
  RaiseLastOSError(DerniereErreurSysteme());
}

void RaiseLastOSError(DWORD code) {
  if (code != 0)
    throw EOSError(Format(Exceptions_RS_ErreurSysteme_DS, code, SysErrorMessage(code)), code);
  throw EOSError(LoadResString(Exceptions_RS_ErreurSystemeInconnue), 0);
}

void Abort() {
  throw EAbort(QString());
}

QString MessageOf(const std::exception &e) {
  if (auto *ex = dynamic_cast<const Exception *>(&e)) return ex->Message();
  return QString::fromUtf8(e.what());
}

QString ClassNameOf(const std::exception &e) {
  if (auto *ex = dynamic_cast<const Exception *>(&e)) return QString::fromLatin1(ex->ClassName());
  return QStringLiteral("Exception");
}
