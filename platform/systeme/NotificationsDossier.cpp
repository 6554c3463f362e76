/*
 * Maps a Windows change filter to an inotify mask and hands out the inotify descriptor itself as
 * the handle. It stays readable while events are queued, so FindNextChangeNotification must empty
 * it before the next wait.
 */
#include "platform/systeme/NotificationsDossier.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <cerrno>

#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Posix.h"

THandle FindFirstChangeNotification(const QString &ADossier, bool ASousDossiers, DWORD AFiltre) {
  if (ASousDossiers) {
    // inotify watches one folder; the system only ever watches the folder of one file.
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  uint32_t masque = 0;
  // A file saved by replacement arrives by a rename: it changes the name and the last write.
  if (AFiltre & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    masque |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (AFiltre & (FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE))
    masque |= IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;
  if (AFiltre & FILE_NOTIFY_CHANGE_ATTRIBUTES) masque |= IN_ATTRIB;
  if (masque == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Non-blocking, so that the draining loop of FindNextChangeNotification ends with EAGAIN instead
  // of sleeping on an empty queue.
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // IN_ONLYDIR refuses a path that is not a folder. The watch number is not kept: closing the
  // descriptor removes its only watch.
  if (::inotify_add_watch(fd, QFile::encodeName(ADossier).constData(), masque | IN_ONLYDIR) < 0) {
    // Read before close, which may change errno.
    SetLastErrorFromErrno(errno);
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return fd;
}

bool FindNextChangeNotification(THandle AHandle) {
  alignas(inotify_event) char tampon[4096];
  while (true) {
    const ssize_t n = Posix::Lire(static_cast<int>(AHandle), tampon, sizeof tampon);
    // One read may leave events behind, so it reads on until EAGAIN.
    if (n > 0) continue;
    if (n < 0 && errno != EAGAIN) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    return true;
  }
}

bool FindCloseChangeNotification(THandle AHandle) {
  return CloseHandle(AHandle);
}
