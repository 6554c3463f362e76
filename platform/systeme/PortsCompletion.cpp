#include "platform/systeme/PortsCompletion.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/base/Posix.h"
#include "platform/systeme/EnregistrementsTube.h"
#include "platform/systeme/PortsCompletionInterne.h"
#include "platform/systeme/Winsock.h"

namespace {

constexpr DWORD ERROR_PIPE_CONNECTED = 535;
constexpr DWORD ERROR_ABANDONED_WAIT_0 = 735;
// The epoll tag of a port's own wake-up descriptor; handles are tagged from 1 up and never
// reuse a tag, so an event left over from a closed descriptor finds nobody.
constexpr uint64_t IdReveil = 0;
constexpr int SondesSautees = 16;

struct TPaquet {
  DWORD code;
  DWORD octets;
  uintptr_t cle;
  OVERLAPPED *ov;
};

// Each port and each handle has its own lock, so that the threads of different ports never wait
// for each other; the registry's lock only guards its tables. Order: handle, then port.
struct TPort {
  TMutex m;
  int epfd = -1;
  int evfd = -1;
  std::deque<TPaquet> paquets;
  int attentes = 0;       // threads inside epoll_wait
  int64_t enAttente = 0;  // operations of its handles that will send a packet
  int sondesSautees = 0;  // waits of 0 answered without looking at the sockets
  bool reveilEnvoye = false;
  // Handles whose small overlapped writes wait for the port's next wait: they leave together,
  // in as few records as fit, before the port hands out packets or blocks.
  std::vector<uint64_t> aVider;
  std::atomic<bool> ferme{false};  // its descriptor is gone; packets for it are dropped
  // Called by a waiting thread before it sleeps in the kernel (DefinirAvantBlocagePort).
  std::shared_ptr<const std::function<void()>> avantBlocage;
  DWORD delaiAvantBlocage = 0;
  ~TPort() {
    if (evfd >= 0) Posix::Fermer(evfd);
  }
};

enum class TGenreOp { Lecture, Ecriture, Connexion };

struct TOperation {
  TGenreOp genre;
  OVERLAPPED *ov;
  char *tampon;
  size_t taille;
  size_t fait = 0;
  std::optional<tubes::TEcrivainMessage> ecrivain;
};

struct TEtat {
  TMutex m;
  bool oublie = false;  // closed: left to the threads that still hold it
  int fd = -1;
  uint64_t id = 0;
  bool messages = false;
  bool lectureMessages = false;
  std::shared_ptr<TPort> port;
  uintptr_t cle = 0;
  tubes::TLecteurMessages lecteur;
  size_t tailleEnregistrement = tubes::TailleMaxEnregistrement;
  std::deque<TOperation> lectures;
  std::deque<TOperation> ecritures;
  std::optional<TOperation> connexion;
  // A TCP client's connection under way (ConnectEx): reads and writes wait behind it.
  std::optional<TOperation> connexionSortante;
  bool aVider = false;  // listed in its port's aVider
  // Whether its port hears when the socket turns writable: only while a write or a TCP
  // connection waits for it. Otherwise every record the peer reads would wake the port's
  // thread for nothing (the socket is edge-triggered), once per message sent.
  bool sortieSurveillee = false;
  // A pipe server's instance still waiting for its client accepts on this duplicate of the
  // listening socket; the accepted connection then takes over `fd`.
  int fdEcoute = -1;
  std::shared_ptr<void> proprietaire;
};

struct TRegistre {
  // Look-ups, made by every operation of every port's thread, share it; only changes take it
  // alone.
  TMutexPartage m;
  std::unordered_map<int, std::shared_ptr<TEtat>> handles;
  std::unordered_map<uint64_t, std::shared_ptr<TEtat>> parId;
  std::unordered_map<int, std::shared_ptr<TPort>> ports;
  uint64_t prochainId = 1;
};

TRegistre &Registre() {
  static TRegistre registre;
  return registre;
}

bool Echec(DWORD code) {
  SetLastError(code);
  return false;
}

// AFinOperation: the packet ends an operation counted as pending.
void Deposer(TPort &p, const TPaquet &paquet, bool AFinOperation) {
  TVerrou l(p.m);
  if (AFinOperation && p.enAttente > 0) --p.enAttente;
  if (p.ferme) return;
  p.paquets.push_back(paquet);
  if (p.attentes > 0 && !p.reveilEnvoye) {
    const uint64_t un = 1;
    p.reveilEnvoye = Posix::Ecrire(p.evfd, &un, sizeof un) == sizeof un;
  }
}

void Terminer(TEtat &e, TOperation &op, DWORD code) {
  const DWORD octets = static_cast<DWORD>(op.fait);
  op.ov->Internal = code;
  op.ov->InternalHigh = octets;
  if (e.port) Deposer(*e.port, {code, octets, e.cle, op.ov}, true);
}

// Ends the waiting operation, if any, with ACode.
void TerminerAttente(TEtat &e, std::optional<TOperation> &AOp, DWORD ACode) {
  if (!AOp) return;
  Terminer(e, *AOp, ACode);
  AOp.reset();
}

// Ends every operation of the queue with ACode, in their order.
void TerminerFile(TEtat &e, std::deque<TOperation> &AFile, DWORD ACode) {
  for (TOperation &op : AFile) Terminer(e, op, ACode);
  AFile.clear();
}

int Surveiller(TPort &p, int operation, int fd, uint64_t id, bool ASortie = false) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET | (ASortie ? EPOLLOUT : 0u);
  ev.data.u64 = id;
  return ::epoll_ctl(p.epfd, operation, fd, &ev);
}

// Asks for the writable edge while something waits for it and drops it once nothing does. A
// change re-reads the socket's state, so an edge that went by while it was not asked for is
// reported all the same. The operations that wait are already counted as pending.
void AjusterSortie(TEtat &e) {
  const bool voulue = !e.ecritures.empty() || e.connexionSortante.has_value();
  if (voulue == e.sortieSurveillee || !e.port || e.port->ferme || e.fdEcoute >= 0) return;
  if (Surveiller(*e.port, EPOLL_CTL_MOD, e.fd, e.id, voulue) == 0) {
    e.sortieSurveillee = voulue;
    return;
  }
  if (!voulue) return;
  // Never told when room comes back, they would wait for ever: they end with the failure.
  const int err = errno;
  TerminerAttente(e, e.connexionSortante, ErreurWinsockDepuisErrno(err));
  TerminerFile(e, e.ecritures, ErreurDepuisErrno(err));
}

void NePlusSurveiller(TEtat &e) {
  if (e.port && !e.port->ferme) {
    [[maybe_unused]] const int r =
        ::epoll_ctl(e.port->epfd, EPOLL_CTL_DEL, e.fdEcoute >= 0 ? e.fdEcoute : e.fd, nullptr);
  }
}

tubes::TPasLecture PasLecture(TEtat &e, TOperation &op) {
  if (e.messages) {
    return e.lecteur.Lire(op.tampon, op.taille, op.fait, e.lectureMessages,
                          [&](iovec *iov, int n, bool &tronque) -> ssize_t {
                            msghdr m{};
                            m.msg_iov = iov;
                            m.msg_iovlen = static_cast<size_t>(n);
                            const ssize_t r = Posix::Detail::Reprendre(
                                [&] { return ::recvmsg(e.fd, &m, MSG_DONTWAIT); });
                            if (r < 0) return -errno;
                            tronque = (m.msg_flags & MSG_TRUNC) != 0;
                            return r;
                          });
  }
  if (op.taille == 0) return {true, 0};
  const ssize_t r = Posix::Detail::Reprendre(
      [&] { return ::recv(e.fd, op.tampon + op.fait, op.taille - op.fait, MSG_DONTWAIT); });
  if (r > 0) {
    op.fait += static_cast<size_t>(r);
    return {true, 0};
  }
  if (r == 0) return {true, ERROR_BROKEN_PIPE};
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {false, 0};
  return {true, tubes::TLecteurMessages::CodeErreur(errno)};
}

tubes::TPasLecture PasEcriture(TEtat &e, TOperation &op) {
  if (e.messages) {
    const tubes::TPasLecture r =
        op.ecrivain->Ecrire(e.tailleEnregistrement, [&](iovec *iov, int n) -> ssize_t {
          msghdr m{};
          m.msg_iov = iov;
          m.msg_iovlen = static_cast<size_t>(n);
          const ssize_t r = Posix::Detail::Reprendre(
              [&] { return ::sendmsg(e.fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT); });
          return r < 0 ? -errno : r;
        });
    op.fait = op.ecrivain->Fait();
    return r;
  }
  while (op.fait < op.taille) {
    const ssize_t r = Posix::Detail::Reprendre([&] {
      return ::send(e.fd, op.tampon + op.fait, op.taille - op.fait, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
    if (r < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {false, 0};
      return {true, tubes::TLecteurMessages::CodeErreur(errno)};
    }
    op.fait += static_cast<size_t>(r);
  }
  return {true, 0};
}

// Whether a queued write may share a record with others: a whole message not yet begun.
bool Groupable(const TOperation &op) {
  return op.ecrivain && op.ecrivain->Fait() == 0 && op.taille <= tubes::TailleMaxMessageLot;
}

// Sends the small messages waiting at the front of a message channel's queue as one record.
// Answers how many left (0: none may, or the socket refused them; the writes stay queued and go
// one by one, which reports any failure); AOccupe tells that the socket is full.
size_t EnvoyerLot(TEtat &e, bool &AOccupe) {
  AOccupe = false;
  if (e.ecritures.size() < 2 || !Groupable(e.ecritures[0]) || !Groupable(e.ecritures[1])) return 0;
  uint8_t drapeau = tubes::DrapeauLot;
  uint8_t longueurs[tubes::MaxMessagesLot][tubes::TailleLongueurLot];
  iovec iov[1 + 2 * tubes::MaxMessagesLot];
  for (;;) {
    iov[0] = {&drapeau, 1};
    int nbIov = 1;
    size_t n = 0;
    size_t total = 0;
    for (const TOperation &op : e.ecritures) {
      if (n == tubes::MaxMessagesLot || !Groupable(op) ||
          total + tubes::TailleLongueurLot + op.taille > e.tailleEnregistrement)
        break;
      for (size_t k = 0; k < tubes::TailleLongueurLot; ++k)
        longueurs[n][k] = static_cast<uint8_t>(op.taille >> (8 * k));
      iov[nbIov++] = {longueurs[n], tubes::TailleLongueurLot};
      if (op.taille > 0) iov[nbIov++] = {op.tampon, op.taille};
      total += tubes::TailleLongueurLot + op.taille;
      ++n;
    }
    if (n < 2) return 0;
    msghdr m{};
    m.msg_iov = iov;
    m.msg_iovlen = static_cast<size_t>(nbIov);
    const ssize_t r =
        Posix::Detail::Reprendre([&] { return ::sendmsg(e.fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT); });
    if (r >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      AOccupe = true;
      return 0;
    }
    if (errno != EMSGSIZE || e.tailleEnregistrement <= 1024) return 0;
    e.tailleEnregistrement /= 2;
  }
}

tubes::TPasLecture PasConnexion(TEtat &e) {
  const int c = ::accept4(e.fdEcoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (c < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
      return {false, 0};
    return {true, ErreurDepuisErrno(errno)};
  }
  NePlusSurveiller(e);
  Posix::Fermer(e.fdEcoute);
  e.fdEcoute = -1;
  // The instance's handle keeps its number and now stands for the connection.
  const int r = ::dup3(c, e.fd, O_CLOEXEC);
  const int err = errno;
  Posix::Fermer(c);
  if (r < 0) return {true, ErreurDepuisErrno(err)};
  e.sortieSurveillee = false;
  if (e.port && !e.port->ferme && Surveiller(*e.port, EPOLL_CTL_ADD, e.fd, e.id) != 0)
    return {true, ErreurDepuisErrno(errno)};
  return {true, 0};
}

// Whether the connection of a TCP client has ended, and how: the socket turns writable when it
// is made or has failed, and then tells which by its pending error.
tubes::TPasLecture PasConnexionSortante(TEtat &e) {
  pollfd p{e.fd, POLLOUT, 0};
  const int r = Posix::Detail::Reprendre([&] { return ::poll(&p, 1, 0); });
  if (r < 0) return {true, ErreurWinsockDepuisErrno(errno)};
  if (r == 0 || p.revents == 0) return {false, 0};
  int erreur = 0;
  socklen_t l = sizeof erreur;
  if (::getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &erreur, &l) != 0)
    return {true, ErreurWinsockDepuisErrno(errno)};
  if (erreur == EINPROGRESS || erreur == EALREADY) return {false, 0};
  if (erreur == 0 && (p.revents & (POLLERR | POLLHUP)) != 0) erreur = ECONNREFUSED;
  return {true, erreur == 0 ? 0 : ErreurWinsockDepuisErrno(erreur)};
}

void ProgresserEcritures(TEtat &e);

void Progresser(TEtat &e) {
  if (e.connexionSortante) {
    const tubes::TPasLecture r = PasConnexionSortante(e);
    if (!r.termine) return;
    TOperation op = std::move(*e.connexionSortante);
    e.connexionSortante.reset();
    Terminer(e, op, r.code);
  }
  if (e.connexion) {
    const tubes::TPasLecture r = PasConnexion(e);
    if (!r.termine) return;
    TOperation op = std::move(*e.connexion);
    e.connexion.reset();
    Terminer(e, op, r.code);
  }
  if (e.fdEcoute >= 0) return;
  while (!e.lectures.empty()) {
    const tubes::TPasLecture r = PasLecture(e, e.lectures.front());
    if (!r.termine) break;
    TOperation op = std::move(e.lectures.front());
    e.lectures.pop_front();
    Terminer(e, op, r.code);
  }
  ProgresserEcritures(e);
}

void ProgresserEcritures(TEtat &e) {
  while (!e.ecritures.empty()) {
    if (e.messages) {
      bool occupe = false;
      const size_t n = EnvoyerLot(e, occupe);
      if (occupe) break;
      for (size_t k = 0; k < n; ++k) {
        TOperation op = std::move(e.ecritures.front());
        e.ecritures.pop_front();
        op.fait = op.taille;
        Terminer(e, op, 0);
      }
      if (n > 0) continue;
    }
    const tubes::TPasLecture r = PasEcriture(e, e.ecritures.front());
    if (!r.termine) break;
    TOperation op = std::move(e.ecritures.front());
    e.ecritures.pop_front();
    Terminer(e, op, r.code);
  }
  AjusterSortie(e);
}

// Writes left to the port's next wait would have been tried when they were made: a cancel or a
// close tries them first (a message sent just before the end still leaves), then ends the rest.
void EnvoyerDifferees(TEtat &e) {
  if (!e.aVider) return;
  e.aVider = false;
  ProgresserEcritures(e);
}

void AnnulerTout(TEtat &e) {
  TerminerAttente(e, e.connexion, ERROR_OPERATION_ABORTED);
  TerminerAttente(e, e.connexionSortante, ERROR_OPERATION_ABORTED);
  TerminerFile(e, e.lectures, ERROR_OPERATION_ABORTED);
  TerminerFile(e, e.ecritures, ERROR_OPERATION_ABORTED);
}

// The state of a socket, made on first use.
std::shared_ptr<TEtat> Etat(TRegistre &R, THandle h, bool creer) {
  if (h < 0 || h > INT_MAX) return nullptr;
  const int fd = static_cast<int>(h);
  if (auto it = R.handles.find(fd); it != R.handles.end()) return it->second;
  if (!creer) return nullptr;
  int type = 0;
  socklen_t l = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &l) != 0) return nullptr;
  if (type != SOCK_STREAM && type != SOCK_SEQPACKET) return nullptr;
  const int options = ::fcntl(fd, F_GETFL);
  if (options < 0 || ::fcntl(fd, F_SETFL, options | O_NONBLOCK) != 0) return nullptr;
  auto e = std::make_shared<TEtat>();
  e->fd = fd;
  e->id = R.prochainId++;
  e->messages = e->lectureMessages = type == SOCK_SEQPACKET;
  R.handles[fd] = e;
  R.parId[e->id] = e;
  return e;
}

void NoterEnAttente(TEtat &e) {
  TVerrou l(e.port->m);
  ++e.port->enAttente;
}

// Leaves a small message's write to the port's next wait, which sends it with the others queued
// meanwhile. Only when no thread waits on the port already: the thread that writes is then the
// one that will wait next (as a sequencer does), and nobody would otherwise come to send it.
bool Differer(TEtat &e) {
  TPort &p = *e.port;
  TVerrou l(p.m);
  if (p.attentes > 0 || p.ferme) return false;
  ++p.enAttente;
  if (!e.aVider) {
    e.aVider = true;
    p.aVider.push_back(e.id);
  }
  return true;
}

std::shared_ptr<TEtat> Trouver(THandle h) {
  TRegistre &R = Registre();
  TVerrouPartage l(R.m);
  return Etat(R, h, false);
}

std::shared_ptr<TEtat> ParId(uint64_t AId) {
  TRegistre &R = Registre();
  TVerrouPartage l(R.m);
  auto it = R.parId.find(AId);
  return it == R.parId.end() ? nullptr : it->second;
}

std::shared_ptr<TPort> TrouverPort(THandle APort) {
  TRegistre &R = Registre();
  TVerrouPartage l(R.m);
  if (APort < 0 || APort > INT_MAX) return nullptr;
  auto it = R.ports.find(static_cast<int>(APort));
  return it == R.ports.end() ? nullptr : it->second;
}

// Waits outside the lock until the descriptor may let the operation go on. The caller's lock is
// let go and taken again here, which the analysis does not follow across the call.
bool AttendreDescripteur(TVerrouUnique &l, int fd,
                         short evenements) VELMO_NO_THREAD_SAFETY_ANALYSIS {
  l.Deverrouiller();
  pollfd p{fd, evenements, 0};
  const int r = Posix::Sonder(&p, 1, -1);
  l.Verrouiller();
  return r >= 0;
}

bool Operation(THandle h, TGenreOp genre, char *tampon, size_t taille, DWORD *ANb, OVERLAPPED *ov) {
  std::shared_ptr<TEtat> e = Trouver(h);
  if (!e) return Echec(ERROR_INVALID_HANDLE);
  TVerrouUnique l(e->m);
  if (e->oublie) return Echec(ERROR_INVALID_HANDLE);
  TOperation op{genre, ov, tampon, taille, 0, std::nullopt};
  if (genre == TGenreOp::Ecriture && e->messages) op.ecrivain.emplace(tampon, taille);
  auto pas = [&]() {
    if (genre == TGenreOp::Connexion) return PasConnexion(*e);
    return genre == TGenreOp::Lecture ? PasLecture(*e, op) : PasEcriture(*e, op);
  };
  auto repondre = [&](DWORD code) {
    if (ov) {
      ov->Internal = code;
      ov->InternalHigh = op.fait;
    }
    if (ANb) *ANb = static_cast<DWORD>(op.fait);
    return code == 0 ? true : Echec(code);
  };
  if (genre == TGenreOp::Connexion) {
    if (e->fdEcoute < 0) return Echec(ERROR_PIPE_CONNECTED);
  } else if (e->fdEcoute >= 0) {
    return Echec(ERROR_PIPE_NOT_CONNECTED);
  }
  if (ov) {
    if (!e->port) return Echec(ERROR_INVALID_PARAMETER);
    ov->Internal = ERROR_IO_PENDING;
    ov->InternalHigh = 0;
    std::deque<TOperation> &file = genre == TGenreOp::Lecture ? e->lectures : e->ecritures;
    if (genre == TGenreOp::Connexion) {
      if (e->connexion) return Echec(ERROR_INVALID_PARAMETER);
    } else if (!file.empty()) {
      // Behind the operations already waiting, so that bytes keep their order.
      file.push_back(std::move(op));
      NoterEnAttente(*e);
      return Echec(ERROR_IO_PENDING);
    } else if (genre == TGenreOp::Ecriture && Groupable(op) && Differer(*e)) {
      file.push_back(std::move(op));
      return Echec(ERROR_IO_PENDING);
    }
    const tubes::TPasLecture r = pas();
    if (r.termine) return repondre(r.code);
    if (genre == TGenreOp::Connexion)
      e->connexion = std::move(op);
    else
      file.push_back(std::move(op));
    NoterEnAttente(*e);
    if (genre == TGenreOp::Ecriture) AjusterSortie(*e);
    return Echec(ERROR_IO_PENDING);
  }
  for (;;) {
    if (genre == TGenreOp::Ecriture && !e->ecritures.empty()) {
      // Overlapped writes still queued go first: the bytes keep the order of the calls.
      ProgresserEcritures(*e);
      if (!e->ecritures.empty()) {
        if (!AttendreDescripteur(l, e->fd, POLLOUT)) return repondre(ErreurDepuisErrno(errno));
        if (e->oublie) return repondre(ERROR_OPERATION_ABORTED);
        continue;
      }
    }
    const tubes::TPasLecture r = pas();
    if (r.termine) return repondre(r.code);
    const int fd = genre == TGenreOp::Connexion ? e->fdEcoute : e->fd;
    if (!AttendreDescripteur(l, fd, genre == TGenreOp::Ecriture ? POLLOUT : POLLIN))
      return repondre(ErreurDepuisErrno(errno));
    if (e->oublie) return repondre(ERROR_OPERATION_ABORTED);
  }
}

bool HorlogeReelle() {
  return dynamic_cast<THorlogeSysteme *>(&Horloge()) != nullptr;
}

}  // namespace

THandle CreateIoCompletionPort(THandle AFichier, THandle APortExistant, uintptr_t ACle,
                               DWORD ANbThreads) {
  TRegistre &R = Registre();
  TVerrouExclusif l(R.m);
  std::shared_ptr<TPort> port;
  if (APortExistant != 0 && APortExistant != INVALID_HANDLE_VALUE) {
    auto it = APortExistant < 0 || APortExistant > INT_MAX
                  ? R.ports.end()
                  : R.ports.find(static_cast<int>(APortExistant));
    if (it == R.ports.end()) return Echec(ERROR_INVALID_HANDLE), 0;
    port = it->second;
  }
  std::shared_ptr<TEtat> e;
  if (AFichier != INVALID_HANDLE_VALUE) {
    e = Etat(R, AFichier, true);
    if (!e) return Echec(ERROR_INVALID_HANDLE), 0;
  }
  std::optional<TVerrou> le;
  if (e) {
    le.emplace(e->m);
    if (e->port) return Echec(ERROR_INVALID_PARAMETER), 0;
  }
  if (!port) {
    port = std::make_shared<TPort>();
    port->epfd = ::epoll_create1(EPOLL_CLOEXEC);
    if (port->epfd < 0) return SetLastErrorFromErrno(errno), 0;
    port->evfd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = IdReveil;
    if (port->evfd < 0 || ::epoll_ctl(port->epfd, EPOLL_CTL_ADD, port->evfd, &ev) != 0) {
      SetLastErrorFromErrno(errno);
      Posix::Fermer(port->epfd);
      return 0;
    }
    R.ports[port->epfd] = port;
  }
  if (e) {
    if (Surveiller(*port, EPOLL_CTL_ADD, e->fdEcoute >= 0 ? e->fdEcoute : e->fd, e->id) != 0)
      return SetLastErrorFromErrno(errno), 0;
    e->port = port;
    e->cle = ACle;
  }
  return port->epfd;
}

bool GetQueuedCompletionStatus(THandle APort, DWORD &ANbOctets, uintptr_t &ACle,
                               OVERLAPPED *&AOverlapped, DWORD ATimeOutMs) {
  AOverlapped = nullptr;
  ANbOctets = 0;
  ACle = 0;
  const std::shared_ptr<TPort> P = TrouverPort(APort);
  if (!P) return Echec(ERROR_INVALID_HANDLE);
  // A wait of 0 has passed already: no need to read the clock, which a loop that completes
  // operations one per turn would otherwise do twice a turn.
  const uint64_t echeance = ATimeOutMs == INFINITE ? EcheanceInfinie
                            : ATimeOutMs == 0      ? 0
                                                   : Horloge().Echeance(ATimeOutMs);
  // With another clock installed the kernel waits in slices, so that it decides the time-out.
  const bool reelle = echeance != EcheanceInfinie && echeance != 0 && HorlogeReelle();
  std::optional<TAttenteSurHorloge> attente;
  if (echeance != EcheanceInfinie && echeance != 0) attente.emplace(Horloge());
  bool sonde = false;
  bool avantBlocageAppele = false;
  bool premierSommeDelai = false;
  epoll_event evenements[64];
  std::vector<uint64_t> prets;
  TVerrouUnique l(P->m);
  for (;;) {
    if (!P->paquets.empty()) {
      const TPaquet p = P->paquets.front();
      P->paquets.pop_front();
      ANbOctets = p.octets;
      ACle = p.cle;
      AOverlapped = p.ov;
      return p.code == 0 ? true : Echec(p.code);
    }
    if (P->ferme) return Echec(ERROR_ABANDONED_WAIT_0);
    if (!P->aVider.empty()) {
      std::vector<uint64_t> aVider;
      aVider.swap(P->aVider);
      l.Deverrouiller();
      for (const uint64_t id : aVider) {
        const std::shared_ptr<TEtat> e = ParId(id);
        if (!e) continue;
        TVerrou le(e->m);
        e->aVider = false;
        if (!e->oublie && e->port == P) ProgresserEcritures(*e);
      }
      l.Verrouiller();
      continue;
    }
    int tranche = -1;
    if (echeance != EcheanceInfinie) {
      const uint64_t maintenant = echeance == 0 ? 0 : Horloge().TickCount();
      if (maintenant >= echeance) {
        // A wait of 0 looks at the sockets only every few calls: a loop that finds work at once
        // does not pay a system call per turn, and the other handles still get their turn.
        if (sonde || P->enAttente == 0 || ++P->sondesSautees < SondesSautees)
          return Echec(WAIT_TIMEOUT);
        tranche = 0;
      } else {
        tranche =
            static_cast<int>(std::min<uint64_t>(echeance - maintenant, reelle ? INT_MAX : 20));
      }
    }
    if (tranche != 0 && !avantBlocageAppele && P->avantBlocage) {
      if (!premierSommeDelai && P->delaiAvantBlocage > 0) {
        // A short first sleep: a packet that comes within it needs no call.
        premierSommeDelai = true;
        const int delai = static_cast<int>(std::min<DWORD>(P->delaiAvantBlocage, INT_MAX));
        tranche = tranche < 0 ? delai : std::min(tranche, delai);
      } else {
        // Once per call: what the owner does here may queue a packet, which is then taken
        // without sleeping.
        avantBlocageAppele = true;
        const std::shared_ptr<const std::function<void()>> avant = P->avantBlocage;
        l.Deverrouiller();
        (*avant)();
        l.Verrouiller();
        continue;
      }
    }
    ++P->attentes;
    P->sondesSautees = 0;
    l.Deverrouiller();
    const int n = Posix::AttendreEpoll(P->epfd, evenements, 64, tranche);
    const int err = errno;
    l.Verrouiller();
    --P->attentes;
    sonde = true;
    if (n < 0) return Echec(ErreurDepuisErrno(err));
    prets.clear();
    for (int i = 0; i < n; ++i) {
      const uint64_t id = evenements[i].data.u64;
      if (id != IdReveil) {
        prets.push_back(id);
        continue;
      }
      uint64_t v;
      [[maybe_unused]] const ssize_t r = Posix::Lire(P->evfd, &v, sizeof v);
      P->reveilEnvoye = false;
    }
    if (prets.empty()) continue;
    // The handles' I/O runs under their own locks; their packets come back under the port's.
    l.Deverrouiller();
    for (const uint64_t id : prets) {
      const std::shared_ptr<TEtat> e = ParId(id);
      if (!e) continue;
      TVerrou le(e->m);
      if (!e->oublie && e->port == P) Progresser(*e);
    }
    l.Verrouiller();
  }
}

bool DefinirAvantBlocagePort(THandle APort, std::function<void()> AAvantBlocage, DWORD ADelaiMs) {
  const std::shared_ptr<TPort> P = TrouverPort(APort);
  if (!P) return Echec(ERROR_INVALID_HANDLE);
  auto avant = AAvantBlocage
                   ? std::make_shared<const std::function<void()>>(std::move(AAvantBlocage))
                   : nullptr;
  TVerrou l(P->m);
  P->avantBlocage = std::move(avant);
  P->delaiAvantBlocage = ADelaiMs;
  return true;
}

bool PostQueuedCompletionStatus(THandle APort, DWORD ANbOctets, uintptr_t ACle,
                                OVERLAPPED *AOverlapped) {
  const std::shared_ptr<TPort> P = TrouverPort(APort);
  if (!P) return Echec(ERROR_INVALID_HANDLE);
  Deposer(*P, {0, ANbOctets, ACle, AOverlapped}, false);
  return true;
}

bool ReadFile(THandle AFichier, void *ATampon, DWORD ANbOctets, DWORD *ANbLus,
              OVERLAPPED *AOverlapped) {
  return Operation(AFichier, TGenreOp::Lecture, static_cast<char *>(ATampon), ANbOctets, ANbLus,
                   AOverlapped);
}

bool WriteFile(THandle AFichier, const void *AOctets, DWORD ANbOctets, DWORD *ANbEcrits,
               OVERLAPPED *AOverlapped) {
  return Operation(AFichier, TGenreOp::Ecriture,
                   const_cast<char *>(static_cast<const char *>(AOctets)), ANbOctets, ANbEcrits,
                   AOverlapped);
}

bool ConnectEx(THandle s, const sockaddr *name, int namelen, const void *, DWORD,
               DWORD *lpdwBytesSent, OVERLAPPED *lpOverlapped) {
  if (lpdwBytesSent) *lpdwBytesSent = 0;
  std::shared_ptr<TEtat> e = Trouver(s);
  // Only a socket associated with a port may connect overlapped.
  if (!e || !lpOverlapped) return Echec(WSAEINVAL);
  TVerrou l(e->m);
  if (e->oublie || e->messages || e->fdEcoute >= 0) return Echec(WSAEINVAL);
  if (!e->port) return Echec(WSAEINVAL);
  if (e->connexionSortante) return Echec(WSAEINVAL);
  if (!name || namelen < static_cast<int>(sizeof(sa_family_t))) return Echec(WSAEFAULT);
  lpOverlapped->Internal = ERROR_IO_PENDING;
  lpOverlapped->InternalHigh = 0;
  const int r = ::connect(e->fd, name, static_cast<socklen_t>(namelen));
  if (r == 0) {
    lpOverlapped->Internal = 0;
    return true;
  }
  if (errno != EINPROGRESS && errno != EINTR) {
    const DWORD code = ErreurWinsockDepuisErrno(errno);
    lpOverlapped->Internal = code;
    return Echec(code);
  }
  e->connexionSortante = TOperation{TGenreOp::Connexion, lpOverlapped, nullptr, 0, 0, std::nullopt};
  NoterEnAttente(*e);
  AjusterSortie(*e);
  // An edge of the socket may already have gone by while nobody looked: look now.
  Progresser(*e);
  return Echec(ERROR_IO_PENDING);
}

bool CancelIo(THandle AFichier) {
  std::shared_ptr<TEtat> e = Trouver(AFichier);
  if (!e) {
    // A descriptor never used for overlapped work has nothing to cancel.
    if (AFichier < 0 || AFichier > INT_MAX || ::fcntl(static_cast<int>(AFichier), F_GETFD) < 0)
      return Echec(ERROR_INVALID_HANDLE);
    return true;
  }
  TVerrou l(e->m);
  EnvoyerDifferees(*e);
  AnnulerTout(*e);
  return true;
}

bool EnregistrerCanalPort(THandle AFichier) {
  TRegistre &R = Registre();
  TVerrouExclusif l(R.m);
  return Etat(R, AFichier, true) ? true : Echec(ERROR_INVALID_HANDLE);
}

bool DefinirLectureMessages(THandle AFichier, bool AMessages) {
  std::shared_ptr<TEtat> e = Trouver(AFichier);
  if (!e) return Echec(ERROR_INVALID_HANDLE);
  TVerrou l(e->m);
  if (AMessages && !e->messages) return Echec(ERROR_INVALID_PARAMETER);
  e->lectureMessages = AMessages;
  return true;
}

bool EstCanalMessages(THandle AFichier) {
  std::shared_ptr<TEtat> e = Trouver(AFichier);
  return e && e->messages;
}

size_t OctetsMessageRecus(THandle AFichier) {
  std::shared_ptr<TEtat> e = Trouver(AFichier);
  if (!e || !e->messages) return 0;
  TVerrou l(e->m);
  return e->lecteur.EnAttente();
}

void OublierHandlePort(THandle AHandle) {
  if (AHandle < 0 || AHandle > INT_MAX) return;
  const int fd = static_cast<int>(AHandle);
  std::shared_ptr<TEtat> e;
  std::shared_ptr<TPort> port;
  {
    TRegistre &R = Registre();
    TVerrouExclusif l(R.m);
    if (auto p = R.ports.find(fd); p != R.ports.end()) {
      port = p->second;
      R.ports.erase(p);
    }
    if (auto it = R.handles.find(fd); it != R.handles.end()) {
      e = it->second;
      R.parId.erase(e->id);
      R.handles.erase(it);
    }
  }
  if (port) {
    TVerrou l(port->m);
    port->ferme = true;
    port->paquets.clear();
  }
  if (!e) return;
  std::shared_ptr<void> proprietaire;
  {
    TVerrou l(e->m);
    e->oublie = true;
    EnvoyerDifferees(*e);
    AnnulerTout(*e);
    NePlusSurveiller(*e);
    if (e->fdEcoute >= 0) Posix::Fermer(e->fdEcoute);
    e->fdEcoute = -1;
    proprietaire = std::move(e->proprietaire);
  }
  // The listener may go with its last instance, outside the locks.
}

namespace ports {

bool EnregistrerInstance(THandle AInstance, int AEcoute, bool AMessages,
                         std::shared_ptr<void> AProprietaire) {
  TRegistre &R = Registre();
  TVerrouExclusif l(R.m);
  if (AInstance < 0 || AInstance > INT_MAX) return Echec(ERROR_INVALID_HANDLE);
  auto e = std::make_shared<TEtat>();
  e->fd = static_cast<int>(AInstance);
  e->id = R.prochainId++;
  e->messages = e->lectureMessages = AMessages;
  e->fdEcoute = AEcoute;
  e->proprietaire = std::move(AProprietaire);
  R.handles[e->fd] = e;
  R.parId[e->id] = e;
  return true;
}

bool ConnecterInstance(THandle AInstance, OVERLAPPED *AOverlapped) {
  return Operation(AInstance, TGenreOp::Connexion, nullptr, 0, nullptr, AOverlapped);
}

}  // namespace ports
