// Starting and stopping the peer program from a test or a benchmark: a child process whose
// output lines are read as they come, killed and reaped when its owner goes.
#pragma once
#include <sys/types.h>

#include <string>

#include <QString>
#include <QStringList>

#include "platform/base/Guid.h"

class TProcessusPair {
 public:
  // Starts the peer program with AArguments and waits for its "pret" line (the identifier it
  // gives is kept); raises Exception when it does not start.
  explicit TProcessusPair(const QStringList &AArguments);
  ~TProcessusPair();
  TProcessusPair(const TProcessusPair &) = delete;
  TProcessusPair &operator=(const TProcessusPair &) = delete;

  // The identifier of the interlocutor serving its pipe.
  const TGUID &Id() const { return id_; }
  // Waits for the next line beginning with ADebut; false when the program ended or nothing came
  // within AMaxMs. Safe from another thread than the owner's while the owner waits.
  bool AttendreLigne(const char *ADebut, int AMaxMs = 30000);
  // Kills the program at once and reaps it.
  void Tuer();

 private:
  pid_t pid_ = -1;
  int sortie_ = -1;
  std::string tampon_;
  TGUID id_;
};

// A pipe name no other test of this run uses.
QString NomTubePair();
