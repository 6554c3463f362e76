/*
 * Holds one creator of progress objects for the process and falls back to a windowless object when
 * it is empty. The wait form gets its object through the same function, so a creator set later
 * affects only the waits begun after it.
 */
#include "launcher/ProgressionLanceur.h"

namespace {
// A progress object that only keeps its values.
class TProgressionSansFenetre : public TObjetInterfacable, public IProgression {
  INTERFACES_OBJET(TProgressionSansFenetre, TObjetInterfacable, IProgression);

 public:
  TProgressionSansFenetre(TQvPatienceOptions AOptions)
      : TObjetInterfacable(true), FOptions(AOptions) {}
  // Work that polls this object for interruption runs to its end.
  bool EstInterrompu() override { return false; }
  void ReinitialiserInterruption() override {}
  void SetTitre(const QString &) override {}
  void SetTexteInfo(const QString &) override {}
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override { FValeur = AValeur; }
  int32_t GetMin() override { return FMin; }
  void SetMin(int32_t AMin) override { FMin = AMin; }
  int32_t GetMax() override { return FMax; }
  void SetMax(int32_t AMax) override { FMax = AMax; }
  // The sum is not held between FMin and FMax: advancing by 20 from 90 gives 110 against the
  // default maximum of 100.
  void Avancer(int32_t ADelta) override { FValeur += ADelta; }
  TQvPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TQvPatienceOptions AOptions) override { FOptions = AOptions; }
  bool EstAffiche() override { return FAffiche; }
  TRect GetRectangleEcran() override { return {}; }
  void Afficher() override { FAffiche = true; }
  void Masquer() override { FAffiche = false; }

 private:
  TQvPatienceOptions FOptions;
  int32_t FValeur = 0, FMin = 0, FMax = 100;
  bool FAffiche = false;
};

// The static is constructed on first use, so it exists whichever function below is called first.
TCreateurProgressionLanceur &Createur() {
  static TCreateurProgressionLanceur createur;
  return createur;
}
}  // namespace

void DefinirCreateurProgressionLanceur(TCreateurProgressionLanceur ACreateur) {
  Createur() = std::move(ACreateur);
}

ComPtr<IProgression> CreerProgressionLanceur(TQvPatienceOptions AOptions, const QString &ATitre) {
  // An empty std::function tests false, and calling it would throw. The fallback drops ATitre, as
  // it displays nothing.
  if (Createur()) return Createur()(AOptions, ATitre);
  return CreerInterface<IProgression, TProgressionSansFenetre>(AOptions);
}

TFormeAttenteLanceur::TFormeAttenteLanceur()
    : FProgression(CreerProgressionLanceur(TQvPatienceOptions{QvPOInfinie}, QString())) {
  // A creator may return null; the wait then runs without a form, and the destructor makes the
  // same test.
  if (FProgression) FProgression->Afficher();
}

TFormeAttenteLanceur::~TFormeAttenteLanceur() {
  if (FProgression) FProgression->Masquer();
}
