// The groups the running process belongs to, standing in for the token membership checks of
// Windows (CheckTokenMembership with the Administrators group). Safe from any thread: the group
// database is read with the reentrant lookups, never through the C library's shared buffers.
#pragma once
#include <QByteArrayList>

// The names of the process's groups: the effective group, then the supplementary groups, each
// once; a group the database does not name is left out.
QByteArrayList NomsGroupesProcessus();

// Whether the process administers the machine, as membership of the Administrators group means
// on Windows: the superuser, or a member of "sudo", "wheel" or "admin".
bool ProcessusAdministrateur();
