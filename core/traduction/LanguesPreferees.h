// The preferred user-interface languages and the names of languages.
//
// Linux has no list of preferred languages per process or per thread: the user's list comes from
// the locale environment (LANGUAGE, then LC_ALL, LC_MESSAGES or LANG), each entry mapped to its
// Windows language identifier through ICU and followed by its primary language. The list the
// program chooses (DefinirLanguesPreferees) is kept here, process-wide when the Windows-API
// restrictions say preferences are emulated, and comes first.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

using TypeIdsLangues = std::vector<uint16_t>;

// The primary language of an identifier (identifier and 0x3FF).
constexpr uint16_t LangueNeutre(uint16_t AIdLangue) {
  return AIdLangue & 0x3FF;
}

// The calling thread's preferred languages, most preferred first, without repetition: the
// emulated list (each language followed by its primary language), the thread's own list (or else
// the process's), then the user's languages. Empty when nothing at all is known.
TypeIdsLangues LanguesPrefereesThread();
// Sets the languages the program prefers (an empty list forgets them).
void DefinirLanguesPreferees(const TypeIdsLangues &ALangues);
// Changes each time the answer of LanguesPrefereesThread may have changed, so that callers can
// keep what they derive from it.
uint64_t GenerationLanguesPreferees();

// The user's languages from the locale environment, read once; ReevaluerLanguesUtilisateur reads
// the environment again (after it changed).
TypeIdsLangues LanguesUtilisateur();
void ReevaluerLanguesUtilisateur();
// The identifier of a locale name such as "fr_FR.UTF-8@euro", "fr-CA" or "en"; 0 when unknown
// (and for "C" and "POSIX").
uint16_t IdLangueDepuisNomLocale(const QString &ANomLocale);

// The language's own name for itself ("English") or for the language and its region
// ("Français (Canada)" for 3084), first letter in upper case. An unknown identifier raises the
// internal error with "GetLocaleInfo".
QString NomNatifLangue(uint16_t AIdLangue);
QString NomNatifLangueEtRegion(uint16_t AIdLangue);
