// The benchmarks' SMTP sink: accepts one connection at a time on 127.0.0.1 and answers every
// command at once (PIPELINING announced); the mails' bytes are only scanned for their end. It
// counts the mails it accepted, so that a client that fails cannot pass for a fast one.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <thread>

class TPuitsSmtp {
 public:
  TPuitsSmtp() {
    FEcoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    if (FEcoute < 0 || ::bind(FEcoute, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(FEcoute, 16) != 0 ||
        ::getsockname(FEcoute, reinterpret_cast<sockaddr *>(&a), &l) != 0)
      return;
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { Servir(); });
  }
  ~TPuitsSmtp() {
    FArret = true;
    // Wakes the blocked accept.
    ::shutdown(FEcoute, SHUT_RDWR);
    if (FThread.joinable()) FThread.join();
    if (FEcoute >= 0) ::close(FEcoute);
  }
  TPuitsSmtp(const TPuitsSmtp &) = delete;
  TPuitsSmtp &operator=(const TPuitsSmtp &) = delete;

  int Port() const { return FPort; }
  // The mails accepted since the last call.
  int PrendreCourriers() { return FCourriers.exchange(0); }

 private:
  void Servir() {
    while (!FArret) {
      const int c = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (FArret) return;
        continue;
      }
      Connexion(c);
      ::close(c);
    }
  }

  static bool Ecrire(int c, const std::string &s) {
    size_t fait = 0;
    while (fait < s.size()) {
      const ssize_t n = ::send(c, s.data() + fait, s.size() - fait, MSG_NOSIGNAL);
      if (n <= 0) return false;
      fait += static_cast<size_t>(n);
    }
    return true;
  }

  void Connexion(int c) {
    if (!Ecrire(c, "220 puits.velmo.test ESMTP\r\n")) return;
    std::string e;
    std::string tampon(64 * 1024, '\0');
    size_t pos = 0;
    // In a mail: where the search for its end goes on (the line end before the final dot may
    // be the DATA command's own).
    bool donnees = false;
    size_t recherche = 0;
    for (;;) {
      const ssize_t n = ::recv(c, tampon.data(), tampon.size(), 0);
      if (n <= 0) return;
      e.append(tampon.data(), static_cast<size_t>(n));
      std::string reponses;
      bool fin = false;
      while (!fin) {
        if (donnees) {
          const size_t i = e.find("\r\n.\r\n", recherche);
          if (i == std::string::npos) {
            recherche = e.size() >= 4 ? e.size() - 4 : 0;
            break;
          }
          pos = i + 5;
          donnees = false;
          ++FCourriers;
          reponses += "250 2.0.0 Ok\r\n";
          continue;
        }
        const size_t i = e.find("\r\n", pos);
        if (i == std::string::npos) break;
        std::string verbe = e.substr(pos, std::min<size_t>(4, i - pos));
        for (char &ch : verbe) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        pos = i + 2;
        if (verbe == "EHLO") {
          reponses += "250-puits.velmo.test\r\n250-PIPELINING\r\n250 8BITMIME\r\n";
        } else if (verbe == "HELO" || verbe == "MAIL" || verbe == "RCPT" || verbe == "RSET" ||
                   verbe == "NOOP") {
          reponses += "250 Ok\r\n";
        } else if (verbe == "DATA") {
          reponses += "354 End data with <CR><LF>.<CR><LF>\r\n";
          donnees = true;
          recherche = pos - 2;
        } else if (verbe == "QUIT") {
          reponses += "221 Bye\r\n";
          fin = true;
        } else {
          reponses += "502 Command not implemented\r\n";
        }
      }
      if (!reponses.empty() && !Ecrire(c, reponses)) return;
      if (fin) return;
      const size_t garde = donnees ? recherche : pos;
      e.erase(0, garde);
      if (donnees)
        recherche = 0;
      else
        pos = 0;
    }
  }

  int FEcoute = -1;
  int FPort = 0;
  std::atomic<bool> FArret{false};
  std::atomic<int> FCourriers{0};
  std::thread FThread;
};
