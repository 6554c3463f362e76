// String collation: comparers of user texts that give one order on every machine and follow the
// user's language. With the library option ComparaisonsParIcu set when the service is created,
// comparers collate with ICU and the service takes over every locale comparison of the process
// (the interceptor of core/texte/ComparaisonLocale.h); otherwise comparers use the platform
// comparison and nothing is intercepted.
//
// ICU is linked into the program, so "ICU available" means "the option asked for it". The
// service never changes ICU's memory functions nor cleans ICU up: other libraries of the process
// use ICU too.
#pragma once
#include <mutex>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "core/texte/ComparaisonLocale.h"
#include "platform/base/Interface.h"

struct UCollator;
class TResourceString;

// "Erreur dans le composant ICU (%1:s, code %0:d)"
extern const TResourceString GestionIcu_RS_ErreurIcu_DS;

// Collation strengths (ICU's): accents and case ignored, case ignored, everything counts.
constexpr int FORCE_COMPARAISON_PRIMAIRE = 0;
constexpr int FORCE_COMPARAISON_SECONDAIRE = 1;
constexpr int FORCE_COMPARAISON_IDENTIQUE = 15;

struct IComparateurChaines : IInterface {
  DECLARE_IID(IInterface, "{FAF2A078-06FC-4935-8519-6513A8E539DF}");
  // -1, 0 or 1.
  virtual int Comparer(const QString &AChaine1, const QString &AChaine2) = 0;
  virtual int Comparer(const char16_t *AChaine1, int ALongueur1, const char16_t *AChaine2,
                       int ALongueur2) = 0;
};

struct IGestionIcu : IInterface {
  DECLARE_IID(IInterface, "{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}");
  virtual bool IcuDisponible() = 0;
  // AForce: one of the strengths above; ALCID: a Windows locale identifier.
  virtual ComPtr<IComparateurChaines> CreerComparateurLangue(int AForce, LCID ALCID) = 0;
  // ALocale: "fr-FR" or "fr_FR"; empty for the invariant (root) order.
  virtual ComPtr<IComparateurChaines> CreerComparateur(int AForce, const QString &ALocale) = 0;
};

// The platform comparison of a locale at a strength.
class TComparateurChainesNatif : public TObjetInterfacable, public IComparateurChaines {
  INTERFACES_OBJET(TComparateurChainesNatif, TObjetInterfacable, IComparateurChaines);

 public:
  TComparateurChainesNatif(const QString &ALocale, int AForce);
  int Comparer(const QString &AChaine1, const QString &AChaine2) override;
  int Comparer(const char16_t *AChaine1, int ALongueur1, const char16_t *AChaine2,
               int ALongueur2) override;

 private:
  QString FLocale;
  DWORD FOptions;
};

// An ICU collator of a locale at a strength; ties between texts of different lengths are broken
// by the platform comparison of the same strength (none for the identical strength).
class TComparateurChainesIcu : public TObjetInterfacable, public IComparateurChaines {
  INTERFACES_OBJET(TComparateurChainesIcu, TObjetInterfacable, IComparateurChaines);

 public:
  // Raises the ICU error ("ucol_open", "ucol_setAttribute") when the collator cannot be made.
  TComparateurChainesIcu(const QString &ALocale, int AForce);
  ~TComparateurChainesIcu() override;
  int Comparer(const QString &AChaine1, const QString &AChaine2) override;
  int Comparer(const char16_t *AChaine1, int ALongueur1, const char16_t *AChaine2,
               int ALongueur2) override;

 private:
  UCollator *FCollationneur = nullptr;
  ComPtr<IComparateurChaines> FComparateurNatif;
  TComparateurChainesNatif *FNatif = nullptr;  // the same object, called without a virtual hop
};

// The three comparers of one locale, chosen by the Windows comparison flags. Each collator is
// opened by the first comparison at its strength: the service is installed at every start, which
// then compares a few lists at one or two strengths in one locale, and had opened all six
// collators of both sets. Any thread may ask; a collator that could not be opened is tried again
// at the next comparison.
class TJeuComparateursChaines {
 public:
  explicit TJeuComparateursChaines(const QString &ALocale);
  // NORM_IGNORENONSPACE: primary; else NORM_IGNORECASE: secondary; else identical. Raises the
  // ICU error when that collator cannot be opened.
  TComparateurChainesIcu &GetComparateur(DWORD AOptions) const;

 private:
  struct TComparateurDiffere {
    std::once_flag Ouvert;
    ComPtr<TComparateurChainesIcu> Comparateur;
  };
  TComparateurChainesIcu &Obtenir(TComparateurDiffere &AComparateur, int AForce) const;

  QString FLocale;
  mutable TComparateurDiffere FPrimaire, FSecondaire, FIdentique;
};

class TGestionIcu : public TObjetInterfacable, public IGestionIcu {
  INTERFACES_OBJET(TGestionIcu, TObjetInterfacable, IGestionIcu);

 public:
  // Reads the option ComparaisonsParIcu; when set, checks ICU and installs the interceptor.
  TGestionIcu();
  // Removes the interceptor it installed.
  ~TGestionIcu() override;

  bool IcuDisponible() override { return FCharge; }
  ComPtr<IComparateurChaines> CreerComparateurLangue(int AForce, LCID ALCID) override;
  ComPtr<IComparateurChaines> CreerComparateur(int AForce, const QString &ALocale) override;

 private:
  bool FCharge = false;
  ComPtr<IIntercepteurCompareString> FIntercepteur;
};

// The Windows locale name of an LCID ("fr-FR"; empty for LOCALE_INVARIANT); raises
// "Erreur interne (%2:s, 0x%0:.8x) : %1:s" with "LCIDToLocaleName" for an unknown identifier.
QString NomLocaleDeLcid(LCID ALCID);
