// Where the launcher's waits get their progress objects (the wait forms): one creator for the
// process, set by the program. Without one, progress objects show nothing and are never
// interrupted. The wait form below begins at construction and ends at destruction, also when the
// work between raised.
#pragma once
#include <functional>

#include <QString>

#include "serialisation/services/ProgressionAsync.h"

// A progress object without window: it keeps its values and is never interrupted.
class TProgressionSansFenetre : public TObjetInterfacable, public IProgression {
  INTERFACES_OBJET(TProgressionSansFenetre, TObjetInterfacable, IProgression);

 public:
  explicit TProgressionSansFenetre(TQvPatienceOptions AOptions);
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

using TCreateurProgressionLanceur =
    std::function<ComPtr<IProgression>(TQvPatienceOptions AOptions, const QString &ATitre)>;

// An empty creator restores the one without window.
void DefinirCreateurProgressionLanceur(TCreateurProgressionLanceur ACreateur);
ComPtr<IProgression> CreerProgressionLanceur(TQvPatienceOptions AOptions, const QString &ATitre);

// An endless wait form without title around a piece of work.
class TFormeAttenteLanceur {
 public:
  TFormeAttenteLanceur();
  ~TFormeAttenteLanceur();
  TFormeAttenteLanceur(const TFormeAttenteLanceur &) = delete;
  TFormeAttenteLanceur &operator=(const TFormeAttenteLanceur &) = delete;

 private:
  ComPtr<IProgression> FProgression;
};
