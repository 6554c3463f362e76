// Readable failure messages for texts.
#pragma once
#include <ostream>

#include <QString>
#include <QStringList>

inline void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os) {
  *os << '[';
  // The ternary puts the comma before every element except the first, so an empty list prints as
  // [].
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
  *os << ']';
}
