/*
 * Runs one in-place edit over a host control, from showing the field to restoring what the edit
 * changed. Placer shows the field, then Tourner turns the message loop until the state in
 * TSingletonGestionSaisies leaves esInit, so an edit is ended by changing that state. The session
 * owns the field and deletes it.
 */
#include "listgrid/SessionSaisie.h"

#include "controls/saisies/I_Saisies.h"
#include "listgrid/Saisies.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

TSessionSaisie::TSessionSaisie(TWinControl *AHote, TChampsSaisieSurPlace *AChamp)
    : FHote(AHote), FChamp(AChamp) {
  // Nothing here may throw once the form's key preview is off: the destructor puts it back only
  // for a constructed session.
  FFiche = dynamic_cast<TCustomForm *>(GetParentForm(AHote));
  if (FFiche) {
    FApercuClavier = FFiche->GetKeyPreview();
    FFiche->SetKeyPreview(false);
  }
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(
      ComPtr<IControleDynamiqueSaisie>(static_cast<IControleDynamiqueSaisie *>(AChamp)));
  if (Application) {
    FGestionnairePrecedent = Application->OnException;
    Application->OnException = [this](const std::exception &E) {
      TSingletonGestionSaisies::SetEtatSaisie(esError);
      // Shown the way the application does without this edit.
      if (FGestionnairePrecedent) {
        FGestionnairePrecedent(E);
        return;
      }
      // This handler steps aside so that HandleException finds none set; Retour puts it back even
      // if that call throws.
      auto nous = std::move(Application->OnException);
      Application->OnException = nullptr;
      struct Retour {
        std::function<void(const std::exception &)> &cible;
        std::function<void(const std::exception &)> &valeur;
        ~Retour() { cible = std::move(valeur); }
      } retour{Application->OnException, nous};
      Application->HandleException(E);
    };
  }
}

// Terminer comes first because the installed handler captures this session and must not outlive
// it. The field is withdrawn from the singleton before it is deleted.
TSessionSaisie::~TSessionSaisie() {
  Terminer();
  if (FFiche) FFiche->SetKeyPreview(FApercuClavier);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  delete FChamp;
}

void TSessionSaisie::Placer(const TRect &ARect) {
  TRect bornes = ARect;
  // With a host other than a TVelmoListe, the field takes the whole of ARect.
  if (auto *grille = dynamic_cast<TVelmoListe *>(FHote)) grille->RectEditeurDansRect(ARect, bornes);
  FChamp->SetBounds(bornes.Left, bornes.Top, bornes.Width(), bornes.Height());
  FChamp->SetVisible(true);
  if (FChamp->CanFocus()) FChamp->SetFocus();
}

void TSessionSaisie::Tourner(const std::function<void()> &AApresMessage) {
  if (!Application) {
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
    return;
  }
  while (TSingletonGestionSaisies::GetEtatSaisie() == esInit) {
    // A terminating application no longer waits for events: the edit would turn forever.
    if (Application->GetTerminated()) {
      TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
      break;
    }
    // AApresMessage runs inside the try, so an exception from it also ends the edit with esError.
    try {
      Application->TraiterMessage(nullptr);
      if (AApresMessage) AApresMessage();
    } catch (...) {
      TSingletonGestionSaisies::SetEtatSaisie(esError);
      TraiterExceptionEnCoursApplication();
    }
  }
}

void TSessionSaisie::Terminer() {
  // The destructor calls this again after an explicit call; a second pass would overwrite
  // OnException with the handler already moved out.
  if (FTermine) return;
  FTermine = true;
  FChamp->SetVisible(false);
  if (Application) Application->OnException = std::move(FGestionnairePrecedent);
}
