// The running process as the kernel sees it: the ids of its threads and the files of its
// modules. The one place that asks Linux for them (gettid, /proc/self/exe, the dynamic linker).
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Types.h"

// The kernel's id of the calling thread.
DWORD IdThreadCourant();
// The id of the process's main thread (on Linux, the process id).
DWORD IdThreadPrincipal();
// Whether the calling thread is the process's main thread.
bool EstThreadPrincipal();

// Names the calling thread: the kernel keeps at most 15 bytes of UTF-8 (cut before a character
// that would not fit whole), Qt's object of the thread the whole name. The process's first
// thread gets only Qt's name: the kernel's is the process's own (what ps and top show). False
// when the kernel refused the name.
bool NommerThreadCourant(const QString &ANom);
// The kernel's name of the calling thread.
QString NomThreadCourantSysteme();

// The file of a loaded module: `module` is a handle from dlopen, or nullptr for the running
// program (absolute, links resolved). Empty when the kernel does not tell it.
QString CheminModule(void *module = nullptr);

// The command line the process was started with, the program first (as the kernel keeps it,
// whatever the program did to its argv since).
QStringList ArgumentsProcessus();
