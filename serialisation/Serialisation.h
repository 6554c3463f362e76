// The serialisation facets an object offers to the formats, and the format class reference.
// The formats themselves and the formatter interface come with the formatters.
#pragma once
#include "platform/base/Interface.h"

struct IFormatter;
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
