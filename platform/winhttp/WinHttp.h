// The WinHTTP layer of this system: sessions, connections and requests with the WinHTTP calls,
// constants, status notifications and error numbers that the HTTP client code expects. A request
// of a session opened with WINHTTP_FLAG_ASYNC runs on one worker thread of this layer; status
// notifications are delivered on that thread, in the order WinHTTP gives them, to the callback of
// the request. A request of a session opened without it is synchronous, as WinHTTP's: each call
// (send, write, receive, query, read) drives the transfer on the caller's thread and returns once
// it is over, true or false with the error as last error, the bytes available or read in its out
// parameter; the progress notifications (resolving, connecting, sending, receiving, secure
// failure, closing) come on that thread, the completion ones (..._COMPLETE, HEADERS_AVAILABLE,
// DATA_AVAILABLE, REQUEST_ERROR) never; closing the request from another thread ends the pending
// call with 12017. The time-outs, proxies and TLS settings are the same in both modes.
//
// What WinHTTP does where a real network or server strays, kept here: a request whose kept-alive
// connection died before any byte of the answer is sent again once on a new connection while the
// layer holds all of its body (else 12032); a body that must go out again (a 307 or 308
// followed, an authentication) is sent again from its start while the layer holds all of it,
// else the request ends with 12032 and the next send goes to the redirect's location; an answer
// of 300 or more before a streamed body is whole ends the writing (the remaining writes complete
// at once) and is received; an answer cut after its headers is received and its bytes read
// before the read fails. HTTPS-to-HTTP redirects are handed to the caller; the object goes out
// as given (dot segments kept), a server's location is resolved as RFC 3986 resolves it. Header
// bytes that are not UTF-8 read as Latin-1, a header folded over several lines as one value
// joined by single spaces. A body given whole with the sending (up to 64 KiB) leaves with the
// request's head in one send. Notifications carry the context given to WinHttpSendRequest when
// it is not 0; a refused server certificate gives the secure-failure notification with its
// reasons before 12175, as does a server whose answer is not TLS at all. Send and receive time-outs
// run on the process clock (Horloge()); credentials are Basic, Digest, NTLM or Negotiate; without a
// protocol option the TLS versions are those of the system's OpenSSL policy. libcurl itself is
// loaded at the first request that needs it: a libcurl that cannot be loaded fails the requests
// with a WinHTTP error.
//
// Texts that WinHTTP takes as LPCWSTR are QString here (an empty text stands for a null
// pointer); buffers that WinHTTP fills with UTF-16 (WinHttpQueryHeaders) keep their byte sizes.
#pragma once
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/base/Types.h"

using HINTERNET = void *;
using DWORD_PTR = uintptr_t;

using WINHTTP_STATUS_CALLBACK = void (*)(HINTERNET hInternet, DWORD_PTR dwContext,
                                         DWORD dwInternetStatus, void *lpvStatusInformation,
                                         DWORD dwStatusInformationLength);
inline const WINHTTP_STATUS_CALLBACK WINHTTP_INVALID_STATUS_CALLBACK =
    reinterpret_cast<WINHTTP_STATUS_CALLBACK>(static_cast<intptr_t>(-1));

// Access types.
constexpr DWORD WINHTTP_ACCESS_TYPE_DEFAULT_PROXY = 0;
constexpr DWORD WINHTTP_ACCESS_TYPE_NO_PROXY = 1;
constexpr DWORD WINHTTP_ACCESS_TYPE_NAMED_PROXY = 3;
constexpr DWORD WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY = 4;

// Flags.
constexpr DWORD WINHTTP_FLAG_ASYNC = 0x10000000;
constexpr DWORD WINHTTP_FLAG_SECURE = 0x00800000;
constexpr DWORD WINHTTP_FLAG_REFRESH = 0x00000100;

constexpr Word INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr Word INTERNET_DEFAULT_HTTPS_PORT = 443;

// Options.
constexpr DWORD WINHTTP_OPTION_PROXY = 38;
constexpr DWORD WINHTTP_OPTION_CONTEXT_VALUE = 45;
constexpr DWORD WINHTTP_OPTION_CLIENT_CERT_CONTEXT = 47;
constexpr DWORD WINHTTP_OPTION_DISABLE_FEATURE = 63;
constexpr DWORD WINHTTP_OPTION_SECURE_PROTOCOLS = 84;

constexpr DWORD WINHTTP_DISABLE_COOKIES = 0x1;
constexpr DWORD WINHTTP_DISABLE_REDIRECTS = 0x2;
constexpr DWORD WINHTTP_DISABLE_AUTHENTICATION = 0x4;
constexpr DWORD WINHTTP_DISABLE_KEEP_ALIVE = 0x8;

constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 = 0x80;
constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 = 0x200;
constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 = 0x800;
constexpr DWORD WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 = 0x2000;

// Authentication.
constexpr DWORD WINHTTP_AUTH_TARGET_SERVER = 0;
constexpr DWORD WINHTTP_AUTH_TARGET_PROXY = 1;
constexpr DWORD WINHTTP_AUTH_SCHEME_BASIC = 1;
constexpr DWORD WINHTTP_AUTH_SCHEME_NTLM = 2;
constexpr DWORD WINHTTP_AUTH_SCHEME_PASSPORT = 4;
constexpr DWORD WINHTTP_AUTH_SCHEME_DIGEST = 8;
constexpr DWORD WINHTTP_AUTH_SCHEME_NEGOTIATE = 16;

// Header query levels.
constexpr DWORD WINHTTP_QUERY_CONTENT_TYPE = 1;
constexpr DWORD WINHTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD WINHTTP_QUERY_VERSION = 18;
constexpr DWORD WINHTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD WINHTTP_QUERY_STATUS_TEXT = 20;
constexpr DWORD WINHTTP_QUERY_RAW_HEADERS = 21;
constexpr DWORD WINHTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr DWORD WINHTTP_QUERY_LOCATION = 33;
constexpr DWORD WINHTTP_QUERY_WWW_AUTHENTICATE = 40;
constexpr DWORD WINHTTP_QUERY_PROXY_AUTHENTICATE = 41;
constexpr DWORD WINHTTP_QUERY_CUSTOM = 65535;
constexpr DWORD WINHTTP_QUERY_FLAG_NUMBER = 0x20000000;

// Status notifications.
constexpr DWORD WINHTTP_CALLBACK_STATUS_RESOLVING_NAME = 0x00000001;
constexpr DWORD WINHTTP_CALLBACK_STATUS_NAME_RESOLVED = 0x00000002;
constexpr DWORD WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER = 0x00000004;
constexpr DWORD WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER = 0x00000008;
constexpr DWORD WINHTTP_CALLBACK_STATUS_SENDING_REQUEST = 0x00000010;
constexpr DWORD WINHTTP_CALLBACK_STATUS_REQUEST_SENT = 0x00000020;
constexpr DWORD WINHTTP_CALLBACK_STATUS_RECEIVING_RESPONSE = 0x00000040;
constexpr DWORD WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED = 0x00000080;
constexpr DWORD WINHTTP_CALLBACK_STATUS_HANDLE_CREATED = 0x00000400;
constexpr DWORD WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING = 0x00000800;
constexpr DWORD WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE = 0x00020000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE = 0x00040000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_READ_COMPLETE = 0x00080000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE = 0x00100000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_REQUEST_ERROR = 0x00200000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE = 0x00400000;
constexpr DWORD WINHTTP_CALLBACK_STATUS_SECURE_FAILURE = 0x00010000;
constexpr DWORD WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS = 0xFFFFFFFF;

// Reasons of a secure-failure notification (its information is one DWORD of these flags).
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED = 0x00000001;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT = 0x00000002;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED = 0x00000004;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA = 0x00000008;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID = 0x00000010;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID = 0x00000020;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE = 0x00000040;
constexpr DWORD WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR = 0x80000000;
// Of this layer, not of WinHTTP, with SECURITY_CHANNEL_ERROR: the server's first bytes were not
// a TLS record at all (an https:// address on a plain HTTP port). Its text is
// WinHttpTexteReponseNonTls().
constexpr DWORD DrapeauEchecSecuriteReponseNonTls = 0x40000000;

// Identifiers of the asynchronous call in a request-error notification.
constexpr DWORD_PTR API_RECEIVE_RESPONSE = 1;
constexpr DWORD_PTR API_QUERY_DATA_AVAILABLE = 2;
constexpr DWORD_PTR API_READ_DATA = 3;
constexpr DWORD_PTR API_WRITE_DATA = 4;
constexpr DWORD_PTR API_SEND_REQUEST = 5;

struct WINHTTP_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

// Error numbers.
constexpr DWORD ERROR_WINHTTP_OUT_OF_HANDLES = 12001;
constexpr DWORD ERROR_WINHTTP_TIMEOUT = 12002;
constexpr DWORD ERROR_WINHTTP_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_WINHTTP_INVALID_URL = 12005;
constexpr DWORD ERROR_WINHTTP_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_WINHTTP_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_WINHTTP_INVALID_OPTION = 12009;
constexpr DWORD ERROR_WINHTTP_OPTION_NOT_SETTABLE = 12011;
constexpr DWORD ERROR_WINHTTP_SHUTDOWN = 12012;
constexpr DWORD ERROR_WINHTTP_LOGIN_FAILURE = 12015;
constexpr DWORD ERROR_WINHTTP_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_WINHTTP_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_WINHTTP_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_WINHTTP_CONNECTION_ERROR = 12030;
constexpr DWORD ERROR_WINHTTP_RESEND_REQUEST = 12032;
constexpr DWORD ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED = 12044;
constexpr DWORD ERROR_WINHTTP_SECURE_CERT_DATE_INVALID = 12037;
constexpr DWORD ERROR_WINHTTP_SECURE_CERT_CN_INVALID = 12038;
constexpr DWORD ERROR_WINHTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_WINHTTP_HEADER_NOT_FOUND = 12150;
constexpr DWORD ERROR_WINHTTP_INVALID_HEADER = 12153;
constexpr DWORD ERROR_WINHTTP_INVALID_QUERY_REQUEST = 12154;
constexpr DWORD ERROR_WINHTTP_REDIRECT_FAILED = 12156;
constexpr DWORD ERROR_WINHTTP_SECURE_CHANNEL_ERROR = 12157;
constexpr DWORD ERROR_WINHTTP_SECURE_INVALID_CA = 12045;
constexpr DWORD ERROR_WINHTTP_SECURE_CERT_REV_FAILED = 12057;
constexpr DWORD ERROR_WINHTTP_SECURE_INVALID_CERT = 12169;
constexpr DWORD ERROR_WINHTTP_SECURE_CERT_REVOKED = 12170;
constexpr DWORD ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE = 12179;
constexpr DWORD ERROR_WINHTTP_SECURE_FAILURE = 12175;
constexpr DWORD ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR = 12178;
constexpr DWORD ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW = 12184;
constexpr DWORD ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY = 12185;
constexpr DWORD ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY = 12186;

constexpr DWORD ERROR_INVALID_OPERATION = 4317;

// A security error code that WinHttpSendRequest may leave as last error.
constexpr DWORD SEC_E_BUFFER_TOO_SMALL = 0x80090321;

// WinHTTP's proxy structure. The texts are allocated by this layer when it fills one
// (WinHttpGetDefaultProxyConfiguration) and released with GlobalFree.
struct WINHTTP_PROXY_INFO {
  DWORD dwAccessType;
  char16_t *lpszProxy;
  char16_t *lpszProxyBypass;
};

// WINHTTP_OPTION_CLIENT_CERT_CONTEXT takes, as WinHTTP takes a PCCERT_CONTEXT, a pointer to a
// certificate context of the certificate stores (certstore::TContexteCertificat, with its
// private key). A null pointer with length 0 means "no certificate" (WinHTTP's
// WINHTTP_NO_CLIENT_CERT_CONTEXT): the request then answers a server's request for a
// certificate with none instead of failing with 12044.

// Every call that answers whether it succeeded is [[nodiscard]]: a failure unseen is a request
// that silently does something else.

// Allocation used for the texts of WINHTTP_PROXY_INFO filled by this layer.
char16_t *GlobalAllocTexte(const QString &texte);
void *GlobalFree(void *memoire);

[[nodiscard]] HINTERNET WinHttpOpen(const QString &pszAgentW, DWORD dwAccessType,
                                    const QString &pszProxyW, const QString &pszProxyBypassW,
                                    DWORD dwFlags);
[[nodiscard]] HINTERNET WinHttpConnect(HINTERNET hSession, const QString &pswzServerName,
                                       Word nServerPort, DWORD dwReserved = 0);
[[nodiscard]] HINTERNET WinHttpOpenRequest(HINTERNET hConnect, const QString &pwszVerb,
                                           const QString &pwszObjectName,
                                           const QString &pwszVersion, const QString &pwszReferrer,
                                           const void *ppwszAcceptTypes, DWORD dwFlags);
[[nodiscard]] bool WinHttpCloseHandle(HINTERNET hInternet);
[[nodiscard]] bool WinHttpSetOption(HINTERNET hInternet, DWORD dwOption, const void *lpBuffer,
                                    DWORD dwBufferLength);
[[nodiscard]] bool WinHttpSetTimeouts(HINTERNET hInternet, int nResolveTimeout, int nConnectTimeout,
                                      int nSendTimeout, int nReceiveTimeout);
[[nodiscard]] WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(
    HINTERNET hInternet, WINHTTP_STATUS_CALLBACK lpfnInternetCallback, DWORD dwNotificationFlags,
    DWORD_PTR dwReserved);
[[nodiscard]] bool WinHttpSendRequest(HINTERNET hRequest, const QString &lpszHeaders,
                                      DWORD dwHeadersLength, const void *lpOptional,
                                      DWORD dwOptionalLength, DWORD dwTotalLength,
                                      DWORD_PTR dwContext);
[[nodiscard]] bool WinHttpReceiveResponse(HINTERNET hRequest, void *lpReserved);
[[nodiscard]] bool WinHttpQueryDataAvailable(HINTERNET hRequest, DWORD *lpdwNumberOfBytesAvailable);
[[nodiscard]] bool WinHttpReadData(HINTERNET hRequest, void *lpBuffer, DWORD dwNumberOfBytesToRead,
                                   DWORD *lpdwNumberOfBytesRead);
[[nodiscard]] bool WinHttpWriteData(HINTERNET hRequest, const void *lpBuffer,
                                    DWORD dwNumberOfBytesToWrite, DWORD *lpdwNumberOfBytesWritten);
[[nodiscard]] bool WinHttpSetCredentials(HINTERNET hRequest, DWORD AuthTargets, DWORD AuthScheme,
                                         const QString &pwszUserName, const QString &pwszPassword,
                                         void *pAuthParams);
// lpBuffer receives UTF-16 text and a terminating NUL; *lpdwBufferLength is in bytes. When the
// buffer is too small the call fails with ERROR_INSUFFICIENT_BUFFER and gives the size needed.
[[nodiscard]] bool WinHttpQueryHeaders(HINTERNET hRequest, DWORD dwInfoLevel,
                                       const QString &pwszName, void *lpBuffer,
                                       DWORD *lpdwBufferLength, DWORD *lpdwIndex);
[[nodiscard]] bool WinHttpQueryAuthSchemes(HINTERNET hRequest, DWORD *lpdwSupportedSchemes,
                                           DWORD *lpdwFirstScheme, DWORD *pdwAuthTarget);
// The computer's default proxy configuration, kept in a machine-wide file of this layer
// (winhttp/ProxyParDefaut.json under $VELMO_MACHINE_ROOT, or under /etc/velmo without it).
[[nodiscard]] bool WinHttpGetDefaultProxyConfiguration(WINHTTP_PROXY_INFO *pProxyInfo);
[[nodiscard]] bool WinHttpSetDefaultProxyConfiguration(WINHTTP_PROXY_INFO *pProxyInfo);

// Server certificates are always verified, against the system's CA bundle and the machine's
// "ROOT" certificate store. Further authorities can be trusted for the whole process (a CA-file
// setting): PEM certificates, one or more; replaces the previous set.
void WinHttpDefinirAutoritesSupplementaires(const QByteArray &pem);

// Not a WinHTTP call: the HTTPS connections of hSession may resume the TLS sessions negotiated by
// the connections of the other sessions joined to hGroupe (a session opened for the purpose),
// and its requests keep their cookies with theirs. A resumed connection skips the server's
// certificate, which was verified in the full handshake that made the session: the group is
// for sessions that work together for a short time (the tests of one search). Requests already
// sent keep what they had. Other sessions never resume a TLS session.
[[nodiscard]] bool WinHttpRejoindreGroupeTls(HINTERNET hSession, HINTERNET hGroupe);

// Not WinHTTP calls: a thread that waits for the notifications of an asynchronous request, with
// no window to keep alive meanwhile, drives the transfers of the request's worker itself while
// it waits, when that worker is idle, instead of sleeping until the worker wakes it: a busy
// machine makes each wake-up dear. The notifications it causes come on the waiting thread, in
// their usual order; the closing one still comes last.
//
// While a TPilotageAttente lives on a thread, the requests that thread sends (and the orders its
// calls give), and the transfers still running when one of its drives stops, wait for its next
// WinHttpPiloterAttente rather than wake the worker; when the outermost one ends, what is still
// waiting goes to the worker. Between two drives the thread only handles what it was told: it
// ends the object before any long work (a user's answer, a body's next piece read elsewhere).
class TPilotageAttente {
 public:
  TPilotageAttente();
  ~TPilotageAttente();
  TPilotageAttente(const TPilotageAttente &) = delete;
  TPilotageAttente &operator=(const TPilotageAttente &) = delete;
};
// Drives the transfers of the worker of hRequest (a request of an asynchronous session) on this
// thread until fini() holds, asked after each turn under no lock; what still runs then goes back
// to the worker (at the end of the thread's TPilotageAttente, when one lives). True once fini()
// holds; false at once when the worker, or another thread, is driving (or the layer is ending): the
// caller then waits for its notifications as usual.
[[nodiscard]] bool WinHttpPiloterAttente(HINTERNET hRequest, const std::function<bool()> &fini);
// A caller about to wait in a way that cannot drive the transfers (a wait that keeps windows
// alive) first carries out on its own thread, when the worker of hRequest is idle, the orders it
// gave and one turn of the transfers, never waiting for the network: the request goes out from
// this thread, and the worker is woken once it is on its way (at the end of the thread's
// TPilotageAttente) only to watch for the answer. False when another thread drives the engine, or
// for the process's first TLS connection, whose trusted store the worker fills.
bool WinHttpAvancerSansAttendre(HINTERNET hRequest);
// Makes the thread driving the worker of hRequest ask its fini() again (for a state that changes
// on another thread, an interruption). From any thread.
void WinHttpReveillerPilote(HINTERNET hRequest);

// The text of a WinHTTP error number as the system gives it, or an empty text when the system
// has none for that number.
QString WinHttpTexteErreur(DWORD code);
// The text of the reason DrapeauEchecSecuriteReponseNonTls.
QString WinHttpTexteReponseNonTls();
