/*
 * Turns pipe names into Unix socket files in a per-user folder and gives out the client and server
 * ends as descriptors. Both ends meet because they derive the same folder and file name from the
 * pipe name. On the server side, the instances this process makes of one name share a single
 * listening socket, found again through a table guarded by verrouEcoutes and kept alive by the
 * instances themselves. Inner helpers hand back error codes, which the public functions turn into
 * the last error.
 */
#include "platform/systeme/TubesNommes.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Posix.h"
#include "platform/systeme/PortsCompletionInterne.h"

namespace {

constexpr int LongueurMaxNom = 256;

bool EchecTube(DWORD code) {
  SetLastError(code);
  return false;
}

THandle EchecHandle(DWORD code) {
  SetLastError(code);
  return INVALID_HANDLE_VALUE;
}

// The part of a local pipe name after "\\.\pipe\", empty when it is not one.
QString PartieNom(const QString &ANom) {
  static const QString prefixe = QStringLiteral("\\\\.\\pipe\\");
  if (!ANom.startsWith(prefixe, Qt::CaseInsensitive)) return {};
  const QString reste = ANom.mid(prefixe.size());
  // The limit counts UTF-16 units after the prefix. A longer name comes back empty, exactly like a
  // name without the prefix, so callers answer ERROR_INVALID_NAME for both.
  return reste.size() <= LongueurMaxNom ? reste : QString();
}

QString Dossier() {
  const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return run.isEmpty() ? QStringLiteral("/tmp/velmo-tubes-%1").arg(::getuid())
                       : run + QStringLiteral("/velmo-tubes");
}

// The digest has 64 hex digits, of which 40 are kept; with ".tube" a file name is 45 bytes
// whatever the pipe name. Client and server must compute it identically or they no longer meet.
QByteArray NomFichier(const QString &APartie) {
  return QCryptographicHash::hash(APartie.toCaseFolded().toUtf8(), QCryptographicHash::Sha256)
             .toHex()
             .left(40) +
         ".tube";
}

// Creates the private folder of the pipes (0700, ours, not a link).
DWORD PreparerDossier(const QString &ADossier) {
  const QByteArray d = QFile::encodeName(ADossier);
  // Only the parent folders are made here. The last one is left to mkdir so that it is created
  // with mode 0700 from the start; a failure here shows up in the mkdir result.
  QDir().mkpath(QFileInfo(ADossier).path());
  if (::mkdir(d.constData(), 0700) != 0 && errno != EEXIST) return ErreurDepuisErrno(errno);
  struct stat etat {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test. The owner test
  // matters for the /tmp fallback, where another user may have made the folder first.
  if (::lstat(d.constData(), &etat) != 0) return ErreurDepuisErrno(errno);
  if (!S_ISDIR(etat.st_mode) || etat.st_uid != ::getuid()) return ERROR_ACCESS_DENIED;
  if ((etat.st_mode & 0777) != 0700 && ::chmod(d.constData(), 0700) != 0)
    return ErreurDepuisErrno(errno);
  return 0;
}

// A socket address for a file of the folder. A long folder is reached through the descriptor
// of the folder itself, so the address never gets truncated.
struct TAdresse {
  // Owns the folder descriptor, hence no copies. The address may name that descriptor through
  // /proc/self/fd, so the object must outlive the bind or connect that uses it.
  sockaddr_un adresse{};
  socklen_t longueur = 0;
  int dossier = -1;  // O_PATH descriptor of the folder
  QByteArray fichier;
  TAdresse() = default;
  TAdresse(const TAdresse &) = delete;
  TAdresse &operator=(const TAdresse &) = delete;
  ~TAdresse() {
    if (dossier >= 0) Posix::Fermer(dossier);
  }
};

DWORD Adresse(const QString &APartie, TAdresse &AAdresse) {
  const QByteArray d = QFile::encodeName(Dossier());
  AAdresse.fichier = NomFichier(APartie);
  AAdresse.dossier = Posix::Ouvrir(d.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // A folder that does not exist means that no pipe was ever served there, which a client must see
  // as a missing pipe.
  if (AAdresse.dossier < 0)
    return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ErreurDepuisErrno(errno);
  QByteArray chemin = d + '/' + AAdresse.fichier;
  // The comparison is >= because the final zero needs a byte too. With /run/user/1000/velmo-tubes
  // the path takes 26 + 1 + 45 = 72 bytes and fits the 108 of sun_path on Linux; the /proc form
  // takes 60 plus the digits of the descriptor, however long the folder is.
  if (static_cast<size_t>(chemin.size()) >= sizeof AAdresse.adresse.sun_path)
    chemin = "/proc/self/fd/" + QByteArray::number(AAdresse.dossier) + '/' + AAdresse.fichier;
  AAdresse.adresse.sun_family = AF_UNIX;
  std::memcpy(AAdresse.adresse.sun_path, chemin.constData(),
              static_cast<size_t>(chemin.size()) + 1);
  AAdresse.longueur = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + chemin.size() + 1);
  return 0;
}

// The listening socket of a pipe served by this process, shared by its instances.
struct TEcoute {
  QString cle;
  int fd = -1;
  int dossier = -1;
  QByteArray fichier;
  ino_t inode = 0;
  bool messages = false;
  DWORD maxInstances = PIPE_UNLIMITED_INSTANCES;
  // Raised under verrouEcoutes but lowered without it when an instance goes, hence the atomic.
  std::atomic<DWORD> instances{0};
  ~TEcoute();
};

TMutex verrouEcoutes;
// Weak pointers: the table does not keep a listener alive. An entry can therefore be expired for a
// moment, and lock() then gives null, as if the name were absent.
std::map<QString, std::weak_ptr<TEcoute>> &Ecoutes() {
  static std::map<QString, std::weak_ptr<TEcoute>> ecoutes;
  return ecoutes;
}

TEcoute::~TEcoute() {
  // NouvelleEcoute runs with verrouEcoutes held and may drop a half-made listener; its empty key
  // keeps this destructor from taking the mutex again.
  if (!cle.isEmpty()) {  // only a listener made whole was listed
    TVerrou l(verrouEcoutes);
    auto it = Ecoutes().find(cle);
    // A new listener may already have taken the same key; its entry is not expired and must stay.
    if (it != Ecoutes().end() && it->second.expired()) Ecoutes().erase(it);
  }
  // The socket file goes with the listener, unless another server has replaced it meanwhile.
  struct stat etat {};
  if (dossier >= 0 && ::fstatat(dossier, fichier.constData(), &etat, AT_SYMLINK_NOFOLLOW) == 0 &&
      etat.st_ino == inode)
    ::unlinkat(dossier, fichier.constData(), 0);
  if (fd >= 0) Posix::Fermer(fd);
  if (dossier >= 0) Posix::Fermer(dossier);
}

// Whether a server listens on the address (a stale file answers a refused connection).
bool ServeurVivant(const TAdresse &AAdresse, int ATYpe) {
  const int s = ::socket(AF_UNIX, ATYpe | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // In doubt the server counts as alive, so that its file is not removed.
  if (s < 0) return true;
  const int r =
      ::connect(s, reinterpret_cast<const sockaddr *>(&AAdresse.adresse), AAdresse.longueur);
  const int err = errno;
  Posix::Fermer(s);
  // EPROTOTYPE (a listener of the other socket type) and EAGAIN (a full queue) also prove that
  // someone listens.
  return r == 0 || (err != ECONNREFUSED && err != ENOENT);
}

std::shared_ptr<TEcoute> NouvelleEcoute(const QString &APartie, bool AMessages, DWORD AMax,
                                        DWORD &ACode) {
  ACode = PreparerDossier(Dossier());
  if (ACode != 0) return nullptr;
  auto e = std::make_shared<TEcoute>();
  TAdresse adresse;
  ACode = Adresse(APartie, adresse);
  if (ACode != 0) return nullptr;
  const int type = AMessages ? SOCK_SEQPACKET : SOCK_STREAM;
  e->fd = ::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (e->fd < 0) {
    ACode = ErreurDepuisErrno(errno);
    return nullptr;
  }
  const auto *a = reinterpret_cast<const sockaddr *>(&adresse.adresse);
  if (::bind(e->fd, a, adresse.longueur) != 0) {
    if (errno != EADDRINUSE) {
      ACode = ErreurDepuisErrno(errno);
      return nullptr;
    }
    // A refusal on either probe is enough to treat the file as stale.
    if (ServeurVivant(adresse, SOCK_SEQPACKET) && ServeurVivant(adresse, SOCK_STREAM)) {
      ACode = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    // Left behind by a server that ended: it is ours to replace.
    ::unlinkat(adresse.dossier, adresse.fichier.constData(), 0);
    if (::bind(e->fd, a, adresse.longueur) != 0) {
      // Another process can bind the name between the unlink and this second bind; it then owns
      // the pipe.
      ACode = errno == EADDRINUSE ? ERROR_ACCESS_DENIED : ErreurDepuisErrno(errno);
      return nullptr;
    }
  }
  struct stat etat {};
  if (::fstatat(adresse.dossier, adresse.fichier.constData(), &etat, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::listen(e->fd, AMax == PIPE_UNLIMITED_INSTANCES ? SOMAXCONN : static_cast<int>(AMax)) != 0) {
    // The code is taken before unlinkat, which may change errno. The file is removed by hand
    // because the listener has no folder descriptor yet, so its destructor would leave it.
    ACode = ErreurDepuisErrno(errno);
    ::unlinkat(adresse.dossier, adresse.fichier.constData(), 0);
    return nullptr;
  }
  e->inode = etat.st_ino;
  // The descriptor changes owner: the -1 left behind keeps TAdresse from closing it, and the
  // listener needs it to remove its file later.
  e->dossier = std::exchange(adresse.dossier, -1);
  e->fichier = adresse.fichier;
  e->messages = AMessages;
  e->maxInstances = AMax;
  return e;
}

}  // namespace

QString CheminSocketTube(const QString &ANom) {
  const QString partie = PartieNom(ANom);
  if (partie.isEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  return Dossier() + '/' + QString::fromLatin1(NomFichier(partie));
}

THandle CreateFile(const QString &ANom, DWORD AAccesDesire, DWORD APartage, DWORD ACreation,
                   DWORD AOptions) {
  const QString partie = PartieNom(ANom);
  if (partie.isEmpty()) return EchecHandle(ERROR_INVALID_NAME);
  if (ACreation != OPEN_EXISTING) return EchecHandle(ERROR_INVALID_PARAMETER);
  TAdresse adresse;
  if (const DWORD code = Adresse(partie, adresse); code != 0) return EchecHandle(code);
  // The client cannot know the pipe's type. A message pipe connects on the first turn; a byte pipe
  // answers EPROTOTYPE and is reached on the second.
  for (const int type : {SOCK_SEQPACKET, SOCK_STREAM}) {
    const int s = ::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return EchecHandle(ErreurDepuisErrno(errno));
    const int r = Posix::Detail::Reprendre([&] {
      return ::connect(s, reinterpret_cast<const sockaddr *>(&adresse.adresse), adresse.longueur);
    });
    if (r == 0) {
      if (!EnregistrerCanalPort(s)) {
        const DWORD code = GetLastError();
        Posix::Fermer(s);
        return EchecHandle(code);
      }
      return s;
    }
    // Saved before closing the socket, which may overwrite errno.
    const int err = errno;
    Posix::Fermer(s);
    switch (err) {
      case EPROTOTYPE:
        continue;  // a pipe of the other type
      case ENOENT:
      case ENOTDIR:
      case ECONNREFUSED:
        return EchecHandle(ERROR_FILE_NOT_FOUND);
      case EAGAIN:
        return EchecHandle(ERROR_PIPE_BUSY);
      default:
        return EchecHandle(ErreurDepuisErrno(err));
    }
  }
  // Reached only when both types answered EPROTOTYPE.
  return EchecHandle(ERROR_FILE_NOT_FOUND);
}

THandle CreateNamedPipe(const QString &ANom, DWORD AModeOuverture, DWORD AModeTube,
                        DWORD AMaxInstances, DWORD ATailleSortie, DWORD ATailleEntree,
                        DWORD ADelaiDefautMs) {
  const QString partie = PartieNom(ANom);
  if (partie.isEmpty()) return EchecHandle(ERROR_INVALID_NAME);
  const bool messages = (AModeTube & PIPE_TYPE_MESSAGE) != 0;
  const bool lectureMessages = (AModeTube & PIPE_READMODE_MESSAGE) != 0;
  // Reading by messages needs a message pipe: mode 0x6 passes, 0x2 alone is refused. The open mode
  // must hold at least one direction bit.
  if ((lectureMessages && !messages) || AMaxInstances == 0 || AMaxInstances > 255 ||
      (AModeOuverture & PIPE_ACCESS_DUPLEX) == 0)
    return EchecHandle(ERROR_INVALID_PARAMETER);
  // Declared outside the locked block so that a release on an early return happens after the mutex
  // is freed; the listener's destructor takes that mutex.
  std::shared_ptr<TEcoute> ecoute;
  {
    TVerrou l(verrouEcoutes);
    const QString cle = partie.toCaseFolded();
    if (auto it = Ecoutes().find(cle); it != Ecoutes().end()) ecoute = it->second.lock();
    if (ecoute) {
      if ((AModeOuverture & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0 || ecoute->messages != messages)
        return EchecHandle(ERROR_ACCESS_DENIED);
      if (ecoute->maxInstances != PIPE_UNLIMITED_INSTANCES &&
          ecoute->instances.load() >= ecoute->maxInstances)
        return EchecHandle(ERROR_PIPE_BUSY);
    } else {
      DWORD code = 0;
      ecoute = NouvelleEcoute(partie, messages, AMaxInstances, code);
      if (!ecoute) return EchecHandle(code);
      // Set only once the listener is complete, since the key marks it as listed.
      ecoute->cle = cle;
      Ecoutes()[cle] = ecoute;
    }
    // Counted under the same lock as the limit test, so two threads cannot both take the last
    // place.
    ++ecoute->instances;
  }
  // The instance keeps the listener; the last one to go takes it (and its file) away.
  std::shared_ptr<void> part(new int(0), [ecoute](int *p) {
    // Also runs when a later step fails and drops the token, which gives the place back.
    --ecoute->instances;
    delete p;
  });
  const int instance = ::socket(
      AF_UNIX, (messages ? SOCK_SEQPACKET : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (instance < 0) return EchecHandle(ErreurDepuisErrno(errno));
  // The duplicate refers to the same listening socket, so the instances share one queue of clients
  // while each has a descriptor of its own.
  const int attente = ::fcntl(ecoute->fd, F_DUPFD_CLOEXEC, 0);
  if (attente < 0) {
    const DWORD code = ErreurDepuisErrno(errno);
    Posix::Fermer(instance);
    return EchecHandle(code);
  }
  if (!ports::EnregistrerInstance(instance, attente, messages, std::move(part))) {
    const DWORD code = GetLastError();
    Posix::Fermer(attente);
    Posix::Fermer(instance);
    return EchecHandle(code);
  }
  // A message pipe opened without PIPE_READMODE_MESSAGE (mode 0x4) is read as bytes. The instance
  // is registered by now, so a failure is undone through CloseHandle and not by closing
  // descriptors directly.
  if (!lectureMessages && messages && !DefinirLectureMessages(instance, false)) {
    const DWORD code = GetLastError();
    [[maybe_unused]] const bool f = CloseHandle(instance);
    return EchecHandle(code);
  }
  return instance;
}

bool ConnectNamedPipe(THandle ATube, OVERLAPPED *AOverlapped) {
  return ports::ConnecterInstance(ATube, AOverlapped);
}

bool SetNamedPipeHandleState(THandle ATube, const DWORD *AMode, const DWORD *ANbMaxCollecte,
                             const DWORD *ADelaiCollecte) {
  if (ANbMaxCollecte || ADelaiCollecte) return EchecTube(ERROR_INVALID_PARAMETER);
  // Nothing to change counts as success, and the handle is not examined.
  if (!AMode) return true;
  // Only 0x0 and 0x2 pass; a mode such as 0x4, the pipe type, is refused because the type is fixed
  // at creation.
  if ((*AMode & ~PIPE_READMODE_MESSAGE) != 0) return EchecTube(ERROR_INVALID_PARAMETER);
  return DefinirLectureMessages(ATube, (*AMode & PIPE_READMODE_MESSAGE) != 0);
}
