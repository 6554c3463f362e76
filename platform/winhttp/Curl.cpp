// The checked libcurl calls of the WinHTTP layer.
#include "platform/winhttp/Curl.h"

#include <algorithm>

namespace winhttp_interne {

DWORD ErreurAppelCurl(CURLcode c) {
  switch (c) {
    case CURLE_OK:
      return 0;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

DWORD ErreurAppelCurl(CURLMcode c) {
  switch (c) {
    case CURLM_OK:
      return 0;
    case CURLM_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

DWORD ErreurAppelCurl(CURLSHcode c) {
  switch (c) {
    case CURLSHE_OK:
      return 0;
    case CURLSHE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

DWORD TReglagesCurl::ErreurReglage(CURLoption option, CURLcode c) {
  // TLS versions that the library cannot speak: no protocol in common with any server, which
  // WinHTTP reports as a failed secure exchange.
  if (option == CURLOPT_SSLVERSION && c != CURLE_OUT_OF_MEMORY) return ERROR_WINHTTP_SECURE_FAILURE;
  return ErreurAppelCurl(c);
}

std::shared_ptr<TPartageCurl> TPartageCurl::Creer(std::initializer_list<curl_lock_data> donnees) {
  auto p = std::make_shared<TPartageCurl>();
  p->donnees_.assign(donnees.begin(), donnees.end());
  for (const curl_lock_data d : donnees)
    if (d == CURL_LOCK_DATA_SSL_SESSION) p->sessionsTls_ = true;
  return p;
}

CURLSH *TPartageCurl::Get(DWORD &erreur) const {
  std::call_once(fait_, [this] {
    auto *moi = const_cast<TPartageCurl *>(this);
    PCurlPartage partage(curl_share_init());
    DWORD refus = partage ? 0 : ERROR_NOT_ENOUGH_MEMORY;
    if (!refus)
      refus = ErreurAppelCurl(curl_share_setopt(partage.get(), CURLSHOPT_LOCKFUNC, Verrouiller));
    if (!refus)
      refus =
          ErreurAppelCurl(curl_share_setopt(partage.get(), CURLSHOPT_UNLOCKFUNC, Deverrouiller));
    if (!refus) refus = ErreurAppelCurl(curl_share_setopt(partage.get(), CURLSHOPT_USERDATA, moi));
    for (const curl_lock_data d : donnees_)
      if (!refus) refus = ErreurAppelCurl(curl_share_setopt(partage.get(), CURLSHOPT_SHARE, d));
    erreur_ = refus;
    if (!refus) partage_ = std::move(partage);
  });
  erreur = erreur_;
  return partage_.get();
}

// libcurl pairs each lock call with its unlock across two callbacks, which the analysis cannot
// follow: the pairing is libcurl's contract.
void TPartageCurl::Verrouiller(CURL *, curl_lock_data donnee, curl_lock_access,
                               void *moi) noexcept VELMO_NO_THREAD_SAFETY_ANALYSIS {
  // Kinds of data outside libcurl's list share the last lock.
  auto *p = static_cast<TPartageCurl *>(moi);
  p->verrous_[std::min<int>(donnee, CURL_LOCK_DATA_LAST - 1)].lock();
}

void TPartageCurl::Deverrouiller(CURL *, curl_lock_data donnee,
                                 void *moi) noexcept VELMO_NO_THREAD_SAFETY_ANALYSIS {
  auto *p = static_cast<TPartageCurl *>(moi);
  p->verrous_[std::min<int>(donnee, CURL_LOCK_DATA_LAST - 1)].unlock();
}

bool AjouterLigne(PCurlListe &liste, const char *ligne) {
  // On failure libcurl leaves the list as it was, still ours to free.
  curl_slist *nouvelle = curl_slist_append(liste.get(), ligne);
  if (!nouvelle) return false;
  (void)liste.release();
  liste.reset(nouvelle);
  return true;
}

}  // namespace winhttp_interne
