// The update client's parameters as the rest of the program reads and writes them: the update
// options (automatic, at a fixed hour, following the latest version), the hour of the silent
// update and the check at each start. The same option set crosses the update service's pipe.
#pragma once
#include <cstdint>

#include "platform/base/Set.h"

enum TypeOptionSvcMaj : uint8_t {
  osmMajAutomatique = 0,
  osmMajHeureFixe = 1,
  osmDerniereVersion = 2,
};
DECLARER_BORNES_ENUM(TypeOptionSvcMaj, osmMajAutomatique, osmDerniereVersion);
using TypeOptionsSvcMaj = TSet<TypeOptionSvcMaj>;

struct TypeParamClientSvcMajV1 {
  TypeOptionsSvcMaj Options;
  // Minutes after midnight (0 to 1439).
  int32_t HeureMaj = 0;
  bool MajDemarrage = false;
  bool operator==(const TypeParamClientSvcMajV1 &) const = default;
};
