/*
 * Takes a snapshot of the windows to block, disables them, and later undoes exactly that list.
 * FFenetres and FPositionActive go together: the position is an index into the list, and Reactiver
 * resets both.
 */
#include "controls/patience/DesactivateurFenetres.h"

#include "controls/patience/I_RequeteFenetreDesactivable.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/EtatFenetres.h"
#include "platform/vcl/fiches/Fiches.h"

TDesactivateurFenetres::~TDesactivateurFenetres() {
  try {
    Reactiver();
  } catch (...) {
    // A window that cannot be enabled again stays as it is.
  }
}

void TDesactivateurFenetres::Desactiver() {
  if (!FFenetres.empty()) Reactiver();
  TScreen &ecran = Screen();
  FFenetres.reserve(static_cast<size_t>(ecran.GetFormCount()));
  FPositionActive = -1;
  TCustomForm *active = ecran.GetActiveForm();
  for (int i = 0; i < ecran.GetFormCount(); ++i) {
    TCustomForm *fiche = ecran.GetForms(i);
    if (!fiche->GetVisible()) continue;
    HWND fenetre = fiche->GetHandle();
    if (!IsWindow(fenetre) || !IsWindowEnabled(fenetre)) continue;
    if (auto *requete = dynamic_cast<IRequeteFenetreDesactivable *>(fiche);
        requete && requete->ResteActiveLorsDeLaDesactivation())
      continue;
    // Read before the push, the size is the index this window is about to get: 2 for the third one
    // kept. If the active form is skipped, the position stays -1 and Reactiver leaves the
    // activation alone.
    if (fiche == active) FPositionActive = static_cast<int>(FFenetres.size());
    FFenetres.push_back(fenetre);
  }
  FFenetres.shrink_to_fit();
  for (HWND fenetre : FFenetres) EnableWindow(fenetre, false);
}

void TDesactivateurFenetres::Reactiver() {
  for (auto it = FFenetres.rbegin(); it != FFenetres.rend(); ++it)
    if (IsWindow(*it)) EnableWindow(*it, true);
  // Activation comes after the enabling loop, and before the clear that would invalidate the
  // index.
  if (FPositionActive >= 0 && IsWindow(FFenetres[static_cast<size_t>(FPositionActive)]))
    SetActiveWindow(FFenetres[static_cast<size_t>(FPositionActive)]);
  FFenetres.clear();
  FPositionActive = -1;
}

ComPtr<IDesactivateurFenetres> CreerDesactivateurFenetres() {
  return CreerInterface<IDesactivateurFenetres, TDesactivateurFenetres>();
}
