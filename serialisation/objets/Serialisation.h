// The serialisation formats and the facets an object offers them. A format decides which facet
// of an object writes and reads it, so that one object has a full form (TFSTout), a form for
// traces, the compact form of the peer protocol and a form for sub-parameters; the facet gets
// the format so that the object passes it on to what it embeds. Formats are used only as class
// references (TFSTout::Classe()).
#pragma once
#include <cstdint>

#include <QList>
#include <QString>

#include "platform/base/DateTime.h"
#include "platform/base/Interface.h"
#include "serialisation/objets/I_ContexteSerialisation.h"

class QIODevice;
class TEncoding;
class TObjetInterfacable;
class TTypeInfo;
class TClasseInfo;
using TClass = const TClasseInfo *;
class TCustomFormatSerialisation;
// A format is used only as a class reference: one shared instance per format class.
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation *;

// The typed operations of a formatter, for generic code that knows a value only by its address
// and its descriptor. AOptions: bit 0 asks for enumerations and sets by name, bit 1 makes
// reading tolerant (see TCustomFormateur::Write and Read).
class TMethodesParametreesFormateur {
 public:
  virtual ~TMethodesParametreesFormateur() = default;
  virtual void Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) = 0;
  virtual void Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) = 0;
};

// The formatter: values into a stream and back. Operations in slot order; read operations
// return the value, or fill an out parameter for texts, arrays, GUIDs and interfaces.
struct IFormatter : IInterface {
  DECLARE_IID(IInterface, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");
  virtual QIODevice *GetFlux() = 0;
  virtual TMethodesParametreesFormateur *GetMethodesParametrees() = 0;
  virtual TEncoding *GetEncodage() = 0;
  virtual void SetEncodage(TEncoding *AEncodage) = 0;
  virtual ComPtr<IContexteSerialisation> GetContexte() = 0;
  virtual void SetContexte(const ComPtr<IContexteSerialisation> &AContexte) = 0;
  virtual void WriteBoolean(bool AValeur) = 0;
  virtual bool ReadBoolean() = 0;
  virtual void WriteShortInt(int8_t AValeur) = 0;
  virtual int8_t ReadShortInt() = 0;
  virtual void WriteSmallInt(int16_t AValeur) = 0;
  virtual int16_t ReadSmallInt() = 0;
  virtual void WriteLongInt(int32_t AValeur) = 0;
  virtual int32_t ReadLongInt() = 0;
  virtual void WriteInt64(int64_t AValeur) = 0;
  virtual int64_t ReadInt64() = 0;
  virtual void WriteInteger(int32_t AValeur) = 0;  // WriteLongInt
  virtual int32_t ReadInteger() = 0;               // ReadLongInt
  virtual void WriteByte(uint8_t AValeur) = 0;
  virtual uint8_t ReadByte() = 0;
  virtual void WriteWord(uint16_t AValeur) = 0;
  virtual uint16_t ReadWord() = 0;
  virtual void WriteLongWord(uint32_t AValeur) = 0;
  virtual uint32_t ReadLongWord() = 0;
  virtual void WriteUInt64(uint64_t AValeur) = 0;
  virtual uint64_t ReadUInt64() = 0;
  virtual void WriteCardinal(uint32_t AValeur) = 0;  // WriteLongWord
  virtual uint32_t ReadCardinal() = 0;               // ReadLongWord
  virtual void WriteSingle(float AValeur) = 0;
  virtual float ReadSingle() = 0;
  virtual void WriteDouble(double AValeur) = 0;
  virtual double ReadDouble() = 0;
  virtual void WriteDateTime(TDateTime AValeur) = 0;
  virtual TDateTime ReadDateTime() = 0;
  virtual void WriteChar(QChar AValeur) = 0;
  virtual QChar ReadChar() = 0;
  virtual void WriteString(const QString &AValeur) = 0;
  virtual void ReadString(QString &AValeur) = 0;
  virtual void WriteClasse(TClass AClasse) = 0;
  virtual TClass ReadClasse() = 0;
  virtual void WriteGuid(const TGUID &AValeur) = 0;
  virtual void ReadGuid(TGUID &AValeur) = 0;
  virtual void WriteBytes(const TBytes &AValeur) = 0;
  virtual void ReadBytes(TBytes &AValeur) = 0;
  virtual void WriteIntegers(const QList<int32_t> &AValeur) = 0;
  virtual void ReadIntegers(QList<int32_t> &AValeur) = 0;
  virtual void WriteCardinals(const QList<uint32_t> &AValeur) = 0;
  virtual void ReadCardinals(QList<uint32_t> &AValeur) = 0;
  virtual void WriteBuffer(const void *ABuffer, int64_t ACount) = 0;
  virtual void ReadBuffer(void *ABuffer, int64_t ACount) = 0;
  virtual void BeginWriteElement(const QString &ANom) = 0;
  virtual void BeginReadElement(const QString &ANom) = 0;
  virtual void EndWriteElement() = 0;
  virtual void EndReadElement() = 0;
  virtual void WriteInterface(const ComPtr<IInterface> &AInterface,
                              TypeClasseFormatSerialisation AFormat) = 0;
  virtual void ReadInterface(TypeClasseFormatSerialisation AFormat,
                             ComPtr<IInterface> &AInterface) = 0;
  virtual void WriteObject(TObjetInterfacable *AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // An object owned by the caller (freed with Free), or nil.
  virtual TObjetInterfacable *ReadObject(TypeClasseFormatSerialisation AFormat) = 0;
  virtual void ReserverCapacite(int64_t ACount) = 0;
};

struct IFSTout : IInterface {
  DECLARE_IID(IInterface, "{F6766612-2D48-4121-A057-46E58AF0585A}");
  virtual void Serialiser(const ComPtr<IFormatter> &AFormateur,
                          TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(const ComPtr<IFormatter> &AFormateur,
                            TypeClasseFormatSerialisation AFormat) = 0;
};

struct IFSPourTrace : IInterface {
  DECLARE_IID(IInterface, "{D4A6F564-CD4E-408B-98B6-96CCB6025934}");
  virtual void SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                   TypeClasseFormatSerialisation AFormat) = 0;
};

struct IFSSerialisationGeneriqueV1 : IInterface {
  DECLARE_IID(IInterface, "{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}");
  virtual void SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                            TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                              TypeClasseFormatSerialisation AFormat) = 0;
};

struct IFSSerialisationGeneriqueV1SousParametre : IInterface {
  DECLARE_IID(IInterface, "{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}");
  virtual void SerialiserSousParametre(const ComPtr<IFormatter> &AFormateur,
                                       TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserSousParametre(const ComPtr<IFormatter> &AFormateur,
                                         TypeClasseFormatSerialisation AFormat) = 0;
};

// The class-level operations of a format: write or read an object through the first facet it
// answers in the format's order; an object that answers none is neither written nor read.
class TCustomFormatSerialisation {
 public:
  TCustomFormatSerialisation(const TCustomFormatSerialisation &) = delete;
  TCustomFormatSerialisation &operator=(const TCustomFormatSerialisation &) = delete;

  virtual void Serialiser(const ComPtr<IInterface> &AObjet,
                          const ComPtr<IFormatter> &AFormateur) const = 0;
  virtual void Deserialiser(const ComPtr<IInterface> &AObjet,
                            const ComPtr<IFormatter> &AFormateur) const = 0;
  // The same for an object given by address (nothing for nil).
  void Serialiser(TObjetInterfacable *AObjet, const ComPtr<IFormatter> &AFormateur) const;
  void Deserialiser(TObjetInterfacable *AObjet, const ComPtr<IFormatter> &AFormateur) const;
  virtual QString ClassName() const = 0;

 protected:
  TCustomFormatSerialisation() = default;
  ~TCustomFormatSerialisation() = default;
};

class TFSTout : public TCustomFormatSerialisation {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(const ComPtr<IInterface> &AObjet,
                  const ComPtr<IFormatter> &AFormateur) const override;
  void Deserialiser(const ComPtr<IInterface> &AObjet,
                    const ComPtr<IFormatter> &AFormateur) const override;
  using TCustomFormatSerialisation::Deserialiser;
  using TCustomFormatSerialisation::Serialiser;
  QString ClassName() const override { return QStringLiteral("TFSTout"); }

 protected:
  TFSTout() = default;
};

// Traces only write: reading through this format does nothing.
class TFSPourTrace : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(const ComPtr<IInterface> &AObjet,
                  const ComPtr<IFormatter> &AFormateur) const override;
  void Deserialiser(const ComPtr<IInterface> &AObjet,
                    const ComPtr<IFormatter> &AFormateur) const override {}
  using TCustomFormatSerialisation::Deserialiser;
  using TCustomFormatSerialisation::Serialiser;
  QString ClassName() const override { return QStringLiteral("TFSPourTrace"); }

 protected:
  TFSPourTrace() = default;
};

class TFSSerialisationGeneriqueV1 : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(const ComPtr<IInterface> &AObjet,
                  const ComPtr<IFormatter> &AFormateur) const override;
  void Deserialiser(const ComPtr<IInterface> &AObjet,
                    const ComPtr<IFormatter> &AFormateur) const override;
  using TCustomFormatSerialisation::Deserialiser;
  using TCustomFormatSerialisation::Serialiser;
  QString ClassName() const override { return QStringLiteral("TFSSerialisationGeneriqueV1"); }

 protected:
  TFSSerialisationGeneriqueV1() = default;
};

class TFSSerialisationGeneriqueV1SousParametre : public TFSSerialisationGeneriqueV1 {
 public:
  static TypeClasseFormatSerialisation Classe();
  void Serialiser(const ComPtr<IInterface> &AObjet,
                  const ComPtr<IFormatter> &AFormateur) const override;
  void Deserialiser(const ComPtr<IInterface> &AObjet,
                    const ComPtr<IFormatter> &AFormateur) const override;
  using TCustomFormatSerialisation::Deserialiser;
  using TCustomFormatSerialisation::Serialiser;
  QString ClassName() const override {
    return QStringLiteral("TFSSerialisationGeneriqueV1SousParametre");
  }

 protected:
  TFSSerialisationGeneriqueV1SousParametre() = default;
};
