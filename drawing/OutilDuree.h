// How the lists and forms turn a duration into text when the caller brings its own formatter: the
// duration formats a formatter knows and the interface it offers. This layer holds no formatter;
// a cell given none writes its duration as hours and minutes (DureeEnHeuresMinutes).
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Interface.h"

// A duration in days, as TDateTime counts them.
using TypeDuree = double;

enum TypeFormatDureeEnChaine : uint8_t {
  fdcHeuresMinutes,
  fdcHeuresCentiemes,
  fdcSequences,
  fdcPersonnalise,
};

// A duration formatter; counted, so a cell that keeps one keeps it alive.
struct IOutilDureeCP : IInterface {
  DECLARE_IID(IInterface, "{8C1E5B7D-3A42-4F6E-9D18-2B7C0E5A9F31}");
  // The text of a duration in the formatter's own default format.
  virtual QString DureeEnChaine(TypeDuree ADuree) = 0;
  // The text of a duration in the given format.
  virtual QString DureeEnChaineFormat(TypeDuree ADuree, TypeFormatDureeEnChaine AFormat) = 0;
};
