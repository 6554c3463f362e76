// The running processes as the system lists them (/proc): their ids, the file each runs, and the
// login session each belongs to.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/base/Types.h"
#include "platform/systeme/Handles.h"

// The ids of the running processes, at most `AMax` of them (the caller's room), in increasing
// order. False with the last error when /proc cannot be read.
[[nodiscard]] bool EnumProcesses(std::vector<DWORD> &AIds, size_t AMax);
DWORD GetCurrentProcessId();

// The file the process of a handle runs (links resolved), cut to `AMax` characters as the
// caller's buffer would; empty with the last error (5 when the kernel does not tell, as for
// another user's process; 6 for a bad handle).
QString GetModuleFileNameEx(THandle AProcessus, int AMax);

// What tells two paths of the same file apart from two files: the device and the inode.
struct TIdentiteFichier {
  uint64_t Peripherique = 0;
  uint64_t Inode = 0;
  bool operator==(const TIdentiteFichier &) const = default;
};
// Of the file the process runs (as it was opened at start, even if renamed since).
[[nodiscard]] bool IdentiteFichierProcessus(THandle AProcessus, TIdentiteFichier &AIdentite);
// Of a file by its path; false with the last error when it cannot be reached.
[[nodiscard]] bool IdentiteFichier(const QString &AChemin, TIdentiteFichier &AIdentite);

// The login session of a process: the kernel's audit session (one per login), else, when the
// kernel keeps none, the process's session. False with the last error when the process is gone.
[[nodiscard]] bool ProcessIdToSessionId(DWORD AIdProcessus, DWORD &ASession);
