// The identification step (state 1): hosting manager or product administrator, the hosting number
// with the hosting password or the product login and password. Validating looks for an installed
// certificate of that number, builds the console user and either opens the console at once or
// answers the step that obtains a certificate. Main thread only.
#pragma once
#include "launcher/etats/FrameEtapeLanceur.h"
#include "platform/base/ResourceString.h"

class TQvEdit;
class TQvEditPassword;
class TQvRadioButton;
class TSessionClientsHttp;
struct IAttente;
struct ICertificat;
struct IInformationApplication;

DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_JeSuis);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_ResponsableHebergement);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_SprOuAdmin);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_JeSaisis);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_NumeroHebergement);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_MotDePasseHebergement);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_IdentifiantAdmin);
DECLARE_RESOURCESTRING(Frame_ConfigurationConnexion_Qo_RS_MotDePasseAdmin);

class TFrameConfigurationConnexionQo : public TFrameEtapeLanceur {
 public:
  // The session, the wait service and the application information go to the users it builds.
  // Build it with CreerSkinFrame.
  TFrameConfigurationConnexionQo(TComponent *AOwner, TSessionClientsHttp *ASession,
                                 const ComPtr<IAttente> &AAttente,
                                 const ComPtr<IInformationApplication> &AInformation);
  ~TFrameConfigurationConnexionQo() override;

  // The trimmed number, and the raw password (or login and password) of the selected kind.
  bool PeutValider() override;
  // 0 after opening the console or after a failure (shown), else the state of the user's
  // next step.
  TEtatLanceur Valider() override;
  // The user of the selected kind from the edits (number trimmed, the manager's e-mail empty);
  // raises when a service address is missing.
  void CreerUtilisateur(const ComPtr<ICertificat> &ACertificat,
                        ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur);
  // Shows the fields of the selected kind; the number row stays.
  void rbClick(TComponent *ASender);

  TQvSkinPanel *pnlHaut = nullptr;
  TQvLabel *LabelJeSuis = nullptr;
  TQvRadioButton *rbResponsableHebergement = nullptr;
  TQvRadioButton *rbAdministrateur = nullptr;
  TQvSkinPanel *pnlBas = nullptr;
  TQvLabel *LabelJeSaisis = nullptr;
  TQvSkinPanel *pnlLabels = nullptr;
  TQvLabel *LabelNumeroHebergement = nullptr;
  TQvLabel *LabelMdpHebergement = nullptr;
  TQvLabel *LabelIdentifiantAdmin = nullptr;
  TQvLabel *LabelMdpAdmin = nullptr;
  TQvSkinPanel *pnlEdits = nullptr;
  TQvEdit *EditNumeroHebergement = nullptr;
  TQvEditPassword *EditMdpHebergement = nullptr;
  TQvEdit *EditIdentifiantAdmin = nullptr;
  TQvEditPassword *EditMdpAdmin = nullptr;

 protected:
  void ApresCreation() override;
  void DoShowingChanged() override;
  // The label column is measured again at the new DPI.
  void ChangeScale(int M, int D) override;

 private:
  void Disposer();
  // The label column as wide as its widest text, the admin's labels at least as wide.
  void MesurerLibelles();
  // Both columns in the order of the labels, whatever was hidden and shown.
  void AlignerLignes();

  TSessionClientsHttp *FSession;
  ComPtr<IAttente> FAttente;
  ComPtr<IInformationApplication> FInformation;
};
