// Named mutexes between processes. A Windows named mutex is one object of the machine ("Global\")
// or of the session ("Local\" or no prefix) that any process opening the same name shares. Here
// each name is a lock file, and owning the mutex is holding an exclusive flock on it: the kernel
// drops the lock when its owner dies, as Windows abandons a mutex whose owner ended.
//
// Lock files live in $VELMO_MUTEX_DIR when set; otherwise the machine-wide ones in
// $VELMO_MACHINE_ROOT/run/velmo/mutex (/dev/shm/velmo-mutex when unset) and the session ones in
// $XDG_RUNTIME_DIR/velmo-mutex. They are created readable and writable by every user, as the
// null DACL of the original lets every user and session open the same mutex.
#pragma once
#include <memory>

#include <QString>

#include "platform/base/Types.h"

class TMutexNomme {
 public:
  // Creates or opens the mutex, not owned. Raises EOSError when its lock file cannot be opened.
  explicit TMutexNomme(const QString &ANom);
  ~TMutexNomme();
  TMutexNomme(const TMutexNomme &) = delete;
  TMutexNomme &operator=(const TMutexNomme &) = delete;

  // Waits until this thread owns the mutex or the time-out of the process clock passes
  // (INFINITE: no limit). A thread that owns it may take it again, through this object or
  // another one of the same name; it then releases it as often. False with the last error set
  // (1460 when the time-out passed).
  [[nodiscard]] bool Acquerir(DWORD ATimeOutMs = INFINITE);
  void Liberer();

  const QString &Nom() const { return FNom; }
  const QString &CheminVerrou() const { return FChemin; }
  // The lock file that stands for a name.
  static QString CheminVerrouPourNom(const QString &ANom);

 public:
  struct TEtat;

 private:
  QString FNom;
  QString FChemin;
  // One state per name in the process, as Windows gives one object to every handle of a name.
  std::shared_ptr<TEtat> FEtat;
};

// Owns the mutex for the life of a scope.
class TVerrouMutexNomme {
 public:
  // Raises EOSError when the lock cannot be taken: going on unguarded would let two processes
  // write the same file.
  explicit TVerrouMutexNomme(TMutexNomme &AMutex);
  ~TVerrouMutexNomme() { FMutex.Liberer(); }
  TVerrouMutexNomme(const TVerrouMutexNomme &) = delete;
  TVerrouMutexNomme &operator=(const TVerrouMutexNomme &) = delete;

 private:
  TMutexNomme &FMutex;
};
