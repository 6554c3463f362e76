// Test texts are written as u"..." literals so that accents and surrogates stay exact.
#pragma once
#include <QString>

inline QString S(const char16_t *s) {
  return QString::fromUtf16(s);
}
