// libacl loaded at its first call instead of with the program (see
// platform/base/ChargementDiffere.h): mapped, relocated and bound at every start, though only
// reading or changing a file's access list needs it, never a program's first window. The
// functions the file security calls, under their own names.
#include <acl/libacl.h>
#include <sys/acl.h>

#include <cstddef>

#include "platform/base/ChargementDiffere.h"

// X: loads the library at its first call; L: releases, never loads.
// clang-format off
#define VELMO_FONCTIONS_LIBACL(X, L) \
  X(acl_add_perm, 2) \
  X(acl_calc_mask, 1) \
  X(acl_clear_perms, 1) \
  X(acl_create_entry, 2) \
  X(acl_delete_def_file, 1) \
  L(acl_free, 1) \
  X(acl_get_entry, 3) \
  X(acl_get_file, 2) \
  X(acl_get_perm, 2) \
  X(acl_get_permset, 2) \
  X(acl_get_qualifier, 1) \
  X(acl_get_tag_type, 2) \
  X(acl_init, 1) \
  X(acl_set_file, 3) \
  X(acl_set_permset, 2) \
  X(acl_set_qualifier, 2) \
  X(acl_set_tag_type, 2) \
  X(acl_valid, 1)
// clang-format on

namespace {

VELMO_CHARGEMENT_BIBLIOTHEQUE(VELMO_FONCTIONS_LIBACL, Libacl, "libacl.so.1");

}  // namespace

#define VELMO_APPEL_LIBACL(nom, n) VELMO_CHARGEMENT_APPEL(Libacl, Indice_##nom, nom, n)
#define VELMO_SANS_LIBERATION(nom, n)
VELMO_FONCTIONS_LIBACL(VELMO_APPEL_LIBACL, VELMO_SANS_LIBERATION)

// The release gives a number back, so it is not the loader's release form; while the library is
// not loaded nothing of it can be held, and there is nothing to release.
VELMO_CHARGEMENT_ENTETE(acl_free, 1) {
  if (void *const *table = Libacl.TableSiChargee())
    return reinterpret_cast<decltype(&::acl_free)>(table[Indice_acl_free])(a0);
  return 0;
}
