#include "controls/outils/OutilsShell.h"

#include <memory>

#include <QLoggingCategory>
#include <QRegularExpression>

#include "drawing/CodesGlyvon.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "platform/base/Format.h"
#include "platform/systeme/Processus.h"

namespace {
Q_LOGGING_CATEGORY(lcLiensShell, "velmo.liens")

// A scheme: a letter, then letters, digits, "+", "-" or ".", then ":" (RFC 3986).
const QRegularExpression &ExpressionSchema() {
  static const QRegularExpression e(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
  return e;
}

// A host (labels of letters, digits and hyphens with at least one dot, "localhost", or an IPv6
// address in brackets), an optional port, then nothing or a path, query or fragment without
// blanks.
const QRegularExpression &ExpressionHote() {
  static const QRegularExpression e(
      QStringLiteral("^(?:[^\\s/?#@:\\\\]+@)?"
                     "(?:(?:[A-Za-z0-9](?:[A-Za-z0-9\\-]*[A-Za-z0-9])?\\.)+[A-Za-z0-9\\-]+"
                     "|localhost|\\[[0-9A-Fa-f:.]+\\])"
                     "(?::[0-9]{1,5})?(?:[/?#][^\\s\\\\]*)?\\z"));
  return e;
}
}  // namespace

bool ExecuterShell(const QString &ATexte, const QString &AOperation) {
  TShellExecuteInfo info;
  info.lpVerb = AOperation;
  info.lpFile = ATexte;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteEx(info);
}

TGenreLien GenreLien(const QString &ALien) {
  if (ALien.trimmed().isEmpty()) return TGenreLien::Vide;
  const QRegularExpressionMatch schema = ExpressionSchema().match(ALien);
  // "host:8080/..." is a host with its port, not a scheme; one letter before ":" is a drive.
  if (schema.hasMatch() && schema.capturedLength(1) > 1 &&
      !QRegularExpression(QStringLiteral("^[0-9]+(?:[/?#]|\\z)"))
           .match(ALien.mid(schema.capturedEnd(0)))
           .hasMatch()) {
    const QString nom = schema.captured(1).toLower();
    return nom == QLatin1String("http") || nom == QLatin1String("https") ||
                   nom == QLatin1String("mailto")
               ? TGenreLien::Adresse
               : TGenreLien::Refuse;
  }
  return ExpressionHote().match(ALien).hasMatch() ? TGenreLien::SansSchema : TGenreLien::Refuse;
}

void OuvrirLienShell(const QString &ALien) {
  switch (GenreLien(ALien)) {
    case TGenreLien::Vide:
      return;
    case TGenreLien::Adresse:
      if (!ExecuterShell(ALien)) qCInfo(lcLiensShell) << "Lien non ouvert :" << ALien;
      return;
    case TGenreLien::SansSchema:
      if (!ExecuterShell(QStringLiteral("http://") + ALien))
        qCInfo(lcLiensShell) << "Lien non ouvert :" << ALien;
      return;
    case TGenreLien::Refuse:
      qCInfo(lcLiensShell) << "Lien refusé :" << ALien;
      return;
  }
}

bool DecrireCaracteresGlyvon(const QString &ATexte, QStringList &ACodes, QStringList &ANoms) {
  // The name list of the icon font, made once for the process.
  static const std::unique_ptr<TListeCodesGlyvon> liste = ListeCodesGlyvon();
  ACodes.clear();
  ANoms.clear();
  for (const QChar c : ATexte) {
    ACodes << Format(QStringLiteral("#%.4x"), static_cast<int>(c.unicode()));
    const int indice = liste->IndexOfCode(c.unicode());
    ANoms << (indice >= 0 ? QStringLiteral(" ") + (*liste)[indice].Nom : QString());
  }
  return !ATexte.isEmpty();
}

QString DecrireCaractereGlyvon(const TypeInfoChar &AInfo) {
  if (AInfo.FCodeChar == 0) return QString();
  QStringList codes, noms;
  if (!DecrireCaracteresGlyvon(QString(QChar(AInfo.FCodeChar)), codes, noms)) return QString();
  return codes.front() + QStringLiteral(":") + noms.front();
}
