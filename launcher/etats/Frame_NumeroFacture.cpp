/*
 * Asks for an invoice number and offers a link for a user who does not have it. The link can be
 * clicked on its label or followed from the keyboard through the control that wraps the label, and
 * both ways end in btnPasNumFactureClick. That method asks the user object to request the number
 * and shows the message it gives back. A failure is shown too, and then the state machine is moved
 * to the state chosen for that case.
 */
#include "launcher/etats/Frame_NumeroFacture.h"

#include "controls/boutons/QvLabel.h"
#include "controls/outils/CurseursProgramme.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/saisies/QvComCtrls.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "launcher/etats/I_GestionEtatApplication.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/graphique/Canvas.h"

RESOURCESTRING(Frame_NumeroFacture_RS_NumeroFacture, u"Dernier n° facture hébergement :");
RESOURCESTRING(Frame_NumeroFacture_RS_PasNumFacture, u"Recevoir mon n° de facture");
RESOURCESTRING(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement,
               u"Ce numéro sera envoyé au responsable d'hébergement actuellement déclaré");

namespace {
// The link as the keyboard reaches it: a stop of the tab order that holds the link label, frames
// it with dots while it has the focus, and follows it on Enter or Space, as a link of a desktop
// dialog does. The mouse still clicks the label itself.
class TLienAuClavier final : public TCustomControl {
 public:
  // The control sizes itself around its label, and the padding of 2 and 1 leaves exactly the room
  // that Paint needs for the dotted frame.
  explicit TLienAuClavier(TComponent *AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetParentColor(true);
    SetAutoSize(true);
    GetPadding().SetBounds(2, 1, 2, 1);
  }
  TNotifyEvent OnSuivre;

 protected:
  void Paint() override {
    TCanvas *c = GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(GetColor());
    // The background is filled on each paint, which is what erases the dots once the focus has
    // gone.
    c->FillRect(GetClientRect());
    if (!Focused() || GetControlCount() == 0) return;
    TRect r = GetControls(0)->GetBoundsRect();
    // A label of 120 by 15 placed at (2, 1) gives a frame from (0, 0) to (124, 17), the full size
    // of the control with its padding.
    r.Inflate(2, 1);
    // With a clear brush, Rectangle draws only the outline and leaves the inside as it is.
    c->GetBrush()->SetStyle(bsClear);
    c->GetPen()->SetColor(clWindowText);
    c->GetPen()->SetStyle(psDot);
    c->Rectangle(r);
    c->GetPen()->SetStyle(psSolid);
  }
  void WndProc(TMessage &Message) override {
    switch (Message.Msg) {
      // A result of 1 claims the key for this control. The other special keys, such as Tab and the
      // arrows, get 0 and stay with the form's navigation. Returning here keeps the base class
      // from replacing the answer.
      case CM_WANTSPECIALKEY:
        // Enter follows the link here rather than pressing the step's button.
        Message.Result = Message.WParam == VK_RETURN ? 1 : 0;
        return;
      // Gaining or losing the focus changes what Paint draws, so a repaint is requested; the
      // message still goes on to the base class.
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        Invalidate();
        break;
      default:
        break;
    }
    TCustomControl::WndProc(Message);
  }
  void KeyDown(Word &Key, TShiftState Shift) override {
    if ((Key == VK_RETURN || Key == VK_SPACE) && OnSuivre) {
      // Clearing the key marks it as used, so nothing handles it a second time. Without a handler
      // in OnSuivre, both keys take the normal path below.
      Key = 0;
      OnSuivre(this);
      return;
    }
    TCustomControl::KeyDown(Key, Shift);
  }
};
}  // namespace

TFrameNumeroFacture::TFrameNumeroFacture(TComponent *AOwner,
                                         const ComPtr<IUtilisateurDozorevIzaergement> &AUtilisateur)
    : TFrameEtapeLanceur(AOwner, AUtilisateur) {
  SetHeight(110);
  pnlSaisie = new TQvSkinPanel(this);
  pnlSaisie->SetParent(this);
  pnlSaisie->SetAlign(alTop);
  pnlSaisie->SetAutoSize(true);
  int haut = 0;
  // Adds a row under the previous ones. The counter, captured by reference, gives Tops of 0, 30,
  // 60 and 90 to the label, the edit, the link and the explanation; these only fix the order, as
  // the top alignment sets the real positions.
  auto enHaut = [this, &haut](TControl *AControle) {
    AControle->SetParent(pnlSaisie);
    AControle->SetAlignWithMargins(true);
    AControle->SetTop(haut);
    AControle->SetAlign(alTop);
    haut += 30;
  };
  LabelNumeroFacture = new TQvLabel(this);
  enHaut(LabelNumeroFacture);
  EditNumeroFacture = new TQvEdit(this);
  EditNumeroFacture->SetMaxLength(LongueurMaxSaisie);
  enHaut(EditNumeroFacture);
  auto *lien = new TLienAuClavier(this);
  enHaut(lien);
  lien->OnSuivre = [this](TComponent *) { btnPasNumFactureClick(); };
  btnPasNumFacture = new TQvLabel(this);
  // The label goes inside the keyboard control rather than in a row of its own, and is placed by
  // hand at the padding's corner.
  btnPasNumFacture->SetParent(lien);
  btnPasNumFacture->SetLeft(lien->GetPadding().GetLeft());
  btnPasNumFacture->SetTop(lien->GetPadding().GetTop());
  btnPasNumFacture->SetLblStyle(lHyperText);
  btnPasNumFacture->SetCursor(CurseurClic);
  btnPasNumFacture->OnClick = [this](TComponent *) { btnPasNumFactureClick(); };
  LabelExplicationMail = new TQvLabel(this);
  enHaut(LabelExplicationMail);
}

void TFrameNumeroFacture::ApresCreation() {
  LabelNumeroFacture->SetCaption(LoadResString(Frame_NumeroFacture_RS_NumeroFacture));
  btnPasNumFacture->SetCaption(LoadResString(Frame_NumeroFacture_RS_PasNumFacture));
  LabelExplicationMail->SetCaption(
      LoadResString(Frame_NumeroFacture_RS_ExplicationMailResponsableHebergement));
  LabelNumeroFacture->GetFont()->SetStyle(TFontStyles{fsBold});
  LabelExplicationMail->GetFont()->SetStyle(TFontStyles{fsItalic});
  // Lines the link's text up with the edit. With an edit margin of 3 and the label 2 inside its
  // wrapper, the wrapper gets 3 - 2 = 1, and the text starts at 3 as well.
  btnPasNumFacture->GetParent()->GetMargins().SetLeft(EditNumeroFacture->GetMargins().GetLeft() -
                                                      btnPasNumFacture->GetLeft());
}

void TFrameNumeroFacture::DoShowingChanged() {
  TFrameEtapeLanceur::DoShowingChanged();
  if (GetShowing()) DonnerFocus(EditNumeroFacture);
}

void TFrameNumeroFacture::Resize() {
  TFrameEtapeLanceur::Resize();
  // The test covers a resize caused by the constructor's SetHeight, before the label is created.
  if (LabelNumeroFacture) AlignerEnHaut({LabelNumeroFacture});
}

bool TFrameNumeroFacture::PeutValider() {
  return !EditNumeroFacture->GetText().isEmpty();
}

// On success the step stays current, so the number can be typed once it is received.
void TFrameNumeroFacture::btnPasNumFactureClick() {
  try {
    QString message;
    if (FUtilisateur) FUtilisateur->DemanderNumeroFacture(message);
    MessageSimpleInformation(message);
  } catch (const Exception &e) {
    // The error is shown before the state changes, because the change may take this step off the
    // screen. Nothing of the frame is used after it.
    AfficherErreurConnexion(e);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions()
        .Obtenir<IGestionEtatApplication>()
        ->ChangerEtat(EtatApresEchecDemandeNumeroFacture());
  }
}
