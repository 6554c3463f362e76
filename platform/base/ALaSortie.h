// Cleanup written once: a guard that runs its cleanup when the scope it stands in ends, normally or
// by an exception, in place of `catch (...) { cleanup; throw; } cleanup;`. Released (release()),
// it runs nothing: the rollback that only a failure needs, kept once the work has succeeded.
//
//   const auto fin = ALaSortie([this] { FEnModification = false; });
//   auto annuler = ALaSortie([&] { FTrous.Rollback(); });  ...  annuler.release();
//
// The guard's scope is the try block's: what came after the cleanup stays after the guard's
// block. Guards run in the reverse order of their making, after the objects made after them.
//
// A cleanup that throws: on the normal path its exception leaves the scope, as the cleanup written
// after the block did. During unwinding the exception that is unwinding goes on, and the
// cleanup's is traced on the "velmo.frontiere" category and dropped: a destructor cannot add a
// second exception in flight, and the first failure is the one the caller must hear about.
#pragma once
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/base/Frontiere.h"

template <class Nettoyage>
class [[nodiscard]] TALaSortie {
 public:
  explicit TALaSortie(Nettoyage ANettoyage) noexcept(
      std::is_nothrow_move_constructible_v<Nettoyage>)
      : FNettoyage(std::move(ANettoyage)), FExceptionsEnVol(std::uncaught_exceptions()) {}
  TALaSortie(const TALaSortie &) = delete;
  TALaSortie &operator=(const TALaSortie &) = delete;

  // Throws what the cleanup throws, on the normal path only.
  ~TALaSortie() noexcept(false) {
    if (!FActif) return;
    // More exceptions in flight than at the making: this scope ends by an exception. A guard made
    // while another exception unwinds (in a destructor) counts that one already.
    if (std::uncaught_exceptions() <= FExceptionsEnVol) {
      FNettoyage();
      return;
    }
    try {
      FNettoyage();
    } catch (...) {
      TracerExceptionEnCours("nettoyage pendant une exception");
    }
  }

  // The cleanup will not run: the work it would undo is kept.
  void release() noexcept { FActif = false; }

 private:
  Nettoyage FNettoyage;
  int FExceptionsEnVol;
  bool FActif = true;
};

// The guard of ANettoyage (a callable taking nothing), for `const auto fin = ALaSortie(...)`.
template <class Nettoyage>
[[nodiscard]] TALaSortie<std::decay_t<Nettoyage>> ALaSortie(Nettoyage &&ANettoyage) {
  return TALaSortie<std::decay_t<Nettoyage>>(std::forward<Nettoyage>(ANettoyage));
}
