// The two forms that host the administration frame: the plain main form of the elevated
// administration application, which another instance of the program may ask to stop, and the
// skinned form that shows the tool inside the calling process. Both route F5 and the close query
// to the frame. Main thread.
#pragma once
#include <cstdint>
#include <memory>

#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "controls/fiches/QvSkinForm.h"
#include "platform/vcl/fiches/Fiches.h"

class TRecepteurMessagesDiffuses;

// Main form of the elevated administration application: closing it, or the stop request of
// another instance ("<program path>#OIP_ArretDemande"), ends the application. While it lives the
// process listens to the session's broadcasts, which is how that request arrives.
class TFicheConfigAdminWindows : public TForm {
 public:
  explicit TFicheConfigAdminWindows(TComponent *AOwner);
  ~TFicheConfigAdminWindows() override;
  // The caption becomes the parameter's title ("Administration - " and the application's name
  // when it has none); the frame's answer.
  bool Configurer(const TypeParamConfigAdminWindows &AParam,
                  const ComPtr<IConfigClientsHttp> &AConfigHttp, const ComPtr<IAttente> &AAttente);
  TFrameConfigAdminWindows *GetFrame() const { return FFrame; }
  uint32_t GetMessageArret() const { return FMessageArret; }

 protected:
  void WndProc(TMessage &Message) override;

 private:
  TFrameConfigAdminWindows *FFrame = nullptr;
  uint32_t FMessageArret = 0;
  // None when the process could not listen: the tool still works, only the request is not heard.
  std::unique_ptr<TRecepteurMessagesDiffuses> FRecepteur;
};

// The tool inside the calling process, shown modally.
class TFicheConfigAdminWindowsSkinnee : public TQvSkinForm {
 public:
  explicit TFicheConfigAdminWindowsSkinnee(TComponent *AOwner);
  // The caption as the plain form's; the frame's answer.
  bool Configurer(const TypeParamConfigAdminWindows &AParam,
                  const ComPtr<IConfigClientsHttp> &AConfigHttp, const ComPtr<IAttente> &AAttente);
  TFrameConfigAdminWindows *GetFrame() const { return FFrame; }

 private:
  TFrameConfigAdminWindows *FFrame = nullptr;
};
