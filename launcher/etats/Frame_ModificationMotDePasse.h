// The password-change step (state 2) of an administrator whose password is temporary: the new
// password and its confirmation, the rules' marks following the typing, and the rules form shown
// beside the main window when the password breaks them. The rules are checked on the text as it
// will be sent (trimmed), the confirmation compared exactly. Main thread only.
#pragma once
#include <memory>

#include "launcher/etats/FrameEtapeLanceur.h"
#include "platform/base/ResourceString.h"

class TFicheForceMotDePasse;
class TQvEditPassword;
class TViewerContraintesMDP;
struct IAdministrateurQo;
struct TParametresSaisieMotsDePasseHebergement;

DECLARE_RESOURCESTRING(Frame_ModificationMotDePasse_RS_NouveauMotDePasse);
DECLARE_RESOURCESTRING(Frame_ModificationMotDePasse_RS_ConfirmationMotDePasse);

class TFrameModificationMotDePasse : public TFrameEtapeLanceur {
 public:
  // AUtilisateur answers IAdministrateurQo; its rules are asked here (a call of the service).
  // Build it with CreerSkinFrame. Turns the main loop.
  TFrameModificationMotDePasse(TComponent *AOwner,
                               const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur);
  ~TFrameModificationMotDePasse() override;

  // Both texts given and exactly equal.
  bool PeutValider() override;
  // 0 with the rules form shown when the password to send breaks a rule, else 3.
  TEtatLanceur Valider() override;

  // Checks the password to send, and redraws the marks.
  bool VerifierRegles();
  TViewerContraintesMDP *GetViewer() const { return FViewer; }
  TFicheForceMotDePasse *GetFicheRegles() const { return FFicheRegles; }

  TQvSkinPanel *pnlLabels = nullptr;
  TQvLabel *LabelNouveauMdp = nullptr;
  TQvLabel *LabelConfirmationMdp = nullptr;
  TQvSkinPanel *pnlEdits = nullptr;
  TQvEditPassword *EditNouveauMdp = nullptr;
  TQvEditPassword *EditConfirmationMdp = nullptr;

 protected:
  void ApresCreation() override;
  void DoShowingChanged() override;
  void Resize() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  void AfficherRegles();

  ComPtr<IAdministrateurQo> FAdministrateur;
  std::unique_ptr<TParametresSaisieMotsDePasseHebergement> FParametres;
  TViewerContraintesMDP *FViewer = nullptr;
  TFicheForceMotDePasse *FFicheRegles = nullptr;
};
