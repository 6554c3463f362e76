// A formatter for the tests: each primitive call is recorded as an entry (its kind and its
// value), and reading takes the entries back in order, refusing a kind other than the one
// asked for. Tests read what it wrote (Rembobiner) or build hostile recordings by hand.
#pragma once
#include <cstring>

#include <QList>
#include <QVariant>

#include "platform/base/Exceptions.h"
#include "serialisation/formateurs/CustomFormateur.h"

// Writing appends at the end of Entrees while reading advances position_, so the two do not
// disturb each other and a recording can be written, rewound and read on the same formatter.
class TFormateurEnregistreur : public TCustomFormateur {
 public:
  // Equality covers both the kind and the value, so a test can compare a whole recording with an
  // expected list at once.
  struct TEntree {
    QString Genre;
    QVariant Valeur;
    bool operator==(const TEntree &) const = default;
  };

  // Mind the order: the base takes the ownership flag before the stream, the reverse of this
  // constructor.
  explicit TFormateurEnregistreur(QIODevice *flux = nullptr, bool libererFlux = false)
      : TCustomFormateur(nullptr, libererFlux, flux) {}

  // Public so that a test can fill it directly instead of going through the write calls.
  QList<TEntree> Entrees;
  // Only the read position moves; the entries stay and can be read again.
  void Rembobiner() { position_ = 0; }
  // Catches a reading that succeeds but stops short of what was written.
  bool ToutLu() const { return position_ == Entrees.size(); }

  void WriteBoolean(bool v) override { Noter("Boolean", v); }
  bool ReadBoolean() override { return Lire("Boolean").toBool(); }
  void WriteShortInt(int8_t v) override { Noter("ShortInt", v); }
  int8_t ReadShortInt() override { return static_cast<int8_t>(Lire("ShortInt").toInt()); }
  void WriteSmallInt(int16_t v) override { Noter("SmallInt", v); }
  int16_t ReadSmallInt() override { return static_cast<int16_t>(Lire("SmallInt").toInt()); }
  void WriteLongInt(int32_t v) override { Noter("LongInt", v); }
  int32_t ReadLongInt() override { return Lire("LongInt").toInt(); }
  // int64_t may be long on some platforms, a type QVariant has no constructor for; naming
  // qlonglong settles the stored type. The unsigned version does the same.
  void WriteInt64(int64_t v) override { Noter("Int64", QVariant::fromValue<qlonglong>(v)); }
  int64_t ReadInt64() override { return Lire("Int64").toLongLong(); }
  void WriteByte(uint8_t v) override { Noter("Byte", v); }
  uint8_t ReadByte() override { return static_cast<uint8_t>(Lire("Byte").toUInt()); }
  void WriteWord(uint16_t v) override { Noter("Word", v); }
  uint16_t ReadWord() override { return static_cast<uint16_t>(Lire("Word").toUInt()); }
  void WriteLongWord(uint32_t v) override { Noter("LongWord", v); }
  uint32_t ReadLongWord() override { return Lire("LongWord").toUInt(); }
  void WriteUInt64(uint64_t v) override { Noter("UInt64", QVariant::fromValue<qulonglong>(v)); }
  uint64_t ReadUInt64() override { return Lire("UInt64").toULongLong(); }
  void WriteSingle(float v) override { Noter("Single", v); }
  float ReadSingle() override { return Lire("Single").toFloat(); }
  void WriteDouble(double v) override { Noter("Double", v); }
  double ReadDouble() override { return Lire("Double").toDouble(); }
  void WriteDateTime(TDateTime v) override { Noter("DateTime", v); }
  TDateTime ReadDateTime() override { return Lire("DateTime").toDouble(); }
  void WriteChar(QChar v) override { Noter("Char", v); }
  QChar ReadChar() override { return Lire("Char").toChar(); }
  void WriteString(const QString &v) override { Noter("String", v); }
  void ReadString(QString &v) override { v = Lire("String").toString(); }
  // The GUID is kept as the raw bytes of its memory, which ReadGuid copies straight back.
  void WriteGuid(const TGUID &v) override {
    Noter("Guid", QByteArray(reinterpret_cast<const char *>(&v), sizeof v));
  }
  void ReadGuid(TGUID &v) override {
    const QByteArray b = Lire("Guid").toByteArray();
    // The size is checked before the copy, since a recording built by hand may hold fewer bytes
    // than a GUID needs.
    if (b.size() != sizeof v) throw EReadError(QStringLiteral("GUID tronqué"));
    std::memcpy(&v, b.constData(), sizeof v);
  }
  void WriteBytes(const TBytes &v) override { Noter("Bytes", v); }
  void ReadBytes(TBytes &v) override { v = Lire("Bytes").toByteArray(); }
  void WriteBuffer(const void *b, int64_t n) override {
    Noter("Buffer", QByteArray(static_cast<const char *>(b), static_cast<qsizetype>(n)));
  }
  void ReadBuffer(void *b, int64_t n) override {
    const QByteArray v = Lire("Buffer").toByteArray();
    // The caller's buffer holds n bytes, so an entry of any other size is refused before the copy.
    if (v.size() != n) throw EReadError(QStringLiteral("tampon de taille inattendue"));
    std::memcpy(b, v.constData(), static_cast<std::size_t>(n));
  }
  void BeginWriteElement(const QString &nom) override { Noter("Debut", nom); }
  void BeginReadElement(const QString &nom) override { Attendre("Debut", nom); }
  void EndWriteElement() override { Noter("Fin", {}); }
  // Only the kind is checked: a closing entry carries no name to compare with the opening one.
  void EndReadElement() override { Lire("Fin"); }

 private:
  void Noter(const char *genre, const QVariant &v) {
    Entrees.append({QString::fromLatin1(genre), v});
  }
  // The single point through which entries are consumed. With five entries all read, asking for
  // "Debut" raises "Debut attendu en 5", the number being the zero-based index of the entry
  // wanted.
  QVariant Lire(const char *genre) {
    // The bound is tested first, so the entry is not looked up past the end of the list. A refusal
    // leaves the position where it was.
    if (position_ >= Entrees.size() || Entrees[position_].Genre != QLatin1String(genre))
      throw EReadError(QStringLiteral("%1 attendu en %2").arg(genre).arg(position_));
    return Entrees[position_++].Valeur;
  }
  // The entry is consumed before its name is compared, so a wrong name is refused with the
  // position already past it.
  void Attendre(const char *genre, const QString &nom) {
    if (Lire(genre).toString() != nom)
      throw EReadError(QStringLiteral("élément %1 attendu").arg(nom));
  }
  qsizetype position_ = 0;
};
