// The authorities a request trusts for the server's certificate (the system bundle, the machine's
// "ROOT" store, the process's extra authorities), each parsed once and again only when it
// changes, and the TLS context set-up of a new connection. Internal to the layer.
#pragma once
#include <curl/curl.h>

#include <QByteArray>

namespace winhttp_interne {

// The system bundle libcurl would read; empty when it has none.
const QByteArray &CheminBundleAutorites();
// Whether the first TLS connection of the process filled the trusted store (the system bundle
// parsed, long work).
bool MagasinAutoritesRempli();
// CURLOPT_SSL_CTX_FUNCTION: puts the trusted authorities into a new connection's store and
// answers a server's request for a client certificate.
CURLcode RappelContexteSsl(CURL *, void *sslctx, void *p) noexcept;

}  // namespace winhttp_interne
