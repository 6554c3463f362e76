// Where the launcher's waits get their progress objects (the wait forms): one creator for the
// process, set by the program. Without one, progress objects show nothing and are never
// interrupted. The wait form below begins at construction and ends at destruction, also when the
// work between raised.
#pragma once
#include <functional>

#include <QString>

#include "serialisation/ProgressionAsync.h"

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
