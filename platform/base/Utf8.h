// One character written as UTF-8 into room made ahead. The wire formats' text writers and the
// spell checker's word conversion share it; each keeps its own rule for a lone surrogate.
#pragma once

// Writes the code point AC (at most U+10FFFF, not a surrogate) at ASortie, which has room for
// four bytes; answers the end of what was written.
inline char *EcrireUtf8(char32_t AC, char *ASortie) {
  if (AC < 0x80) {
    *ASortie++ = static_cast<char>(AC);
  } else if (AC < 0x800) {
    *ASortie++ = static_cast<char>(0xC0 | (AC >> 6));
    *ASortie++ = static_cast<char>(0x80 | (AC & 0x3F));
  } else if (AC < 0x10000) {
    *ASortie++ = static_cast<char>(0xE0 | (AC >> 12));
    *ASortie++ = static_cast<char>(0x80 | ((AC >> 6) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | (AC & 0x3F));
  } else {
    *ASortie++ = static_cast<char>(0xF0 | (AC >> 18));
    *ASortie++ = static_cast<char>(0x80 | ((AC >> 12) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | ((AC >> 6) & 0x3F));
    *ASortie++ = static_cast<char>(0x80 | (AC & 0x3F));
  }
  return ASortie;
}
