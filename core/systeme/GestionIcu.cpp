/*
 * Compares texts by locale and strength, through ICU or the platform, and can route the process's
 * locale comparisons to ICU. TGestionIcu reads the option once, at creation, which fixes the kind
 * of comparer it hands out and whether it installs the interceptor. The interceptor picks one of
 * two comparer sets, and the set opens the collator for the flags on first use. An ICU comparer
 * may pass a tie to a native one, which calls the platform directly and so never re-enters the
 * interceptor. Comparers answer -1, 0 or 1; the interceptor adds CSTR_EQUAL to give the Windows
 * results 1, 2 or 3.
 */
#include "core/systeme/GestionIcu.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include "core/systeme/OptionsDynamiques.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

// The arguments are numbered because the text shows them in reverse: ErreurIcu passes the status
// first and the function name second.
RESOURCESTRING(GestionIcu_RS_ErreurIcu_DS, u"Erreur dans le composant ICU (%1:s, code %0:d)");

namespace {

[[noreturn]] void ErreurIcu(UErrorCode AStatut, const char *AFonction) {
  throw Exception(Format(GestionIcu_RS_ErreurIcu_DS, static_cast<int>(AStatut), AFonction));
}

// Reduces a difference to -1, 0 or 1: for 7 it is 1 - 0, for -7 it is 0 - 1.
int Signe(int v) {
  return (v > 0) - (v < 0);
}

// A negative length means a text ended by a null character, as in the Windows comparison
// functions; a null pointer then counts as empty.
int Longueur(const char16_t *s, int n) {
  if (n >= 0) return n;
  int l = 0;
  if (s)
    while (s[l]) ++l;
  return l;
}

// The pointer belongs to the QString and is valid only while that string lives unchanged.
const char16_t *Donnees(const QString &s) {
  return reinterpret_cast<const char16_t *>(s.utf16());
}

// ICU takes "fr_FR"; Windows names are "fr-FR".
QByteArray NomIcu(const QString &ALocale) {
  QString n = ALocale;
  n.replace(u'-', u'_');
  return n.toUtf8();
}

// The interceptor installed for the process: the comparer sets of the user's locale and of the
// invariant locale, built once; the comparers are not changed after creation, so any thread may
// compare through them.
class TIntercepteurCompareStringIcu : public TInterfacedObject, public IIntercepteurCompareString {
 public:
  TIntercepteurCompareStringIcu()
      : FLocaleUtilisateur(LocaleUtilisateur()),
        FIdLocaleUtilisateur(uloc_getLCID(NomIcu(FLocaleUtilisateur).constData())),
        FJeuComparateursUtilisateur(FLocaleUtilisateur),
        FJeuComparateursInvariant(QString()) {}

  // The three interface methods go to TInterfacedObject, so both base classes share one reference
  // count.
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return TInterfacedObject::QueryInterface(iid, obj);
  }
  int32_t _AddRef() override { return TInterfacedObject::_AddRef(); }
  int32_t _Release() override { return TInterfacedObject::_Release(); }

  // Only LOCALE_INVARIANT is told apart: every other identifier compares in the user's locale,
  // whichever language it names.
  int CompareStringLcid(LCID ALocale, DWORD AOptions, const char16_t *AChaine1, int ALongueur1,
                        const char16_t *AChaine2, int ALongueur2) override {
    return Comparer(ALocale == LOCALE_INVARIANT, AOptions, AChaine1, ALongueur1, AChaine2,
                    ALongueur2);
  }
  // An empty name selects the invariant set; every other name selects the user's set.
  int CompareStringLocale(const char16_t *ALocale, DWORD AOptions, const char16_t *AChaine1,
                          int ALongueur1, const char16_t *AChaine2, int ALongueur2) override {
    // A null name is the user's locale, as Windows reads it.
    return Comparer(ALocale && !*ALocale, AOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  }

 protected:
  bool ObtenirInterface(const TGUID &iid, void **obj) override {
    if (iid == IIntercepteurCompareString::IID) {
      // The pointer handed out carries its own reference, which the receiver must release.
      _AddRef();
      *obj = static_cast<IIntercepteurCompareString *>(this);
      return true;
    }
    return TInterfacedObject::ObtenirInterface(iid, obj);
  }

 private:
  int Comparer(bool AInvariant, DWORD AOptions, const char16_t *AChaine1, int ALongueur1,
               const char16_t *AChaine2, int ALongueur2) {
    const int l1 = Longueur(AChaine1, ALongueur1);
    const int l2 = Longueur(AChaine2, ALongueur2);
    // Settled without opening a collator: an empty text comes before any other, so lengths 3 and 0
    // give 1 + 2 = 3 (greater), and two empty texts give 2 (equal). Texts that start at the same
    // address differ at most in length, and the longer one is greater.
    if (l1 == 0 || l2 == 0 || AChaine1 == AChaine2) return Signe(l1 - l2) + CSTR_EQUAL;
    const TJeuComparateursChaines &jeu =
        AInvariant ? FJeuComparateursInvariant : FJeuComparateursUtilisateur;
    // A collator that cannot be opened raises here; the result 0, which means failure in Windows,
    // is never returned.
    return jeu.GetComparateur(AOptions).Comparer(AChaine1, l1, AChaine2, l2) + CSTR_EQUAL;
  }

  // Must stay declared before the members below: they are initialised from it, in declaration
  // order.
  QString FLocaleUtilisateur;
  LCID FIdLocaleUtilisateur;
  TJeuComparateursChaines FJeuComparateursUtilisateur;
  TJeuComparateursChaines FJeuComparateursInvariant;
};

}  // namespace

QString NomLocaleDeLcid(LCID ALCID) {
  if (ALCID == LOCALE_INVARIANT) return QString();
  // The user default, the system default and 0 all stand for the user's locale.
  if (ALCID == LOCALE_USER_DEFAULT || ALCID == LOCALE_SYSTEM_DEFAULT || ALCID == 0)
    return LocaleUtilisateur().replace(u'_', u'-');
  // Windows' buffer for a locale name holds 85 characters.
  char nom[85] = {};
  UErrorCode st = U_ZERO_ERROR;
  const int32_t n = uloc_getLocaleForLCID(ALCID, nom, sizeof nom, &st);
  // A name too long for the buffer is an ICU failure too, so it raises instead of giving a cut
  // name.
  if (U_FAILURE(st) || n <= 0)
    throw Exception(MessageErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_PARAMETER,
                                            QStringLiteral("LCIDToLocaleName")));
  // The length is passed because a name that fills the buffer exactly has no final null character.
  return QString::fromUtf8(nom, n).replace(u'_', u'-');
}

// ---------------------------------------------------------------------------------------------

TComparateurChainesNatif::TComparateurChainesNatif(const QString &ALocale, int AForce)
    : TObjetInterfacable(true),
      FLocale(ALocale),
      FOptions(AForce == FORCE_COMPARAISON_PRIMAIRE     ? NORM_IGNORECASE | NORM_IGNORENONSPACE
               : AForce == FORCE_COMPARAISON_SECONDAIRE ? NORM_IGNORECASE
                                                        : 0) {}

// The sizes are passed, so a null character inside a text does not end it.
int TComparateurChainesNatif::Comparer(const QString &AChaine1, const QString &AChaine2) {
  return Comparer(Donnees(AChaine1), static_cast<int>(AChaine1.size()), Donnees(AChaine2),
                  static_cast<int>(AChaine2.size()));
}

int TComparateurChainesNatif::Comparer(const char16_t *AChaine1, int ALongueur1,
                                       const char16_t *AChaine2, int ALongueur2) {
  // The platform comparison itself: going through the intercepted wrapper would bring an ICU
  // comparer's tie-break back to ICU.
  const int r = CompareStringNatif(FLocale, FOptions, AChaine1, ALongueur1, AChaine2, ALongueur2);
  // A failed comparison is an error, not an order.
  if (r == 0)
    throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne, QStringLiteral("CompareStringEx"));
  // Turns 1, 2, 3 into -1, 0, 1. The failure value 0 has to be caught before this, or it would
  // come out as -2, "less than".
  return r - CSTR_EQUAL;
}

TComparateurChainesIcu::TComparateurChainesIcu(const QString &ALocale, int AForce)
    : TObjetInterfacable(true) {
  UErrorCode st = U_ZERO_ERROR;
  const QByteArray nom = NomIcu(ALocale);
  FCollationneur = ucol_open(nom.constData(), &st);
  if (U_FAILURE(st)) ErreurIcu(st, "ucol_open");
  // AForce goes to ICU unchanged, so the strength constants must keep ICU's own values.
  ucol_setAttribute(FCollationneur, UCOL_STRENGTH, static_cast<UColAttributeValue>(AForce), &st);
  if (U_FAILURE(st)) {
    // The destructor does not run when a constructor raises, so the collator has to be closed
    // here.
    ucol_close(FCollationneur);
    FCollationneur = nullptr;
    ErreurIcu(st, "ucol_setAttribute");
  }
  // At the identical strength FNatif stays null, and an ICU tie is final. Otherwise
  // FComparateurNatif holds the reference that keeps the object behind FNatif alive.
  if (AForce != FORCE_COMPARAISON_IDENTIQUE) {
    FNatif = Creer<TComparateurChainesNatif>(ALocale, AForce);
    FComparateurNatif = FNatif;
  }
}

TComparateurChainesIcu::~TComparateurChainesIcu() {
  if (FCollationneur) ucol_close(FCollationneur);
}

// The qualified name calls this class's own version directly, without virtual dispatch.
int TComparateurChainesIcu::Comparer(const QString &AChaine1, const QString &AChaine2) {
  return TComparateurChainesIcu::Comparer(Donnees(AChaine1), static_cast<int>(AChaine1.size()),
                                          Donnees(AChaine2), static_cast<int>(AChaine2.size()));
}

int TComparateurChainesIcu::Comparer(const char16_t *AChaine1, int ALongueur1,
                                     const char16_t *AChaine2, int ALongueur2) {
  const int l1 = Longueur(AChaine1, ALongueur1);
  const int l2 = Longueur(AChaine2, ALongueur2);
  // Same shortcut as in the interceptor, needed here too because comparers are also called
  // directly.
  if (l1 == 0 || l2 == 0 || AChaine1 == AChaine2) return Signe(l1 - l2);
  const int r = ucol_strcoll(FCollationneur, reinterpret_cast<const UChar *>(AChaine1), l1,
                             reinterpret_cast<const UChar *>(AChaine2), l2);
  if (r != 0) return r;
  // ICU can find texts of different lengths equal: "é" as one character or as "e" plus a combining
  // accent has length 1 or 2. The platform then decides, at the same strength. A tie between equal
  // lengths, such as "abc" and "ABC" with case ignored, stays 0.
  if (FNatif && l1 != l2) return FNatif->Comparer(AChaine1, l1, AChaine2, l2);
  return 0;
}

// ---------------------------------------------------------------------------------------------

TJeuComparateursChaines::TJeuComparateursChaines(const QString &ALocale) : FLocale(ALocale) {}

// Threads that ask for the same collator together wait for a single opening. The pointer is
// written only inside call_once, so it can be read afterwards without a lock. The reference
// returned is valid as long as the set.
TComparateurChainesIcu &TJeuComparateursChaines::Obtenir(TComparateurDiffere &AComparateur,
                                                         int AForce) const {
  // An exception from the opening leaves the flag unset: the next comparison tries again.
  std::call_once(AComparateur.Ouvert, [&] {
    AComparateur.Comparateur =
        ComPtr<TComparateurChainesIcu>(Creer<TComparateurChainesIcu>(FLocale, AForce));
  });
  return *AComparateur.Comparateur;
}

// The accent flag is tested first because the primary strength ignores case as well: both flags
// together give primary, and so does the accent flag alone. Other flags have no effect on the
// choice.
TComparateurChainesIcu &TJeuComparateursChaines::GetComparateur(DWORD AOptions) const {
  if (AOptions & NORM_IGNORENONSPACE) return Obtenir(FPrimaire, FORCE_COMPARAISON_PRIMAIRE);
  if (AOptions & NORM_IGNORECASE) return Obtenir(FSecondaire, FORCE_COMPARAISON_SECONDAIRE);
  return Obtenir(FIdentique, FORCE_COMPARAISON_IDENTIQUE);
}

// ---------------------------------------------------------------------------------------------

TGestionIcu::TGestionIcu() : TObjetInterfacable(true) {
  // With the option off, FCharge stays false and FIntercepteur null: comparers are native and the
  // destructor has nothing to remove.
  if (!OptionsLibrairies().ComparaisonsParIcu) return;
  // No u_init: it reads ICU's converter tables, which collation never uses, at every start; a
  // collator that cannot find its data says so when it is opened.
  FCharge = true;
  FIntercepteur = ComPtr<IIntercepteurCompareString>(Creer<TIntercepteurCompareStringIcu>());
  // The reference kept in FIntercepteur is what lets the destructor recognise its own interceptor.
  DefinirIntercepteurCompareString(FIntercepteur);
}

TGestionIcu::~TGestionIcu() {
  // Only our own: another service may have replaced it meanwhile.
  if (FIntercepteur && IntercepteurCompareString() == FIntercepteur)
    DefinirIntercepteurCompareString(nullptr);
}

// An unknown identifier raises in NomLocaleDeLcid, before any comparer is made.
ComPtr<IComparateurChaines> TGestionIcu::CreerComparateurLangue(int AForce, LCID ALCID) {
  return CreerComparateur(AForce, NomLocaleDeLcid(ALCID));
}

ComPtr<IComparateurChaines> TGestionIcu::CreerComparateur(int AForce, const QString &ALocale) {
  // Each call makes a new comparer and opens its collator at once, so an ICU error is raised here
  // and not at the first comparison, as it is with the interceptor's sets.
  if (FCharge) return ComPtr<IComparateurChaines>(Creer<TComparateurChainesIcu>(ALocale, AForce));
  return ComPtr<IComparateurChaines>(Creer<TComparateurChainesNatif>(ALocale, AForce));
}
