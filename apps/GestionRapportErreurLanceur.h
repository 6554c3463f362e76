// The launcher's error reports as the program gives them: the graphical manager over the
// application information and the HTTP sessions, with no exception class dropped or reduced to a
// message box, registered as IGestionRapportErreur; from then on it is the toolkit
// application's exception handler. Main thread only.
#pragma once

struct TContexteServicesLanceur;
struct TServiceLanceur;

TServiceLanceur CreerGestionRapportErreurLanceur(const TContexteServicesLanceur &AContexte);

// Fills the launcher's factory. Harmless when repeated.
void InscrireGestionRapportErreurLanceur();
