// The locale comparison of texts. Every "locale comparison" of the system goes through
// ComparerChainesLocale (or the Windows-shaped CompareString / CompareStringEx below it), so a
// process-wide interceptor can take all of them over at once: the string-collation service
// installs one when its option asks for ICU collation at a chosen strength.
#pragma once
#include <QString>

#include "platform/base/Interface.h"
#include "platform/base/Types.h"

using LCID = DWORD;

constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Comparison flags (the bits the framework uses).
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;

// Results of CompareString: the sign plus 2; 0 means failure.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

constexpr DWORD ERROR_INVALID_FLAGS = 1004;

// Takes over the comparisons by LCID and by locale name. Arguments as the wrappers receive them:
// a negative length means "up to the terminating zero" (not yet measured); a null locale name is
// the user's locale. Answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN.
struct IIntercepteurCompareString : IInterface {
  DECLARE_IID(IInterface, "{236458AE-F0C9-41F0-B0FF-8ABF9ED6B0E2}");
  virtual int CompareStringLcid(LCID ALocale, DWORD AOptions, const char16_t *AChaine1,
                                int ALongueur1, const char16_t *AChaine2, int ALongueur2) = 0;
  virtual int CompareStringLocale(const char16_t *ALocale, DWORD AOptions, const char16_t *AChaine1,
                                  int ALongueur1, const char16_t *AChaine2, int ALongueur2) = 0;
};

// Installs (or, with an empty pointer, removes) the process-wide interceptor. Done by the main
// thread while no other thread compares (start-up and shut-down phases).
void DefinirIntercepteurCompareString(const ComPtr<IIntercepteurCompareString> &AIntercepteur);
ComPtr<IIntercepteurCompareString> IntercepteurCompareString();

// The wrappers: the interceptor when one is installed, the platform comparison otherwise.
int CompareString(LCID ALocale, DWORD AOptions, const char16_t *AChaine1, int ALongueur1,
                  const char16_t *AChaine2, int ALongueur2);
int CompareStringEx(const char16_t *ALocale, DWORD AOptions, const char16_t *AChaine1,
                    int ALongueur1, const char16_t *AChaine2, int ALongueur2);

// The platform comparison itself, never intercepted: for an interceptor that breaks ties with it.
// ALocale: ICU or Windows locale name ("fr_FR", "fr-FR"); empty is the invariant (root) locale.
int CompareStringNatif(const QString &ALocale, DWORD AOptions, const char16_t *AChaine1,
                       int ALongueur1, const char16_t *AChaine2, int ALongueur2);

// The user's locale for comparisons ("fr_FR"; empty for the invariant locale). Taken from the
// system locale at first use; the language layer or a test may set it.
QString LocaleUtilisateur();
void DefinirLocaleUtilisateur(const QString &ALocale);

// THE locale comparison: the user's locale, case-sensitive unless NORM_IGNORECASE, accents
// significant unless NORM_IGNORENONSPACE. Result -1, 0 or 1.
int ComparerChainesLocale(const QString &AChaine1, const QString &AChaine2, DWORD AOptions = 0);
// The same with the invariant locale.
int ComparerChainesInvariant(const QString &AChaine1, const QString &AChaine2, DWORD AOptions = 0);

inline bool ChainesEgalesLocale(const QString &AChaine1, const QString &AChaine2,
                                DWORD AOptions = 0) {
  return ComparerChainesLocale(AChaine1, AChaine2, AOptions) == 0;
}
