// The exception hierarchy of the framework, rooted at Exception. Thrown by value, caught by
// reference; carried across threads as std::exception_ptr.
#pragma once
#include <exception>
#include <string>

#include <QString>

#include "platform/base/Types.h"

class Exception : public std::exception {
 public:
  // Out of line and never inlined, so that its return address lies in the code that built the
  // exception: error reports name that place.
  explicit Exception(const QString &message = QString());
  ~Exception() override = default;

  // The code address that built the exception (where the throw is, for an exception built in the
  // throw expression); null for one made before this was kept.
  const void *AdresseCode() const noexcept { return adresseCode_; }

  const QString &Message() const noexcept { return message_; }
  void SetMessage(const QString &message) {
    message_ = message;
    what_.clear();
  }
  // The class name as the original shows it in messages and reports.
  virtual const char *ClassName() const noexcept { return "Exception"; }
  const char *what() const noexcept override;

 private:
  QString message_;
  mutable std::string what_;
  const void *adresseCode_ = nullptr;
};

#define DECLARE_EXCEPTION(Name, Base)                                 \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char *ClassName() const noexcept override { return #Name; } \
  }

DECLARE_EXCEPTION(EAbort, Exception);
DECLARE_EXCEPTION(EConvertError, Exception);
DECLARE_EXCEPTION(ERangeError, Exception);
DECLARE_EXCEPTION(EArgumentException, Exception);
DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
DECLARE_EXCEPTION(EListError, Exception);
DECLARE_EXCEPTION(ENotSupportedException, Exception);
DECLARE_EXCEPTION(ENotImplemented, Exception);
DECLARE_EXCEPTION(EInvalidOperation, Exception);
DECLARE_EXCEPTION(EInvalidPointer, Exception);
DECLARE_EXCEPTION(EIntfCastError, Exception);
DECLARE_EXCEPTION(EOutOfMemory, Exception);
DECLARE_EXCEPTION(EStreamError, Exception);
DECLARE_EXCEPTION(EFOpenError, EStreamError);
DECLARE_EXCEPTION(EFCreateError, EStreamError);
DECLARE_EXCEPTION(EReadError, EStreamError);
DECLARE_EXCEPTION(EWriteError, EStreamError);

class EOSError : public Exception {
 public:
  EOSError(const QString &message, DWORD code) : Exception(message), code_(code) {}
  const char *ClassName() const noexcept override { return "EOSError"; }
  DWORD ErrorCode() const noexcept { return code_; }

 private:
  DWORD code_;
};

// Raises EOSError for the thread's last error code (the class library's RaiseLastOSError).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(DWORD code);

// Raises EAbort with an empty message: the silent exception that unwinds without a report.
[[noreturn]] void Abort();

// Only inside a catch block, for an exception that is not an Exception (a std::exception of the
// standard library, or anything else thrown): an Exception whose message names the type that was
// thrown and, for a std::exception, its text ("Erreur inattendue (std::bad_alloc) : ...").
Exception ExceptionEtrangereEnCours();

// The message of any exception caught as std::exception.
QString MessageOf(const std::exception &e);
// The class name of any exception caught as std::exception ("Exception" for foreign ones).
QString ClassNameOf(const std::exception &e);
