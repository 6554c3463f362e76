/*
 * Tells what kind of file system holds a path, in two ways. GetDriveType asks statfs about the
 * nearest existing ancestor and classes its magic number. The other two functions resolve the path
 * with CheminReel and look it up in the mount table, read afresh on each call; there an Exception
 * counts as no network mount.
 */
#include "platform/systeme/Lecteurs.h"

#include <sys/vfs.h>

#include <QFile>
#include <QFileInfo>

#include "platform/base/Exceptions.h"
#include "platform/systeme/TableMontages.h"

unsigned TypeLecteurSystemeFichiers(int64_t AMagique) {
  // Only the low 32 bits count, so a constant above 0x7FFFFFFF still matches when f_type arrives
  // sign-extended.
  switch (static_cast<uint32_t>(AMagique)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x5346414Fu:  // AFS
    case 0x6B414653u:  // kAFS
    case 0x73757245u:  // Coda
    case 0x564Cu:      // NCP
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x65735546u:  // FUSE (sshfs, rclone, ...): cannot tell, and most are remote
    case 0x47504653u:  // GPFS
    case 0x0BD00BD0u:  // Lustre
      return DRIVE_REMOTE;
    case 0x9660u:      // ISO 9660
    case 0x15013346u:  // UDF
      return DRIVE_CDROM;
    default:
      return DRIVE_FIXED;
  }
}

unsigned GetDriveType(const QString &AChemin) {
  QString chemin = AChemin;
  while (!chemin.isEmpty() && !QFileInfo::exists(chemin)) {
    const qsizetype p = chemin.lastIndexOf(u'/', chemin.endsWith(u'/') ? chemin.size() - 2 : -1);
    if (p < 0) return DRIVE_NO_ROOT_DIR;
    // A trailing slash is skipped in the search: "/a/b/" gives p = 2 and becomes "/a". With p = 0
    // the root is kept, as an empty text would end in DRIVE_NO_ROOT_DIR.
    chemin = chemin.left(p + 1 == 1 ? 1 : p);
  }
  if (chemin.isEmpty()) return DRIVE_NO_ROOT_DIR;
  struct statfs s;
  if (::statfs(QFile::encodeName(chemin).constData(), &s) != 0) return DRIVE_UNKNOWN;
  return TypeLecteurSystemeFichiers(static_cast<int64_t>(s.f_type));
}

namespace {

// The path as the mount table names it: its nearest existing folder with links resolved.
QString CheminReel(const QString &AChemin) {
  QString chemin = QFileInfo(AChemin).absoluteFilePath();
  QString reste;
  while (!QFileInfo::exists(chemin)) {
    const qsizetype p = chemin.lastIndexOf(u'/');
    if (p <= 0) return chemin;
    // The missing tail is gathered back to front: with only /mnt existing, "/mnt/a/b" leaves "/b",
    // then "/a/b".
    reste = chemin.mid(p) + reste;
    chemin = chemin.left(p);
  }
  const QString canonique = QFileInfo(chemin).canonicalFilePath();
  return (canonique.isEmpty() ? chemin : canonique) + reste;
}

}  // namespace

bool EstSurSystemeFichiersDistant(const QString &AChemin) {
  if (AChemin.isEmpty()) return false;
  try {
    const std::vector<TypePointMontage> table = LireTableMontages();
    const TypePointMontage *m = MontageDuChemin(table, CheminReel(AChemin));
    return m && EstTypeFsDistant(m->TypeFs);
  } catch (const Exception &) {
    return false;
  }
}

QString ExpandUNCFileName(const QString &AFileName) {
  if (AFileName.isEmpty()) return AFileName;
  try {
    const QString chemin = CheminReel(AFileName);
    const QString reseau = NomReseauSelonTable(LireTableMontages(), chemin);
    // An unchanged name means no network mount, and the caller gets its own spelling, not the
    // absolute resolved one.
    return reseau == chemin ? AFileName : reseau;
  } catch (const Exception &) {
    return AFileName;
  }
}
