// A security descriptor built from SDDL text, with the security attributes that carry it to the
// calls creating pipes, files and reservations. On Linux its meaning is a set of permission bits
// (see ModePosixDescripteurSecurite in platform/crypto/SecuriteWindows.h).
#pragma once
#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "platform/crypto/SecuriteWindows.h"

DECLARE_RESOURCESTRING(I_DroitsWindows_RS_SddlInvalide_DS);

struct IDroitsWindows : IInterface {
  DECLARE_IID(IInterface, "{5C2E8B14-7A3D-4F61-9B0E-3D4A6C1F8E27}");
  virtual SECURITY_ATTRIBUTES *GetAttributsSecurite() = 0;
  virtual PSECURITY_DESCRIPTOR GetDescripteurSecurite() = 0;
  virtual DWORD GetTailleDescripteur() = 0;
};

class TDroitsWindows : public TObjetInterfacable, public IDroitsWindows {
  INTERFACES_OBJET(TDroitsWindows, TObjetInterfacable, IDroitsWindows);

 public:
  // "D:NO_ACCESS_CONTROL" gives a 20-byte descriptor with a present but null DACL (everyone has
  // access); any other text is converted (revision 1). EOSError "Le descripteur de sécurité
  // n'a pas pu être créé [0x%0:.8x] : %1:s" with the last error (87 for malformed text).
  TDroitsWindows(const QString &ASddl, bool AHeriter);
  ~TDroitsWindows() override;

  SECURITY_ATTRIBUTES *GetAttributsSecurite() override { return &FAttributs; }
  PSECURITY_DESCRIPTOR GetDescripteurSecurite() override { return FAttributs.lpSecurityDescriptor; }
  DWORD GetTailleDescripteur() override { return FTaille; }

 private:
  SECURITY_ATTRIBUTES FAttributs{};
  DWORD FTaille = 0;
};

ComPtr<IDroitsWindows> CreerDroitsWindows(const QString &ASddl, bool AHeriter);
