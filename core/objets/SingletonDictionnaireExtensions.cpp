#include "core/objets/SingletonDictionnaireExtensions.h"

#include <atomic>
#include <thread>

#include "core/objets/DictionnaireExtensions.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(SingletonDictionnaireExtensions_RS_PlusieursThreads,
               u"On ne doit pas accéder aux extensions plusieurs threads.");

namespace {
TDictionnaireExtensions *DictionnaireExtensions = nullptr;
// Remembered once and never forgotten: the registry stays with its first thread for the life of
// the process, also across finalisations.
std::atomic<std::thread::id> ThreadDictionnaireExtensions{};
}  // namespace

TDictionnaireExtensions &TSingletonDictionnaireExtensions::GetDictionnaireExtensions() {
  const std::thread::id courant = std::this_thread::get_id();
  std::thread::id premier{};
  // Atomic so that two threads racing for the first call cannot both be accepted.
  if (!ThreadDictionnaireExtensions.compare_exchange_strong(premier, courant) && premier != courant)
    throw Exception(LoadResString(SingletonDictionnaireExtensions_RS_PlusieursThreads));
  if (!DictionnaireExtensions) {
    DictionnaireExtensions = new TDictionnaireExtensions();
    EnregistrerFinalisation<TSingletonDictionnaireExtensions>(cfFinalisationPrecoce);
  }
  return *DictionnaireExtensions;
}

void TSingletonDictionnaireExtensions::Finaliser() {
  // Cleared before the services are released, so that a service whose release asks for the
  // registry does not reach a half-destroyed one.
  TDictionnaireExtensions *d = DictionnaireExtensions;
  DictionnaireExtensions = nullptr;
  delete d;
}

bool TSingletonDictionnaireExtensions::Existe() {
  return DictionnaireExtensions != nullptr;
}
