#include "serialisation/invocateurs/InterfacesGenerees.h"

#include <map>
#include <mutex>

namespace {
struct TTableInterfaces {
  std::mutex verrou;
  std::map<TGUID, TInterfaceGeneree> entrees;
};
TTableInterfaces &Table() {
  static auto *table = new TTableInterfaces();  // read until the very end of the process
  return *table;
}
}  // namespace

void interfaces_generees_detail::Enregistrer(const TInterfaceGeneree &AEntree) {
  std::lock_guard<std::mutex> garde(Table().verrou);
  Table().entrees[AEntree.Guid] = AEntree;
}

const TInterfaceGeneree *InterfaceGeneree(const TGUID &AGuid) {
  std::lock_guard<std::mutex> garde(Table().verrou);
  auto it = Table().entrees.find(AGuid);
  return it == Table().entrees.end() ? nullptr : &it->second;
}
