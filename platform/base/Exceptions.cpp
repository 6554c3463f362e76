/*
 * Turns system error codes and foreign C++ exceptions into the framework's exception types.
 * RaiseLastOSError puts the code both in the text and in the EOSError; a foreign exception is
 * rethrown inside its own handler to recover its text, while the C++ ABI supplies its type name.
 */
#include "platform/base/Exceptions.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Exceptions_RS_ErreurSysteme_DS, u"Erreur système. Code : %d.\n%s");
RESOURCESTRING(Exceptions_RS_ErreurSystemeInconnue, u"Une erreur système inconnue s'est produite");
RESOURCESTRING(Exceptions_RS_ErreurInattendue_S, u"Erreur inattendue (%s)");
RESOURCESTRING(Exceptions_RS_ErreurInattendueTexte_SS, u"Erreur inattendue (%s) : %s");

namespace {
// The demangled name of the type of the exception being handled.
QString TypeExceptionEnCours() {
  const std::type_info *type = abi::__cxa_current_exception_type();
  if (!type) return QStringLiteral("?");
  int statut = -1;
  // __cxa_demangle returns a malloc'd buffer, so free must release it; if it fails, the mangled
  // name is used.
  std::unique_ptr<char, decltype(&std::free)> nom(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &statut), &std::free);
  return QString::fromUtf8(statut == 0 && nom ? nom.get() : type->name());
}
}  // namespace

__attribute__((noinline)) Exception::Exception(const QString &message)
    : message_(message), adresseCode_(__builtin_extract_return_addr(__builtin_return_address(0))) {}

// The converted text is kept in what_ so that the returned pointer outlives the call; a conversion
// that throws yields a literal, since noexcept would otherwise end the program.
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
  // Code 0 has no failure to describe, so it raises the generic text instead.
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

Exception ExceptionEtrangereEnCours() {
  const QString type = TypeExceptionEnCours();
  try {
    // Outside a catch block this bare throw would call std::terminate.
    throw;
  } catch (const std::exception &e) {
    const QString texte = QString::fromUtf8(e.what());
    if (!texte.isEmpty())
      return Exception(Format(Exceptions_RS_ErreurInattendueTexte_SS, type, texte));
  } catch (...) {
  }
  return Exception(Format(Exceptions_RS_ErreurInattendue_S, type));
}
