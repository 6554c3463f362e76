// What an action raised: the exception's class and its message, compared as a value.
#pragma once
#include <functional>
#include <ostream>

#include <QString>

#include "platform/base/Exceptions.h"

struct Erreur {
  QString classe, message;
  bool operator==(const Erreur &) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const Erreur &e) {
  return os << e.classe.toStdString() << ": " << e.message.toStdString();
}
// {"aucune", ""} when nothing was raised.
inline Erreur ErreurDe(const std::function<void()> &action) {
  try {
    action();
  } catch (const Exception &e) {
    return {QString::fromLatin1(e.ClassName()), e.Message()};
  }
  return {QStringLiteral("aucune"), {}};
}
