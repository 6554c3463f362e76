#include "platform/systeme/MutexNomme.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <thread>

#include <QDir>
#include <QFile>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/Posix.h"
#include "platform/base/RacineMachine.h"
#include "platform/base/ResourceString.h"

namespace {
QString Variable(const char *ANom) {
  return QFile::decodeName(qgetenv(ANom));
}

// The folder of the lock files of one scope, created open to every user (sticky, like /tmp, so
// nobody removes another user's lock file).
QString DossierVerrous(bool AGlobal) {
  QString d = Variable("VELMO_MUTEX_DIR");
  if (d.isEmpty()) {
    if (AGlobal) {
      const QString racine = RacineMachine();
      d = racine.isEmpty() ? QStringLiteral("/dev/shm/velmo-mutex")
                           : racine + QStringLiteral("/run/velmo/mutex");
    } else {
      const QString run = Variable("XDG_RUNTIME_DIR");
      d = run.isEmpty() ? QStringLiteral("/tmp/velmo-mutex-%1").arg(::getuid())
                        : run + QStringLiteral("/velmo-mutex");
    }
  }
  if (!QDir(d).exists()) {
    QDir().mkpath(d);
    if (AGlobal) ::chmod(QFile::encodeName(d).constData(), 01777);
  }
  return d;
}
}  // namespace

QString TMutexNomme::CheminVerrouPourNom(const QString &ANom) {
  bool global = false;
  QString nom = ANom;
  if (nom.startsWith(QLatin1String("Global\\"), Qt::CaseInsensitive)) {
    global = true;
    nom = nom.mid(7);
  } else if (nom.startsWith(QLatin1String("Local\\"), Qt::CaseInsensitive)) {
    nom = nom.mid(6);
  }
  // Backslashes are ordinary characters of a mutex name; slashes cannot be in a file name.
  nom.replace(u'/', u'_');
  return DossierVerrous(global) + u'/' + nom + QStringLiteral(".lock");
}

struct TMutexNomme::TEtat {
  pid_t Processus = ::getpid();
  int Fd = -1;
  TMutex Verrou;
  std::condition_variable Libre;
  std::thread::id Proprietaire;
  int Compte = 0;
  ~TEtat() {
    if (Fd >= 0) ::close(Fd);  // also drops a lock still held
  }
};

namespace {
TMutex GVerrouEtats;
std::map<QString, std::weak_ptr<TMutexNomme::TEtat>> GEtats;  // by lock file
}  // namespace

TMutexNomme::TMutexNomme(const QString &ANom) : FNom(ANom), FChemin(CheminVerrouPourNom(ANom)) {
  TVerrou l(GVerrouEtats);
  std::weak_ptr<TEtat> &existant = GEtats[FChemin];
  FEtat = existant.lock();
  // A forked child inherits the parent's descriptor, whose lock the kernel counts as the
  // parent's: the child opens its own.
  if (FEtat && FEtat->Processus == ::getpid()) return;
  FEtat.reset();
  auto etat = std::make_shared<TEtat>();
  const QByteArray chemin = QFile::encodeName(FChemin);
  // The folder is open to every user: a name planted there as a link must not lead us to open,
  // let alone open up, some other file. Only the creator sets the mode.
  bool cree = true;
  etat->Fd =
      Posix::Ouvrir(chemin.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (etat->Fd < 0 && errno == EEXIST) {
    cree = false;
    etat->Fd = Posix::Ouvrir(chemin.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  }
  struct stat st;
  if (etat->Fd >= 0 && (::fstat(etat->Fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(etat->Fd);
    etat->Fd = -1;
    errno = EACCES;
  }
  if (etat->Fd < 0) {
    const DWORD code = SetLastErrorFromErrno(errno);
    GEtats.erase(FChemin);
    throw EOSError(MessageErreurSysteme(LoadResString(Chaine_RS_ErreurInterne), code,
                                        QStringLiteral("CreateMutex")),
                   code);
  }
  // Every user opens the same lock file, whatever the creator's umask.
  if (cree) ::fchmod(etat->Fd, 0666);
  existant = etat;
  FEtat = std::move(etat);
}

TMutexNomme::~TMutexNomme() {
  TVerrou l(GVerrouEtats);
  const auto it = GEtats.find(FChemin);
  FEtat.reset();
  if (it != GEtats.end() && it->second.expired()) GEtats.erase(it);
}

bool TMutexNomme::Acquerir(DWORD ATimeOutMs) {
  TEtat &e = *FEtat;
  const uint64_t echeance =
      ATimeOutMs == INFINITE ? EcheanceInfinie : Horloge().Echeance(ATimeOutMs);
  const auto moi = std::this_thread::get_id();
  {
    TVerrouUnique l(e.Verrou);
    if (e.Compte > 0 && e.Proprietaire == moi) {
      ++e.Compte;
      return true;
    }
    // Threads of this process first queue on the state: flock does not tell one thread of a
    // process from another.
    while (e.Compte > 0) {
      if (Horloge().TickCount() >= echeance) {
        SetLastErrorFromErrno(ETIMEDOUT);
        return false;
      }
      Horloge().AttendreJusqua(l.Natif(), e.Libre, echeance);
    }
    e.Proprietaire = moi;
    e.Compte = 1;
  }
  bool obtenu;
  if (echeance == EcheanceInfinie) {
    obtenu = Posix::Verrouiller(e.Fd, LOCK_EX) == 0;
  } else {
    while (!(obtenu = Posix::Verrouiller(e.Fd, LOCK_EX | LOCK_NB) == 0)) {
      if (errno != EWOULDBLOCK) break;
      if (Horloge().TickCount() >= echeance) break;
      Horloge().Dormir(5);
    }
  }
  if (!obtenu) {
    // The caller reads why through the last error: the lock file's own failure, or the time-out.
    SetLastErrorFromErrno(errno == EWOULDBLOCK ? ETIMEDOUT : errno);
    TVerrou l(e.Verrou);
    e.Compte = 0;
    e.Proprietaire = {};
    e.Libre.notify_one();
  }
  return obtenu;
}

void TMutexNomme::Liberer() {
  TEtat &e = *FEtat;
  TVerrou l(e.Verrou);
  if (e.Compte == 0 || e.Proprietaire != std::this_thread::get_id()) return;
  if (--e.Compte == 0) {
    ::flock(e.Fd, LOCK_UN);
    e.Proprietaire = {};
    e.Libre.notify_one();
  }
}

TVerrouMutexNomme::TVerrouMutexNomme(TMutexNomme &AMutex) : FMutex(AMutex) {
  if (!FMutex.Acquerir()) {
    const DWORD code = DerniereErreurSysteme();
    throw EOSError(
        MessageErreurSystemeRes(Chaine_RS_ErreurInterne, code, QStringLiteral("TVerrouMutexNomme")),
        code);
  }
}
