// Security descriptors as the system builds them: from SDDL text, or directly with a null DACL.
// The descriptor is the Windows self-relative binary layout (20-byte header, SIDs, ACLs), so its
// size and content mean what they mean on Windows. Its Linux meaning is a set of permission bits
// for the files and sockets the system creates with it (ModePosixDescripteurSecurite).
//
// Failures answer FALSE with the Windows error as the thread's last error; malformed SDDL gives
// ERROR_INVALID_PARAMETER (87), as on Windows.
#pragma once
#include <cstdint>

#include "platform/base/Types.h"
#include "platform/crypto/WinCrypt.h"

using PSECURITY_DESCRIPTOR = void *;

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  PSECURITY_DESCRIPTOR lpSecurityDescriptor;
  BOOL bInheritHandle;
};

constexpr DWORD SDDL_REVISION_1 = 1;
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = 20;

// Control bits.
constexpr Word SE_DACL_PRESENT = 0x0004;
constexpr Word SE_SACL_PRESENT = 0x0010;
constexpr Word SE_DACL_AUTO_INHERITED = 0x0400;
constexpr Word SE_SACL_AUTO_INHERITED = 0x0800;
constexpr Word SE_DACL_PROTECTED = 0x1000;
constexpr Word SE_SACL_PROTECTED = 0x2000;
constexpr Word SE_SELF_RELATIVE = 0x8000;

// The descriptor is allocated with LocalAlloc: the caller frees it with LocalFree.
[[nodiscard]] BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(
    LPCWSTR StringSecurityDescriptor, DWORD StringSDRevision,
    PSECURITY_DESCRIPTOR *SecurityDescriptor, ULONG *SecurityDescriptorSize);
using SECURITY_INFORMATION = DWORD;
constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x1;
constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x2;
constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x4;
constexpr SECURITY_INFORMATION SACL_SECURITY_INFORMATION = 0x8;

constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;

// The way back: the components SecurityInformation names, as SDDL text in the order O, G, D, S
// (the two-letter aliases for the well-known SIDs, for the file and key rights and for masks made
// of single rights; "0x..." for other masks). Reading the text back gives the same descriptor.
// The text is allocated with LocalAlloc; *StringSecurityDescriptorLen (when given) counts its
// characters with the terminating zero. A revision other than 1 answers 1305, a descriptor whose
// parts do not hold together (SIDs, ACL sizes, entry kinds or flags this system does not write)
// 1338.
[[nodiscard]] BOOL ConvertSecurityDescriptorToStringSecurityDescriptorW(
    PSECURITY_DESCRIPTOR SecurityDescriptor, DWORD RequestedStringSDRevision,
    SECURITY_INFORMATION SecurityInformation, char16_t **StringSecurityDescriptor,
    ULONG *StringSecurityDescriptorLen);
// On a buffer of at least SECURITY_DESCRIPTOR_MIN_LENGTH bytes: an empty descriptor.
[[nodiscard]] BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                                DWORD dwRevision);
// Only the null DACL is offered (pDacl null): present and null means everyone has access.
[[nodiscard]] BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                             BOOL bDaclPresent, void *pDacl, BOOL bDaclDefaulted);
[[nodiscard]] BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor);
DWORD GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor);
Word ControleDescripteurSecurite(PSECURITY_DESCRIPTOR pSecurityDescriptor);

void *LocalAlloc(DWORD uFlags, size_t uBytes);
void *LocalFree(void *hMem);

// The Linux meaning of a descriptor: permission bits (0 to 0777) for owner, group and others.
// No DACL, or a null DACL, gives 0777 (everyone). Otherwise the DACL's entries are read in
// order, an allowed bit counting unless an earlier entry denied it: the owner is reached by
// "OW", "CO" and every entry that reaches the others; group and others by "WD" (everyone),
// "AU", "IU" and "BU". Entries for "SY" and "BA" stand for root, which needs no bit. Generic
// and file rights map onto r (GA, GR, FILE_READ_DATA), w (GA, GW, FILE_WRITE_DATA) and x (GA,
// GX, FILE_EXECUTE).
uint32_t ModePosixDescripteurSecurite(PSECURITY_DESCRIPTOR pSecurityDescriptor);
