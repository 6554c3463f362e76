// The HTTP Server API stand-in's machine file (etc/velmo/httpsys/configuration.json), as an
// administrator's hand or another program may leave it.
// Properties: every query answers a status, never a crash; and every entry that the list gives
// is found by the key the list gave, then deleted by that same key, until each list is empty.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/httpsys/HttpApi.h"

namespace {

// The first entry of a list, in the caller's buffer; its status.
ULONG Premier(HTTP_SERVICE_CONFIG_ID AId, std::vector<uint8_t> &ASortie) {
  HTTP_SERVICE_CONFIG_SSL_SNI_QUERY q{};  // the largest query; the others are its beginning
  q.QueryDesc = HttpServiceConfigQueryNext;
  ULONG retour = 0;
  ASortie.assign(65536, 0);
  return HttpQueryServiceConfiguration(nullptr, AId, &q, sizeof q, ASortie.data(),
                                       static_cast<ULONG>(ASortie.size()), &retour, nullptr);
}

// Asks for the entry by the key of the set the list gave.
ULONG Exacte(HTTP_SERVICE_CONFIG_ID AId, const std::vector<uint8_t> &ASet) {
  std::vector<uint8_t> sortie(65536);
  ULONG retour = 0;
  auto demander = [&](auto &q) {
    q.QueryDesc = HttpServiceConfigQueryExact;
    return HttpQueryServiceConfiguration(nullptr, AId, &q, sizeof q, sortie.data(),
                                         static_cast<ULONG>(sortie.size()), &retour, nullptr);
  };
  if (AId == HttpServiceConfigUrlAclInfo) {
    HTTP_SERVICE_CONFIG_URLACL_QUERY q{};
    q.KeyDesc = reinterpret_cast<const HTTP_SERVICE_CONFIG_URLACL_SET *>(ASet.data())->KeyDesc;
    return demander(q);
  }
  if (AId == HttpServiceConfigSSLCertInfo) {
    HTTP_SERVICE_CONFIG_SSL_QUERY q{};
    q.KeyDesc = reinterpret_cast<const HTTP_SERVICE_CONFIG_SSL_SET *>(ASet.data())->KeyDesc;
    return demander(q);
  }
  HTTP_SERVICE_CONFIG_SSL_SNI_QUERY q{};
  q.KeyDesc = reinterpret_cast<const HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(ASet.data())->KeyDesc;
  return demander(q);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString fichier = FichierConfigurationHttpSys();
  QDir().mkpath(QFileInfo(fichier).absolutePath());
  {
    QFile f(fichier);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(fuzz::Octets(donnees, taille));
  }
  for (const HTTP_SERVICE_CONFIG_ID id : {HttpServiceConfigUrlAclInfo, HttpServiceConfigSSLCertInfo,
                                          HttpServiceConfigSslSniCertInfo}) {
    std::vector<uint8_t> set;
    for (int n = 0;; ++n) {
      const ULONG s = Premier(id, set);
      if (s != ERROR_SUCCESS) {
        // A file that is not this layer's at all refuses every list as a whole.
        fuzz::Verifier(s == ERROR_NO_MORE_ITEMS || s == 13 /* ERROR_INVALID_DATA */,
                       "liste : fin ou fichier refusé", QString::number(s));
        break;
      }
      // Each deletion shortens the list: more turns than entries would be a loop.
      fuzz::Verifier(n <= static_cast<int>(taille), "la liste raccourcit");
      fuzz::Verifier(Exacte(id, set) == ERROR_SUCCESS, "entrée listée trouvée par sa clé",
                     QString::number(id));
      const ULONG supprime = HttpDeleteServiceConfiguration(
          nullptr, id, set.data(), static_cast<ULONG>(set.size()), nullptr);
      fuzz::Verifier(supprime == ERROR_SUCCESS, "entrée listée supprimée par sa clé",
                     QString::number(id) + u' ' + QString::number(supprime));
    }
  }
  QFile::remove(fichier);
  return 0;
}
