// The exception of every failed WinHTTP call, and the checked calls that raise it. The program
// never calls WinHTTP without checking the result.
#pragma once
#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/winhttp/WinHttp.h"

DECLARE_RESOURCESTRING(ExceptionWinhttp_RS_EchecWinhttp);

class EExceptionWinhttp : public Exception {
 public:
  // The message names the call (AComplInfo) and the code, followed by the system's text.
  EExceptionWinhttp(Cardinal ACode, const QString &AComplInfo);
  const char *ClassName() const noexcept override { return "EExceptionWinhttp"; }
  Cardinal FCode;
};

// The message of an EExceptionWinhttp (exposed for the callers that show it in their own words).
QString MessageExceptionWinhttp(Cardinal ACode, const QString &AComplInfo);

// Checked calls: each raises EExceptionWinhttp with the thread's last error and the call's name.
HINTERNET WinHttpOpenVerifie(const QString &AAgent, DWORD AAcces, const QString &AProxy,
                             const QString &AContournement, DWORD ADrapeaux);
HINTERNET WinHttpConnectVerifie(HINTERNET ASession, const QString &AServeur, Word APort);
HINTERNET WinHttpOpenRequestVerifie(HINTERNET AConnexion, const QString &AVerbe,
                                    const QString &AObjet, const QString &AVersion,
                                    const QString &AReferent, const void *ATypesAcceptes,
                                    DWORD ADrapeaux);
void WinHttpCloseHandleVerifie(HINTERNET AHandle);
void WinHttpSetOptionVerifie(HINTERNET AHandle, DWORD AOption, const void *ATampon,
                             DWORD ALongueur);
void WinHttpSetTimeoutsVerifie(HINTERNET AHandle, int AResolution, int AConnexion, int AEnvoi,
                               int AReception);
WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallbackVerifie(HINTERNET AHandle,
                                                        WINHTTP_STATUS_CALLBACK ARappel,
                                                        DWORD ANotifications);
// Repeats the call while it fails with 12032, a bounded number of times (a layer that keeps
// asking for a resend would otherwise hold the caller for ever); SEC_E_BUFFER_TOO_SMALL raises
// with the three lengths of the call.
void WinHttpSendRequestVerifie(HINTERNET ARequete, const QString &AEntetes, const void *AOptionnel,
                               DWORD ALongueurOptionnel, DWORD ATotal);
void WinHttpReceiveResponseVerifie(HINTERNET ARequete);
void WinHttpQueryDataAvailableVerifie(HINTERNET ARequete);
void WinHttpReadDataVerifie(HINTERNET ARequete, void *ATampon, DWORD ATaille);
void WinHttpWriteDataVerifie(HINTERNET ARequete, const void *ATampon, DWORD ATaille);
void WinHttpSetCredentialsVerifie(HINTERNET ARequete, DWORD ACible, DWORD ASchema,
                                  const QString &AUtilisateur, const QString &AMotDePasse);
void WinHttpGetDefaultProxyConfigurationVerifie(WINHTTP_PROXY_INFO &AInfo);
void WinHttpSetDefaultProxyConfigurationVerifie(WINHTTP_PROXY_INFO &AInfo);

// How many times a send answered with 12032 is repeated before the error is raised.
constexpr int kNombreMaxRenvoisWinHttp = 5;
