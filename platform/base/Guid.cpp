/*
 * Converts GUIDs between their fields, the braced text and a 16-byte array, and draws random ones.
 * Parse leaves the checks to TryParse and turns a refusal into EConvertError; FromBytes reverses
 * ToBytes and raises the same error for a wrong size. The text writes D1 to D3 most significant
 * digit first, the bytes least significant first.
 */
#include "platform/base/Guid.h"

#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Posix.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Guid_RS_GuidIncorrect_S, u"'%s' n'est pas une valeur GUID correcte");

namespace {
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}
}  // namespace

// The result is built in a local and copied to out at the end, so a refused text leaves the
// caller's value unchanged.
bool TGUID::TryParse(const QString &text, TGUID &out) {
  // 38 is 32 digits, 4 hyphens and 2 braces; testing the size first keeps every index below in
  // range.
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}') return false;
  int p = 1;
  auto hex = [&](int digits, uint64_t &v) {
    v = 0;
    for (int i = 0; i < digits; ++i) {
      const int d = HexValue(text[p++]);
      if (d < 0) return false;
      v = v * 16 + static_cast<uint64_t>(d);
    }
    return true;
  };
  auto dash = [&] { return text[p++] == u'-'; };
  TGUID g;
  uint64_t v;
  if (!hex(8, v)) return false;
  g.D1 = static_cast<uint32_t>(v);
  if (!dash() || !hex(4, v)) return false;
  g.D2 = static_cast<uint16_t>(v);
  if (!dash() || !hex(4, v)) return false;
  g.D3 = static_cast<uint16_t>(v);
  if (!dash()) return false;
  for (int i = 0; i < 8; ++i) {
    // The last hyphen falls inside D4, after its first two bytes.
    if (i == 2 && !dash()) return false;
    if (!hex(2, v)) return false;
    g.D4[i] = static_cast<uint8_t>(v);
  }
  out = g;
  return true;
}

TGUID TGUID::Parse(const QString &text) {
  TGUID g;
  if (!TryParse(text, g)) throw EConvertError(Format(Guid_RS_GuidIncorrect_S, text));
  return g;
}

TGUID TGUID::Nouveau() {
  // Straight from the kernel: a generator kept in the process would repeat its sequence in a
  // forked child, and a 32-bit seed leaves too few distinct sequences across machines.
  uint64_t ab[2];
  // No entropy source at all: no identifier can be unique.
  if (Posix::AleaNoyau(ab, sizeof ab) != 0) std::abort();
  TGUID g;
  const uint64_t a = ab[0], b = ab[1];
  g.D1 = static_cast<uint32_t>(a);
  g.D2 = static_cast<uint16_t>(a >> 32);
  // The top four bits become the version, 4: 0xABCD gives 0x4BCD.
  g.D3 = static_cast<uint16_t>(((a >> 48) & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(b >> (8 * i));
  // The top two bits become the variant, binary 10: 0xFF gives 0xBF.
  g.D4[0] = static_cast<uint8_t>((g.D4[0] & 0x3F) | 0x80);
  return g;
}

QString TGUID::ToString() const {
  return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                           D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
}

QByteArray TGUID::ToBytes() const {
  QByteArray b(16, '\0');
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(D1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<char>(D2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<char>(D3 >> (8 * i));
  for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<char>(D4[i]);
  return b;
}

TGUID TGUID::FromBytes(const QByteArray &b) {
  if (b.size() != 16)
    throw EConvertError(Format(Guid_RS_GuidIncorrect_S, QString::fromLatin1(b.toHex())));
  // Going through uint8_t prevents sign extension: where char is signed, 0x80 would become
  // 0xFFFFFF80 and spoil the other bytes in the OR.
  auto u = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[i])); };
  TGUID g;
  g.D1 = u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
  g.D2 = static_cast<uint16_t>(u(4) | u(5) << 8);
  g.D3 = static_cast<uint16_t>(u(6) | u(7) << 8);
  for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(u(8 + i));
  return g;
}
