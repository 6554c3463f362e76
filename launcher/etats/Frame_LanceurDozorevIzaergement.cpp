#include "launcher/etats/Frame_LanceurDozorevIzaergement.h"

#include <algorithm>
#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/boutons/QvStdCtrls.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "launcher/etats/I_GestionEtatApplication.h"
#include "platform/vcl/fiches/ActnList.h"
#include "platform/vcl/standards/ImageControle.h"

TFrameLanceurDozorevIzaergement::TFrameLanceurDozorevIzaergement(TComponent *AOwner)
    : TQvSkinFrame(AOwner) {
  SetAlign(alClient);

  LabelIndication = new TQvLabel(this);
  LabelIndication->SetParent(this);
  LabelIndication->SetAlign(alTop);
  LabelIndication->SetAlignWithMargins(true);
  LabelIndication->GetMargins().SetBottom(6);

  PanelBouton = new TQvSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetAlign(alBottom);
  PanelBouton->SetHeight(41);

  PanelConteneur = new TQvSkinPanel(this);
  PanelConteneur->SetParent(this);
  PanelConteneur->SetAlignWithMargins(true);
  PanelConteneur->SetAlign(alClient);

  Image1 = new TImage(this);
  Image1->SetParent(PanelConteneur);
  Image1->SetWidth(143);
  Image1->SetAlignWithMargins(true);
  Image1->GetMargins().SetLeft(10);
  Image1->GetMargins().SetRight(10);
  Image1->SetAlign(alLeft);
  Image1->SetCenter(true);
  Image1->SetProportional(true);

  PanelPrincipal = new TQvSkinPanel(this);
  PanelPrincipal->SetParent(PanelConteneur);
  PanelPrincipal->SetAlign(alClient);

  ActionList1 = new TActionList(this);
  ActionValider = new TAction(this);
  ActionValider->SetActionList(ActionList1);
  ActionValider->OnExecute = [this](TComponent *) { ActionValiderExecute(); };
  ActionValider->OnUpdate = [this](TComponent *) { ActionValiderUpdate(); };

  btnAction = new TQvButton(this);
  btnAction->SetParent(PanelBouton);
  btnAction->SetAlignWithMargins(true);
  btnAction->SetAlign(alRight);
  btnAction->SetDefault(true);
  btnAction->SetAction(ActionValider);
}

TFrameLanceurDozorevIzaergement::~TFrameLanceurDozorevIzaergement() {
  // The step frame is still whole here (its parent's children go later).
  if (FFrame) FFrame->RemoveFreeNotification(this);
  FFormulaire = nullptr;
}

void TFrameLanceurDozorevIzaergement::ApresCreation() {
  LabelIndication->GetFont()->SetSize(10);
}

HRESULT TFrameLanceurDozorevIzaergement::QueryInterface(const TGUID &iid, void **obj) {
  if (QueryInterfaceTable<TFrameLanceurDozorevIzaergement, IFrameLanceurDozorevIzaergement>(
          this, iid, obj) == S_OK)
    return S_OK;
  return TSkinnableDelegue::QueryInterface(iid, obj);
}

void TFrameLanceurDozorevIzaergement::SetIndication(const QString &AIndication,
                                                    const QString &ALibelleBouton) {
  LabelIndication->SetWordWrap(true);
  LabelIndication->SetAutoSize(true);
  LabelIndication->SetCaption(AIndication);
  ActionValider->SetCaption(ALibelleBouton);
}

void TFrameLanceurDozorevIzaergement::SetFormulaire(TWinControl *AFrame) {
  FFormulaire = nullptr;
  if (FFrame) {
    FFrame->RemoveFreeNotification(this);
    // Its owner (the main form) frees it; until then it only leaves the screen.
    FFrame->SetParent(nullptr);
  }
  FFrame = AFrame;
  if (!AFrame) return;
  AFrame->FreeNotification(this);
  FFormulaire = ComPtr<IFormulaireARenseigner>(dynamic_cast<IFormulaireARenseigner *>(AFrame));
  AFrame->SetParent(PanelPrincipal);
  AFrame->SetTop(std::max(0, (PanelPrincipal->GetClientHeight() - AFrame->GetClientHeight()) / 2));
  AFrame->SetWidth(PanelPrincipal->GetClientWidth());
  // Taller than the room it has, it keeps to it: its part past the panel's bottom could be
  // neither seen nor reached (its fields end above it, its margin is what it gives up).
  if (AFrame->GetTop() + AFrame->GetHeight() > PanelPrincipal->GetClientHeight())
    AFrame->SetHeight(PanelPrincipal->GetClientHeight() - AFrame->GetTop());
}

void TFrameLanceurDozorevIzaergement::SetImage(const QString &ANom) {
  const TQvPngImage *image = ChercherImageCache(ANom);
  if (!image || image->GetEmpty()) return;
  auto copie = std::make_unique<TQvPngImage>();
  copie->Assign(*image);
  Image1->GetPicture()->SetGraphic(std::move(copie));
}

ComPtr<IUtilisateurDozorevIzaergement> TFrameLanceurDozorevIzaergement::GetUtilisateur() {
  return FFormulaire ? FFormulaire->GetUtilisateur() : nullptr;
}

void TFrameLanceurDozorevIzaergement::Notification(TComponent *AComponent, TOperation Operation) {
  TQvSkinFrame::Notification(AComponent, Operation);
  if (Operation == TOperation::opRemove && AComponent == FFrame) {
    // Its interface part is already gone: nothing may be called on it.
    FFormulaire.Detach();
    FFrame = nullptr;
  }
}

void TFrameLanceurDozorevIzaergement::ActionValiderExecute() {
  if (!FFormulaire) return;
  // The step may be replaced while it turns the loop: it stays whole (its owner is the main
  // form), and its answer goes to the state machine.
  const ComPtr<IFormulaireARenseigner> formulaire = FFormulaire;
  const TEtatLanceur etat = formulaire->Valider();
  TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
      .Obtenir<IGestionEtatApplication>()
      ->ChangerEtat(etat);
}

void TFrameLanceurDozorevIzaergement::ActionValiderUpdate() {
  // Enabled changes only when it differs, so an idle step posts nothing and the loop sleeps.
  if (FFormulaire) ActionValider->SetEnabled(FFormulaire->PeutValider());
}
