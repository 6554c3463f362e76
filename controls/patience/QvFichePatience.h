// The progress factory of the windowed program: TFabriqueMerePatience turns the keyed requests
// of the progress objects (IProgression) into wait forms (TQvMerePatience), in one of two modes.
// Immediate: the form is made when the progress object is, and shown when it is. Deferred:
// making the progress object only records what the form will need and already disables the
// application's windows; the form is made at the first show with the recorded owner (unless
// its window was hidden since) and every value set meanwhile is replayed on it, so a caller
// that ends before showing never makes a window. Main thread only.
#pragma once
#include <functional>
#include <unordered_map>

#include "controls/patience/DesactivateurFenetres.h"
#include "controls/patience/QvMerePatience.h"
#include "serialisation/services/ProgressionAsync.h"

class TCustomForm;

// What a deferred creation needs, and the values set before the form exists.
struct TypeInfoCreationDiffereeMerePatience {
  TCustomForm *ProprietaireInit = nullptr;
  HWND HandleProprietaireInit = nullptr;
  ComPtr<IDesactivateurFenetres> DesactivateurFenetres;
  TQvPatienceOptions Options;
  QString Caption;
  QString ChangeTitre;
  QString TexteInfo;
  int32_t ValeurMin = 0;
  int32_t ValeurMax = 0;
  int32_t Valeur = 0;
  bool ChangeTitreModifie = false;
  bool TexteInfoModifie = false;
  bool ValeurMinModifiee = false;
  bool ValeurMaxModifiee = false;
  bool ValeurModifiee = false;
};

class TFabriqueMerePatience : public TObjetInterfacable,
                              public IFabriqueMerePatience,
                              public IFabriqueProgressionAsync,
                              public IFabriqueProgressionAsyncLocale {
  INTERFACES_OBJET(TFabriqueMerePatience, TObjetInterfacable, IFabriqueMerePatience,
                   IFabriqueProgressionAsync, IFabriqueProgressionAsyncLocale);

 public:
  explicit TFabriqueMerePatience(bool ADiffere);
  // Frees the forms still held; the pending records release their disablers.
  ~TFabriqueMerePatience() override;

  void OublierFiche(const TGUID &ACle) override;

  // A key the factory does not hold makes every operation do nothing (Interruption answers
  // true, GetScreenRect the empty rectangle).
  void Instancier(const TGUID &ACle, TQvPatienceOptions AOptions, const QString &ATitre) override;
  void Liberer(const TGUID &ACle) override;
  void Afficher(const TGUID &ACle) override;
  // A pending record is left alone.
  void Masquer(const TGUID &ACle) override;
  void SetChangeTitre(const TGUID &ACle, const QString &ATitre) override;
  void SetTexteInfo(const TGUID &ACle, const QString &ATexte) override;
  void SetValeur(const TGUID &ACle, int32_t AValeur) override;
  void SetValeurMin(const TGUID &ACle, int32_t AValeur) override;
  void SetValeurMax(const TGUID &ACle, int32_t AValeur) override;
  void SetOptions(const TGUID &ACle, TQvPatienceOptions AOptions) override;
  bool Interruption(const TGUID &ACle) override;
  void NettoyerInterruption(const TGUID &ACle) override;
  void GetScreenRect(const TGUID &ACle, TRect &ARect) override;

  bool GetDiffere() const { return FDiffere; }
  // The form of a key, nullptr when none was made (for the owner and the tests).
  TQvMerePatience *Fiche(const TGUID &ACle) const;
  bool EnAttente(const TGUID &ACle) const { return FEnAttente.count(ACle) != 0; }

 private:
  TQvMerePatience *CreerFiche(TCustomForm *AProprietaire, TQvPatienceOptions AOptions,
                              const QString &ATitre, const TGUID &ACle,
                              const ComPtr<IDesactivateurFenetres> &ADesactivateur);
  // Applies a value to the key's form, or notes it in its pending record with its flag (when
  // it has one).
  template <class T, class M>
  void Changer(const TGUID &ACle, const T &AValeur, M AAppliquer,
               T TypeInfoCreationDiffereeMerePatience::*AChamp,
               bool TypeInfoCreationDiffereeMerePatience::*AModifie);

  const bool FDiffere;
  std::unordered_map<TGUID, TQvMerePatience *> FFiches;
  std::unordered_map<TGUID, TypeInfoCreationDiffereeMerePatience> FEnAttente;
};

// A factory in that mode as the framework's factory of progress objects.
ComPtr<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere);
// A progress object over an immediate factory, with those options and that title (empty:
// "Traitement en cours..."). The caller shows it, runs the operation and hides it in a final
// step that also runs on failure.
ComPtr<IProgression> CreerProgressionPatience(TQvPatienceOptions AOptions, const QString &ATitre);
// AOperation inside such a wait form with that title (empty: "Traitement en cours..."), hidden
// whatever way the operation ends.
void ExecuterDansPatience(const QString &ATitre, const std::function<void()> &AOperation);
