// Where the machine-wide files live (the registry's machine hive, the machine certificate
// stores, the HTTP Server API's configuration, the global named mutexes...): under the root
// $VELMO_MACHINE_ROOT names, so that the tests and the demonstration keep a machine of their own.
// The one reader of that variable.
#pragma once
#include <QString>

// $VELMO_MACHINE_ROOT, read at each call; empty, the real root "/", when it is unset or empty.
// A machine path is this followed by its absolute path ("/etc/velmo").
QString RacineMachine();
