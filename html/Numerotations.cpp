/*
 * Turns an item's number into the text of its marker, in one of three writings chosen by the
 * caller; the Roman one is put together rank by rank with a shared helper.
 */
#include "html/Numerotations.h"

#include <cstdint>

namespace {
// One decimal digit of a Roman numeral with its letters for one, five and ten.
QString ChiffreRomain(unsigned ANombre, QChar AUn, QChar ACinq, QChar ADix) {
  switch (ANombre) {
    case 1:
    case 2:
    case 3:
      return QString(static_cast<qsizetype>(ANombre), AUn);
    case 4:
      return QString(AUn) + ACinq;
    case 5:
      return QString(ACinq);
    case 6:
    case 7:
    case 8:
      return ACinq + QString(static_cast<qsizetype>(ANombre - 5), AUn);
    case 9:
      return QString(AUn) + ADix;
    default:
      // Zero, the digit of an empty rank, adds nothing: 1005 gives "MV".
      return QString();
  }
}
}  // namespace

QString TNumerotation::IntToTypeNumerotation(int AValue, TypeNumerotation AFormat) {
  switch (AFormat) {
    case n123:
      return QString::number(AValue);
    case nABC: {
      if (AValue == 0) return QString();
      uint16_t v = static_cast<uint16_t>(AValue);
      QString r;
      do {
        // No letter stands for zero, so a remainder of 0 is written Z and takes 26 off the value
        // before the division: 52 gives Z, leaves 26 and then 1, hence "AZ", while 28 gives "AB".
        const uint16_t d = v % 26;
        if (d != 0) {
          r.prepend(QChar(u'A' + d - 1));
          v = static_cast<uint16_t>(v - d);
        } else {
          r.prepend(u'Z');
          v = static_cast<uint16_t>(v - 26);
        }
        v = static_cast<uint16_t>(v / 26);
      } while (v != 0);
      return r;
    }
    case NRoman: {
      if (AValue == 0) return QString();
      const uint16_t v = static_cast<uint16_t>(AValue);
      // Thousands are written as repeated "M" so that 1000 and more keep their hundreds.
      const unsigned milliers = v / 1000;
      // 1994 splits into 1, 9, 9 and 4, written "M", "CM", "XC" and "IV".
      const unsigned centaines = (v % 1000) / 100;
      const unsigned dizaines = (v % 100) / 10;
      const unsigned unites = v % 10;
      return QString(static_cast<qsizetype>(milliers), u'M') +
             ChiffreRomain(centaines, u'C', u'D', u'M') +
             ChiffreRomain(dizaines, u'X', u'L', u'C') + ChiffreRomain(unites, u'I', u'V', u'X');
    }
  }
  return QString();
}
