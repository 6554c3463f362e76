// Who may use a file or folder, read and written as Windows descriptors over the Linux access
// control lists (POSIX ACLs): GetNamedSecurityInfoW, SetEntriesInAclW, SetNamedSecurityInfoW,
// GetExplicitEntriesFromAclW, and the SIDs they take (AllocateAndInitializeSid).
//
// The Linux list reads as these entries of the DACL, an entry for the access list ("this
// folder") and the default list ("inherited by new files and sub-folders") being one entry with
// OI|CI when both give the same rights, else one plain entry and one OI|CI|IO entry:
//   - "OW" (the owner's rights): the owning user;
//   - "BU" (every local account): what the owning group (through the mask) and the others both
//     have; "CG": what the owning group has beyond that;
//   - S-1-22-1-<uid> and S-1-22-2-<gid>: the named users and groups (through the mask).
// Rights: r = FILE_READ_DATA, w = FILE_WRITE_DATA, x = FILE_EXECUTE, rwx = FILE_ALL_ACCESS.
//
// Writing a DACL back reads its entries in order (a right denied earlier stays denied): "OW" and
// "CO" reach the owning user; "CG" the owning group; "BU", "WD", "AU" and "IU" the owning group
// and the others; the S-1-22 SIDs their user or group; other SIDs name no account here and are
// left out. The mask is the union of the group entries. On a folder, the entries with OI or CI
// make the default list (those with IO only that); when some do but none reaches the owner, new
// files keep the owner's rights on the folder, so that an owner never loses its own files. A
// folder without inheritable entries loses its default list.
//
// Error numbers: EPERM and EACCES 5, a missing file 2, a file system without ACLs 50.
#pragma once
#include <cstdint>

#include "platform/crypto/ComptesWindows.h"

using PACL = ACL *;

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };

enum ACCESS_MODE {
  NOT_USED_ACCESS = 0,
  GRANT_ACCESS,
  SET_ACCESS,
  DENY_ACCESS,
  REVOKE_ACCESS,
  SET_AUDIT_SUCCESS,
  SET_AUDIT_FAILURE
};

enum TRUSTEE_FORM { TRUSTEE_IS_SID = 0, TRUSTEE_IS_NAME, TRUSTEE_BAD_FORM };

enum TRUSTEE_TYPE {
  TRUSTEE_IS_UNKNOWN = 0,
  TRUSTEE_IS_USER,
  TRUSTEE_IS_GROUP,
  TRUSTEE_IS_DOMAIN,
  TRUSTEE_IS_ALIAS,
  TRUSTEE_IS_WELL_KNOWN_GROUP
};

enum MULTIPLE_TRUSTEE_OPERATION { NO_MULTIPLE_TRUSTEE = 0, TRUSTEE_IS_IMPERSONATE };

struct TRUSTEE_W {
  TRUSTEE_W *pMultipleTrustee;
  MULTIPLE_TRUSTEE_OPERATION MultipleTrusteeOperation;
  TRUSTEE_FORM TrusteeForm;
  TRUSTEE_TYPE TrusteeType;
  // With TRUSTEE_IS_SID: the SID itself.
  void *ptstrName;
};

struct EXPLICIT_ACCESS_W {
  DWORD grfAccessPermissions;
  ACCESS_MODE grfAccessMode;
  DWORD grfInheritance;
  TRUSTEE_W Trustee;
};

constexpr DWORD NO_INHERITANCE = 0x0;
constexpr DWORD OBJECT_INHERIT_ACE = 0x1;
constexpr DWORD CONTAINER_INHERIT_ACE = 0x2;
constexpr DWORD NO_PROPAGATE_INHERIT_ACE = 0x4;
constexpr DWORD INHERIT_ONLY_ACE = 0x8;
constexpr DWORD INHERITED_ACE = 0x10;
constexpr DWORD SUB_CONTAINERS_AND_OBJECTS_INHERIT = 0x3;

constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_EXECUTE = 0x0020;
constexpr DWORD FILE_GENERIC_READ = 0x00120089;
constexpr DWORD FILE_GENERIC_WRITE = 0x00120116;
constexpr DWORD FILE_GENERIC_EXECUTE = 0x001200A0;
constexpr DWORD FILE_ALL_ACCESS = 0x001F01FF;

struct SID_IDENTIFIER_AUTHORITY {
  uint8_t Value[6];
};
constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_USERS = 545;

// A SID of one to eight sub-authorities (the first nSubAuthorityCount are used); free it with
// FreeSid.
[[nodiscard]] BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *pIdentifierAuthority,
                                            uint8_t nSubAuthorityCount, DWORD nSubAuthority0,
                                            DWORD nSubAuthority1, DWORD nSubAuthority2,
                                            DWORD nSubAuthority3, DWORD nSubAuthority4,
                                            DWORD nSubAuthority5, DWORD nSubAuthority6,
                                            DWORD nSubAuthority7, PSID *pSid);
void *FreeSid(PSID pSid);
[[nodiscard]] BOOL EqualSid(PSID pSid1, PSID pSid2);

// Only files (SE_FILE_OBJECT). *ppSecurityDescriptor (LocalAlloc; free it with LocalFree) holds
// the parts asked for (owner S-1-22-1-<uid>, group S-1-22-2-<gid>, the DACL above; no SACL);
// the other pointers point into it. Answers 0 or the error number.
DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID *ppsidOwner, PSID *ppsidGroup,
                            PACL *ppDacl, PACL *ppSacl, PSECURITY_DESCRIPTOR *ppSecurityDescriptor);
// The old ACL (may be null) with the entries applied: SET_ACCESS replaces the trustee's explicit
// entries by one allowing entry, GRANT_ACCESS adds its rights to them, DENY_ACCESS adds a denying
// entry, REVOKE_ACCESS removes them. Explicit denying entries come first, then the explicit
// allowing ones, then the inherited ones. Trustees are SIDs only (87 otherwise). *NewAcl is
// allocated with LocalAlloc.
DWORD SetEntriesInAclW(ULONG cCountOfExplicitEntries,
                       const EXPLICIT_ACCESS_W *pListOfExplicitEntries, PACL OldAcl, PACL *NewAcl);
// Writes the DACL (DACL_SECURITY_INFORMATION only: owner, group and SACL answer 50); see the top
// of this file. Answers 0 or the error number.
DWORD SetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID psidOwner, PSID psidGroup,
                            PACL pDacl, PACL pSacl);
// The entries of the ACL that are not inherited (INHERITED_ACE), as GRANT_ACCESS or DENY_ACCESS
// with their inheritance flags and their SID (TRUSTEE_IS_UNKNOWN). One LocalAlloc block holds
// the array and the SIDs; null and 0 entries for an empty ACL. Answers 0 or the error number.
DWORD GetExplicitEntriesFromAclW(PACL pacl, ULONG *pcCountOfExplicitEntries,
                                 EXPLICIT_ACCESS_W **pListOfExplicitEntries);
