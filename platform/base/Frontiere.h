// The one way an exception is stopped where it must not go further: a C library's callback
// (libcurl, OpenSSL, libxml2, duktape, NSS), a Qt event handler or signal, a turn of the main
// loop. C frames and Qt's event dispatcher cannot be unwound through; what the body throws is
// caught here and turned into the caller's error answer.
#pragma once
#include <type_traits>
#include <utility>

#include <QString>

// Only inside a catch block: the text of the exception being handled (an Exception's message, a
// std::exception's what(), the type's name for anything else). Never throws.
QString TexteExceptionEnCours() noexcept;

// Only inside a catch block: notes the exception being handled on the "velmo.frontiere" logging
// category (debug level, silent unless enabled), with the place that stopped it.
void TracerExceptionEnCours(const char *lieu) noexcept;

// Runs `corps` and gives its result. When it throws, `echec` runs inside the catch block (where
// `throw;` rethrows what was caught, to sort it or to keep it as an std::exception_ptr) and
// `repli` is given: the library's error answer. What `echec` throws in turn is traced and
// dropped.
template <class R, class Corps, class Echec>
R ResultatSansException(R repli, Corps &&corps, Echec &&echec) noexcept {
  static_assert(std::is_convertible_v<std::invoke_result_t<Corps>, R>);
  try {
    return std::forward<Corps>(corps)();
  } catch (...) {
    try {
      std::forward<Echec>(echec)();
    } catch (...) {
      TracerExceptionEnCours("traitement d'une exception");
    }
  }
  return repli;
}

// Runs `corps` and gives its result; what it throws is traced and `repli` is given.
template <class R, class Corps>
R ResultatSansException(R repli, Corps &&corps) noexcept {
  return ResultatSansException(std::move(repli), std::forward<Corps>(corps),
                               [] { TracerExceptionEnCours("rappel"); });
}

// Runs `corps`, which gives nothing. When it throws, `echec` runs inside the catch block, as for
// ResultatSansException; a Qt handler passes the application's handler
// (TraiterExceptionEnCoursApplication), which shows the exception as the class library does.
template <class Corps, class Echec>
void AppelSansException(Corps &&corps, Echec &&echec) noexcept {
  ResultatSansException(
      true,
      [&] {
        std::forward<Corps>(corps)();
        return true;
      },
      std::forward<Echec>(echec));
}

// Runs `corps`, which gives nothing; what it throws is traced and dropped.
template <class Corps>
void AppelSansException(Corps &&corps) noexcept {
  AppelSansException(std::forward<Corps>(corps), [] { TracerExceptionEnCours("rappel"); });
}
