// The owner of an object made with Creer<T> and released with its checked Free(), for the scope
// that uses it: what std::unique_ptr is to delete. Free() may raise (the object still referenced
// as an interface), so the normal way out is Liberer(), which frees now and lets that error out;
// an owner that ends still holding its object frees it, and when it ends because an exception
// is on its way, the failure of Free() is dropped so that the exception on its way is the one
// the caller sees.
//
//   TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
//   f->WriteObject(...);  // raises: f frees the formatter, the exception goes on
//   f.Liberer();          // the normal path: freed here, its error raised here
// An object handed on to a keeper once the keeper has it is given up with Relacher().
#pragma once
#include <exception>
#include <utility>

template <class T>
class TObjetPossede {
 public:
  explicit TObjetPossede(T *AObjet) : objet_(AObjet) {}
  TObjetPossede(const TObjetPossede &) = delete;
  TObjetPossede &operator=(const TObjetPossede &) = delete;
  ~TObjetPossede() noexcept(false) {
    if (!objet_) return;
    if (std::uncaught_exceptions() > exceptionsALaCreation_) {
      try {
        objet_->Free();
      } catch (...) {
        // The exception leaving the scope is the one to report.
      }
      return;
    }
    objet_->Free();
  }

  T *operator->() const { return objet_; }
  T &operator*() const { return *objet_; }
  T *get() const { return objet_; }

  // Frees the object now; what Free() raises comes out here, the object then being the caller's
  // problem no more (Free leaves a still-referenced object allocated for its references).
  void Liberer() {
    if (T *o = std::exchange(objet_, nullptr)) o->Free();
  }
  // Gives the object to whoever keeps it from now on (a list that took it), unfreed.
  T *Relacher() { return std::exchange(objet_, nullptr); }

 private:
  T *objet_;
  // Exceptions already on their way when the owner was made: only one raised since counts.
  int exceptionsALaCreation_ = std::uncaught_exceptions();
};
