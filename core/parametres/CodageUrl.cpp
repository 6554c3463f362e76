/*
 * Escapes a text's UTF-8 bytes one at a time: the flags choose the test, and a byte it rejects
 * becomes a percent sign and two uppercase hexadecimal digits. EncoderValeurUrl builds on
 * EchapperUrl and turns the escaped blanks into plus signs.
 */
#include "core/parametres/CodageUrl.h"

namespace {
bool EstNonReserve(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool EstDangereux(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"':
    case '#':
    case '<':
    case '>':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}
}  // namespace

QString EchapperUrl(const QString &ATexte, DWORD AFlags) {
  const QByteArray octets = ATexte.toUtf8();
  QByteArray r;
  r.reserve(octets.size() * 3);
  static const char hex[] = "0123456789ABCDEF";
  bool partieConservee = false;  // past the first "?" or "#": the query and the fragment
  for (const char ch : octets) {
    const unsigned char c = static_cast<unsigned char>(ch);
    bool echapper;
    // The first matching flag decides alone, in this order: URI component, spaces only, segment
    // only.
    if (AFlags & URL_ESCAPE_ASCII_URI_COMPONENT) {
      echapper = !EstNonReserve(c);
    } else if (AFlags & URL_ESCAPE_SPACES_ONLY) {
      echapper = c == ' ' || c >= 0x80;
    } else if (AFlags & URL_ESCAPE_SEGMENT_ONLY) {
      echapper =
          EstDangereux(c) || c == '/' || c == '?' || (c == '%' && (AFlags & URL_ESCAPE_PERCENT));
    } else {
      // Set before the test below, so the first "?" or "#" is itself kept: "a b?c d" gives
      // "a%20b?c d".
      if (!partieConservee && (c == '?' || c == '#')) partieConservee = true;
      echapper = c >= 0x80 || (!partieConservee &&
                               (EstDangereux(c) || (c == '%' && (AFlags & URL_ESCAPE_PERCENT))));
    }
    if (echapper) {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    } else {
      r += ch;
    }
  }
  return QString::fromUtf8(r);
}

QString EncoderValeurUrl(const QString &ATexte) {
  // A literal "%" has already become "%25", so each "%20" found here comes from a blank: "a b+c"
  // gives "a+b%2Bc".
  return EchapperUrl(ATexte, URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_SEGMENT_ONLY)
      .replace(QLatin1String("%20"), QLatin1String("+"));
}
