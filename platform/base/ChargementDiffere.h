// A C library loaded at the first call of one of its functions instead of with the program. A
// library linked as needed is mapped, relocated and set up before main in every process, though a
// program that shows a window first may call it only later, or never. Its stand-in defines the
// functions the program calls under their own names and types, hidden (never seen by the
// dynamic linker, so no library of the process ever binds to them); the first call loads the
// library and finds them all (all or nothing, any thread, once); the library then stays loaded
// until the process ends, since what it handed out may be used until then.
//
// When the library or one of its functions cannot be found, every call that needs it raises
// EOSError naming them (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND), at the first call and at each
// later one. A function that only releases what the library gave never loads it: while the
// library is not there, there is nothing of it to release.
//
// A program that links the library itself for its own use (a test's or a benchmark's reference)
// also goes through the stand-ins, one indirect call further, to the same loaded library.
#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <tuple>

#include "platform/base/Exceptions.h"

// The Windows numbers of a missing library and of a function missing from one.
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

namespace chargement {

// One library: its file name and the names of the symbols its stand-in reaches, in the order of
// the stand-in's table. Defined once at namespace scope, `constinit`.
class TBibliothequeDifferee {
 public:
  constexpr TBibliothequeDifferee(const char *nom, const char *const *symboles, std::size_t nombre,
                                  void **table) noexcept
      : nom_(nom), symboles_(symboles), nombre_(nombre), table_(table) {}

  // The addresses of the symbols, the library loaded at the first call; raises EOSError naming the
  // library or the missing symbol when it cannot be loaded whole (then at every call).
  void *const *Table();
  // The same without raising: nullptr when the library cannot be loaded whole (for a stand-in
  // that answers a failure code instead).
  void *const *TableSiDisponible() noexcept;
  // The addresses when the library is loaded, nullptr otherwise; never loads.
  void *const *TableSiChargee() const noexcept {
    return charge_.load(std::memory_order_acquire) ? table_ : nullptr;
  }

  const char *Nom() const noexcept { return nom_; }

 private:
  void Charger() noexcept;

  const char *nom_;
  const char *const *symboles_;
  std::size_t nombre_;
  void **table_;
  std::once_flag une_;
  std::atomic<bool> charge_{false};
  // Set once under une_, read after it: why the library is not there (the loader's text, or the
  // missing symbol). Plain data, so that the object is set up before any code runs and never
  // torn down: a release at the process's end may still come.
  char raison_[256] = {};
  const char *symboleAbsent_ = nullptr;
};

// The parameter and result types of a function, taken from its declaration.
template <class F>
struct TSignature;
template <class R, class... A>
struct TSignature<R (*)(A...)> {
  using Retour = R;
  template <std::size_t I>
  using Argument = std::tuple_element_t<I, std::tuple<A...>>;
};

}  // namespace chargement

// The stand-ins' declarations: a function of the library, redefined in the program with the
// library's declaration (nom), its parameters counted (n) and its place in the table (index).
#define VELMO_CHARGEMENT_ARG(nom, i) ::chargement::TSignature<decltype(&::nom)>::Argument<i>
#define VELMO_CHARGEMENT_PARAMS_0(nom)
#define VELMO_CHARGEMENT_PARAMS_1(nom) VELMO_CHARGEMENT_ARG(nom, 0) a0
#define VELMO_CHARGEMENT_PARAMS_2(nom) \
  VELMO_CHARGEMENT_PARAMS_1(nom), VELMO_CHARGEMENT_ARG(nom, 1) a1
#define VELMO_CHARGEMENT_PARAMS_3(nom) \
  VELMO_CHARGEMENT_PARAMS_2(nom), VELMO_CHARGEMENT_ARG(nom, 2) a2
#define VELMO_CHARGEMENT_PARAMS_4(nom) \
  VELMO_CHARGEMENT_PARAMS_3(nom), VELMO_CHARGEMENT_ARG(nom, 3) a3
#define VELMO_CHARGEMENT_PARAMS_5(nom) \
  VELMO_CHARGEMENT_PARAMS_4(nom), VELMO_CHARGEMENT_ARG(nom, 4) a4
#define VELMO_CHARGEMENT_PARAMS_6(nom) \
  VELMO_CHARGEMENT_PARAMS_5(nom), VELMO_CHARGEMENT_ARG(nom, 5) a5
#define VELMO_CHARGEMENT_PARAMS_7(nom) \
  VELMO_CHARGEMENT_PARAMS_6(nom), VELMO_CHARGEMENT_ARG(nom, 6) a6
#define VELMO_CHARGEMENT_ARGS_0
#define VELMO_CHARGEMENT_ARGS_1 a0
#define VELMO_CHARGEMENT_ARGS_2 a0, a1
#define VELMO_CHARGEMENT_ARGS_3 a0, a1, a2
#define VELMO_CHARGEMENT_ARGS_4 a0, a1, a2, a3
#define VELMO_CHARGEMENT_ARGS_5 a0, a1, a2, a3, a4
#define VELMO_CHARGEMENT_ARGS_6 a0, a1, a2, a3, a4, a5
#define VELMO_CHARGEMENT_ARGS_7 a0, a1, a2, a3, a4, a5, a6

#define VELMO_CHARGEMENT_ENTETE(nom, n)                                                        \
  extern "C"                                                                                   \
      __attribute__((visibility("hidden"))) ::chargement::TSignature<decltype(&::nom)>::Retour \
      nom(VELMO_CHARGEMENT_PARAMS_##n(nom))

// A function that loads the library at its first call.
#define VELMO_CHARGEMENT_APPEL(bibliotheque, index, nom, n)                   \
  VELMO_CHARGEMENT_ENTETE(nom, n) {                                           \
    return reinterpret_cast<decltype(&::nom)>((bibliotheque).Table()[index])( \
        VELMO_CHARGEMENT_ARGS_##n);                                           \
  }

// A function that releases what the library gave and returns nothing: nothing to do while the
// library is not loaded.
#define VELMO_CHARGEMENT_LIBERATION(bibliotheque, index, nom, n)                   \
  VELMO_CHARGEMENT_ENTETE(nom, n) {                                                \
    if (void *const *table = (bibliotheque).TableSiChargee())                      \
      reinterpret_cast<decltype(&::nom)>(table[index])(VELMO_CHARGEMENT_ARGS_##n); \
  }

// One library's loader for a list of its functions LISTE(X, L), each X(nom, n) or L(nom, n): the
// place of each function in the table (Indice_<nom>), the table's size (Nombre<variable>), the
// names looked up, the table, and the loader itself (variable), all constant-initialised. Used at
// namespace scope, in an unnamed namespace.
#define VELMO_CHARGEMENT_INDICE(nom, n) Indice_##nom,
#define VELMO_CHARGEMENT_SYMBOLE(nom, n) #nom,
#define VELMO_CHARGEMENT_BIBLIOTHEQUE(LISTE, variable, fichier)                                    \
  enum : std::size_t { LISTE(VELMO_CHARGEMENT_INDICE, VELMO_CHARGEMENT_INDICE) Nombre##variable }; \
  constexpr const char *Symboles##variable[] = {                                                   \
      LISTE(VELMO_CHARGEMENT_SYMBOLE, VELMO_CHARGEMENT_SYMBOLE)};                                  \
  constinit void *Table##variable[Nombre##variable];                                               \
  constinit ::chargement::TBibliothequeDifferee variable(fichier, Symboles##variable,              \
                                                         Nombre##variable, Table##variable)
