// What a column holding its cells' texts may add to its descriptor: the copy has it write a plain
// cell's text straight at the end of the line being built, where GetTexteCellule hands a string
// over (a copy of a long list would otherwise take and drop a reference on every cell's text).
#pragma once
#include <cstdint>

#include <QString>

class IEcritureTexteCellule {
 public:
  virtual ~IEcritureTexteCellule() = default;
  // Appends article ANumero's cell text, the one GetTexteCellule answers, to ALigne: true when
  // written; false when the column prefers its description to be read, whatever it appended
  // being dropped.
  virtual bool EcrireTexteCellule(uint32_t ANumero, QString &ALigne) = 0;
};
