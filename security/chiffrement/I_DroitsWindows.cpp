/*
 * Turns a text into a Windows security descriptor and keeps it for the object's lifetime. Both
 * ways of building it yield memory from the local heap, so a single LocalFree in the destructor
 * suits either. The getters hand out pointers into the object, which are valid only while it
 * lives.
 */
#include "security/chiffrement/I_DroitsWindows.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

RESOURCESTRING(I_DroitsWindows_RS_SddlInvalide_DS,
               u"Le descripteur de sécurité n'a pas pu être créé [0x%0:.8x] : %1:s");

namespace {

[[noreturn]] void ErreurSddl() {
  // Read before anything else, since formatting the message may change the thread's last error.
  const DWORD code = GetLastError();
  throw EOSError(Format(I_DroitsWindows_RS_SddlInvalide_DS, code, SysErrorMessage(code)), code);
}

}  // namespace

TDroitsWindows::TDroitsWindows(const QString &ASddl, bool AHeriter) : TObjetInterfacable(true) {
  FAttributs.nLength = sizeof(SECURITY_ATTRIBUTES);
  FAttributs.bInheritHandle = AHeriter ? 1 : 0;
  // This exact text is a marker, caught before the SDDL conversion.
  if (ASddl == u"D:NO_ACCESS_CONTROL") {
    void *sd = LocalAlloc(0, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!sd || !InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(sd, 1, nullptr, 0)) {
      // LocalFree may overwrite the error code, so the code is kept and put back for ErreurSddl.
      // The memory is freed here because a constructor that throws does not run its destructor.
      const DWORD code = GetLastError();
      LocalFree(sd);
      SetLastError(code);
      ErreurSddl();
    }
    FAttributs.lpSecurityDescriptor = sd;
    FTaille = SECURITY_DESCRIPTOR_MIN_LENGTH;
    return;
  }
  PSECURITY_DESCRIPTOR sd = nullptr;
  ULONG taille = 0;
  // On success Windows allocates the descriptor and the caller must release it with LocalFree.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(ASddl.utf16()), SDDL_REVISION_1, &sd, &taille))
    ErreurSddl();
  FAttributs.lpSecurityDescriptor = sd;
  FTaille = taille;
}

TDroitsWindows::~TDroitsWindows() {
  if (FAttributs.lpSecurityDescriptor) LocalFree(FAttributs.lpSecurityDescriptor);
}

ComPtr<IDroitsWindows> CreerDroitsWindows(const QString &ASddl, bool AHeriter) {
  return CreerInterface<IDroitsWindows, TDroitsWindows>(ASddl, AHeriter);
}
