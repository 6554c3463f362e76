#include "admin/configwindows/FichesConfigAdminWindows.h"

#include "launcher/autresapplications/GestionMessagesWindowsInterProcessus.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/vcl/boucle/Forms.h"

namespace {

// The frame over the whole client area; the form hears the keys first and asks the frame before
// closing.
template <class TFiche>
TFrameConfigAdminWindows *HebergerFrame(TFiche &AFiche) {
  auto *frame = CreerSkinFrame<TFrameConfigAdminWindows>(&AFiche);
  frame->SetParent(&AFiche);
  frame->SetAlign(alClient);
  AFiche.SetKeyPreview(true);
  AFiche.SetPosition(poMainFormCenter);
  AFiche.GetConstraints().SetMinWidth(900);
  AFiche.GetConstraints().SetMinHeight(400);
  AFiche.OnKeyDown = [frame](TComponent *, Word &AKey, TShiftState AShift) {
    if (frame->TraiterTouche(AKey, AShift)) AKey = 0;
  };
  AFiche.OnCloseQuery = [frame](TComponent *, bool &APeutFermer) {
    APeutFermer = frame->PeutFermer();
  };
  return frame;
}

}  // namespace

TFicheConfigAdminWindows::TFicheConfigAdminWindows(TComponent *AOwner) : TForm(AOwner) {
  SetClientWidth(884);
  SetClientHeight(562);
  FMessageArret = EnregistrerMessageInterProcessus(CheminModule(), OIP_ArretDemande);
  FFrame = HebergerFrame(*this);
  OnClose = [](TComponent *, TCloseAction &) {
    if (Application) Application->Terminate();
  };
}

bool TFicheConfigAdminWindows::Configurer(const TypeParamConfigAdminWindows &AParam,
                                          const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                          const ComPtr<IAttente> &AAttente) {
  SetCaption(AParam.Titre);
  return FFrame->Configurer(AParam, AConfigHttp, AAttente);
}

void TFicheConfigAdminWindows::WndProc(TMessage &Message) {
  if (FMessageArret != 0 && Message.Msg == FMessageArret) {
    if (Application) Application->Terminate();
    return;
  }
  TForm::WndProc(Message);
}

TFicheConfigAdminWindowsSkinnee::TFicheConfigAdminWindowsSkinnee(TComponent *AOwner)
    : TQvSkinForm(AOwner) {
  SetClientWidth(892);
  SetClientHeight(566);
  SetResizeable(true);
  FFrame = HebergerFrame(*this);
}

bool TFicheConfigAdminWindowsSkinnee::Configurer(const TypeParamConfigAdminWindows &AParam,
                                                 const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                                 const ComPtr<IAttente> &AAttente) {
  SetCaption(AParam.Titre);
  return FFrame->Configurer(AParam, AConfigHttp, AAttente);
}
