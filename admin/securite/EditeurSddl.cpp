/*
 * Runs the Windows access-control editor over a security descriptor kept as text. Editer loads the
 * fields and opens the editor, which calls back through ISecurityInformation: GetSecurity turns
 * FSddl into a descriptor, and SetSecurity turns the edited one back into FSddl. The callbacks
 * share these fields, so one object serves one editor at a time.
 */
#include "admin/securite/EditeurSddl.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"

bool TEditeurSddl::Editer(HWND AFenetre, const QString &ANomObjet,
                          const TypeDroitsEditablesSddl &ADroits, QString &ASddl) {
  FDrapeaux = 0;
  FNomObjet = ANomObjet;
  FSddl = ASddl;
  FDroits = ADroits;
  if (!EditSecurity(AFenetre, this))
    throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, GetLastError(),
                                    QStringLiteral("EditSecurity"));
  // ASddl still holds the text that went in, so the comparison must precede the assignment.
  const bool change = FSddl != ASddl;
  ASddl = FSddl;
  return change;
}

HRESULT TEditeurSddl::GetObjectInformation(SI_OBJECT_INFO *pObjectInfo) {
  *pObjectInfo = SI_OBJECT_INFO{};
  pObjectInfo->dwFlags = FDrapeaux;
  pObjectInfo->pszObjectName = reinterpret_cast<LPWSTR>(
      const_cast<char16_t *>(reinterpret_cast<const char16_t *>(FNomObjet.utf16())));
  return S_OK;
}

HRESULT TEditeurSddl::GetSecurity(SECURITY_INFORMATION, PSECURITY_DESCRIPTOR *ppSecurityDescriptor,
                                  BOOL) {
  // The editor releases this descriptor with LocalFree, so each call allocates a new one.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(FSddl.utf16()), SDDL_REVISION_1, ppSecurityDescriptor, nullptr))
    return static_cast<HRESULT>(GetLastError());
  return S_OK;
}

HRESULT TEditeurSddl::SetSecurity(SECURITY_INFORMATION SecurityInformation,
                                  PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  char16_t *texte = nullptr;
  // Only the parts named by SecurityInformation reach the new text: after a DACL edit, owner and
  // group are gone from it.
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(pSecurityDescriptor, SDDL_REVISION_1,
                                                            SecurityInformation, &texte, nullptr))
    return static_cast<HRESULT>(GetLastError());
  FSddl = QString::fromUtf16(texte);
  LocalFree(texte);
  return S_OK;
}

// The editor reads FDroits in place, so the vector must not change while it is open. Index 0 makes
// the caller's first right the default.
HRESULT TEditeurSddl::GetAccessRights(const TGUID *, DWORD, SI_ACCESS **ppAccess, ULONG *pcAccesses,
                                      ULONG *piDefaultAccess) {
  *ppAccess = FDroits.data();
  *pcAccesses = static_cast<ULONG>(FDroits.size());
  *piDefaultAccess = 0;
  return S_OK;
}

HRESULT TEditeurSddl::MapGeneric(const TGUID *, uint8_t *, ACCESS_MASK *) {
  return S_OK;
}

HRESULT TEditeurSddl::GetInheritTypes(SI_INHERIT_TYPE **ppInheritTypes, ULONG *pcInheritTypes) {
  *ppInheritTypes = nullptr;
  *pcInheritTypes = 0;
  return S_OK;
}

HRESULT TEditeurSddl::PropertySheetPageCallback(HWND, uint32_t, SI_PAGE_TYPE) {
  return S_OK;
}
