// Forwarding proxies for the benchmarks, inside the benchmark's process: one thread drives every
// connection of every proxy with epoll, so that a proxy costs tens of microseconds of processor
// per connection instead of the milliseconds of a scripted one, and what is measured is the
// client. Each answers one request per connection, as the scripted relay of tests/peers does:
// CONNECT opens a tunnel, a request in absolute form ("GET http://127.0.0.1:P/x") is forwarded
// with "Connection: close" and its answer relayed until the server closes. Loopback destinations
// only; a head over 16 KiB, a destination elsewhere or a request of another form ends the
// connection.
// Given a delay D, a relay stands for a network whose one-way delay is D between the client and
// the server, so that a candidate's test costs round trips as it would off loopback: a connection
// is served D after it arrives, the destination is connected D after the head is whole, and
// whatever the relay writes (a chunk forwarded either way, its answer to CONNECT, the forwarded
// head, the end of a direction) goes D after it could have. The delays are deadlines on the
// relay's one thread (a timerfd), not a sleeping thread per connection; each is D after the
// moment it was set, so one queue in the order of setting is in the order of deadlines.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>

namespace banc {

class TRelais {
 public:
  explicit TRelais(int nombre, std::chrono::milliseconds delai = {}) : delai_(delai) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    reveil_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || reveil_ < 0) throw std::runtime_error("epoll");
    Surveiller(reveil_);
    if (delai_.count() > 0) {
      minuterie_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
      if (minuterie_ < 0) throw std::runtime_error("timerfd");
      Surveiller(minuterie_);
    }
    for (int i = 0; i < nombre; ++i) {
      const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t l = sizeof a;
      if (s < 0 || bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
          listen(s, 128) != 0 || getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) != 0)
        throw std::runtime_error("relais");
      ecoutes_.push_back(s);
      ports_.push_back(ntohs(a.sin_port));
      Surveiller(s);
    }
    thread_ = std::thread([this] { Boucle(); });
  }
  ~TRelais() {
    const uint64_t un = 1;
    (void)!write(reveil_, &un, sizeof un);
    thread_.join();
    for (auto &[fd, c] : connexions_) close(fd);
    for (int s : ecoutes_) close(s);
    if (minuterie_ >= 0) close(minuterie_);
    close(reveil_);
    close(epoll_);
  }
  TRelais(const TRelais &) = delete;
  TRelais &operator=(const TRelais &) = delete;

  int Port(size_t i) const { return ports_[i]; }

 private:
  struct TConnexion {
    int Client = -1, Amont = -1;
    std::string Tete;
    bool Relais = false;     // the head is handled: bytes go straight across
    bool Ouverture = false;  // the head is whole, the destination not connected yet
  };
  using PConnexion = std::shared_ptr<TConnexion>;
  using THorloge = std::chrono::steady_clock;
  struct TAction {
    THorloge::time_point Echeance;
    std::function<void()> Faire;
  };

  // Runs AFaire now without a delay, else D from now.
  template <class F>
  void Differer(F &&AFaire) {
    if (delai_.count() == 0) return AFaire();
    const bool armer = actions_.empty();
    actions_.push_back({THorloge::now() + delai_, std::forward<F>(AFaire)});
    if (armer) Armer();
  }

  void Armer() {
    const auto reste = std::chrono::duration_cast<std::chrono::nanoseconds>(
        actions_.front().Echeance - THorloge::now());
    // Zero would disarm the timer: a deadline already past fires at once.
    const long long ns = std::max<long long>(reste.count(), 1);
    itimerspec t{};
    t.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (timerfd_settime(minuterie_, 0, &t, nullptr) != 0) throw std::runtime_error("timerfd");
  }

  void ExecuterEchues() {
    uint64_t expirations = 0;
    (void)!read(minuterie_, &expirations, sizeof expirations);
    while (!actions_.empty() && actions_.front().Echeance <= THorloge::now()) {
      const std::function<void()> f = std::move(actions_.front().Faire);
      actions_.pop_front();
      f();
    }
    if (!actions_.empty()) Armer();
  }

  void Surveiller(int fd) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &e) != 0) throw std::runtime_error("epoll_ctl");
  }

  // Every socket is non-blocking (an event may name a descriptor closed and reopened meanwhile);
  // loopback peers read what they are sent at once, so a full buffer is only waited for.
  static bool ToutEcrire(int fd, std::string_view d) {
    while (!d.empty()) {
      const ssize_t n = send(fd, d.data(), d.size(), MSG_NOSIGNAL);
      if (n > 0) {
        d.remove_prefix(static_cast<size_t>(n));
      } else if (n < 0 && errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 1000) <= 0) return false;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return false;
      }
    }
    return true;
  }

  static int Connecter(std::string_view hotePort) {
    const size_t dp = hotePort.rfind(':');
    if (dp == std::string_view::npos) return -1;
    const std::string_view hote = hotePort.substr(0, dp);
    if (hote != "127.0.0.1" && hote != "localhost") return -1;
    int port = 0;
    const std::string_view p = hotePort.substr(dp + 1);
    if (std::from_chars(p.data(), p.data() + p.size(), port).ec != std::errc() || port <= 0 ||
        port > 65535)
      return -1;
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        fcntl(s, F_SETFL, O_NONBLOCK) != 0) {
      close(s);
      return -1;
    }
    return s;
  }

  void Fermer(const PConnexion &c) {
    for (int fd : {c->Client, c->Amont}) {
      if (fd < 0) continue;
      connexions_.erase(fd);
      close(fd);  // leaves the epoll set with it
    }
    c->Client = c->Amont = -1;
  }

  // The head is whole: opens the way to the destination. False ends the connection.
  bool Ouvrir(const PConnexion &c, size_t finTete) {
    const std::string_view tete(c->Tete.data(), finTete);
    const size_t fl = tete.find("\r\n");
    const std::string_view ligne = tete.substr(0, fl);
    const size_t e1 = ligne.find(' ');
    const size_t e2 = ligne.find(' ', e1 == std::string_view::npos ? e1 : e1 + 1);
    if (e1 == std::string_view::npos || e2 == std::string_view::npos) return false;
    const std::string_view methode = ligne.substr(0, e1);
    const std::string_view cible = ligne.substr(e1 + 1, e2 - e1 - 1);
    const std::string_view reste(c->Tete.data() + finTete + 4, c->Tete.size() - finTete - 4);
    std::string aEnvoyer;
    const bool tunnel = methode == "CONNECT";
    if (tunnel) {
      c->Amont = Connecter(cible);
      if (c->Amont < 0) return false;
      aEnvoyer = reste;
    } else {
      constexpr std::string_view Http = "http://";
      if (!cible.starts_with(Http)) return false;
      const std::string_view apres = cible.substr(Http.size());
      const size_t barre = apres.find('/');
      c->Amont = Connecter(apres.substr(0, barre));
      if (c->Amont < 0) return false;
      aEnvoyer.append(methode).append(" ");
      aEnvoyer.append(barre == std::string_view::npos ? "/" : apres.substr(barre));
      aEnvoyer.append(" HTTP/1.1\r\n");
      std::string_view lignes = fl == std::string_view::npos ? "" : tete.substr(fl + 2);
      while (!lignes.empty()) {
        const size_t f = lignes.find("\r\n");
        const std::string_view l = lignes.substr(0, f);
        lignes = f == std::string_view::npos ? "" : lignes.substr(f + 2);
        std::string nom(l.substr(0, l.find(':')));
        for (char &ch : nom) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (nom == "proxy-authorization" || nom == "proxy-connection" || nom == "connection")
          continue;
        aEnvoyer.append(l).append("\r\n");
      }
      aEnvoyer.append("Connection: close\r\n\r\n").append(reste);
    }
    connexions_[c->Amont] = c;
    Surveiller(c->Amont);
    c->Relais = true;
    c->Ouverture = false;
    c->Tete.clear();
    if (tunnel) Ecrire(c, true, "HTTP/1.1 200 Connection established\r\n\r\n");
    if (!aEnvoyer.empty()) Ecrire(c, false, std::move(aEnvoyer));
    return true;
  }

  // Writes AOctets to the client or to the destination, D from now; a write that fails ends the
  // connection.
  void Ecrire(const PConnexion &c, bool AVersClient, std::string AOctets) {
    Differer([this, c, AVersClient, o = std::move(AOctets)] {
      const int fd = AVersClient ? c->Client : c->Amont;
      if (fd >= 0 && !ToutEcrire(fd, o)) Fermer(c);
    });
  }

  // The end of one direction, or a failure: D from now, after what was read before it.
  void Terminer(const PConnexion &c, int fd) {
    if (delai_.count() == 0) return Fermer(c);
    // Out of the set meanwhile: a descriptor at its end would be reported again at every turn.
    (void)epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    Differer([this, c] { Fermer(c); });
  }

  void Lire(int fd) {
    const auto it = connexions_.find(fd);
    if (it == connexions_.end()) return;
    const PConnexion c = it->second;
    char tampon[65536];
    const ssize_t n = recv(fd, tampon, sizeof tampon, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Terminer(c, fd);
    if (c->Relais) {
      const bool versClient = fd != c->Client;
      if (delai_.count() == 0) {
        if (!ToutEcrire(versClient ? c->Client : c->Amont,
                        std::string_view(tampon, static_cast<size_t>(n))))
          Fermer(c);
      } else {
        Ecrire(c, versClient, std::string(tampon, static_cast<size_t>(n)));
      }
      return;
    }
    c->Tete.append(tampon, static_cast<size_t>(n));
    // What follows the head while the destination is being reached goes with the head.
    if (c->Ouverture) return;
    const size_t fin = c->Tete.find("\r\n\r\n");
    if (fin == std::string::npos) {
      if (c->Tete.size() > 16384) Fermer(c);
      return;
    }
    c->Ouverture = true;
    Differer([this, c, fin] {
      if (c->Client >= 0 && !Ouvrir(c, fin)) Fermer(c);
    });
  }

  void Accepter(int ecoute) {
    for (;;) {
      const int s = accept4(ecoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (s < 0) return;
      auto c = std::make_shared<TConnexion>();
      c->Client = s;
      connexions_[s] = c;
      Differer([this, c] {
        if (c->Client >= 0) Surveiller(c->Client);
      });
    }
  }

  void Boucle() {
    epoll_event evenements[64];
    for (;;) {
      const int n = epoll_wait(epoll_, evenements, 64, -1);
      for (int i = 0; i < n; ++i) {
        const int fd = evenements[i].data.fd;
        if (fd == reveil_) return;
        if (fd == minuterie_) {
          ExecuterEchues();
          continue;
        }
        bool ecoute = false;
        for (int s : ecoutes_) ecoute = ecoute || s == fd;
        if (ecoute)
          Accepter(fd);
        else
          Lire(fd);
      }
    }
  }

  const std::chrono::milliseconds delai_;
  int epoll_ = -1, reveil_ = -1, minuterie_ = -1;
  std::deque<TAction> actions_;
  std::vector<int> ecoutes_;
  std::vector<int> ports_;
  std::map<int, PConnexion> connexions_;
  std::thread thread_;
};

}  // namespace banc
