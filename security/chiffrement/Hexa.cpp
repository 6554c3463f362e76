/*
 * Converts bytes to hexadecimal text and back. All parsing happens in the TryHexaEnOctets that
 * takes a byte count; the array form derives that count from the text's length, and the
 * HexaEnOctets forms turn a false result into an exception.
 */
#include "security/chiffrement/Hexa.h"

#include "platform/base/Exceptions.h"

RESOURCESTRING(Hexa_RS_ValeurHexaIncorrecte, u"Valeur héxadécimale incorrecte");

namespace {

// Returns 0 to 15, or -1 for anything but the ASCII digits and letters: 'b' gives 11, while digits
// of other scripts are refused.
int ValeurChiffre(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

QString OctetsEnHexa(const void *AOctets, int ANombre, bool AMajuscules) {
  static const char16_t maj[] = u"0123456789ABCDEF";
  static const char16_t min[] = u"0123456789abcdef";
  const char16_t *chiffres = AMajuscules ? maj : min;
  // A zero or negative count returns before the source pointer is used, so it may then be null.
  if (ANombre <= 0) return QString();
  QString res(2 * ANombre, Qt::Uninitialized);
  auto *dst = reinterpret_cast<char16_t *>(res.data());
  const auto *src = static_cast<const uint8_t *>(AOctets);
  // The high four bits come first: 0x2F is written as "2F".
  for (int i = 0; i < ANombre; ++i) {
    *dst++ = chiffres[src[i] >> 4];
    *dst++ = chiffres[src[i] & 0x0F];
  }
  return res;
}

QString OctetsEnHexa(const QByteArray &AOctets, bool AMajuscules) {
  return OctetsEnHexa(AOctets.constData(), static_cast<int>(AOctets.size()), AMajuscules);
}

bool TryHexaEnOctets(QStringView ATexte, void *ADestination, int ANombre) {
  // The count is widened before it is doubled, so a large one cannot overflow an int.
  if (ANombre <= 0 || ATexte.size() != 2 * static_cast<qsizetype>(ANombre)) return false;
  auto *dst = static_cast<uint8_t *>(ADestination);
  const QChar *src = ATexte.data();
  for (int i = 0; i < ANombre; ++i) {
    const int h = ValeurChiffre(src[2 * i].unicode());
    const int l = ValeurChiffre(src[2 * i + 1].unicode());
    // One test covers both digits, so a byte is written only when its whole pair is valid.
    if (h < 0 || l < 0) return false;
    // For "7e" the values 7 and 14 give 0x70 | 0x0E, which is 0x7E.
    dst[i] = static_cast<uint8_t>(h << 4 | l);
  }
  return true;
}

bool TryHexaEnOctets(QStringView ATexte, QByteArray &AOctets) {
  AOctets.clear();
  if (ATexte.size() % 2 != 0 || ATexte.isEmpty()) return false;
  // Parsing goes into a local array, so a bad digit halfway leaves the caller's result empty.
  QByteArray res(ATexte.size() / 2, Qt::Uninitialized);
  if (!TryHexaEnOctets(ATexte, res.data(), static_cast<int>(res.size()))) return false;
  AOctets = std::move(res);
  return true;
}

void HexaEnOctets(QStringView ATexte, void *ADestination, int ANombre) {
  if (!TryHexaEnOctets(ATexte, ADestination, ANombre))
    throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
}

QByteArray HexaEnOctets(QStringView ATexte) {
  QByteArray res;
  if (!TryHexaEnOctets(ATexte, res))
    throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
  return res;
}
