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

std::shared_ptr<TPartageCurl> TPartageCurl::Creer(std::initializer_list<curl_lock_data> donnees,
                                                  DWORD &erreur) {
  auto p = std::make_shared<TPartageCurl>();
  p->partage_.reset(curl_share_init());
  erreur = p->partage_ ? 0 : ERROR_NOT_ENOUGH_MEMORY;
  if (!erreur)
    erreur = ErreurAppelCurl(curl_share_setopt(p->partage_.get(), CURLSHOPT_LOCKFUNC, Verrouiller));
  if (!erreur)
    erreur =
        ErreurAppelCurl(curl_share_setopt(p->partage_.get(), CURLSHOPT_UNLOCKFUNC, Deverrouiller));
  if (!erreur)
    erreur = ErreurAppelCurl(curl_share_setopt(p->partage_.get(), CURLSHOPT_USERDATA, p.get()));
  for (const curl_lock_data d : donnees) {
    if (!erreur) erreur = ErreurAppelCurl(curl_share_setopt(p->partage_.get(), CURLSHOPT_SHARE, d));
    if (d == CURL_LOCK_DATA_SSL_SESSION) p->sessionsTls_ = true;
  }
  if (erreur) return nullptr;
  return p;
}

void TPartageCurl::Verrouiller(CURL *, curl_lock_data donnee, curl_lock_access,
                               void *moi) noexcept {
  // Kinds of data outside libcurl's list share the last lock.
  auto *p = static_cast<TPartageCurl *>(moi);
  p->verrous_[std::min<int>(donnee, CURL_LOCK_DATA_LAST - 1)].lock();
}

void TPartageCurl::Deverrouiller(CURL *, curl_lock_data donnee, void *moi) noexcept {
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
