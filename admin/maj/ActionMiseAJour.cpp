/*
 * Opens the update settings in a modal dialog, from a menu action or by direct call. The action
 * looks the client up when executed, not when created, so the client may be registered later.
 */
#include "admin/maj/ActionMiseAJour.h"

#include <memory>

#include "admin/maj/FrameConfigMaj.h"
#include "controls/fiches/QvBoiteDeDialogue.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/vcl/boucle/Forms.h"

RESOURCESTRING(ActionMiseAJour_RS_Libelle, u"Mise à jour ...");
RESOURCESTRING(ActionMiseAJour_RS_Titre, u"Mise à jour");

void AfficherConfigMaj(const ComPtr<IClientSvcMaj> &AClient) {
  // The dialog only borrows the frame: it is freed after the dialog, whatever happens.
  std::unique_ptr<TFrameConfigMaj> frame(CreerSkinFrame<TFrameConfigMaj>(nullptr));
  auto boite = std::make_unique<TQvBoiteDeDialogueGenerale>(
      Application ? Application->GetMainForm() : nullptr, TQvBDBoutons{QvBFermer},
      LoadResString(ActionMiseAJour_RS_Titre), frame.get());
  // Unaligned, the frame keeps its own size. Initialiser then sets its height from the controls
  // shown, so the dialog must be sized after it.
  frame->SetAlign(alNone);
  frame->Initialiser(AClient);
  boite->SetTailleContenu(frame->GetWidth(), frame->GetHeight());
  boite->ShowModal();
  // Detached first, so that the dialog is destroyed without the frame among its children.
  frame->SetParent(nullptr);
  boite.reset();
}

TAction_MiseAJour::TAction_MiseAJour(TComponent *AOwner) : TAction(AOwner) {
  SetCaption(ActionMiseAJour_RS_Libelle);
  OnExecute = [](TComponent *) {
    AfficherConfigMaj(
        TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Obtenir<IClientSvcMaj>());
  };
}
