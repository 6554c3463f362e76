// The NSS functions the browsers' certificate mirror calls, reached through the libraries loaded
// at the mirror's first use rather than linked into the program: NSS and NSPR are only needed when
// a database is written, and loading them with the program cost every start their relocations and
// pages. Internal to this folder (it includes NSS's headers, which nothing outside sees).
#pragma once
#include <cert.h>
#include <keyhi.h>
#include <nss.h>
#include <pk11pub.h>
#include <prerror.h>

namespace certstore {

// One pointer per function, typed by NSS's own declaration. The members are not named after the
// functions themselves: a definition of an NSS name in the program would take the place of the
// library's own for every other user of NSS in the process.
struct TFonctionsNss {
  decltype(&::PR_GetError) GetError;
  decltype(&::PR_ErrorToName) ErrorToName;
  decltype(&::PR_SetError) SetError;
  decltype(&::NSS_IsInitialized) IsInitialized;
  decltype(&::NSS_InitContext) InitContext;
  decltype(&::NSS_ShutdownContext) ShutdownContext;
  decltype(&::PK11_SetPasswordFunc) SetPasswordFunc;
  decltype(&::PK11_GetInternalKeySlot) GetInternalKeySlot;
  decltype(&::PK11_FreeSlot) FreeSlot;
  decltype(&::PK11_NeedUserInit) NeedUserInit;
  decltype(&::PK11_InitPin) InitPin;
  decltype(&::PK11_NeedLogin) NeedLogin;
  decltype(&::PK11_IsLoggedIn) IsLoggedIn;
  decltype(&::PK11_ListCertsInSlot) ListCertsInSlot;
  decltype(&::PK11_DeleteTokenCertAndKey) DeleteTokenCertAndKey;
  decltype(&::PK11_DeleteTokenPrivateKey) DeleteTokenPrivateKey;
  decltype(&::PK11_ImportDERPrivateKeyInfoAndReturnKey) ImportDERPrivateKeyInfoAndReturnKey;
  decltype(&::PK11_ImportCert) ImportCert;
  decltype(&::CERT_GetDefaultCertDB) GetDefaultCertDB;
  decltype(&::CERT_NewTempCertificate) NewTempCertificate;
  decltype(&::CERT_ExtractPublicKey) ExtractPublicKey;
  decltype(&::CERT_DupCertificate) DupCertificate;
  decltype(&::CERT_DestroyCertificate) DestroyCertificate;
  decltype(&::CERT_DestroyCertList) DestroyCertList;
  decltype(&::SECKEY_DestroyPublicKey) DestroyPublicKey;
  decltype(&::SECKEY_DestroyPrivateKey) DestroyPrivateKey;
};

// The functions, the libraries loaded at the first call (any thread, once); nullptr when a
// library or one of the functions is missing, and then on every later call too. The libraries
// stay loaded until the process ends.
const TFonctionsNss *FonctionsNss();

}  // namespace certstore
