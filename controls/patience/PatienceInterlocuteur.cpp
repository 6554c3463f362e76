/*
 * Gives a wait on peer calls its visible side. The start of the wait sets a deadline and creates a
 * progress object, each watch step polls that object, first for a click and then for the deadline,
 * and the end of the wait drops it. A null FProgression means that no wait is running, which both
 * the watch step and the destructor test.
 */
#include "controls/patience/PatienceInterlocuteur.h"

#include "controls/patience/QvFichePatience.h"
#include "platform/base/Horloge.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"

RESOURCESTRING(PatienceInterlocuteur_RS_AppelInterrompu,
               u"Appel interrompu sur demande de l'utilisateur");

TPatienceInterlocuteur::TPatienceInterlocuteur(bool AInterruptionPermise)
    : FFabrique(CreerFabriqueProgressionPatience(true)),
      FInterruptionPermise(AInterruptionPermise) {}

TPatienceInterlocuteur::~TPatienceInterlocuteur() {
  // A manager freed in the middle of a wait still gives the windows and the cursor back.
  if (FProgression) {
    Screen().SetCursor(crDefault);
    FProgression = nullptr;
  }
}

void TPatienceInterlocuteur::DebutAttente() {
  TGestionAttenteMaxInterlocuteur::DebutAttente();
  FEcheanceAffichage = Horloge().Echeance(DelaiAffichageMs);
  TQvPatienceOptions options{QvPOInfinie};
  if (FInterruptionPermise) options += TQvPatienceOptions{QvPOAvecInterruption};
  FFabrique->CreerProgression(options, QString(), FProgression);
  Screen().SetCursor(crHourGlass);
}

void TPatienceInterlocuteur::FinAttente() {
  TGestionAttenteMaxInterlocuteur::FinAttente();
  Screen().SetCursor(crDefault);
  FProgression = nullptr;
}

void TPatienceInterlocuteur::Surveiller() {
  if (!FProgression) return;
  if (FProgression->EstInterrompu()) {
    Interrompre(LoadResString(PatienceInterlocuteur_RS_AppelInterrompu));
    return;
  }
  // A wait begun at tick 10000 shows its form at the first step from tick 13000 on; a refusal by
  // PeutAfficher only postpones it to a later step.
  if (!FProgression->EstAffiche() && Horloge().TickCount() >= FEcheanceAffichage && PeutAfficher())
    FProgression->Afficher();
}
