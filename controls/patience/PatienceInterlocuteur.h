// The windowed watch over peer calls: from the first pending call the application's windows are
// disabled and the screen shows the hourglass; once the wait has lasted 3 seconds (on the clock
// service) the wait form with its endless gauge appears, with an "&Interrompre" button when
// interruption is allowed; a click on it ends every pending call. The form is made by a deferred
// wait-form factory, so a call answered within 3 seconds never makes a window. Main thread only.
#pragma once
#include <cstdint>

#include "controls/patience/GestionAttenteMaxInterlocuteur.h"
#include "serialisation/services/ProgressionAsync.h"

DECLARE_RESOURCESTRING(PatienceInterlocuteur_RS_AppelInterrompu);

class TPatienceInterlocuteur : public TGestionAttenteMaxInterlocuteur {
 public:
  explicit TPatienceInterlocuteur(bool AInterruptionPermise);
  ~TPatienceInterlocuteur() override;

  // Deadline now + 3000 ms, a deferred progress object (the windows are disabled at once), the
  // hourglass.
  void DebutAttente() override;
  // Default cursor; the progress object goes, which enables the windows again.
  void FinAttente() override;
  // A click on "&Interrompre" interrupts every call; otherwise the form is shown once the
  // deadline has passed and PeutAfficher agrees.
  void Surveiller() override;
  virtual bool PeutAfficher() { return true; }

  // The progress object of the wait in progress (nil outside a wait), for the tests.
  IProgression *GetProgression() const { return FProgression.get(); }

  static constexpr uint64_t DelaiAffichageMs = 3000;

 private:
  uint64_t FEcheanceAffichage = 0;
  ComPtr<IFabriqueProgression> FFabrique;
  ComPtr<IProgression> FProgression;
  const bool FInterruptionPermise;
};
