// libhunspell loaded at its first call instead of with the program (see
// platform/base/ChargementDiffere.h): a C++ library of its own, mapped, relocated and bound at
// every start, though a window shows long before its first spell check, and many sessions never
// check a word. The checker goes through hunspell's C functions, which the stand-ins below define
// under their own names; the library's C++ classes cannot be reached that way.
#include <hunspell.h>

#include <cstddef>

#include "platform/base/ChargementDiffere.h"

// X: loads the library at its first call; L: releases, never loads.
// clang-format off
#define VELMO_FONCTIONS_HUNSPELL(X, L) \
  X(Hunspell_add, 2) \
  X(Hunspell_create, 2) \
  L(Hunspell_destroy, 1) \
  L(Hunspell_free_list, 3) \
  X(Hunspell_get_dic_encoding, 1) \
  X(Hunspell_remove, 2) \
  X(Hunspell_spell, 2) \
  X(Hunspell_suggest, 3)
// clang-format on

namespace {

VELMO_CHARGEMENT_BIBLIOTHEQUE(VELMO_FONCTIONS_HUNSPELL, Libhunspell, "libhunspell-1.7.so.0");

}  // namespace

#define VELMO_APPEL_HUNSPELL(nom, n) VELMO_CHARGEMENT_APPEL(Libhunspell, Indice_##nom, nom, n)
#define VELMO_LIBERATION_HUNSPELL(nom, n) \
  VELMO_CHARGEMENT_LIBERATION(Libhunspell, Indice_##nom, nom, n)
VELMO_FONCTIONS_HUNSPELL(VELMO_APPEL_HUNSPELL, VELMO_LIBERATION_HUNSPELL)
