// A service manager's notify socket for tests: a datagram socket in a temporary folder, named in
// $NOTIFY_SOCKET for the life of the object, whose messages the test reads back.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

class TSocketNotification {
 public:
  TSocketNotification() {
    chemin_ = (testenv::NouveauDossier(QStringLiteral("notify")) + QStringLiteral("/notify"))
                  .toStdString();
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, chemin_.c_str(), sizeof(a.sun_path) - 1);
    lie_ = fd_ >= 0 && chemin_.size() < sizeof(a.sun_path) &&
           ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0;
    variable_.emplace("NOTIFY_SOCKET", chemin_.c_str());
  }
  ~TSocketNotification() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(chemin_.c_str());
  }
  TSocketNotification(const TSocketNotification &) = delete;
  TSocketNotification &operator=(const TSocketNotification &) = delete;

  bool Pret() const { return lie_; }

  // The next message, waiting for it in real time at most `ms` (a message that is due arrives
  // within it; an empty answer means none came).
  QByteArray Lire(int ms = 10000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return QByteArray();
    return LireSansAttendre();
  }
  // A message already received, or empty.
  QByteArray LireSansAttendre() {
    char tampon[4096];
    const ssize_t n = ::recv(fd_, tampon, sizeof tampon, MSG_DONTWAIT);
    return n > 0 ? QByteArray(tampon, static_cast<qsizetype>(n)) : QByteArray();
  }

 private:
  std::string chemin_;
  std::optional<testenv::TVariableEnvironnement> variable_;
  int fd_ = -1;
  bool lie_ = false;
};
