// TCustomFormateurTexte: the formatters that write values as text tokens (the plain-text listing
// of traces and the XML formatter). Each primitive becomes one token; numbers use "." whatever
// the user's locale, dates ISO 8601 with their offset, bytes Base64.
#pragma once
#include "serialisation/formateurs/CustomFormateur.h"

class TCustomFormateurTexte : public TCustomFormateur {
 public:
  // AEntete goes in front of the first token written at the stream's start.
  TCustomFormateurTexte(TEncoding *AEncodage, const QString &AEntete, bool ALibererFlux,
                        QIODevice *AFlux);

  void WriteBoolean(bool AValeur) override;
  bool ReadBoolean() override;
  void WriteShortInt(int8_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  int8_t ReadShortInt() override { return LireEntier<int8_t>(); }
  void WriteSmallInt(int16_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  int16_t ReadSmallInt() override { return LireEntier<int16_t>(); }
  void WriteLongInt(int32_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  int32_t ReadLongInt() override { return LireEntier<int32_t>(); }
  void WriteInt64(int64_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  int64_t ReadInt64() override { return LireEntier<int64_t>(); }
  void WriteByte(uint8_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  uint8_t ReadByte() override { return LireEntier<uint8_t>(); }
  void WriteWord(uint16_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  uint16_t ReadWord() override { return LireEntier<uint16_t>(); }
  void WriteLongWord(uint32_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  uint32_t ReadLongWord() override { return LireEntier<uint32_t>(); }
  void WriteUInt64(uint64_t AValeur) override { EcrireJeton(QString::number(AValeur)); }
  uint64_t ReadUInt64() override { return LireEntier<uint64_t>(); }
  void WriteSingle(float AValeur) override { WriteDouble(AValeur); }
  float ReadSingle() override { return static_cast<float>(ReadDouble()); }
  void WriteDouble(double AValeur) override;
  double ReadDouble() override;
  void WriteDateTime(TDateTime AValeur) override;
  TDateTime ReadDateTime() override;
  void WriteChar(QChar AValeur) override { EcrireJeton(QString(AValeur)); }
  QChar ReadChar() override;
  void WriteString(const QString &AValeur) override { EcrireJeton(AValeur); }
  void ReadString(QString &AValeur) override { LireJeton(AValeur); }
  void WriteGuid(const TGUID &AValeur) override { EcrireJeton(AValeur.ToString()); }
  void ReadGuid(TGUID &AValeur) override;
  void WriteBytes(const TBytes &AValeur) override;
  void ReadBytes(TBytes &AValeur) override;
  void WriteBuffer(const void *ABuffer, int64_t ACount) override;
  void ReadBuffer(void *ABuffer, int64_t ACount) override;

 protected:
  // Nothing for an empty text; the header first at the stream's start.
  virtual void EcrireJeton(const QString &ATexte);
  // A listing cannot be read back: nothing here.
  virtual void LireJeton(QString &ATexte) { ATexte.clear(); }
  // The encoded text written as it stands.
  void EcrireTexte(const QString &ATexte);
  QString FEntete;

 private:
  // Parsed as a 64-bit integer (unsigned for the unsigned types), then checked against T.
  template <class T>
  T LireEntier();
  int64_t LireEntierSigne(int64_t AMin, int64_t AMax);
  uint64_t LireEntierNonSigne(uint64_t AMax);
};

template <class T>
T TCustomFormateurTexte::LireEntier() {
  if constexpr (std::is_signed_v<T>)
    return static_cast<T>(
        LireEntierSigne(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  else
    return static_cast<T>(LireEntierNonSigne(std::numeric_limits<T>::max()));
}
