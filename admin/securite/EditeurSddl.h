// Editing an SDDL text with the access-control editor: TEditeurSddl hands the text to the editor
// as a descriptor (ISecurityInformation) and takes the edited DACL back as text. The
// administration frame edits who may use an HTTP.sys URL reservation with it.
//
// Main thread of the administration tool; Editer turns the main loop while the editor is up.
#pragma once
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/aclui/AclUi.h"

// The rights the editor offers, each an SI_ACCESS whose name the caller keeps alive.
using TypeDroitsEditablesSddl = std::vector<SI_ACCESS>;

class TEditeurSddl : public TObjetInterfacable, public ISecurityInformation {
  INTERFACES_OBJET(TEditeurSddl, TObjetInterfacable, ISecurityInformation);

 public:
  // Opens the editor on ASddl titled with ANomObjet; ASddl receives the text the editor left
  // (the DACL alone once it was changed). True when the text changed. An editor that cannot
  // open (an SDDL it cannot read, among others) raises "Erreur interne (EditSecurity, 0x...)".
  bool Editer(HWND AFenetre, const QString &ANomObjet, const TypeDroitsEditablesSddl &ADroits,
              QString &ASddl);

  HRESULT GetObjectInformation(SI_OBJECT_INFO *pObjectInfo) override;
  HRESULT GetSecurity(SECURITY_INFORMATION RequestedInformation,
                      PSECURITY_DESCRIPTOR *ppSecurityDescriptor, BOOL fDefault) override;
  HRESULT SetSecurity(SECURITY_INFORMATION SecurityInformation,
                      PSECURITY_DESCRIPTOR pSecurityDescriptor) override;
  HRESULT GetAccessRights(const TGUID *pguidObjectType, DWORD dwFlags, SI_ACCESS **ppAccess,
                          ULONG *pcAccesses, ULONG *piDefaultAccess) override;
  HRESULT MapGeneric(const TGUID *pguidObjectType, uint8_t *pAceFlags, ACCESS_MASK *pMask) override;
  HRESULT GetInheritTypes(SI_INHERIT_TYPE **ppInheritTypes, ULONG *pcInheritTypes) override;
  HRESULT PropertySheetPageCallback(HWND hwnd, uint32_t uMsg, SI_PAGE_TYPE uPage) override;

  const QString &GetSddl() const { return FSddl; }
  void SetSddl(const QString &AValeur) { FSddl = AValeur; }

 private:
  DWORD FDrapeaux = 0;
  QString FNomObjet;
  QString FSddl;
  TypeDroitsEditablesSddl FDroits;
};
