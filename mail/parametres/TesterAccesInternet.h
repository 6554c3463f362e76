// Whether the computer reaches the Internet over HTTP(S) with the current HTTP client
// configuration, and, when it does not, the dialog that says what to check, from which the HTTP
// configuration dialog is opened (and the tests run again). Main thread only.
#pragma once
#include <functional>

#include "controls/messages/QvMessages.h"
#include "core/objets/I_Attente.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

class TQvHTMLViewer;

DECLARE_RESOURCESTRING(TesterAccesInternet_RS_VerificationConnexion);

// Bits of the requirements.
constexpr Byte ExigenceAccesHttp = 1;
constexpr Byte ExigenceAccesHttps = 2;

// The advice dialog: the HTTP-test advice in an HTML viewer of at most 550 by 400 pixels. Any
// link of the text asks for the HTTP configuration: the dialog closes with 1 and the link is
// not followed.
class TQvInformationProblemeInternet : public TQvInformation {
 public:
  TQvInformationProblemeInternet(TComponent *AOwner, const QString &AHtml);
  bool GetConfigDemandee() const { return FConfigDemandee; }
  TQvHTMLViewer *GetVisionneuse() const { return FVisionneuse; }

 protected:
  void InitialiserGenre() override;

 private:
  TQvInformationProblemeInternet(TComponent *AOwner, TQvHTMLViewer *AVisionneuse,
                                 const QString &AHtml);
  TQvHTMLViewer *FVisionneuse;
  bool FConfigDemandee = false;
};

// AExigences: ExigenceAccesHttp and/or ExigenceAccesHttps. ANotification, when given, is called
// after a success. An Exception on the way is shown as a message and the answer is what it was.
// Turns the main loop.
bool TesterAccesInternet(const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
                         const ComPtr<IAttente> &AAttente, Byte AExigences,
                         const std::function<void()> &ANotification, bool AAfficherSucces);
