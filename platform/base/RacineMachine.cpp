/*
 * Looks the machine root up in the process's environment, without caching.
 */
#include "platform/base/RacineMachine.h"

#include <QtGlobal>

QString RacineMachine() {
  return qEnvironmentVariable("VELMO_MACHINE_ROOT");
}
