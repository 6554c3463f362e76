// The certificate dialogs of the administration tool: importing certificates into a store,
// looking at one, choosing one of a store. They report nothing themselves: a cancelled dialog
// simply returns (nil for the choice).
//
// Main thread of the administration tool; each routine turns the main loop while its dialog is
// up.
#pragma once
#include <QString>

#include "platform/vcl/boucle/Messages.h"
#include "security/certificats/Certificat.h"

// The import wizard into AMagasin, which the user cannot change; keys for the machine when
// AOrdinateurLocal, else for the current user.
void AssistantImportCertificats(HWND AFenetre, const QString &ATitre,
                                const ComPtr<IMagasinCertificats> &AMagasin, bool AOrdinateurLocal);
// The certificate's view, without editing nor adding to a store.
void AfficherCertificat(const ComPtr<ICertificat> &ACertificat, HWND AFenetre);
// The certificate chosen among the store's, nil when cancelled.
ComPtr<ICertificat> ChoisirCertificat(const ComPtr<IMagasinCertificats> &AMagasin, HWND AFenetre);
