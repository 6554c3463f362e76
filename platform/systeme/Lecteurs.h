// Drive kinds (GetDriveType) from the file system that holds a path.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Types.h"

constexpr unsigned DRIVE_UNKNOWN = 0;
constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_REMOTE = 4;
constexpr unsigned DRIVE_CDROM = 5;
constexpr unsigned DRIVE_RAMDISK = 6;

// The kind of the file system holding the path (its nearest existing folder); DRIVE_NO_ROOT_DIR
// when nothing of the path exists.
unsigned GetDriveType(const QString &AChemin);
// The kind of a file system by its statfs magic number: network file systems (NFS, SMB/CIFS,
// AFS, Coda, NCP, 9P, Ceph, sshfs and other FUSE mounts) are remote, ISO 9660 and UDF are disc
// drives, everything else (including memory file systems) a fixed disk.
unsigned TypeLecteurSystemeFichiers(int64_t AMagique);

// Whether the path (its nearest existing folder, symbolic links resolved) lies on a network file
// system of the process's mount table (TableMontages.h); false when the table cannot be read.
bool EstSurSystemeFichiersDistant(const QString &AChemin);

// The network name of a file on an SMB or NFS mount ("//serveur/partage/reste",
// "serveur:/export/reste"), from the process's mount table; a relative name is made absolute
// first. Any other name, or every name when the table cannot be read, is given back as passed.
QString ExpandUNCFileName(const QString &AFileName);
