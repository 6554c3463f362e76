/*
 * Gives the launcher's waits their progress object, from the creator the program set or else a
 * windowless one, and shows it for the lifetime of a wait form.
 */
#include "launcher/application/ProgressionLanceur.h"

TProgressionSansFenetre::TProgressionSansFenetre(TQvPatienceOptions AOptions)
    : TObjetInterfacable(true), FOptions(AOptions) {}

namespace {
// Built on the first call, so another unit's start-up code can already set the creator.
TCreateurProgressionLanceur &Createur() {
  static TCreateurProgressionLanceur createur;
  return createur;
}
}  // namespace

void DefinirCreateurProgressionLanceur(TCreateurProgressionLanceur ACreateur) {
  Createur() = std::move(ACreateur);
}

ComPtr<IProgression> CreerProgressionLanceur(TQvPatienceOptions AOptions, const QString &ATitre) {
  if (Createur()) return Createur()(AOptions, ATitre);
  return CreerInterface<IProgression, TProgressionSansFenetre>(AOptions);
}

TFormeAttenteLanceur::TFormeAttenteLanceur()
    : FProgression(CreerProgressionLanceur(TQvPatienceOptions{QvPOInfinie}, QString())) {
  // A creator may give no object: the wait then shows nothing and the work still runs.
  if (FProgression) FProgression->Afficher();
}

TFormeAttenteLanceur::~TFormeAttenteLanceur() {
  if (FProgression) FProgression->Masquer();
}
