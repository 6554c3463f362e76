/*
 * Broadcasts registered window messages between the processes of one user and session.
 * RegisterWindowMessage turns a name into a number through a names file shared under a lock, so
 * every process that registers a name gets the same number. DiffuserMessage sends that number and
 * its two parameters as a datagram to the socket of each other process, found by listing the
 * session's folder, where sockets are named by process id. In a receiving process,
 * TRecepteurMessagesDiffuses decodes the datagrams and posts them to the application window and
 * the forms. The sending process is left out of its own broadcast.
 */
#include "platform/vcl/MessagesDiffuses.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QSocketNotifier>
#include <QtEndian>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Posix.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/ListeProcessus.h"
#include "platform/vcl/Ecran.h"
#include "platform/vcl/Fiches.h"
#include "platform/vcl/Forms.h"

namespace {
constexpr uint32_t MagieDatagramme = 0x564C4D44;  // "VLMD"
// 4 bytes of mark, 4 of message number, 8 of WParam and 8 of LParam: DiffuserMessage and
// DecoderMessageDiffuse must agree on this layout.
constexpr int TailleDatagramme = 24;
constexpr int LongueurMaxNom = 255;
// The names file is the user's own, yet read as outside bytes: bounded before it is read.
constexpr qint64 TailleMaxNoms = 4 * 1024 * 1024;

// A folder private to the user: made 0700 when missing, refused when it is a link or another
// user's (a shared /tmp would otherwise let someone else read or place the sockets).
bool DossierPrive(const QString &AChemin) {
  const QByteArray chemin = QFile::encodeName(AChemin);
  if (::mkdir(chemin.constData(), 0700) != 0 && errno != EEXIST) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  struct stat etat {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below.
  if (::lstat(chemin.constData(), &etat) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  if (!S_ISDIR(etat.st_mode) || etat.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// For user 1000 without a runtime folder this gives /tmp/velmo-messages-1000; the id keeps the
// users of the shared /tmp apart.
QString DossierUtilisateur() {
  const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return run.isEmpty() ? QStringLiteral("/tmp/velmo-messages-%1").arg(::geteuid())
                       : run + QStringLiteral("/velmo-messages");
}

// The names already read from the file, by their folded form: a number once given never
// changes, so the cache is never stale.
std::map<QString, uint32_t> &NomsConnus() {
  static std::map<QString, uint32_t> noms;
  return noms;
}

// Closes its descriptor on every way out of a function; for the names file this also ends the
// lock. -1 means nothing to close.
struct TDescripteur {
  int Fd = -1;
  ~TDescripteur() {
    if (Fd >= 0) Posix::Fermer(Fd);
  }
};

// The size test is strict because the path needs a terminating zero, which the zeroed structure
// supplies: with the 108 bytes of Linux, 107 are usable. When AOk comes back false the address
// holds no path and must not be used.
sockaddr_un AdresseSocket(const QString &AChemin, bool &AOk) {
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const QByteArray chemin = QFile::encodeName(AChemin);
  AOk = chemin.size() < static_cast<qsizetype>(sizeof adresse.sun_path);
  if (AOk) std::memcpy(adresse.sun_path, chemin.constData(), static_cast<size_t>(chemin.size()));
  return adresse;
}
}  // namespace

// Returns 0 with the last error set on failure. Names differing only in case share a number, since
// they are compared folded. A line feed is refused because it would add a line to the file and
// shift the numbers of the names after it.
uint32_t RegisterWindowMessage(const QString &ANom) {
  if (ANom.isEmpty() || ANom.size() > LongueurMaxNom || ANom.contains(QLatin1Char('\n'))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const QString cle = ANom.toCaseFolded();
  if (const auto it = NomsConnus().find(cle); it != NomsConnus().end()) return it->second;
  const QString dossier = DossierUtilisateur();
  if (!DossierPrive(dossier)) return 0;
  TDescripteur f;
  f.Fd = Posix::Ouvrir(QFile::encodeName(dossier + QStringLiteral("/noms")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The exclusive lock is held from the read to the append; otherwise two processes could each
  // give the same next number to different names.
  if (f.Fd < 0 || Posix::Verrouiller(f.Fd, LOCK_EX) != 0) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  struct stat etat {};
  if (::fstat(f.Fd, &etat) != 0 || etat.st_size > TailleMaxNoms) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  QByteArray octets;
  if (Posix::LireTout(f.Fd, octets) != 0) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  // One name a line, numbered in order; a line that is no name still takes its number.
  const QList<QByteArray> lignes = octets.split('\n');
  uint32_t numero = PremierMessageEnregistre;
  // split leaves an empty last piece after a final line feed: "a\nb\n" gives three pieces but two
  // names, while "a\nb" gives two pieces and two names.
  const qsizetype nombre =
      octets.isEmpty() ? 0 : (octets.endsWith('\n') ? lignes.size() - 1 : lignes.size());
  for (qsizetype i = 0; i < nombre; ++i, ++numero) {
    if (numero > DernierMessageEnregistre) break;
    const QString nom = QString::fromUtf8(lignes[i]).toCaseFolded();
    // emplace keeps an entry that exists, so a name repeated in the file keeps its first, lowest
    // number. Names passed on the way are cached too, which saves later reads.
    NomsConnus().emplace(nom, numero);
    if (nom == cle) return numero;
  }
  if (numero > DernierMessageEnregistre) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // A last line without its end (a writer that died) keeps its number: the new name goes on the
  // next line.
  QByteArray ajout = octets.isEmpty() || octets.endsWith('\n') ? QByteArray() : "\n";
  // The name is written as given, not folded; the reading loop folds each line itself.
  ajout += ANom.toUtf8() + '\n';
  if (::lseek(f.Fd, 0, SEEK_END) < 0 ||
      Posix::EcrireTout(f.Fd, ajout.constData(), static_cast<size_t>(ajout.size())) != 0) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  NomsConnus().emplace(cle, numero);
  return numero;
}

// Returns an empty string, with the last error set, when either folder is refused. The user's
// folder is checked first because the session's is created inside it. A session that cannot be
// determined counts as session 0.
QString DossierMessagesDiffuses() {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), session)) session = 0;
  const QString utilisateur = DossierUtilisateur();
  const QString dossier = utilisateur + QStringLiteral("/session-%1").arg(session);
  if (!DossierPrive(utilisateur) || !DossierPrive(dossier)) return {};
  return dossier;
}

// The outputs are written only when everything matched. The range test keeps a datagram from
// bringing in any message number that is not a registered one.
bool DecoderMessageDiffuse(const QByteArray &AOctets, uint32_t &AMessage, WPARAM &AWParam,
                           LPARAM &ALParam) {
  if (AOctets.size() != TailleDatagramme) return false;
  const auto *p = reinterpret_cast<const uchar *>(AOctets.constData());
  if (qFromLittleEndian<quint32>(p) != MagieDatagramme) return false;
  const uint32_t message = qFromLittleEndian<quint32>(p + 4);
  if (message < PremierMessageEnregistre || message > DernierMessageEnregistre) return false;
  AMessage = message;
  AWParam = static_cast<WPARAM>(qFromLittleEndian<quint64>(p + 8));
  ALParam = static_cast<LPARAM>(qFromLittleEndian<qint64>(p + 16));
  return true;
}

// True means the broadcast was attempted, not that anyone received it: failed sends are not
// reported. The socket does not block, so a process whose queue is full misses the message instead
// of holding up the sender.
bool DiffuserMessage(uint32_t AMessage, WPARAM AWParam, LPARAM ALParam) {
  if (AMessage < PremierMessageEnregistre || AMessage > DernierMessageEnregistre) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const QString dossier = DossierMessagesDiffuses();
  if (dossier.isEmpty()) return false;
  TDescripteur s;
  s.Fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s.Fd < 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  uchar octets[TailleDatagramme];
  qToLittleEndian<quint32>(MagieDatagramme, octets);
  qToLittleEndian<quint32>(AMessage, octets + 4);
  qToLittleEndian<quint64>(static_cast<quint64>(AWParam), octets + 8);
  qToLittleEndian<qint64>(static_cast<qint64>(ALParam), octets + 16);
  const QString moi = QString::number(GetCurrentProcessId());
  // QDir::System is what makes the listing include sockets. Names that are not a number are
  // skipped below.
  for (const QString &nom : QDir(dossier).entryList(QDir::System | QDir::NoDotAndDotDot)) {
    if (nom == moi) continue;
    bool ok = false;
    const uint pid = nom.toUInt(&ok);
    if (!ok) continue;
    const sockaddr_un adresse = AdresseSocket(dossier + QLatin1Char('/') + nom, ok);
    if (!ok) continue;
    // The file is removed only when nothing is bound to the socket and no process has that id.
    // kill with signal 0 sends nothing, it only tests existence; errno is read after each call in
    // turn, so the order of the tests matters.
    if (::sendto(s.Fd, octets, sizeof octets, MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) < 0 &&
        errno == ECONNREFUSED && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      QFile::remove(dossier + QLatin1Char('/') + nom);  // its process has ended
  }
  return true;
}

TRecepteurMessagesDiffuses::TRecepteurMessagesDiffuses() {
  // The code is read before the close, which could change it. The socket is closed here because
  // the destructor does not run when the constructor throws.
  const auto echec = [this](const char *AAppel) {
    const DWORD code = GetLastError();
    if (FSocket >= 0) Posix::Fermer(FSocket);
    throw Exception(MessageErreurSysteme(LoadResString(Chaine_RS_ErreurInterne), code,
                                         QString::fromLatin1(AAppel)));
  };
  const QString dossier = DossierMessagesDiffuses();
  if (dossier.isEmpty()) echec("mkdir");
  FChemin = dossier + QLatin1Char('/') + QString::number(GetCurrentProcessId());
  bool ok = false;
  const sockaddr_un adresse = AdresseSocket(FChemin, ok);
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    echec("bind");
  }
  FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (FSocket < 0) {
    SetLastErrorFromErrno(errno);
    echec("socket");
  }
  // A socket of this id left by an ended process of the same id.
  QFile::remove(FChemin);
  // bind creates the socket file and fails if the path exists, hence the removal just before.
  if (::bind(FSocket, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) != 0) {
    SetLastErrorFromErrno(errno);
    echec("bind");
  }
  FNotificateur = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
  QObject::connect(FNotificateur.get(), &QSocketNotifier::activated, [this] { Recevoir(); });
}

// The notifier goes first, so that it never watches a closed descriptor; removing the file then
// takes this process out of the senders' listing.
TRecepteurMessagesDiffuses::~TRecepteurMessagesDiffuses() {
  FNotificateur.reset();
  Posix::Fermer(FSocket);
  QFile::remove(FChemin);
}

void TRecepteurMessagesDiffuses::Recevoir() {
  // A Qt slot: nothing may leave it.
  try {
    // One byte more than a datagram: a longer one arrives cut to 25 bytes and fails the size test,
    // where a 24-byte buffer would make it look valid.
    QByteArray octets(TailleDatagramme + 1, Qt::Uninitialized);
    while (true) {
      const ssize_t n = ::recv(FSocket, octets.data(), static_cast<size_t>(octets.size()), 0);
      if (n < 0) return;  // EAGAIN: all taken
      uint32_t message = 0;
      WPARAM w = 0;
      LPARAM l = 0;
      if (!DecoderMessageDiffuse(octets.left(n), message, w, l)) continue;
      // Posting only queues the message, so the windows' handlers run later from the loop and not
      // inside this slot.
      if (Application) PostMessage(Application->GetHandle(), message, w, l);
      for (int i = 0; i < Screen().GetFormCount(); ++i)
        PostMessage(Screen().GetForms(i)->GetHandle(), message, w, l);
    }
  } catch (...) {
  }
}
