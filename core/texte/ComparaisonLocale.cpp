#include "core/texte/ComparaisonLocale.h"

#include <atomic>
#include <vector>

#include <QLocale>

#include <unicode/ucol.h>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"

namespace {

TMutex GVerrou;
// Keeps the installed one alive.
ComPtr<IIntercepteurCompareString> GIntercepteurDetenu VELMO_GUARDED_BY(GVerrou);
std::atomic<IIntercepteurCompareString *> GIntercepteur{nullptr};

QString GLocaleUtilisateur VELMO_GUARDED_BY(GVerrou);
bool GLocaleUtilisateurLue VELMO_GUARDED_BY(GVerrou) = false;
std::atomic<int> GGenerationLocale{0};

QString NormaliserNomLocale(QString ANom) {
  ANom.replace(u'-', u'_');
  // The POSIX "C" locale would give ICU's code-point tailoring; the invariant order is meant.
  if (ANom == u"C" || ANom == u"POSIX" || ANom.startsWith(u"C.") || ANom == u"root")
    return QString();
  return ANom;
}

int Longueur(const char16_t *s, int n) {
  if (n >= 0) return n;
  int l = 0;
  if (s)
    while (s[l]) ++l;
  return l;
}

// One ICU collator per locale and option set, per thread: a collator is not shared between
// threads, and opening one costs far more than a comparison.
struct TCollateurCache {
  QString Locale;
  DWORD Options;
  UCollator *Collateur;
};

struct TCacheCollateurs {
  std::vector<TCollateurCache> Entrees;
  ~TCacheCollateurs() {
    for (auto &e : Entrees) ucol_close(e.Collateur);
  }
};

UCollator *OuvrirCollateur(const QString &ALocale, DWORD AOptions) {
  UErrorCode st = U_ZERO_ERROR;
  const QByteArray nom = NormaliserNomLocale(ALocale).toUtf8();
  UCollator *c = ucol_open(nom.constData(), &st);
  if (U_FAILURE(st)) {
    st = U_ZERO_ERROR;
    c = ucol_open("", &st);
    if (U_FAILURE(st)) return nullptr;
  }
  // Windows flags to ICU strengths: no flag distinguishes case (tertiary); ignoring case leaves
  // accents (secondary); ignoring accents alone keeps case through the case level.
  UColAttributeValue force = UCOL_TERTIARY;
  if (AOptions & NORM_IGNORENONSPACE) {
    force = UCOL_PRIMARY;
    if (!(AOptions & NORM_IGNORECASE)) ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_ON, &st);
  } else if (AOptions & NORM_IGNORECASE) {
    force = UCOL_SECONDARY;
  }
  ucol_setAttribute(c, UCOL_STRENGTH, force, &st);
  if (AOptions & NORM_IGNORESYMBOLS)
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &st);
  if (U_FAILURE(st)) {
    ucol_close(c);
    return nullptr;
  }
  return c;
}

// Keyed by the name as given, so a comparison costs no name conversion once its collator exists.
UCollator *Collateur(const QString &ALocale, DWORD AOptions) {
  thread_local TCacheCollateurs cache;
  thread_local TCollateurCache dernier{QString(), ~DWORD(0), nullptr};
  if (dernier.Options == AOptions && dernier.Locale == ALocale) return dernier.Collateur;
  for (auto &e : cache.Entrees)
    if (e.Options == AOptions && e.Locale == ALocale) {
      dernier = e;
      return e.Collateur;
    }
  UCollator *c = OuvrirCollateur(ALocale, AOptions);
  if (c) {
    cache.Entrees.push_back({ALocale, AOptions, c});
    dernier = cache.Entrees.back();
  }
  return c;
}

const QString &LocaleUtilisateurDuThread() {
  thread_local QString locale;
  thread_local int genVue = -1;
  const int gen = GGenerationLocale.load(std::memory_order_acquire);
  if (gen != genVue) {
    locale = LocaleUtilisateur();
    genVue = gen;
  }
  return locale;
}

constexpr DWORD kOptionsConnues = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                  0x00000010 /* kana */ | 0x00000020 /* width */ |
                                  0x00001000 /* string sort */ | 0x08000000 /* linguistic casing */;

}  // namespace

void DefinirIntercepteurCompareString(const ComPtr<IIntercepteurCompareString> &AIntercepteur) {
  ComPtr<IIntercepteurCompareString> ancien;
  {
    TVerrou l(GVerrou);
    GIntercepteur.store(AIntercepteur.get(), std::memory_order_release);
    ancien = std::move(GIntercepteurDetenu);
    GIntercepteurDetenu = AIntercepteur;
  }
  // Released outside the lock: its destructor may compare texts.
}

ComPtr<IIntercepteurCompareString> IntercepteurCompareString() {
  TVerrou l(GVerrou);
  return GIntercepteurDetenu;
}

QString LocaleUtilisateur() {
  TVerrou l(GVerrou);
  if (!GLocaleUtilisateurLue) {
    GLocaleUtilisateur = NormaliserNomLocale(QLocale::system().name());
    GLocaleUtilisateurLue = true;
  }
  return GLocaleUtilisateur;
}

void DefinirLocaleUtilisateur(const QString &ALocale) {
  {
    TVerrou l(GVerrou);
    GLocaleUtilisateur = NormaliserNomLocale(ALocale);
    GLocaleUtilisateurLue = true;
  }
  GGenerationLocale.fetch_add(1, std::memory_order_acq_rel);
}

int CompareStringNatif(const QString &ALocale, DWORD AOptions, const char16_t *AChaine1,
                       int ALongueur1, const char16_t *AChaine2, int ALongueur2) {
  if ((AOptions & ~kOptionsConnues) != 0 || (!AChaine1 && ALongueur1 != 0) ||
      (!AChaine2 && ALongueur2 != 0)) {
    SetLastError(AOptions & ~kOptionsConnues ? ERROR_INVALID_FLAGS : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int l1 = Longueur(AChaine1, ALongueur1);
  const int l2 = Longueur(AChaine2, ALongueur2);
  UCollator *c =
      Collateur(ALocale, AOptions & (NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS));
  if (!c) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  switch (ucol_strcoll(c, reinterpret_cast<const UChar *>(AChaine1), l1,
                       reinterpret_cast<const UChar *>(AChaine2), l2)) {
    case UCOL_LESS:
      return CSTR_LESS_THAN;
    case UCOL_EQUAL:
      return CSTR_EQUAL;
    default:
      return CSTR_GREATER_THAN;
  }
}

int CompareString(LCID ALocale, DWORD AOptions, const char16_t *AChaine1, int ALongueur1,
                  const char16_t *AChaine2, int ALongueur2) {
  if (IIntercepteurCompareString *i = GIntercepteur.load(std::memory_order_acquire))
    return i->CompareStringLcid(ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  // Only the user's, the system's and the invariant locale are ever asked for by number.
  const QString nom = ALocale == LOCALE_INVARIANT ? QString() : LocaleUtilisateurDuThread();
  return CompareStringNatif(nom, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

int CompareStringEx(const char16_t *ALocale, DWORD AOptions, const char16_t *AChaine1,
                    int ALongueur1, const char16_t *AChaine2, int ALongueur2) {
  if (IIntercepteurCompareString *i = GIntercepteur.load(std::memory_order_acquire))
    return i->CompareStringLocale(ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  const QString nom = ALocale ? QString::fromUtf16(ALocale) : LocaleUtilisateurDuThread();
  return CompareStringNatif(nom, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
}

namespace {
int EnSigne(int r, const QString &a, const QString &b) {
  // A failed comparison (an option the platform refuses) falls back to the code-unit order, so
  // a sort never sees an inconsistent answer.
  if (r == 0) return a < b ? -1 : (b < a ? 1 : 0);
  return r - CSTR_EQUAL;
}
const char16_t *Donnees(const QString &s) {
  return reinterpret_cast<const char16_t *>(s.utf16());
}
}  // namespace

int ComparerChainesLocale(const QString &AChaine1, const QString &AChaine2, DWORD AOptions) {
  return EnSigne(CompareString(LOCALE_USER_DEFAULT, AOptions, Donnees(AChaine1),
                               int(AChaine1.size()), Donnees(AChaine2), int(AChaine2.size())),
                 AChaine1, AChaine2);
}

int ComparerChainesInvariant(const QString &AChaine1, const QString &AChaine2, DWORD AOptions) {
  return EnSigne(CompareString(LOCALE_INVARIANT, AOptions, Donnees(AChaine1), int(AChaine1.size()),
                               Donnees(AChaine2), int(AChaine2.size())),
                 AChaine1, AChaine2);
}
