// The syntax check of e-mail addresses: one address, or a ";"-separated list of them.
#pragma once
#include <QString>

class TOutilsAdresseMail {
 public:
  // The whole text (not trimmed) is parts without blank, "@" or "." joined by dots, "@", then
  // at least two such labels joined by dots. A line break at the end is no part of an address.
  static bool EstCorrectementFormee(const QString &AAdresseMail);
  // Each ";"-separated part, trimmed, is well formed (empty parts count: a trailing ";" fails);
  // an empty text, which has no part, answers true.
  static bool SontCorrectementFormees(const QString &AAdresseMail);
};
