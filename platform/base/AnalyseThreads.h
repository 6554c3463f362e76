// Which thread may touch which state, said in the code so that clang checks it: the annotations of
// clang's thread-safety analysis under the project's names (nothing under g++, which has no such
// analysis), and a mutex with its scoped locks that carry them (libstdc++'s do not).
//
//   struct TCompte {
//     TMutex M;
//     int Solde VELMO_GUARDED_BY(M) = 0;
//     void Crediter(int n) VELMO_REQUIRES(M);  // the caller holds M
//   };
//   TVerrou l(compte.M);  // then compte.Solde may be touched
//
// ./test.sh runs the analysis over the whole tree (scripts/check-thread-safety.py), and the clang
// build (-DVELMO_FUZZ=ON) too: every finding is an error.
#pragma once
#include <mutex>
#include <shared_mutex>

#if defined(__clang__)
#define VELMO_ANNOTATION_THREADS(x) __attribute__((x))
#else
#define VELMO_ANNOTATION_THREADS(x)
#endif

// A type whose objects are held by a thread (a mutex, a thread checker).
#define VELMO_CAPABILITY(nom) VELMO_ANNOTATION_THREADS(capability(nom))
// An object that holds a capability from its construction to its destruction (a scoped lock).
#define VELMO_SCOPED_CAPABILITY VELMO_ANNOTATION_THREADS(scoped_lockable)
// A member read or written only while the thread holds the capability.
#define VELMO_GUARDED_BY(c) VELMO_ANNOTATION_THREADS(guarded_by(c))
// A pointer member whose pointee is touched only while the thread holds the capability.
#define VELMO_PT_GUARDED_BY(c) VELMO_ANNOTATION_THREADS(pt_guarded_by(c))
// A function called only while the thread holds the capabilities.
#define VELMO_REQUIRES(...) VELMO_ANNOTATION_THREADS(requires_capability(__VA_ARGS__))
// A function called only while the thread does not hold them (it takes them itself).
#define VELMO_EXCLUDES(...) VELMO_ANNOTATION_THREADS(locks_excluded(__VA_ARGS__))
// A function that takes the capabilities and returns holding them.
#define VELMO_ACQUIRE(...) VELMO_ANNOTATION_THREADS(acquire_capability(__VA_ARGS__))
// A function that takes them shared (with other readers) and returns holding them.
#define VELMO_ACQUIRE_SHARED(...) VELMO_ANNOTATION_THREADS(acquire_shared_capability(__VA_ARGS__))
// A function that gives back a capability held shared.
#define VELMO_RELEASE_SHARED(...) VELMO_ANNOTATION_THREADS(release_shared_capability(__VA_ARGS__))
// A function called only while the thread holds the capabilities, at least shared.
#define VELMO_REQUIRES_SHARED(...) VELMO_ANNOTATION_THREADS(requires_shared_capability(__VA_ARGS__))
// A function that takes them when it returns true.
#define VELMO_TRY_ACQUIRE(...) VELMO_ANNOTATION_THREADS(try_acquire_capability(__VA_ARGS__))
// A function that gives the capabilities back.
#define VELMO_RELEASE(...) VELMO_ANNOTATION_THREADS(release_capability(__VA_ARGS__))
// A function that returns only when the thread holds the capability (a run-time check).
#define VELMO_ASSERT_CAPABILITY(c) VELMO_ANNOTATION_THREADS(assert_capability(c))
// A function that returns the capability it names (an accessor of a mutex).
#define VELMO_RETURN_CAPABILITY(c) VELMO_ANNOTATION_THREADS(lock_returned(c))
// A function the analysis cannot follow (its locking depends on data); say why where it is used.
#define VELMO_NO_THREAD_SAFETY_ANALYSIS VELMO_ANNOTATION_THREADS(no_thread_safety_analysis)

// A standard mutex, seen by the analysis. Lockable, so std::condition_variable_any and
// std::scoped_lock take it too (the analysis does not see through those: prefer TVerrou and
// TVerrouUnique). The analysis counts no recursion: a thread that takes a TMutexRecursif again
// says so with AffirmerTenu, or takes it in a function the analysis does not follow.
template <class TNatif>
class VELMO_CAPABILITY("mutex") TMutexDe {
 public:
  TMutexDe() = default;
  TMutexDe(const TMutexDe &) = delete;
  TMutexDe &operator=(const TMutexDe &) = delete;

  void lock() VELMO_ACQUIRE() { m_.lock(); }
  void unlock() VELMO_RELEASE() { m_.unlock(); }
  bool try_lock() VELMO_TRY_ACQUIRE(true) { return m_.try_lock(); }

  // Tells the analysis that the calling thread holds this mutex, taken under another name (through
  // a base class, say): the analysis does not follow aliases. Checks nothing at run time.
  void AffirmerTenu() const VELMO_ASSERT_CAPABILITY(this) {}

  // The standard mutex underneath, for a std::condition_variable's std::unique_lock.
  TNatif &Natif() VELMO_RETURN_CAPABILITY(this) { return m_; }

 private:
  TNatif m_;
};
using TMutex = TMutexDe<std::mutex>;
using TMutexRecursif = TMutexDe<std::recursive_mutex>;

// std::lock_guard for a TMutex (or a TMutexRecursif, as TVerrouRecursif): holds it for the scope.
template <class TM>
class VELMO_SCOPED_CAPABILITY TVerrouDe {
 public:
  explicit TVerrouDe(TM &m) VELMO_ACQUIRE(m) : m_(m) { m_.lock(); }
  ~TVerrouDe() VELMO_RELEASE() { m_.unlock(); }
  TVerrouDe(const TVerrouDe &) = delete;
  TVerrouDe &operator=(const TVerrouDe &) = delete;

 private:
  TM &m_;
};
using TVerrou = TVerrouDe<TMutex>;
using TVerrouRecursif = TVerrouDe<TMutexRecursif>;

// std::shared_mutex seen by the analysis: many readers (TVerrouPartage) or one writer (TVerrou's
// kind, TVerrouExclusif). A member it guards is read under either and written under the writer's.
class VELMO_CAPABILITY("mutex") TMutexPartage {
 public:
  TMutexPartage() = default;
  TMutexPartage(const TMutexPartage &) = delete;
  TMutexPartage &operator=(const TMutexPartage &) = delete;

  void lock() VELMO_ACQUIRE() { m_.lock(); }
  void unlock() VELMO_RELEASE() { m_.unlock(); }
  void lock_shared() VELMO_ACQUIRE_SHARED() { m_.lock_shared(); }
  void unlock_shared() VELMO_RELEASE_SHARED() { m_.unlock_shared(); }

 private:
  std::shared_mutex m_;
};
using TVerrouExclusif = TVerrouDe<TMutexPartage>;

// std::shared_lock for a TMutexPartage: holds it shared for the scope.
class VELMO_SCOPED_CAPABILITY TVerrouPartage {
 public:
  explicit TVerrouPartage(TMutexPartage &m) VELMO_ACQUIRE_SHARED(m) : m_(m) { m_.lock_shared(); }
  ~TVerrouPartage() VELMO_RELEASE() { m_.unlock_shared(); }
  TVerrouPartage(const TVerrouPartage &) = delete;
  TVerrouPartage &operator=(const TVerrouPartage &) = delete;

 private:
  TMutexPartage &m_;
};

// A hold on a TMutexRecursif that outlives the scope that took it: a record that keeps a surface
// locked from one call to another (a paint begun by one function and ended by another). The
// analysis follows no lock across functions, so what such a hold guards carries no annotation;
// prefer TVerrouRecursif wherever the hold ends in its scope. Released by Relacher or at the
// hold's end; movable, so that it can be made before the mutex is known.
class TDetentionRecursive {
 public:
  TDetentionRecursive() = default;
  explicit TDetentionRecursive(TMutexRecursif &m) VELMO_NO_THREAD_SAFETY_ANALYSIS : m_(&m) {
    m_->lock();
  }
  TDetentionRecursive(TDetentionRecursive &&autre) noexcept : m_(autre.m_) { autre.m_ = nullptr; }
  TDetentionRecursive &operator=(TDetentionRecursive &&autre) noexcept {
    if (this != &autre) {
      Relacher();
      m_ = autre.m_;
      autre.m_ = nullptr;
    }
    return *this;
  }
  ~TDetentionRecursive() { Relacher(); }

  void Relacher() VELMO_NO_THREAD_SAFETY_ANALYSIS {
    if (m_) m_->unlock();
    m_ = nullptr;
  }
  bool Tient() const { return m_ != nullptr; }

 private:
  TMutexRecursif *m_ = nullptr;
};

// std::unique_lock for a TMutex: may let it go and take it again within the scope, and waits on a
// std::condition_variable through Natif().
class VELMO_SCOPED_CAPABILITY TVerrouUnique {
 public:
  explicit TVerrouUnique(TMutex &m) VELMO_ACQUIRE(m) : l_(m.Natif()) {}
  ~TVerrouUnique() VELMO_RELEASE() = default;
  TVerrouUnique(const TVerrouUnique &) = delete;
  TVerrouUnique &operator=(const TVerrouUnique &) = delete;

  void Verrouiller() VELMO_ACQUIRE() { l_.lock(); }
  void Deverrouiller() VELMO_RELEASE() { l_.unlock(); }
  // For a std::condition_variable's wait: the mutex is held again when the wait returns.
  std::unique_lock<std::mutex> &Natif() { return l_; }
  // Whether the mutex is held now (not let go).
  bool Tient() const { return l_.owns_lock(); }

 private:
  std::unique_lock<std::mutex> l_;
};
