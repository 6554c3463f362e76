// The checked libcurl calls of the WinHTTP layer.
#include "platform/winhttp/Curl.h"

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

bool AjouterLigne(PCurlListe &liste, const char *ligne) {
  // On failure libcurl leaves the list as it was, still ours to free.
  curl_slist *nouvelle = curl_slist_append(liste.get(), ligne);
  if (!nouvelle) return false;
  (void)liste.release();
  liste.reset(nouvelle);
  return true;
}

}  // namespace winhttp_interne
