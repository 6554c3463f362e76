/*
 * Fills one process-wide table of NSS and NSPR function pointers at run time. FonctionsNss runs
 * ChargerNss a single time; that opens the two libraries, then looks up each name through
 * TrouverFonctionNss, which writes straight into the table. The first failure is logged and ends
 * the load, and callers then get null instead of the table.
 */
#include "platform/certstore/ChargementNss.h"

#include <dlfcn.h>

#include <mutex>

#include <QLoggingCategory>

namespace certstore {

namespace {

Q_LOGGING_CATEGORY(lcChargementNss, "velmo.certstore.nss")

// A library of NSS by its name as the system installs it (these have no versioned file name).
void *OuvrirBibliothequeNss(const char *ANom) {
  // RTLD_NOW makes a library with unresolved symbols fail here, where it is logged, and not at
  // some later call; RTLD_LOCAL keeps its names from resolving symbols of libraries loaded
  // afterwards.
  void *bibliotheque = ::dlopen(ANom, RTLD_NOW | RTLD_LOCAL);
  if (!bibliotheque) qCWarning(lcChargementNss) << "Bibliothèque NSS non chargée :" << ::dlerror();
  return bibliotheque;
}

// F is deduced from the table member, so the cast takes the type NSS declares. The compiler cannot
// check that the name given matches that member.
template <class F>
bool TrouverFonctionNss(void *ABibliotheque, const char *ANom, F &AFonction) {
  AFonction = reinterpret_cast<F>(::dlsym(ABibliotheque, ANom));
  if (!AFonction) qCWarning(lcChargementNss) << "Fonction NSS absente :" << ANom;
  return AFonction != nullptr;
}

// All or nothing: a half-filled table is never handed out.
bool ChargerNss(TFonctionsNss &AF) {
  void *nspr = OuvrirBibliothequeNss("libnspr4.so");
  // NSS is only tried once NSPR is open, so a null here stands for either failure.
  void *nss = nspr ? OuvrirBibliothequeNss("libnss3.so") : nullptr;
  if (!nss) return false;
  // The && chain stops at the first missing name: one warning at most, and the members after it
  // stay null.
  return TrouverFonctionNss(nspr, "PR_GetError", AF.GetError) &&
         TrouverFonctionNss(nspr, "PR_ErrorToName", AF.ErrorToName) &&
         TrouverFonctionNss(nspr, "PR_SetError", AF.SetError) &&
         TrouverFonctionNss(nss, "NSS_IsInitialized", AF.IsInitialized) &&
         TrouverFonctionNss(nss, "NSS_InitContext", AF.InitContext) &&
         TrouverFonctionNss(nss, "NSS_ShutdownContext", AF.ShutdownContext) &&
         TrouverFonctionNss(nss, "PK11_SetPasswordFunc", AF.SetPasswordFunc) &&
         TrouverFonctionNss(nss, "PK11_GetInternalKeySlot", AF.GetInternalKeySlot) &&
         TrouverFonctionNss(nss, "PK11_FreeSlot", AF.FreeSlot) &&
         TrouverFonctionNss(nss, "PK11_NeedUserInit", AF.NeedUserInit) &&
         TrouverFonctionNss(nss, "PK11_InitPin", AF.InitPin) &&
         TrouverFonctionNss(nss, "PK11_NeedLogin", AF.NeedLogin) &&
         TrouverFonctionNss(nss, "PK11_IsLoggedIn", AF.IsLoggedIn) &&
         TrouverFonctionNss(nss, "PK11_ListCertsInSlot", AF.ListCertsInSlot) &&
         TrouverFonctionNss(nss, "PK11_DeleteTokenCertAndKey", AF.DeleteTokenCertAndKey) &&
         TrouverFonctionNss(nss, "PK11_DeleteTokenPrivateKey", AF.DeleteTokenPrivateKey) &&
         TrouverFonctionNss(nss, "PK11_ImportDERPrivateKeyInfoAndReturnKey",
                            AF.ImportDERPrivateKeyInfoAndReturnKey) &&
         TrouverFonctionNss(nss, "PK11_ImportCert", AF.ImportCert) &&
         TrouverFonctionNss(nss, "CERT_GetDefaultCertDB", AF.GetDefaultCertDB) &&
         TrouverFonctionNss(nss, "CERT_NewTempCertificate", AF.NewTempCertificate) &&
         TrouverFonctionNss(nss, "CERT_ExtractPublicKey", AF.ExtractPublicKey) &&
         TrouverFonctionNss(nss, "CERT_DupCertificate", AF.DupCertificate) &&
         TrouverFonctionNss(nss, "CERT_DestroyCertificate", AF.DestroyCertificate) &&
         TrouverFonctionNss(nss, "CERT_DestroyCertList", AF.DestroyCertList) &&
         TrouverFonctionNss(nss, "SECKEY_DestroyPublicKey", AF.DestroyPublicKey) &&
         TrouverFonctionNss(nss, "SECKEY_DestroyPrivateKey", AF.DestroyPrivateKey);
}

}  // namespace

const TFonctionsNss *FonctionsNss() {
  static TFonctionsNss fonctions{};
  static bool charge = false;
  static std::once_flag une;
  // Threads arriving during the load wait in call_once until it ends, so both statics can be read
  // below without a lock.
  std::call_once(une, [] { charge = ChargerNss(fonctions); });
  return charge ? &fonctions : nullptr;
}

}  // namespace certstore
