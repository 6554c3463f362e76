// VELMO_AVEC_ASAN, defined when AddressSanitizer instruments the build: for the tests whose
// checks read the C library's allocator or the sanitizer's own poisoning, which differ under it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELMO_AVEC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_AVEC_ASAN 1
#endif
#endif
