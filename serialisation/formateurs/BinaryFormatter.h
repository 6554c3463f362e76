// TBinaryFormatter: the formatter of the peer protocol. Every value is written as its raw
// little-endian bytes, without names or separators (element markers write nothing), so a reader
// must know the shape of what it reads. Counts and lengths come first; a reader checks each one
// against the bytes the stream still holds before it allocates anything, since the bytes come
// from a peer.
#pragma once
#include <array>
#include <bit>

#include "serialisation/formateurs/CustomFormateur.h"
#include "serialisation/formateurs/I_BinaryFormatter.h"

class TBinaryFormatter : public TCustomFormateur, public IBinaryFormatter {
  INTERFACES_OBJET(TBinaryFormatter, TCustomFormateur, IBinaryFormatter);

 public:
  // UTF-8 texts; AFlux is not owned unless ALibererFlux (nil: a buffer of its own).
  explicit TBinaryFormatter(QIODevice *AFlux = nullptr, bool ALibererFlux = false);

  void WriteBoolean(bool AValeur) override;
  bool ReadBoolean() override;
  void WriteShortInt(int8_t AValeur) override { Ecrire(AValeur); }
  int8_t ReadShortInt() override { return Lire<int8_t>(); }
  void WriteSmallInt(int16_t AValeur) override { Ecrire(AValeur); }
  int16_t ReadSmallInt() override { return Lire<int16_t>(); }
  void WriteLongInt(int32_t AValeur) override { Ecrire(AValeur); }
  int32_t ReadLongInt() override { return Lire<int32_t>(); }
  void WriteInt64(int64_t AValeur) override { Ecrire(AValeur); }
  int64_t ReadInt64() override { return Lire<int64_t>(); }
  void WriteByte(uint8_t AValeur) override { Ecrire(AValeur); }
  uint8_t ReadByte() override { return Lire<uint8_t>(); }
  void WriteWord(uint16_t AValeur) override { Ecrire(AValeur); }
  uint16_t ReadWord() override { return Lire<uint16_t>(); }
  void WriteLongWord(uint32_t AValeur) override { Ecrire(AValeur); }
  uint32_t ReadLongWord() override { return Lire<uint32_t>(); }
  void WriteUInt64(uint64_t AValeur) override { Ecrire(AValeur); }
  uint64_t ReadUInt64() override { return Lire<uint64_t>(); }
  void WriteSingle(float AValeur) override { Ecrire(AValeur); }
  float ReadSingle() override { return Lire<float>(); }
  void WriteDouble(double AValeur) override { Ecrire(AValeur); }
  double ReadDouble() override { return Lire<double>(); }
  void WriteDateTime(TDateTime AValeur) override { Ecrire(static_cast<double>(AValeur)); }
  TDateTime ReadDateTime() override { return Lire<double>(); }
  void WriteChar(QChar AValeur) override { Ecrire(AValeur.unicode()); }
  QChar ReadChar() override { return QChar(Lire<char16_t>()); }
  void WriteString(const QString &AValeur) override;
  void ReadString(QString &AValeur) override;
  void WriteGuid(const TGUID &AValeur) override;
  void ReadGuid(TGUID &AValeur) override;
  void WriteBytes(const TBytes &AValeur) override;
  void ReadBytes(TBytes &AValeur) override;
  void WriteBuffer(const void *ABuffer, int64_t ACount) override;
  void ReadBuffer(void *ABuffer, int64_t ACount) override;
  void BeginWriteElement(const QString &) override {}
  void BeginReadElement(const QString &) override {}
  void EndWriteElement() override {}
  void EndReadElement() override {}

  // Enumerations as their ordinal, sets as their bytes and dynamic arrays as a length and their
  // elements, unless AOptions asks for names (OptionParNom).
  void Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) override;
  void Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) override;

  void EcrireFlux(QIODevice *AFlux) override;
  void LireFlux(QIODevice *AFlux) override;
  bool LireOctetsSiEgaux(const TBytes &AOctets) override;
  bool LireChaineSiEgale(const QString &AChaine) override;
  bool LireEntierSiEgal(int32_t AValeur) override;

  // The bytes left between the position and the end, or -1 for a stream that cannot tell (a
  // sequential one).
  int64_t OctetsRestants();
  // ANombre bytes, checked against the bytes left; read in steps from a stream that cannot tell
  // its length, so that it never makes us allocate more than it gave.
  QByteArray LireOctets(int64_t ANombre);

 protected:
  // Also refuses more elements than the bytes left in the stream could carry.
  void VerifierNombreLu(int64_t ANombre, int64_t AOctetsParElement) override;
  // A name whose bytes were read lately gives the text decoded then.
  void LireNomMetaInfo(QString &ANom) override;

 private:
  template <class T>
  void Ecrire(T AValeur) {
    static_assert(std::endian::native == std::endian::little);
    WriteBuffer(&AValeur, sizeof AValeur);
  }
  template <class T>
  T Lire() {
    T v{};
    ReadBuffer(&v, sizeof v);
    return v;
  }
  // Whether texts are UTF-8 (the protocol's own encoding), which this class encodes and decodes
  // through FTampon instead of a new byte array per text.
  bool EncodageUtf8();
  // Reads the ALongueur bytes of a short text into FTampon; false, reading nothing, for a long
  // one.
  bool LireTexteCourt(int32_t ALongueur);
  // The short texts written and read: their bytes, kept from one to the next.
  QByteArray FTampon;
  // The names of meta-information read lately, by their bytes, with the texts they gave: a
  // stream names the same few classes again and again.
  struct TNomDecode {
    QByteArray Utf8;
    QString Texte;
  };
  std::array<TNomDecode, 8> FNomsDecodes;
  std::size_t FProchainNomDecode = 0;
};
