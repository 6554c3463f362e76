// The activation-code step (state 3) of an administrator: the address the code was mailed to, the
// code edit enabled once the mail is reported sent (an endless gauge turns until then), and the
// certificate's creation with that code. A failed mail, like a failed creation, brings the
// identification back after its box. Main thread only.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "launcher/etats/FrameEtapeLanceur.h"
#include "launcher/utilisateurs/I_NotificationResultatEnvoiMail.h"
#include "platform/base/ResourceString.h"

class TQvEdit;
class TQvGaugeInfinie;
struct IAdministrateurQo;

DECLARE_RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_EmailUtilise);
DECLARE_RESOURCESTRING(Frame_InformationsInstallationCertificat_RS_CodeActivation);

// Hears the mail poll's outcome for the step.
class TAbonneResultatEnvoiMail : public TObjetInterfacable, public INotifResultatEnvoiMail {
  INTERFACES_OBJET(TAbonneResultatEnvoiMail, TObjetInterfacable, INotifResultatEnvoiMail);

 public:
  TAbonneResultatEnvoiMail(TQvEdit *AEditCode, TQvGaugeInfinie *AJauge);
  // The gauge hidden, the code edit enabled and focused when it can be.
  void SurReception() override;
  // The gauge hidden, the error box, then the identification state.
  void SurErreur(const QString &AMessage, const QString &ATitre) override;

 private:
  TQvEdit *FEditCode;
  TQvGaugeInfinie *FJauge;
};

class TFrameInformationsInstallationCertificat : public TFrameEtapeLanceur {
 public:
  // AUtilisateur answers IAdministrateurQo; the mail poll is armed here. Build it with
  // CreerSkinFrame.
  TFrameInformationsInstallationCertificat(
      TComponent *AOwner, const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur);
  // Unsubscribes from the mail outcome.
  ~TFrameInformationsInstallationCertificat() override;

  bool PeutValider() override;
  // 5 once the certificate is installed, 1 after a failure (shown). Turns the main loop.
  TEtatLanceur Valider() override;

  TQvSkinPanel *pnlConteneur = nullptr;
  TQvSkinPanel *pnlLabels = nullptr;
  TQvLabel *LabelEMail = nullptr;
  TQvLabel *LabelCodeActivation = nullptr;
  TQvSkinPanel *pnlEdits = nullptr;
  TQvEdit *EditEMail = nullptr;
  TQvEdit *EditCodeActivation = nullptr;
  TQvGaugeInfinie *gaugeInfinie = nullptr;

 protected:
  void ApresCreation() override;
  void DoShowingChanged() override;
  void Resize() override;

 private:
  void CentrerJauge();

  ComPtr<IAdministrateurQo> FAdministrateur;
  ComPtr<INotifResultatEnvoiMail> FAbonne;
  bool FAffichee = false;
};
