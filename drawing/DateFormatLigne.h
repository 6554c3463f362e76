// A list's date text written at the end of a line being built (a copy of the list), in place.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

#include "drawing/DateFormat.h"
#include "platform/base/DateTimeLigne.h"
#include "platform/base/TamponTexte.h"

// Dates written one after another into lines under the process's regional settings (a copy of a
// list writes a date per row, each column's dates with the same options): the format of each
// options met is read once and kept. The settings must not change while it is used.
class TAjoutDatesHeures {
 public:
  // The text FormaterDateHeure gives, gathered in ASortie.
  void Ajouter(TTamponTexte &ASortie, TypeDateTimeFormat AOptions, TDateTime ADate);

 private:
  // A few options at most in a list: looked up in turn, the last one met first.
  std::vector<std::pair<uint64_t, TFormatDateTimeLu>> formats_;
  size_t dernier_ = 0;
};
