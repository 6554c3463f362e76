/*
 * Writes a set of bytes as bracketed runs and reads such text back. Encoding walks the elements
 * from 0 to 255; decoding clears the set, then adds each comma-separated piece as it is read.
 * Numbers outside 0 to 255 are folded into that range, not refused.
 */
#include "core/donnees/EncodageSetOf.h"

#include <QStringList>

bool TEncodageSetOf::EncoderSetOfEnCHaine(QString &chaine, const TypeSetOctets &setOf) {
  chaine = QStringLiteral("[");
  bool premier = true;
  int i = 0;
  while (i <= 255) {
    if (!DansSetOctets(setOf, i)) {
      ++i;
      continue;
    }
    int fin = i;
    while (fin < 255 && DansSetOctets(setOf, fin + 1)) ++fin;
    if (!premier) chaine += u',';
    premier = false;
    chaine += QString::number(i);
    if (fin > i) chaine += QStringLiteral("..") + QString::number(fin);
    i = fin + 1;
  }
  chaine += u']';
  return true;
}

namespace {
bool EntierDecimal(const QString &t, int64_t &v) {
  bool ok = false;
  // "decimal": digits with an optional sign, nothing around them
  if (t.isEmpty() || t.front().isSpace() || t.back().isSpace()) return false;
  v = t.toLongLong(&ok, 10);
  return ok;
}
int Modulo256(int64_t v) {
  // A C++ remainder keeps the sign of v, hence the second step: -1 gives 255 and 300 gives 44.
  return static_cast<int>(((v % 256) + 256) % 256);
}
}  // namespace

bool TEncodageSetOf::DecoderChaineEnSetOf(const QString &chaine, TypeSetOctets &setOf) {
  setOf.fill(0);
  const QString t = chaine.trimmed();
  if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']')) return false;
  const QString dedans = t.mid(1, t.size() - 2);
  if (dedans.isEmpty()) return true;
  for (const QString &brut : dedans.split(u',')) {
    // Spaces are skipped only in front of a piece: [1, 3] is read, but [1 ,3] is refused by
    // EntierDecimal.
    qsizetype debut = 0;
    while (debut < brut.size() && brut[debut].isSpace()) ++debut;
    const QStringList parties = brut.mid(debut).split(QStringLiteral(".."));
    int64_t a = 0, b = 0;
    if (parties.size() == 1) {
      if (!EntierDecimal(parties[0], a)) return false;
      InclureSetOctets(setOf, Modulo256(a));
    } else if (parties.size() == 2) {
      // Reversed bounds such as 5..3 are accepted and add nothing.
      if (!EntierDecimal(parties[0], a) || !EntierDecimal(parties[1], b)) return false;
      // 256 steps cover every element: a wider range cannot add more.
      for (int64_t i = a; i <= b && i - a < 256; ++i) InclureSetOctets(setOf, Modulo256(i));
    } else {
      return false;
    }
  }
  return true;
}
