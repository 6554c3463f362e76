// libcurl as the WinHTTP layer uses it: its handles in owners, every call's answer checked in one
// place and turned into a WinHTTP error number, and the wrapper that keeps exceptions out of
// libcurl's C frames. Internal to the layer.
#pragma once
#include <initializer_list>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include <curl/curl.h>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Types.h"
#include "platform/winhttp/WinHttp.h"

namespace winhttp_interne {

struct TLibererEasy {
  void operator()(CURL *e) const noexcept { curl_easy_cleanup(e); }
};
struct TLibererMulti {
  void operator()(CURLM *m) const noexcept { curl_multi_cleanup(m); }
};
struct TLibererPartage {
  void operator()(CURLSH *s) const noexcept { curl_share_cleanup(s); }
};
struct TLibererListe {
  void operator()(curl_slist *l) const noexcept { curl_slist_free_all(l); }
};
struct TLibererUrl {
  void operator()(CURLU *u) const noexcept { curl_url_cleanup(u); }
};

using PCurl = std::unique_ptr<CURL, TLibererEasy>;
using PCurlMulti = std::unique_ptr<CURLM, TLibererMulti>;
using PCurlPartage = std::unique_ptr<CURLSH, TLibererPartage>;
using PCurlListe = std::unique_ptr<curl_slist, TLibererListe>;
using PCurlUrl = std::unique_ptr<CURLU, TLibererUrl>;

// A libcurl share with a lock for each kind of data it holds, so that requests driven by
// different workers may use it at once.
class TPartageCurl {
 public:
  // A share of these kinds of data (CURL_LOCK_DATA_...). libcurl makes it at the first Get, so
  // that opening a session neither loads nor sets up libcurl: what libcurl refuses is reported
  // by Get, to the first request that uses the share.
  static std::shared_ptr<TPartageCurl> Creer(std::initializer_list<curl_lock_data> donnees);
  // The share, made at the first call from any thread; null with the error when libcurl refused
  // one of its kinds of data (the same answer to every later call).
  CURLSH *Get(DWORD &erreur) const;
  // Whether it keeps the TLS sessions of its requests' connections, for later ones to resume.
  bool SessionsTls() const { return sessionsTls_; }

 private:
  static void Verrouiller(CURL *, curl_lock_data donnee, curl_lock_access, void *moi) noexcept;
  static void Deverrouiller(CURL *, curl_lock_data donnee, void *moi) noexcept;
  // Before the share: libcurl takes its locks while cleaning it up.
  TMutex verrous_[CURL_LOCK_DATA_LAST];
  std::vector<curl_lock_data> donnees_;
  mutable std::once_flag fait_;
  mutable PCurlPartage partage_;
  mutable DWORD erreur_ = 0;
  bool sessionsTls_ = false;
};

// The WinHTTP error for a libcurl call that refused (0 when it accepted): a call libcurl could not
// carry out for want of memory, or a setting it does not take, which the request cannot do
// without.
DWORD ErreurAppelCurl(CURLcode c);
DWORD ErreurAppelCurl(CURLMcode c);
DWORD ErreurAppelCurl(CURLSHcode c);

// The settings of one easy handle: each goes to libcurl and is checked; the first one refused
// stops the others, and its WinHTTP error is what the request reports.
class TReglagesCurl {
 public:
  explicit TReglagesCurl(CURL *e) : e_(e) {}
  template <class T>
  TReglagesCurl &operator()(CURLoption option, T valeur) {
    if (erreur_ == 0) {
      const CURLcode c = curl_easy_setopt(e_, option, valeur);
      if (c != CURLE_OK) erreur_ = ErreurReglage(option, c);
    }
    return *this;
  }
  // 0 while every setting was taken.
  DWORD Erreur() const { return erreur_; }

 private:
  static DWORD ErreurReglage(CURLoption option, CURLcode c);
  CURL *e_;
  DWORD erreur_ = 0;
};

// Appends a line to a header list; false (the list kept whole) when memory runs out.
[[nodiscard]] bool AjouterLigne(PCurlListe &liste, const char *ligne);

// Only inside a catch block: the WinHTTP error an exception stands for when a libcurl or
// OpenSSL callback stops it (ResultatSansException of platform/base/Frontiere.h), so that the
// request reports it and the callback gives the library its error answer.
inline DWORD ErreurWinHttpEnCours() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc &) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return ERROR_WINHTTP_INTERNAL_ERROR;
  }
}

}  // namespace winhttp_interne
