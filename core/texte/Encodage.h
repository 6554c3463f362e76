// Text encodings: the class library's TEncoding as the framework uses it (conversions between
// texts and bytes, byte-order marks, the shared standard encodings). Conversions to a code page
// replace what it cannot carry the way the platform does: a close character where one exists,
// "?" otherwise.
#pragma once
#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"

DECLARE_EXCEPTION(EEncodingError, Exception);

class TEncoding {
 public:
  virtual ~TEncoding();
  TEncoding(const TEncoding &) = delete;
  TEncoding &operator=(const TEncoding &) = delete;

  // A new encoding for a Windows code page (1252, 437, 20127, 28591, 65001, 1200, 1201...);
  // the caller frees it (LibererEncodage). Raises EEncodingError for an unknown code page.
  static TEncoding *GetEncoding(int ACodePage);

  // The shared standard encodings: never freed by their users.
  static TEncoding *ASCII();  // 20127
  static TEncoding *ANSI();   // 1252, the code page of the original's desktop
  static TEncoding *Default() { return ANSI(); }
  static TEncoding *UTF8();              // 65001, with a byte-order mark as preamble
  static TEncoding *Unicode();           // 1200, UTF-16 little-endian
  static TEncoding *BigEndianUnicode();  // 1201
  static bool IsStandardEncoding(const TEncoding *AEncoding);

  int CodePage() const { return FCodePage; }
  QString EncodingName() const { return FNom; }
  QByteArray GetBytes(const QString &AChaine) const;
  QString GetString(const QByteArray &AOctets) const;
  // The byte-order mark written before a text (empty for single-byte code pages).
  QByteArray GetPreamble() const;

 private:
  TEncoding(int ACodePage, const QString &ANomIcu);
  int FCodePage;
  QString FNom;
};

// Frees the encoding unless it is one of the shared standard ones, then clears the variable.
void LibererEncodage(TEncoding *&AEncodage);
