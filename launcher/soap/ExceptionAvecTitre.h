// An exception shown under a title of its own: a fault of the installation service carries the
// title, the message and the error code the service gave.
#pragma once
#include <QString>

#include "platform/base/Exceptions.h"

class TExceptionAvecTitre : public Exception {
 public:
  TExceptionAvecTitre(const QString &ATitre, const QString &AMessage, const QString &ACodeErreur)
      : Exception(AMessage), Titre(ATitre), CodeErreur(ACodeErreur) {}
  const char *ClassName() const noexcept override { return "TExceptionAvecTitre"; }
  QString Titre;
  QString CodeErreur;
};
