// What the running system says of itself, in the place of the Windows version and processor
// calls: the kernel release, the distribution's name and version (os-release) and the machine
// (uname); and the IP Helper's network parameters (host name and DNS domain).
#pragma once
#include <QString>

#include "platform/base/Types.h"

using ULONG = uint32_t;

struct TInfoSystemeExploitation {
  QString VersionNoyau;         // the leading numbers of the kernel release: "6.1.0"
  QString Distribution;         // NAME and VERSION_ID of os-release: "Debian GNU/Linux 12"
  QString NomDistribution;      // NAME alone ("Linux" when os-release has none)
  QString VersionDistribution;  // VERSION_ID alone, may be empty
  QString Machine;              // "x86_64"
};
// Read once per process.
const TInfoSystemeExploitation &InfoSystemeExploitation();
// The leading numbers of a kernel release ("6.1.0" of "6.1.0-13-amd64"; digits, then groups of a
// dot and digits); the whole text when it does not start with a digit.
QString VersionNoyauDepuisRelease(const QString &ARelease);

constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr int MAX_HOSTNAME_LEN = 128;
constexpr int MAX_DOMAIN_NAME_LEN = 128;

struct FIXED_INFO {
  char HostName[MAX_HOSTNAME_LEN + 4];
  char DomainName[MAX_DOMAIN_NAME_LEN + 4];
};

// The host name without its domain, and the DNS domain: VELMO_DNS_DOMAINE when set, else what
// follows the first "." of the host name, else the resolver's "domain" or first "search" name.
// ERROR_BUFFER_OVERFLOW with the size needed when *pOutBufLen is too small.
DWORD GetNetworkParams(FIXED_INFO *pFixedInfo, ULONG *pOutBufLen);
