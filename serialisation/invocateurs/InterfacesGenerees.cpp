/*
 * Keeps one process-wide table of generated interfaces by GUID, its insertions and lookups guarded
 * by a single mutex.
 */
#include "serialisation/invocateurs/InterfacesGenerees.h"
#include "platform/base/AnalyseThreads.h"

#include <map>

namespace {
struct TTableInterfaces {
  TMutex verrou;
  std::map<TGUID, TInterfaceGeneree> entrees VELMO_GUARDED_BY(verrou);
};
TTableInterfaces &Table() {
  static auto *table = new TTableInterfaces();  // read until the very end of the process
  return *table;
}
}  // namespace

void interfaces_generees_detail::Enregistrer(const TInterfaceGeneree &AEntree) {
  TVerrou garde(Table().verrou);
  Table().entrees[AEntree.Guid] = AEntree;
}

const TInterfaceGeneree *InterfaceGeneree(const TGUID &AGuid) {
  TVerrou garde(Table().verrou);
  auto it = Table().entrees.find(AGuid);
  // The pointer outlives the lock: map nodes do not move and nothing here erases them, though
  // registering the GUID again rewrites the entry in place.
  return it == Table().entrees.end() ? nullptr : &it->second;
}
