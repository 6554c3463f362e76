// The current user's proxy settings as the desktop keeps them, in place of the Internet settings
// of Windows: GNOME's org.gnome.system.proxy through GSettings (only when that schema is
// installed, since GSettings ends the process on a schema it does not know), else KDE's
// kioslaverc, else the variables http_proxy, https_proxy and no_proxy (either case, the lower
// case first). Everything is read in this process, without starting any program. GIO is loaded
// at the first reading, not with the program; a GIO that cannot be loaded reads as the schema not
// being installed.
//
// Also the folders that hold the user's Firefox profiles, in place of APPDATA's.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/winhttp/WinHttp.h"

struct WINHTTP_CURRENT_USER_IE_PROXY_CONFIG {
  bool fAutoDetect;
  char16_t *lpszAutoConfigUrl;
  char16_t *lpszProxy;
  char16_t *lpszProxyBypass;
};

// The texts (null when absent) are allocated by the layer and released with GlobalFree.
// Manual settings give "http=host:port;https=host:port" and the bypass list joined with ";";
// automatic settings their script's address, or fAutoDetect without one.
[[nodiscard]] bool WinHttpGetIEProxyConfigForCurrentUser(
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG *pProxyConfig);

// The folders whose sub-folders are Firefox profiles (ending with "/"): the user's own, then
// those of the snap and flatpak packages.
QStringList DossiersProfilsFirefox();
