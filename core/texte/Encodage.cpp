/*
 * Converts between QString texts and bytes for a Windows code page number, which is first turned
 * into an ICU converter name. An instance keeps just the number and that name; GetBytes and
 * GetString open a converter for each call that needs one, so no conversion state passes between
 * calls. The five shared encodings are built on first use and recognised by address, while
 * GetEncoding hands out new objects that the caller must free.
 */
#include "core/texte/Encodage.h"

#include <memory>

#include <unicode/ucnv.h>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Encodage_RS_PageCodeInvalide_D, u"Page de code non valide (%d).");

namespace {

bool NomIcuValide(const QString &ANom) {
  // ICU warnings are negative codes and count as success, so an alias that opens with a warning is
  // still accepted.
  UErrorCode st = U_ZERO_ERROR;
  UConverter *c = ucnv_open(ANom.toLatin1().constData(), &st);
  if (c) ucnv_close(c);
  return U_SUCCESS(st);
}

QString NomIcu(int ACodePage) {
  switch (ACodePage) {
    case 65001:
      return QStringLiteral("UTF-8");
    case 1200:
      return QStringLiteral("UTF-16LE");
    case 1201:
      return QStringLiteral("UTF-16BE");
    case 12000:
      return QStringLiteral("UTF-32LE");
    case 12001:
      return QStringLiteral("UTF-32BE");
    case 20127:
      return QStringLiteral("US-ASCII");
    case 20866:
      return QStringLiteral("KOI8-R");
    case 21866:
      return QStringLiteral("KOI8-U");
    default:
      break;
  }
  // The ISO pages are numbered in sequence: 28605 - 28590 gives ISO-8859-15.
  if (ACodePage >= 28591 && ACodePage <= 28606)
    return QStringLiteral("ISO-8859-%1").arg(ACodePage - 28590);
  // The first name ICU can open wins, so the order sets the preference; zero and negative pages
  // match none and end in the empty name.
  for (const QString &nom :
       {QStringLiteral("windows-%1").arg(ACodePage), QStringLiteral("ibm-%1").arg(ACodePage),
        QStringLiteral("cp%1").arg(ACodePage)})
    if (ACodePage > 0 && NomIcuValide(nom)) return nom;
  return QString();
}

struct TFermeur {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using TConvertisseur = std::unique_ptr<UConverter, TFermeur>;

TConvertisseur Ouvrir(const QString &ANom) {
  UErrorCode st = U_ZERO_ERROR;
  TConvertisseur c(ucnv_open(ANom.toLatin1().constData(), &st));
  if (U_FAILURE(st)) return nullptr;
  // What the code page cannot carry becomes its closest character when the table knows one,
  // else "?", as the platform's conversion does by default.
  ucnv_setFallback(c.get(), true);
  // The status is not tested after this: a converter whose units are wider than one byte, such as
  // UTF-32, refuses "?" and keeps its own substitute.
  ucnv_setSubstChars(c.get(), "?", 1, &st);
  return c;
}

}  // namespace

TEncoding::TEncoding(int ACodePage, const QString &ANomIcu) : FCodePage(ACodePage), FNom(ANomIcu) {}
TEncoding::~TEncoding() = default;

TEncoding *TEncoding::GetEncoding(int ACodePage) {
  const QString nom = NomIcu(ACodePage);
  if (nom.isEmpty() || !NomIcuValide(nom))
    throw EEncodingError(Format(Encodage_RS_PageCodeInvalide_D, ACodePage));
  return new TEncoding(ACodePage, nom);
}

TEncoding *TEncoding::ASCII() {
  static TEncoding e(20127, QStringLiteral("US-ASCII"));
  return &e;
}
TEncoding *TEncoding::ANSI() {
  static TEncoding e(1252, QStringLiteral("windows-1252"));
  return &e;
}
TEncoding *TEncoding::UTF8() {
  static TEncoding e(65001, QStringLiteral("UTF-8"));
  return &e;
}
TEncoding *TEncoding::Unicode() {
  static TEncoding e(1200, QStringLiteral("UTF-16LE"));
  return &e;
}
TEncoding *TEncoding::BigEndianUnicode() {
  static TEncoding e(1201, QStringLiteral("UTF-16BE"));
  return &e;
}

// Identity decides, not the code page: an object from GetEncoding(65001) is not standard, even
// though UTF8() has the same page. Null gives false.
bool TEncoding::IsStandardEncoding(const TEncoding *AEncoding) {
  return AEncoding && (AEncoding == ASCII() || AEncoding == ANSI() || AEncoding == UTF8() ||
                       AEncoding == Unicode() || AEncoding == BigEndianUnicode());
}

QByteArray TEncoding::GetPreamble() const {
  switch (FCodePage) {
    case 65001:
      return QByteArray("\xEF\xBB\xBF", 3);
    case 1200:
      return QByteArray("\xFF\xFE", 2);
    case 1201:
      return QByteArray("\xFE\xFF", 2);
    case 12000:
      // The explicit length matters here, since a length taken from the literal would stop at the
      // first zero byte.
      return QByteArray("\xFF\xFE\x00\x00", 4);
    case 12001:
      return QByteArray("\x00\x00\xFE\xFF", 4);
    default:
      return QByteArray();
  }
}

QByteArray TEncoding::GetBytes(const QString &AChaine) const {
  if (AChaine.isEmpty()) return QByteArray();
  if (FCodePage == 65001) return AChaine.toUtf8();
  TConvertisseur c = Ouvrir(FNom);
  if (!c) return QByteArray();
  UErrorCode st = U_ZERO_ERROR;
  const auto *src = reinterpret_cast<const UChar *>(AChaine.utf16());
  // With no buffer, this call just measures: "é" in windows-1252 gives n = 1. It also leaves an
  // overflow error in st, which must be reset because ICU functions do nothing when entered with a
  // failed status.
  const int32_t n = ucnv_fromUChars(c.get(), nullptr, 0, src, int32_t(AChaine.size()), &st);
  QByteArray out(n, Qt::Uninitialized);
  st = U_ZERO_ERROR;
  ucnv_fromUChars(c.get(), out.data(), n, src, int32_t(AChaine.size()), &st);
  // fromUChars zero-terminates when room remains; a full buffer only warns.
  if (U_FAILURE(st)) return QByteArray();
  return out;
}

QString TEncoding::GetString(const QByteArray &AOctets) const {
  if (AOctets.isEmpty()) return QString();
  if (FCodePage == 65001) return QString::fromUtf8(AOctets);
  TConvertisseur c = Ouvrir(FNom);
  if (!c) return QString();
  UErrorCode st = U_ZERO_ERROR;
  // Measured first as in GetBytes, but n counts UTF-16 units: four UTF-32 bytes holding a
  // character above U+FFFF give n = 2.
  const int32_t n =
      ucnv_toUChars(c.get(), nullptr, 0, AOctets.constData(), int32_t(AOctets.size()), &st);
  QString out(n, Qt::Uninitialized);
  st = U_ZERO_ERROR;
  ucnv_toUChars(c.get(), reinterpret_cast<UChar *>(out.data()), n, AOctets.constData(),
                int32_t(AOctets.size()), &st);
  if (U_FAILURE(st)) return QString();
  return out;
}

void LibererEncodage(TEncoding *&AEncodage) {
  if (!TEncoding::IsStandardEncoding(AEncodage)) delete AEncodage;
  AEncodage = nullptr;
}
