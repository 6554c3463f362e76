/*
 * Runs one in-place edit as an object: the constructor takes over the form's key preview, the
 * registered field and the application's exception handler, Placer shows the field, Tourner
 * handles messages until the edit state leaves esInit, and the destructor undoes it all. That
 * state is shared through TSingletonGestionSaisies, so whatever ends the edit does so by changing
 * it. An inner listener component clears the session's pointers when the host, the field or the
 * form is freed meanwhile.
 */
#include "listgrid/saisie/SessionSaisie.h"

#include <algorithm>
#include <vector>

#include "controls/saisies/I_Saisies.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/saisie/Saisies.h"
#include "platform/base/Frontiere.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"

class TSessionSaisie::TSentinelle final : public TComponent {
 public:
  explicit TSentinelle(TSessionSaisie *ASession) : TComponent(nullptr), FSession(ASession) {}
  ~TSentinelle() override {
    // Components still alive must forget this listener, or they would later notify a destroyed
    // object.
    for (TComponent *c : FSuivis) c->RemoveFreeNotification(this);
  }
  void Suivre(TComponent *AComposant) {
    if (!AComposant) return;
    AComposant->FreeNotification(this);
    FSuivis.push_back(AComposant);
  }

 protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    const auto it = std::find(FSuivis.begin(), FSuivis.end(), AComponent);
    if (it == FSuivis.end()) return;
    FSuivis.erase(it);
    FSession->Liberation(AComponent);
  }

 private:
  TSessionSaisie *FSession;
  std::vector<TComponent *> FSuivis;
};

TSessionSaisie::TSessionSaisie(TWinControl *AHote, TChampsSaisieSurPlace *AChamp)
    : FHote(AHote), FChamp(AChamp), FSentinelle(std::make_unique<TSentinelle>(this)) {
  // Nothing here may throw once the form's key preview is off: the destructor puts it back only
  // for a constructed session.
  FFiche = dynamic_cast<TCustomForm *>(GetParentForm(AHote));
  if (FFiche) {
    FApercuClavier = FFiche->GetKeyPreview();
    FFiche->SetKeyPreview(false);
  }
  FSentinelle->Suivre(FHote);
  FSentinelle->Suivre(FChamp);
  FSentinelle->Suivre(FFiche);
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(
      ComPtr<IControleDynamiqueSaisie>(static_cast<IControleDynamiqueSaisie *>(AChamp)));
  if (Application) {
    FGestionnairePrecedent = Application->OnException;
    // The closure holds this session, so Terminer must take it out before the session goes.
    Application->OnException = [this](const std::exception &E) {
      TSingletonGestionSaisies::SetEtatSaisie(esError);
      // Shown the way the application does without this edit.
      if (FGestionnairePrecedent) {
        FGestionnairePrecedent(E);
        return;
      }
      // Moving the closure to a local empties the slot for HandleException yet keeps the closure
      // alive; retour puts it back even when HandleException throws.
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

TSessionSaisie::~TSessionSaisie() {
  Terminer();
  if (FFiche) FFiche->SetKeyPreview(FApercuClavier);
  // The registration does not count references, so it is withdrawn before the field is deleted.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  // Deaf before the field goes: its own freeing is no news.
  FSentinelle.reset();
  delete FChamp;
}

void TSessionSaisie::Liberation(TComponent *AComposant) {
  if (AComposant == FFiche) FFiche = nullptr;
  if (AComposant != FHote && AComposant != FChamp) return;
  // The host takes its field along: the edit cannot go on, and what it held is gone.
  if (AComposant == FHote) FHote = nullptr;
  if (AComposant == FChamp) {
    FChamp = nullptr;
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  }
  // An edit already validated or in error keeps its state; only a running one becomes a cancel.
  if (TSingletonGestionSaisies::GetEtatSaisie() == esInit)
    TSingletonGestionSaisies::SetEtatSaisie(esAnnulation);
}

void TSessionSaisie::Placer(const TRect &ARect) {
  if (!FChamp) return;
  TRect bornes = ARect;
  if (auto *grille = dynamic_cast<TVelmoListe *>(FHote)) grille->RectEditeurDansRect(ARect, bornes);
  FChamp->SetBounds(bornes.Left, bornes.Top, bornes.Width(), bornes.Height());
  FChamp->SetVisible(true);
  // Asked once the field is shown, since a hidden control cannot take the focus.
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
    try {
      Application->TraiterMessage(nullptr);
      // Also runs after the message that ended the edit or freed the field, so a callback must
      // check Champ() for null.
      if (AApresMessage) AApresMessage();
    } catch (...) {
      // Set before the exception is shown: a host freed during the display then leaves esError in
      // place.
      TSingletonGestionSaisies::SetEtatSaisie(esError);
      TraiterExceptionEnCoursApplication();
    }
  }
}

void TSessionSaisie::Terminer() {
  // A second pass would put the emptied FGestionnairePrecedent over the restored handler.
  if (FTermine) return;
  FTermine = true;
  if (FChamp) FChamp->SetVisible(false);
  if (Application) Application->OnException = std::move(FGestionnairePrecedent);
}
