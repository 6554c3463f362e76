// The configuration part of the HTTP Server API: URL reservations with their SDDL, and SSL
// certificate bindings by IP address and port or by host name (SNI). Everything lives in one
// machine-wide JSON file (httpsys/configuration.json under $VELMO_MACHINE_ROOT/etc/velmo, or
// /etc/velmo without it), replaced as a whole under an exclusive flock of its ".lock" file, as
// the registry hives are. Reading is open to everyone; a process that may not replace the file
// gets ERROR_ACCESS_DENIED (5) from every change.
//
// Answers are Windows error numbers: 183 for a prefix already reserved (or its twin under the
// other scheme, same host, port and path) or a binding that exists, 2 for a key that does not,
// 259 past the end of a list, 87 for a malformed prefix, SDDL or key, 122 for an output buffer
// too small (*pReturnLength then gives the size needed). Prefixes are kept as the API keeps
// them: with a final "/" added when missing, compared without case. Socket addresses are the
// native ones of platform/systeme/Winsock.h.
#pragma once
#include <cstdint>

#include "platform/base/Guid.h"
#include "platform/base/Types.h"
#include "platform/systeme/Winsock.h"

using HTTP_HANDLE = void *;
using ULONG = uint32_t;

struct HTTPAPI_VERSION {
  uint16_t HttpApiMajorVersion;
  uint16_t HttpApiMinorVersion;
};
constexpr HTTPAPI_VERSION HTTPAPI_VERSION_2 = {2, 0};

constexpr ULONG HTTP_INITIALIZE_SERVER = 0x00000001;
constexpr ULONG HTTP_INITIALIZE_CONFIG = 0x00000002;

enum HTTP_SERVICE_CONFIG_ID {
  HttpServiceConfigIPListenList = 0,
  HttpServiceConfigSSLCertInfo = 1,
  HttpServiceConfigUrlAclInfo = 2,
  HttpServiceConfigTimeout = 3,
  HttpServiceConfigCache = 4,
  HttpServiceConfigSslSniCertInfo = 5,
};

enum HTTP_SERVICE_CONFIG_QUERY_TYPE {
  HttpServiceConfigQueryExact = 0,
  HttpServiceConfigQueryNext = 1,
};

struct HTTP_SERVICE_CONFIG_URLACL_KEY {
  const char16_t *pUrlPrefix;
};
struct HTTP_SERVICE_CONFIG_URLACL_PARAM {
  const char16_t *pStringSecurityDescriptor;
};
struct HTTP_SERVICE_CONFIG_URLACL_SET {
  HTTP_SERVICE_CONFIG_URLACL_KEY KeyDesc;
  HTTP_SERVICE_CONFIG_URLACL_PARAM ParamDesc;
};
struct HTTP_SERVICE_CONFIG_URLACL_QUERY {
  HTTP_SERVICE_CONFIG_QUERY_TYPE QueryDesc;
  HTTP_SERVICE_CONFIG_URLACL_KEY KeyDesc;
  DWORD dwToken;
};

struct HTTP_SERVICE_CONFIG_SSL_KEY {
  SOCKADDR *pIpPort;
};
struct HTTP_SERVICE_CONFIG_SSL_SNI_KEY {
  SOCKADDR_STORAGE IpPort;
  const char16_t *Host;
};
struct HTTP_SERVICE_CONFIG_SSL_PARAM {
  ULONG SslHashLength;
  void *pSslHash;
  TGUID AppId;
  const char16_t *pSslCertStoreName;
  DWORD DefaultCertCheckMode;
  DWORD DefaultRevocationFreshnessTime;
  DWORD DefaultRevocationUrlRetrievalTimeout;
  const char16_t *pDefaultSslCtlIdentifier;
  const char16_t *pDefaultSslCtlStoreName;
  DWORD DefaultFlags;
};
struct HTTP_SERVICE_CONFIG_SSL_SET {
  HTTP_SERVICE_CONFIG_SSL_KEY KeyDesc;
  HTTP_SERVICE_CONFIG_SSL_PARAM ParamDesc;
};
struct HTTP_SERVICE_CONFIG_SSL_SNI_SET {
  HTTP_SERVICE_CONFIG_SSL_SNI_KEY KeyDesc;
  HTTP_SERVICE_CONFIG_SSL_PARAM ParamDesc;
};
struct HTTP_SERVICE_CONFIG_SSL_QUERY {
  HTTP_SERVICE_CONFIG_QUERY_TYPE QueryDesc;
  HTTP_SERVICE_CONFIG_SSL_KEY KeyDesc;
  DWORD dwToken;
};
struct HTTP_SERVICE_CONFIG_SSL_SNI_QUERY {
  HTTP_SERVICE_CONFIG_QUERY_TYPE QueryDesc;
  HTTP_SERVICE_CONFIG_SSL_SNI_KEY KeyDesc;
  DWORD dwToken;
};

// Version 1.0 or 2.0 with the server or configuration flag; 87 otherwise.
ULONG HttpInitialize(HTTPAPI_VERSION Version, ULONG Flags, void *pReserved);
ULONG HttpTerminate(ULONG Flags, void *pReserved);

// pConfigInformation: an URLACL, SSL or SSL SNI set as the identifier says.
ULONG HttpSetServiceConfiguration(HTTP_HANDLE ServiceHandle, HTTP_SERVICE_CONFIG_ID ConfigId,
                                  void *pConfigInformation, ULONG ConfigInformationLength,
                                  void *pOverlapped);
// The key of the set given decides what is deleted; the parameter is not read.
ULONG HttpDeleteServiceConfiguration(HTTP_HANDLE ServiceHandle, HTTP_SERVICE_CONFIG_ID ConfigId,
                                     void *pConfigInformation, ULONG ConfigInformationLength,
                                     void *pOverlapped);
// pInput: a query of the identifier's kind. The output buffer receives the set found, its texts,
// address and hash after it (the set's pointers point into the buffer).
ULONG HttpQueryServiceConfiguration(HTTP_HANDLE ServiceHandle, HTTP_SERVICE_CONFIG_ID ConfigId,
                                    void *pInput, ULONG InputLength, void *pOutput,
                                    ULONG OutputLength, ULONG *pReturnLength, void *pOverlapped);

// The file of the configuration.
QString FichierConfigurationHttpSys();
