// Reading what a security descriptor grants: its DACL and the entries of it, and the accounts
// the entries name, as SID text ("S-1-5-32-544") and as the account names the French system
// gives the well-known SIDs ("BUILTIN\Administrateurs", "Tout le monde"). Other SIDs name no
// account on this system: their lookup answers ERROR_NONE_MAPPED (1332), as Windows does for a
// SID it cannot map, and callers fall back on the SID text.
//
// The structures are the Windows self-relative layout the descriptors of SecuriteWindows.h use.
#pragma once
#include <cstdint>

#include "platform/crypto/SecuriteWindows.h"

using PSID = void *;

constexpr DWORD ERROR_NONE_MAPPED = 1332;

constexpr uint8_t ACCESS_ALLOWED_ACE_TYPE = 0x0;
constexpr uint8_t ACCESS_DENIED_ACE_TYPE = 0x1;

constexpr uint32_t GENERIC_ALL = 0x10000000u;
constexpr uint32_t GENERIC_EXECUTE = 0x20000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t GENERIC_READ = 0x80000000u;

struct ACL {
  uint8_t AclRevision;
  uint8_t Sbz1;
  Word AclSize;
  Word AceCount;
  Word Sbz2;
};

struct ACE_HEADER {
  uint8_t AceType;
  uint8_t AceFlags;
  Word AceSize;
};

// Allowed and denied entries share this layout; the SID starts at SidStart.
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  uint32_t Mask;
  uint32_t SidStart;
};
using ACCESS_DENIED_ACE = ACCESS_ALLOWED_ACE;

enum SID_NAME_USE {
  SidTypeUser = 1,
  SidTypeGroup,
  SidTypeDomain,
  SidTypeAlias,
  SidTypeWellKnownGroup,
  SidTypeDeletedAccount,
  SidTypeInvalid,
  SidTypeUnknown,
  SidTypeComputer,
  SidTypeLabel
};

// *pDacl is inside the descriptor; a present DACL may be null (everyone has every right).
[[nodiscard]] BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                             BOOL *lpbDaclPresent, ACL **pDacl,
                                             BOOL *lpbDaclDefaulted);
// *pAce points to the entry inside the ACL; an index past the end answers 87.
[[nodiscard]] BOOL GetAce(ACL *pAcl, DWORD dwAceIndex, void **pAce);
[[nodiscard]] BOOL IsValidSid(PSID pSid);
DWORD GetLengthSid(PSID pSid);
// The "S-1-..." text of a valid SID (IsValidSid), as ConvertSidToStringSidW gives it.
QString TexteSid(const uint8_t *ASid);
// *StringSid is allocated with LocalAlloc: the caller frees it with LocalFree.
[[nodiscard]] BOOL ConvertSidToStringSidW(PSID Sid, char16_t **StringSid);
// Sizes are in characters; a buffer too small answers 122 with the sizes needed (terminating
// zero included). lpSystemName must be empty (this computer).
[[nodiscard]] BOOL LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, char16_t *Name, DWORD *cchName,
                                     char16_t *ReferencedDomainName, DWORD *cchReferencedDomainName,
                                     SID_NAME_USE *peUse);
