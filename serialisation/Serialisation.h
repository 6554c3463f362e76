// The serialisation formats and the facets an object offers them. A format decides which facet
// of an object writes and reads it, so that one object has a full form (TFSTout), a form for
// traces, the compact form of the peer protocol and a form for sub-parameters; the facet gets
// the format so that the object passes it on to what it embeds. Formats are used only as class
// references (TFSTout::Classe()).
#pragma once
#include <QString>

#include "platform/base/Interface.h"

class TObjetInterfacable;

// The formatter: its operations (typed reads and writes, objects, class references) are added
// here with the formatters, in slot order.
struct IFormatter : IInterface {
  DECLARE_IID(IInterface, "{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");
};
class TCustomFormatSerialisation;
// A format is used only as a class reference: one shared instance per format class.
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation *;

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
