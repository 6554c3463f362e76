#include "platform/base/Ressources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/Format.h"

RESOURCESTRING(Ressources_RS_RessourceNonTrouvee_S, u"Ressource %s non trouvée");

namespace {

// The entry of AFolder named ANom without regard to case, empty when none.
QString EntreeSansCasse(const QString &ADossier, const QString &ANom) {
  const QString exact = ADossier + u'/' + ANom;
  if (QFile::exists(exact)) return exact;
  const QStringList entrees = QDir(ADossier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QString &e : entrees) {
    if (e.compare(ANom, Qt::CaseInsensitive) == 0) return ADossier + u'/' + e;
  }
  return {};
}

}  // namespace

QString CheminRessource(const QString &AName, const QString &AType) {
  if (AName.isEmpty() || AType.isEmpty() || AName.contains(u'/') || AType.contains(u'/')) return {};
  const QString dossier = EntreeSansCasse(QStringLiteral(":"), AType);
  if (dossier.isEmpty()) return {};
  const QString chemin = EntreeSansCasse(dossier, AName);
  return QFileInfo(chemin).isFile() ? chemin : QString();
}

bool RessourceExiste(const QString &AName, const QString &AType) {
  return !CheminRessource(AName, AType).isEmpty();
}

QByteArray LireRessource(const QString &AName, const QString &AType) {
  QFile f(CheminRessource(AName, AType));
  if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
    throw EResNotFound(Format(Ressources_RS_RessourceNonTrouvee_S, AName));
  return f.readAll();
}

TResourceStream::TResourceStream(const QString &AName, const QString &AType) {
  setData(LireRessource(AName, AType));
  open(QIODevice::ReadOnly);
}
