#include "platform/base/Ressources.h"

#include <QDir>
#include <QFile>
#include <QResource>

#include "platform/base/Format.h"

RESOURCESTRING(Ressources_RS_RessourceNonTrouvee_S, u"Ressource %s non trouvée");

namespace {

// What the resource tree holds at a path, asked of the tree itself: QFile::exists and QFileInfo
// each build a file engine around the same look-up, several times its cost, and the start asks
// for some forty cursors before its first frame. QResource tells a folder from a file only to
// the classes derived from it.
class TEntreeArbre : public QResource {
 public:
  explicit TEntreeArbre(const QString &AChemin) : QResource(AChemin) {}
  bool Existe() const { return isValid(); }
  bool EstFichier() const { return isValid() && !isDir(); }
};

// The entry of AFolder named ANom without regard to case, a folder or a file, empty when none.
QString EntreeSansCasse(const QString &ADossier, const QString &ANom) {
  const QString exact = ADossier + u'/' + ANom;
  if (TEntreeArbre(exact).Existe()) return exact;
  const QStringList entrees = QDir(ADossier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QString &e : entrees) {
    if (e.compare(ANom, Qt::CaseInsensitive) == 0) return ADossier + u'/' + e;
  }
  return {};
}

}  // namespace

QString CheminRessource(const QString &AName, const QString &AType) {
  if (AName.isEmpty() || AType.isEmpty() || AName.contains(u'/') || AType.contains(u'/')) return {};
  // Type and name as stored, the usual case: the file answers alone, since its folder is there.
  // Every look-up goes through each compiled-in resource tree in turn.
  const QString exact = QStringLiteral(":/") + AType + u'/' + AName;
  if (TEntreeArbre(exact).EstFichier()) return exact;
  const QString dossier = EntreeSansCasse(QStringLiteral(":"), AType);
  if (dossier.isEmpty()) return {};
  const QString chemin = EntreeSansCasse(dossier, AName);
  return !chemin.isEmpty() && TEntreeArbre(chemin).EstFichier() ? chemin : QString();
}

bool RessourceExiste(const QString &AName, const QString &AType) {
  return !CheminRessource(AName, AType).isEmpty();
}

QByteArray LireRessource(const QString &AName, const QString &AType) {
  const QString chemin = CheminRessource(AName, AType);
  if (!chemin.isEmpty()) {
    // Stored as it is, a resource lies in the program's own read-only data for the process's
    // life: its bytes are handed out where they lie instead of copied at each read.
    const QResource ressource(chemin);
    if (ressource.isValid() && ressource.compressionAlgorithm() == QResource::NoCompression &&
        ressource.data() != nullptr && ressource.size() > 0)
      return QByteArray::fromRawData(reinterpret_cast<const char *>(ressource.data()),
                                     ressource.size());
  }
  QFile f(chemin);
  if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
    throw EResNotFound(Format(Ressources_RS_RessourceNonTrouvee_S, AName));
  return f.readAll();
}

TResourceStream::TResourceStream(const QString &AName, const QString &AType) {
  setData(LireRessource(AName, AType));
  open(QIODevice::ReadOnly);
}
