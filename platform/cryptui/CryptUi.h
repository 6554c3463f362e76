// The certificate dialogs the system opens (CryptUI): the import wizard into a store, the view of
// one certificate and the choice of a certificate of a store, as our own dialogs over the store
// stand-in of platform/certstore. Same contracts as the Windows calls: a cancelled dialog gives
// nothing, and nothing is written unless the import succeeds for the whole file.
//
// Main thread only; each call turns the main loop while its dialog is up.
#pragma once
#include "platform/certstore/CertStore.h"
#include "platform/crypto/BCrypt.h"
#include "platform/crypto/WinCrypt.h"
#include "platform/vcl/boucle/Messages.h"

// CryptUIWizImport flags.
constexpr DWORD CRYPTUI_WIZ_NO_UI = 0x0001;
constexpr DWORD CRYPTUI_WIZ_IMPORT_NO_CHANGE_DEST_STORE = 0x00010000;
constexpr DWORD CRYPTUI_WIZ_IMPORT_ALLOW_CERT = 0x00020000;
constexpr DWORD CRYPTUI_WIZ_IMPORT_ALLOW_CRL = 0x00040000;
constexpr DWORD CRYPTUI_WIZ_IMPORT_ALLOW_CTL = 0x00080000;
constexpr DWORD CRYPTUI_WIZ_IMPORT_TO_LOCALMACHINE = 0x00100000;
constexpr DWORD CRYPTUI_WIZ_IMPORT_TO_CURRENTUSER = 0x00200000;

// What to import without asking; the wizard asks for a file when it is null.
struct CRYPTUI_WIZ_IMPORT_SRC_INFO {
  DWORD dwSize;
  LPCWSTR pwszFileName;
  LPCWSTR pwszPassword;
};

// Shows the import wizard: a file (PFX/P12 with its password, PEM, DER/CRT) imported into
// hDestCertStore (the destination cannot be changed here: the store is the one given, with or
// without CRYPTUI_WIZ_IMPORT_NO_CHANGE_DEST_STORE). A damaged file, a wrong password or a file
// of no certificate is told in the wizard and nothing is imported. FALSE when the user cancels
// (ERROR_CANCELLED) or without a destination store (ERROR_INVALID_PARAMETER). Turns the main
// loop.
[[nodiscard]] BOOL CryptUIWizImport(DWORD dwFlags, HWND hwndParent, LPCWSTR pwszWizardTitle,
                                    const CRYPTUI_WIZ_IMPORT_SRC_INFO *pImportSrc,
                                    const certstore::PMagasin &hDestCertStore);

// CryptUIDlgViewCertificateW flags.
constexpr DWORD CRYPTUI_HIDE_HIERARCHYPAGE = 0x00000001;
constexpr DWORD CRYPTUI_HIDE_DETAILPAGE = 0x00000002;
constexpr DWORD CRYPTUI_DISABLE_EDITPROPERTIES = 0x00000004;
constexpr DWORD CRYPTUI_ENABLE_EDITPROPERTIES = 0x00000008;
constexpr DWORD CRYPTUI_DISABLE_ADDTOSTORE = 0x00000010;

struct CRYPTUI_VIEWCERTIFICATE_STRUCTW {
  DWORD dwSize;
  HWND hwndParent;
  DWORD dwFlags;
  LPCWSTR szTitle;
  certstore::PContexteCertificat pCertContext;
};

// Shows the certificate: subject, issuer, validity, serial, SHA-1 and SHA-256 thumbprints, key
// usages, subject alternative names and the chain state from the chain engine (the machine's
// when the certificate comes from a machine store). It edits nothing and adds nothing to a
// store. *pfPropertiesChanged (when given) is always FALSE. FALSE without a certificate. Turns
// the main loop.
[[nodiscard]] BOOL CryptUIDlgViewCertificateW(const CRYPTUI_VIEWCERTIFICATE_STRUCTW *pCertViewInfo,
                                              BOOL *pfPropertiesChanged);

// CryptUIDlgSelectCertificateFromStore columns left out.
constexpr DWORD CRYPTUI_SELECT_ISSUEDTO_COLUMN = 0x00000001;
constexpr DWORD CRYPTUI_SELECT_ISSUEDBY_COLUMN = 0x00000002;
constexpr DWORD CRYPTUI_SELECT_INTENDEDUSE_COLUMN = 0x00000004;
constexpr DWORD CRYPTUI_SELECT_FRIENDLYNAME_COLUMN = 0x00000008;
constexpr DWORD CRYPTUI_SELECT_LOCATION_COLUMN = 0x00000010;
constexpr DWORD CRYPTUI_SELECT_EXPIRATION_COLUMN = 0x00000020;

// Lists the store's certificates (subject, issuer, expiry, intended purposes) and gives the one
// chosen, a context of that store; null when cancelled. Turns the main loop.
certstore::PContexteCertificat CryptUIDlgSelectCertificateFromStore(
    const certstore::PMagasin &hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
    DWORD dwDontUseColumn, DWORD dwFlags, void *pvReserved);
