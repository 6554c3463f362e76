/*
 * Opens three CryptUI dialogs on the handles behind IMagasinCertificats and ICertificat. The
 * results of the import and viewing calls are discarded, so only ChoisirCertificat hands something
 * back to its caller.
 */
#include "admin/securite/DialoguesCertificats.h"

#include "platform/cryptui/CryptUi.h"

void AssistantImportCertificats(HWND AFenetre, const QString &ATitre,
                                const ComPtr<IMagasinCertificats> &AMagasin,
                                bool AOrdinateurLocal) {
  const DWORD drapeaux =
      (AOrdinateurLocal ? CRYPTUI_WIZ_IMPORT_TO_LOCALMACHINE : CRYPTUI_WIZ_IMPORT_TO_CURRENTUSER) |
      CRYPTUI_WIZ_IMPORT_ALLOW_CERT | CRYPTUI_WIZ_IMPORT_NO_CHANGE_DEST_STORE;
  (void)CryptUIWizImport(drapeaux, AFenetre, reinterpret_cast<LPCWSTR>(ATitre.utf16()), nullptr,
                         AMagasin->GetHandle());
}

void AfficherCertificat(const ComPtr<ICertificat> &ACertificat, HWND AFenetre) {
  CRYPTUI_VIEWCERTIFICATE_STRUCTW vue{};
  vue.dwSize = sizeof(vue);
  vue.hwndParent = AFenetre;
  vue.dwFlags = CRYPTUI_DISABLE_EDITPROPERTIES | CRYPTUI_DISABLE_ADDTOSTORE;
  vue.pCertContext = ACertificat->GetContexte(false);
  // CryptUI reports here whether properties were changed; the call takes the variable, but with
  // editing disabled its value is not used.
  BOOL change = 0;
  (void)CryptUIDlgViewCertificateW(&vue, &change);
}

ComPtr<ICertificat> ChoisirCertificat(const ComPtr<IMagasinCertificats> &AMagasin, HWND AFenetre) {
  PCCERT_CONTEXT contexte = CryptUIDlgSelectCertificateFromStore(AMagasin->GetHandle(), AFenetre,
                                                                 nullptr, nullptr, 0, 0, nullptr);
  // A cancelled dialog gives no context, and there is then nothing to wrap.
  if (!contexte) return nullptr;
  return CertificatDepuisContexte(contexte, false);
}
