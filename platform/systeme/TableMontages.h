// The mount table of the process (/proc/self/mountinfo): which file system holds a path, of which
// type, mounted from which source. Remote-drive questions (Lecteurs.h) are answered from it,
// because the file system type names a network file system where statfs only gives a magic
// number that FUSE mounts share.
#pragma once
#include <vector>

#include <QByteArrayView>
#include <QString>

struct TypePointMontage {
  QString Racine;        // the folder of the mounted file system shown at the mount point
  QString PointMontage;  // absolute, clean (no trailing slash, no "//", "." or "..")
  QString TypeFs;        // "ext4", "nfs4", "cifs", "fuse.sshfs", ...
  QString Source;        // "/dev/sda1", "//serveur/partage", "serveur:/export", ...
};

// The largest table read: a larger text is refused rather than held whole.
constexpr qsizetype TailleMaxTableMontages = 8 * 1024 * 1024;

// Reads a mountinfo text, one mount per line in mount order. A line that does not have the
// mountinfo shape (numbers, the "-" separator, absolute mount point, valid octal escapes), or a
// text above TailleMaxTableMontages, raises an Exception naming the line.
std::vector<TypePointMontage> AnalyserTableMontages(QByteArrayView ATexte);

// The process's own table; an Exception when it cannot be read or is refused.
std::vector<TypePointMontage> LireTableMontages();

// The mount that holds the absolute path: the latest mounted of those whose mount point is the
// path or one of its parent folders (a later mount on a folder hides what was mounted at or
// under it before); nullptr when none does (a relative path, an empty table).
const TypePointMontage *MontageDuChemin(const std::vector<TypePointMontage> &ATable,
                                        const QString &AChemin);

// The network file systems: nfs, nfs4, cifs, smb3, fuse.sshfs, 9p, afs, ceph.
bool EstTypeFsDistant(const QString &ATypeFs);

// The network form of a path on an SMB mount ("//serveur/partage/reste") or an NFS mount
// ("serveur:/export/reste") of the table; any other path is given back as it was passed.
QString NomReseauSelonTable(const std::vector<TypePointMontage> &ATable, const QString &AChemin);
