// libcurl loaded at its first call instead of at the program's start. Linked as a needed library,
// libcurl brings two dozen others with it (GnuTLS, Kerberos, LDAP, SSH, RTMP, IDN...), all
// mapped, relocated and initialised before main: tens of milliseconds of processor and several
// megabytes of memory in every process, though a program that shows a window first makes its
// first request only later, and many never make one. The layer calls the functions below, which
// have libcurl's own names and types; the first call loads the library and finds them all.
// A program that links libcurl itself for its own use (a benchmark's reference) also gets these:
// they call the library's functions, one indirect call further.
//
// When the library or one of its functions cannot be found, each function answers with a null
// handle or a failure code, so the requests fail with a WinHTTP error instead of the program
// failing to start.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <cstddef>

#include "platform/base/ChargementDiffere.h"

namespace {

// clang-format off
#define VELMO_FONCTIONS_CURL(X) \
  X(curl_global_init) \
  X(curl_easy_init) \
  X(curl_easy_cleanup) \
  X(curl_easy_reset) \
  X(curl_easy_setopt) \
  X(curl_easy_getinfo) \
  X(curl_easy_perform) \
  X(curl_easy_pause) \
  X(curl_multi_init) \
  X(curl_multi_cleanup) \
  X(curl_multi_add_handle) \
  X(curl_multi_remove_handle) \
  X(curl_multi_perform) \
  X(curl_multi_info_read) \
  X(curl_multi_timeout) \
  X(curl_multi_poll) \
  X(curl_multi_fdset) \
  X(curl_multi_wakeup) \
  X(curl_share_init) \
  X(curl_share_cleanup) \
  X(curl_share_setopt) \
  X(curl_slist_append) \
  X(curl_slist_free_all) \
  X(curl_url) \
  X(curl_url_cleanup) \
  X(curl_url_set) \
  X(curl_url_get) \
  X(curl_free)
// clang-format on

struct TFonctionsCurl {
#define VELMO_CHAMP(nom) decltype(&::nom) nom = nullptr;
  VELMO_FONCTIONS_CURL(VELMO_CHAMP)
#undef VELMO_CHAMP
};

#define VELMO_NOM(nom) #nom,
constexpr const char *SymbolesCurl[] = {VELMO_FONCTIONS_CURL(VELMO_NOM)};
#undef VELMO_NOM
constexpr std::size_t NombreCurl = sizeof SymbolesCurl / sizeof SymbolesCurl[0];
constinit void *TableCurl[NombreCurl];
constinit chargement::TBibliothequeDifferee Libcurl("libcurl.so.4", SymbolesCurl, NombreCurl,
                                                    TableCurl);

// All or nothing (the loader's rule): a library that lacks one of them is not used at all, and
// every function stays null.
const TFonctionsCurl &Curl() {
  static const TFonctionsCurl fonctions = [] {
    TFonctionsCurl trouvees;
    if (void *const *table = Libcurl.TableSiDisponible()) {
      std::size_t i = 0;
#define VELMO_PRENDRE(nom) trouvees.nom = reinterpret_cast<decltype(&::nom)>(table[i++]);
      VELMO_FONCTIONS_CURL(VELMO_PRENDRE)
#undef VELMO_PRENDRE
    }
    return trouvees;
  }();
  return fonctions;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  const auto f = Curl().curl_global_init;
  return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void) {
  const auto f = Curl().curl_easy_init;
  return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL *curl) {
  if (const auto f = Curl().curl_easy_cleanup) f(curl);
}

void curl_easy_reset(CURL *curl) {
  if (const auto f = Curl().curl_easy_reset) f(curl);
}

// The argument's type follows from the option's number, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...) {
  const auto f = Curl().curl_easy_setopt;
  if (!f) return CURLE_OUT_OF_MEMORY;
  va_list a;
  va_start(a, option);
  CURLcode c;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    c = f(curl, option, va_arg(a, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT)
    c = f(curl, option, va_arg(a, void *));
  else if (option < CURLOPTTYPE_OFF_T)
    c = f(curl, option, va_arg(a, void (*)()));
  else if (option < CURLOPTTYPE_BLOB)
    c = f(curl, option, va_arg(a, curl_off_t));
  else
    c = f(curl, option, va_arg(a, void *));
  va_end(a);
  return c;
}

// Every piece of information is given back through a pointer.
CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...) {
  const auto f = Curl().curl_easy_getinfo;
  if (!f) return CURLE_OUT_OF_MEMORY;
  va_list a;
  va_start(a, info);
  const CURLcode c = f(curl, info, va_arg(a, void *));
  va_end(a);
  return c;
}

CURLcode curl_easy_perform(CURL *curl) {
  const auto f = Curl().curl_easy_perform;
  return f ? f(curl) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_pause(CURL *handle, int bitmask) {
  const auto f = Curl().curl_easy_pause;
  return f ? f(handle, bitmask) : CURLE_FAILED_INIT;
}

CURLM *curl_multi_init(void) {
  const auto f = Curl().curl_multi_init;
  return f ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM *multi_handle) {
  const auto f = Curl().curl_multi_cleanup;
  return f ? f(multi_handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM *multi_handle, CURL *curl_handle) {
  const auto f = Curl().curl_multi_add_handle;
  return f ? f(multi_handle, curl_handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM *multi_handle, CURL *curl_handle) {
  const auto f = Curl().curl_multi_remove_handle;
  return f ? f(multi_handle, curl_handle) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM *multi_handle, int *running_handles) {
  const auto f = Curl().curl_multi_perform;
  return f ? f(multi_handle, running_handles) : CURLM_BAD_HANDLE;
}

CURLMsg *curl_multi_info_read(CURLM *multi_handle, int *msgs_in_queue) {
  const auto f = Curl().curl_multi_info_read;
  return f ? f(multi_handle, msgs_in_queue) : nullptr;
}

CURLMcode curl_multi_timeout(CURLM *multi_handle, long *milliseconds) {
  const auto f = Curl().curl_multi_timeout;
  return f ? f(multi_handle, milliseconds) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM *multi_handle, struct curl_waitfd extra_fds[],
                          unsigned int extra_nfds, int timeout_ms, int *ret) {
  const auto f = Curl().curl_multi_poll;
  return f ? f(multi_handle, extra_fds, extra_nfds, timeout_ms, ret) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_fdset(CURLM *multi_handle, fd_set *read_fd_set, fd_set *write_fd_set,
                           fd_set *exc_fd_set, int *max_fd) {
  const auto f = Curl().curl_multi_fdset;
  return f ? f(multi_handle, read_fd_set, write_fd_set, exc_fd_set, max_fd) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM *multi_handle) {
  const auto f = Curl().curl_multi_wakeup;
  return f ? f(multi_handle) : CURLM_BAD_HANDLE;
}

CURLSH *curl_share_init(void) {
  const auto f = Curl().curl_share_init;
  return f ? f() : nullptr;
}

CURLSHcode curl_share_cleanup(CURLSH *share) {
  const auto f = Curl().curl_share_cleanup;
  return f ? f(share) : CURLSHE_INVALID;
}

// The lock and unlock functions, their data pointer, or a kind of data (an int).
CURLSHcode curl_share_setopt(CURLSH *share, CURLSHoption option, ...) {
  const auto f = Curl().curl_share_setopt;
  if (!f) return CURLSHE_NOMEM;
  va_list a;
  va_start(a, option);
  CURLSHcode c;
  switch (option) {
    case CURLSHOPT_LOCKFUNC:
      c = f(share, option, va_arg(a, curl_lock_function));
      break;
    case CURLSHOPT_UNLOCKFUNC:
      c = f(share, option, va_arg(a, curl_unlock_function));
      break;
    case CURLSHOPT_USERDATA:
      c = f(share, option, va_arg(a, void *));
      break;
    default:
      c = f(share, option, va_arg(a, int));
  }
  va_end(a);
  return c;
}

struct curl_slist *curl_slist_append(struct curl_slist *list, const char *data) {
  const auto f = Curl().curl_slist_append;
  return f ? f(list, data) : nullptr;
}

void curl_slist_free_all(struct curl_slist *list) {
  if (const auto f = Curl().curl_slist_free_all) f(list);
}

CURLU *curl_url(void) {
  const auto f = Curl().curl_url;
  return f ? f() : nullptr;
}

void curl_url_cleanup(CURLU *handle) {
  if (const auto f = Curl().curl_url_cleanup) f(handle);
}

CURLUcode curl_url_set(CURLU *handle, CURLUPart what, const char *part, unsigned int flags) {
  const auto f = Curl().curl_url_set;
  return f ? f(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU *handle, CURLUPart what, char **part, unsigned int flags) {
  const auto f = Curl().curl_url_get;
  return f ? f(handle, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

void curl_free(void *p) {
  if (const auto f = Curl().curl_free) f(p);
}

}  // extern "C"
