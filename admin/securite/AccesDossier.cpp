/*
 * Gives the built-in users group full access to a folder by editing its access list.
 * DonnerAccesUtilisateursDossier reads the current list, asks DejaAccorde whether it already
 * suffices, and otherwise merges one entry into it and writes the result back. The first call that
 * fails ends the work, and its error number is the return value. TSid and TLocal free what those
 * calls allocated.
 */
#include "admin/securite/AccesDossier.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/crypto/SecuriteFichiers.h"

namespace {

// Every buffer the calls hand back is freed on every path.
struct TLocal {
  void *P = nullptr;
  ~TLocal() { LocalFree(P); }
};

struct TSid {
  PSID P = nullptr;
  ~TSid() { FreeSid(P); }
};

// Exactly one explicit entry names the users, and it allows full access to the folder, its
// files and its sub-folders.
bool DejaAccorde(PACL ADacl, PSID AUtilisateurs) {
  ULONG nombre = 0;
  EXPLICIT_ACCESS_W *liste = nullptr;
  if (GetExplicitEntriesFromAclW(ADacl, &nombre, &liste) != ERROR_SUCCESS) return false;
  TLocal garde{liste};
  int trouves = 0;
  bool complet = false;
  for (ULONG i = 0; i < nombre; ++i) {
    const EXPLICIT_ACCESS_W &e = liste[i];
    if (e.Trustee.TrusteeForm != TRUSTEE_IS_SID || !EqualSid(e.Trustee.ptstrName, AUtilisateurs))
      continue;
    ++trouves;
    // Each match overwrites this value, so it describes the last one; the test on trouves makes
    // that the only one.
    complet = e.grfAccessMode == GRANT_ACCESS && e.grfAccessPermissions == FILE_ALL_ACCESS &&
              e.grfInheritance == SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  }
  return trouves == 1 && complet;
}

}  // namespace

uint32_t DonnerAccesUtilisateursDossier(const QString &ADossier, bool AForcer) {
  TSid utilisateurs;
  if (!AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &utilisateurs.P))
    return GetLastError();
  EXPLICIT_ACCESS_W entree{};
  entree.grfAccessPermissions = FILE_ALL_ACCESS;
  // SET_ACCESS replaces the group's earlier explicit entries where GRANT_ACCESS would add to them,
  // which leaves the single entry DejaAccorde looks for.
  entree.grfAccessMode = SET_ACCESS;
  entree.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  entree.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entree.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entree.Trustee.ptstrName = utilisateurs.P;

  const auto *nom = reinterpret_cast<LPCWSTR>(ADossier.utf16());
  PACL dacl = nullptr;
  // dacl points inside this descriptor, so it must outlive the merge.
  TLocal descripteur;
  const DWORD lecture = GetNamedSecurityInfoW(nom, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, &dacl, nullptr, &descripteur.P);
  if (lecture != ERROR_SUCCESS) return lecture;
  // A folder without a DACL already gives everyone full access; writing a list would narrow it.
  if (!dacl) return ERROR_SUCCESS;
  if (!AForcer && DejaAccorde(dacl, utilisateurs.P)) return ERROR_SUCCESS;

  TLocal nouvelle;
  const DWORD fusion = SetEntriesInAclW(1, &entree, dacl, reinterpret_cast<PACL *>(&nouvelle.P));
  if (fusion != ERROR_SUCCESS) return fusion;
  return SetNamedSecurityInfoW(const_cast<char16_t *>(nom), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               static_cast<PACL>(nouvelle.P), nullptr);
}
