// Proxy choice of the WinHTTP layer: the proxy list and bypass list in WinHTTP's syntax, and the
// computer's default proxy configuration kept in a machine-wide file of this layer.
#pragma once
#include <QString>

#include "platform/base/Types.h"

struct TInfoProxyWinHttp {
  DWORD Genre = 0;        // WinHTTP access type
  QString Proxy;          // "[scheme=][scheme://]host[:port]" items, ';' or blank separated
  QString Contournement;  // bypass items: "<local>", host names with '*' wildcards
};

// The proxy URL ("http://host:port") that a request to this server goes through, or an empty
// text for a direct connection. The default and automatic access types follow the computer's
// default configuration.
QString ChoisirProxy(const TInfoProxyWinHttp &info, const QString &serveur, bool https);

// Whether a server name matches a bypass list.
bool ContournerProxy(const QString &contournement, const QString &serveur);

// The file that holds the computer's default configuration.
QString FichierProxyParDefaut();
// Reads it; a missing or unreadable file means "no proxy".
TInfoProxyWinHttp LireProxyParDefaut();
// Writes it; false with the last error set when that fails.
bool EcrireProxyParDefaut(const TInfoProxyWinHttp &info);
