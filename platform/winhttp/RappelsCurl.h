// The libcurl callbacks of a request's transfer (worker thread): headers, body in and out, the
// socket opening and the moment before sending, which give WinHTTP's progress notifications.
// Internal to the layer.
#pragma once
#include <curl/curl.h>

namespace winhttp_interne {

size_t RappelEntete(char *data, size_t taille, size_t n, void *p) noexcept;
size_t RappelEcriture(char *data, size_t taille, size_t n, void *p) noexcept;
size_t RappelLecture(char *dest, size_t taille, size_t n, void *p) noexcept;
int RappelPositionnement(void *p, curl_off_t offset, int origine) noexcept;
curl_socket_t RappelSocket(void *p, curlsocktype genre, struct curl_sockaddr *adresse) noexcept;
int RappelPrereq(void *p, char *ipDistante, char *ipLocale, int portDistant,
                 int portLocal) noexcept;

}  // namespace winhttp_interne
