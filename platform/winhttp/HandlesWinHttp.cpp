// The table of the open handles.
#include "platform/winhttp/HandlesWinHttp.h"
#include "platform/base/AnalyseThreads.h"

#include <unordered_map>

namespace winhttp_interne {

namespace {
TMutex GMutexHandles;
std::unordered_map<HINTERNET, std::shared_ptr<THandle>> GHandles;
}  // namespace

std::shared_ptr<THandle> Trouver(HINTERNET h) {
  TVerrou l(GMutexHandles);
  auto it = GHandles.find(h);
  // The owner is copied under the lock, so the handle outlives a concurrent Desenregistrer while
  // the caller uses it.
  return it == GHandles.end() ? nullptr : it->second;
}

HINTERNET Enregistrer(const std::shared_ptr<THandle> &h) {
  TVerrou l(GMutexHandles);
  // The key is the object's own address, unique while the table owns it.
  HINTERNET cle = h.get();
  GHandles[cle] = h;
  return cle;
}

std::shared_ptr<THandle> Desenregistrer(HINTERNET h) {
  TVerrou l(GMutexHandles);
  auto it = GHandles.find(h);
  if (it == GHandles.end()) return nullptr;
  // Moved out before the erase, so dropping the last owner happens in the caller, outside this
  // lock.
  std::shared_ptr<THandle> p = std::move(it->second);
  GHandles.erase(it);
  return p;
}

}  // namespace winhttp_interne
