#include "admin/configwindows/FichesConfigAdminWindows.h"

#include <QLoggingCategory>

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/autresapplications/GestionMessagesWindowsInterProcessus.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

RESOURCESTRING(FichesConfigAdminWindows_RS_Titre, u"Administration");
RESOURCESTRING(FichesConfigAdminWindows_RS_TitreApplication_S, u"Administration - %s");

namespace {
Q_LOGGING_CATEGORY(lcFichesConfigAdmin, "velmo.configadmin.fiches", QtWarningMsg)

// A request without a title of its own (the copy of the HTTP settings, the tool started without
// a parameter) still names the tool and the application: an empty caption would let the
// toolkit show the executable's file name in its place.
QString TitreFicheConfigAdmin(const QString &ATitre) {
  if (!ATitre.trimmed().isEmpty()) return ATitre;
  ComPtr<IInformationApplication> information;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
  const QString application = information ? information->GetNomApplication() : QString();
  return application.trimmed().isEmpty()
             ? LoadResString(FichesConfigAdminWindows_RS_Titre)
             : Format(FichesConfigAdminWindows_RS_TitreApplication_S, application);
}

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
  // A broadcast reaches only the processes that listen: without this the stop request of
  // another instance would never arrive, and the instance asking would end up killing the tool.
  try {
    FRecepteur = std::make_unique<TRecepteurMessagesDiffuses>();
  } catch (const std::exception &e) {
    qCWarning(lcFichesConfigAdmin).noquote() << MessageOf(e);
  }
  FFrame = HebergerFrame(*this);
  OnClose = [](TComponent *, TCloseAction &) {
    if (Application) Application->Terminate();
  };
}

TFicheConfigAdminWindows::~TFicheConfigAdminWindows() = default;

bool TFicheConfigAdminWindows::Configurer(const TypeParamConfigAdminWindows &AParam,
                                          const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                          const ComPtr<IAttente> &AAttente) {
  SetCaption(TitreFicheConfigAdmin(AParam.Titre));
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
  SetCaption(TitreFicheConfigAdmin(AParam.Titre));
  return FFrame->Configurer(AParam, AConfigHttp, AAttente);
}
