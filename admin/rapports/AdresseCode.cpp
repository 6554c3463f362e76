/*
 * Names a code address by subtracting the load address of the module that holds it.
 */
#include "admin/rapports/AdresseCode.h"

#include <cstdint>

#include <QFileInfo>

#include "platform/systeme/ModulesCode.h"

QString AdresseCodeEnTexte(const void *AAdresse, bool AReplier) {
  const auto adresse = reinterpret_cast<uintptr_t>(AAdresse);
  TModuleCode module;
  // The base test keeps the unsigned subtraction from wrapping round.
  if (ModuleDeAdresse(AAdresse, module) && adresse >= module.Base)
    return QFileInfo(module.Fichier).fileName() + u'+' +
           QString::number(static_cast<qulonglong>(adresse - module.Base), 16).toUpper();
  if (!AReplier) return QString();
  // The width is two digits per address byte, padded with zeros on the left.
  return QStringLiteral("%1")
      .arg(static_cast<qulonglong>(adresse), 2 * sizeof(void *), 16, QChar(u'0'))
      .toUpper();
}
