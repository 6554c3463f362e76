// The host frame of the launcher's main form: the indication above, the step's picture on the
// left, the step frame beside it and one validate button below, whose action asks the step to
// validate and hands the state it answers to the state machine. Main thread only.
#pragma once
#include "controls/fiches/QvSkinFrame.h"
#include "launcher/etats/I_FormulaireARenseigner.h"
#include "launcher/etats/I_FrameLanceurDozorevIzaergement.h"

class TAction;
class TActionList;
class TImage;
class TQvButton;
class TQvLabel;
class TQvSkinPanel;

class TFrameLanceurDozorevIzaergement : public TQvSkinFrame,
                                        public IFrameLanceurDozorevIzaergement {
 public:
  // Aligned to its parent's whole client area; build it with CreerSkinFrame.
  explicit TFrameLanceurDozorevIzaergement(TComponent *AOwner);
  ~TFrameLanceurDozorevIzaergement() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void SetIndication(const QString &AIndication, const QString &ALibelleBouton) override;
  void SetFormulaire(TWinControl *AFrame) override;
  void SetImage(const QString &ANom) override;
  ComPtr<IUtilisateurDozorevIzaergement> GetUtilisateur() override;

  TWinControl *GetFrameCourante() const { return FFrame; }

  TQvLabel *LabelIndication = nullptr;
  TQvSkinPanel *PanelConteneur = nullptr;
  TImage *Image1 = nullptr;
  TQvSkinPanel *PanelPrincipal = nullptr;
  TQvSkinPanel *PanelBouton = nullptr;
  TQvButton *btnAction = nullptr;
  TActionList *ActionList1 = nullptr;
  TAction *ActionValider = nullptr;

 protected:
  void ApresCreation() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

 private:
  void ActionValiderExecute();
  void ActionValiderUpdate();

  TWinControl *FFrame = nullptr;
  ComPtr<IFormulaireARenseigner> FFormulaire;
};
