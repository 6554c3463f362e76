// The access-control editor the system opens on a security descriptor (EditSecurity with an
// ISecurityInformation), as our own dialog: the accounts the DACL names, an allow and a deny
// check box per editable right, and an "Ajouter ..." choice among the well-known accounts. It
// edits what the descriptor says, never Linux users: the caller gives the meaning of the rights.
//
// Main thread only. EditSecurity turns the main loop while the dialog is up.
#pragma once
#include <cstdint>

#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/crypto/SecuriteWindows.h"
#include "platform/vcl/boucle/Messages.h"

using ACCESS_MASK = DWORD;
using HINSTANCE = void *;
using LPWSTR = char16_t *;

// SI_OBJECT_INFO flags this editor follows.
constexpr DWORD SI_EDIT_PERMS = 0x00000000;
constexpr DWORD SI_READONLY = 0x00000008;

struct SI_OBJECT_INFO {
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPWSTR pszServerName;
  LPWSTR pszObjectName;
  LPWSTR pszPageTitle;
  TGUID guidObjectType;
};

// SI_ACCESS flags: where a right shows (every right given shows on this editor's one page).
constexpr DWORD SI_ACCESS_SPECIFIC = 0x00010000;
constexpr DWORD SI_ACCESS_GENERAL = 0x00020000;
constexpr DWORD SI_ACCESS_CONTAINER = 0x00040000;
constexpr DWORD SI_ACCESS_PROPERTY = 0x00080000;

struct SI_ACCESS {
  const TGUID *pguid;
  ACCESS_MASK mask;
  LPCWSTR pszName;
  DWORD dwFlags;
};

struct SI_INHERIT_TYPE {
  const TGUID *pguid;
  ULONG dwFlags;
  LPCWSTR pszName;
};

enum SI_PAGE_TYPE { SI_PAGE_PERM = 0, SI_PAGE_ADVPERM, SI_PAGE_AUDIT, SI_PAGE_OWNER };

// Messages of PropertySheetPageCallback: the page made, shown, and gone.
constexpr uint32_t PSPCB_RELEASE = 1;
constexpr uint32_t PSPCB_CREATE = 2;
constexpr uint32_t PSPCB_SI_INITDIALOG = WM_USER + 1;

struct ISecurityInformation : IInterface {
  DECLARE_IID(IInterface, "{965FC360-16FF-11D0-91CB-00AA00BBB723}");
  virtual HRESULT GetObjectInformation(SI_OBJECT_INFO *pObjectInfo) = 0;
  // *ppSecurityDescriptor is the caller's to free with LocalFree.
  virtual HRESULT GetSecurity(SECURITY_INFORMATION RequestedInformation,
                              PSECURITY_DESCRIPTOR *ppSecurityDescriptor, BOOL fDefault) = 0;
  virtual HRESULT SetSecurity(SECURITY_INFORMATION SecurityInformation,
                              PSECURITY_DESCRIPTOR pSecurityDescriptor) = 0;
  virtual HRESULT GetAccessRights(const TGUID *pguidObjectType, DWORD dwFlags, SI_ACCESS **ppAccess,
                                  ULONG *pcAccesses, ULONG *piDefaultAccess) = 0;
  virtual HRESULT MapGeneric(const TGUID *pguidObjectType, uint8_t *pAceFlags,
                             ACCESS_MASK *pMask) = 0;
  virtual HRESULT GetInheritTypes(SI_INHERIT_TYPE **ppInheritTypes, ULONG *pcInheritTypes) = 0;
  virtual HRESULT PropertySheetPageCallback(HWND hwnd, uint32_t uMsg, SI_PAGE_TYPE uPage) = 0;
};

// Shows the editor over hwndOwner (a widget, or nothing) for the descriptor psi gives
// (DACL_SECURITY_INFORMATION). OK with a change hands the edited DACL to SetSecurity with
// DACL_SECURITY_INFORMATION; Cancel, or OK without a change, hands nothing. FALSE with the last
// error set when one of psi's calls fails (its HRESULT) or its descriptor cannot be read
// (ERROR_INVALID_SECURITY_DESCR); TRUE otherwise. Turns the main loop.
[[nodiscard]] BOOL EditSecurity(HWND hwndOwner, ISecurityInformation *psi);
