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

// Whether the process runs elevated, as a token with the Administrators group enabled does on
// Windows: its effective user is the superuser (membership of an administrators' group is not
// enough, as an unelevated administrator's token is not). A replacement in force answers
// instead.
bool ProcessusEleve();

// While it lives, ProcessusEleve answers AEleve, so that tests take both sides of the rights
// checks without running as the superuser. Replacements nest: the latest one serves, and the
// previous one serves again when it goes. Set up and torn down on one thread while no other
// thread asks.
class TRemplacementProcessusEleve {
 public:
  explicit TRemplacementProcessusEleve(bool AEleve);
  ~TRemplacementProcessusEleve();
  TRemplacementProcessusEleve(const TRemplacementProcessusEleve &) = delete;
  TRemplacementProcessusEleve &operator=(const TRemplacementProcessusEleve &) = delete;

 private:
  int FPrecedent;
};
