// The automatic proxy of the WinHTTP layer: WinHttpGetProxyForUrl runs a proxy auto-configuration
// script (downloaded without proxy, compiled once per address and kept for a bounded time) for
// one address; WinHttpDetectAutoProxyConfigUrl finds the script's address by WPAD. Detection
// works by DNS name only: "wpad." followed by each suffix of the computer's DNS domain, longest
// first, down to its registrable domain (the public suffix list, SuffixesPublics.h: never
// "wpad.asso.fr" nor "wpad.co.uk"; no name at all when no list can be read); the first name that
// resolves gives "http://wpad.<suffix>/wpad.dat".
// DHCP has no counterpart here and answers 12180. Every name goes through the layer's one
// resolver (ResolveurWinHttp.h); the script's download takes the addresses it found.
//
// Setting of the environment: VELMO_WINHTTP_PORT_WPAD, the port of the detected address
// (80 when unset), for tests.
#pragma once
#include <functional>

#include <QString>

#include "platform/winhttp/WinHttp.h"

constexpr DWORD ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT = 12166;
constexpr DWORD ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT = 12167;
constexpr DWORD ERROR_WINHTTP_AUTODETECTION_FAILED = 12180;

constexpr DWORD WINHTTP_AUTOPROXY_AUTO_DETECT = 0x00000001;
constexpr DWORD WINHTTP_AUTOPROXY_CONFIG_URL = 0x00000002;
constexpr DWORD WINHTTP_AUTO_DETECT_TYPE_DHCP = 0x00000001;
constexpr DWORD WINHTTP_AUTO_DETECT_TYPE_DNS_A = 0x00000002;

struct WINHTTP_AUTOPROXY_OPTIONS {
  DWORD dwFlags = 0;
  DWORD dwAutoDetectFlags = 0;
  QString lpszAutoConfigUrl;
  void *lpvReserved = nullptr;
  DWORD dwReserved = 0;
  bool fAutoLogonIfChallenged = false;
};

// Fills *pProxyInfo (texts allocated by the layer, released with GlobalFree): the no-proxy access
// type when the script answers DIRECT first, otherwise the named-proxy type with the script's
// proxies joined with ";". Errors: 12166 (the script is too long, does not compile, fails, runs
// out of memory or time), 12167 (not downloaded), 12180 (detection found nothing), 12178 (the
// script's answer names no usable proxy), 12005/12006 (the address), 87 (the options).
[[nodiscard]] bool WinHttpGetProxyForUrl(HINTERNET hSession, const QString &lpcwszUrl,
                                         const WINHTTP_AUTOPROXY_OPTIONS *pAutoProxyOptions,
                                         WINHTTP_PROXY_INFO *pProxyInfo);
// *ppwszAutoConfigUrl is allocated by the layer and released with GlobalFree.
[[nodiscard]] bool WinHttpDetectAutoProxyConfigUrl(DWORD dwAutoDetectFlags,
                                                   char16_t **ppwszAutoConfigUrl);

// While an object of this class lives, the alert() lines of the scripts that this thread runs
// go to the given function (the automatic-proxy worker's traces); otherwise nowhere.
class TRedirectionAlertesAutoProxy {
 public:
  explicit TRedirectionAlertesAutoProxy(std::function<void(const QString &)> ADestination);
  ~TRedirectionAlertesAutoProxy();
  TRedirectionAlertesAutoProxy(const TRedirectionAlertesAutoProxy &) = delete;
  TRedirectionAlertesAutoProxy &operator=(const TRedirectionAlertesAutoProxy &) = delete;

 private:
  std::function<void(const QString &)> FPrecedente;
};

// How long a downloaded and compiled script is reused before it is downloaded again (process
// clock).
constexpr UInt64 AgeMaxScriptAutoProxyMs = 5 * 60 * 1000;
