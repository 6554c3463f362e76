/*
 * Gives message names numbers shared by the user's processes, and carries registered messages
 * between those processes over Unix datagram sockets. A name's number is its line position in a
 * file that RegisterWindowMessage reads and extends under an exclusive lock, with a per-process
 * cache in front. DiffuserMessage sends one fixed-size datagram to each other process's socket in
 * the session folder, where a socket's file name is its process id. On the receiving side a
 * TRecepteurMessagesDiffuses binds such a socket, and its notifier has Recevoir decode what
 * arrives and post it to the application window and the forms. Failures are reported through the
 * last error, except in the receiver's constructor, which throws.
 */
#include "platform/vcl/boucle/MessagesDiffuses.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include <QByteArray>
#include <QDir>
#include <QSocketNotifier>
#include <QtEndian>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Posix.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/ListeProcessus.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
constexpr uint32_t MagieDatagramme = 0x564C4D44;  // "VLMD"
// Magic (4) + message number (4) + WParam (8) + LParam (8) = 24 bytes.
constexpr int TailleDatagramme = 24;
// Counted in UTF-16 units, as QString::size does, not in the bytes written to the file.
constexpr int LongueurMaxNom = 255;
// The names file is the user's own, yet read as outside bytes: bounded before it is read.
constexpr qint64 TailleMaxNoms = 4 * 1024 * 1024;

// A folder private to the user: made 0700 when missing, refused when it is a link or another
// user's (a shared /tmp would otherwise let someone else read or place the sockets).
bool DossierPrive(const QString &AChemin) {
  const QByteArray chemin = QFile::encodeName(AChemin);
  // An existing folder is no failure here; the checks below decide whether it is acceptable.
  if (::mkdir(chemin.constData(), 0700) != 0 && errno != EEXIST) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  struct stat etat {};
  // lstat looks at a link itself instead of following it, so a link to a folder fails the S_ISDIR
  // test below.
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

QString DossierUtilisateur() {
  const QString run = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The fallback name carries the effective user id, so users sharing /tmp get different folders.
  return run.isEmpty() ? QStringLiteral("/tmp/velmo-messages-%1").arg(::geteuid())
                       : run + QStringLiteral("/velmo-messages");
}

// The names already read from the file, by their folded form: a number once given never
// changes, so the cache is never stale.
std::map<QString, uint32_t> &NomsConnus() {
  static std::map<QString, uint32_t> noms;
  return noms;
}

// Closes its descriptor on every way out of a function. For the names file, that also releases the
// lock.
struct TDescripteur {
  int Fd = -1;
  ~TDescripteur() {
    if (Fd >= 0) Posix::Fermer(Fd);
  }
};

sockaddr_un AdresseSocket(const QString &AChemin, bool &AOk) {
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const QByteArray chemin = QFile::encodeName(AChemin);
  // Strictly less leaves room for the final zero, which the zeroed structure already holds. A path
  // that is too long is refused, because a truncated one would name another socket.
  AOk = chemin.size() < static_cast<qsizetype>(sizeof adresse.sun_path);
  if (AOk) std::memcpy(adresse.sun_path, chemin.constData(), static_cast<size_t>(chemin.size()));
  return adresse;
}
}  // namespace

// A line break would split the name over two lines and shift the numbers after it. An unpaired
// surrogate would not survive the conversion to UTF-8, so the name would never match its own line
// again.
bool NomMessageEnregistrable(const QString &ANom) {
  return !ANom.isEmpty() && ANom.size() <= LongueurMaxNom && !ANom.contains(QLatin1Char('\n')) &&
         QStringView(ANom).isValidUtf16();
}

uint32_t RegisterWindowMessage(const QString &ANom) {
  if (!NomMessageEnregistrable(ANom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names differing only in case share a number: "Foo" and "FOO" have the same key.
  const QString cle = ANom.toCaseFolded();
  if (const auto it = NomsConnus().find(cle); it != NomsConnus().end()) return it->second;
  const QString dossier = DossierUtilisateur();
  if (!DossierPrive(dossier)) return 0;
  TDescripteur f;
  f.Fd = Posix::Ouvrir(QFile::encodeName(dossier + QStringLiteral("/noms")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The lock is held from the read to the append; otherwise two processes could both see the same
  // next free line and give one number to two names.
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
  uint32_t numero = 0;
  // The search also fills the cache with the names it passes. numero is set only when the name is
  // not found, and is then the number of the line to be added.
  if (const uint32_t trouve = ChercherNomEnregistre(octets, cle, numero, &NomsConnus()))
    return trouve;
  if (numero > DernierMessageEnregistre) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const QByteArray ajout = AjoutNomEnregistre(octets, ANom);
  // Appends at the end of the file, wherever the read left the position.
  if (::lseek(f.Fd, 0, SEEK_END) < 0 ||
      Posix::EcrireTout(f.Fd, ajout.constData(), static_cast<size_t>(ajout.size())) != 0) {
    SetLastErrorFromErrno(errno);
    return 0;
  }
  // Cached only once the line is written, so a failed write is tried again at the next call.
  NomsConnus().emplace(cle, numero);
  return numero;
}

// Returns the number of ACle, which must already be case-folded, or 0 with the next free number in
// AProchain. Numbers follow position: the first line is PremierMessageEnregistre, the third is
// that plus 2. Empty lines count too, so lines must never be removed or reordered.
uint32_t ChercherNomEnregistre(const QByteArray &ANoms, const QString &ACle, uint32_t &AProchain,
                               std::map<QString, uint32_t> *AVus) {
  uint32_t numero = PremierMessageEnregistre;
  qsizetype debut = 0;
  while (debut < ANoms.size() && numero <= DernierMessageEnregistre) {
    qsizetype fin = ANoms.indexOf('\n', debut);
    if (fin < 0) fin = ANoms.size();
    // A name beginning with U+FEFF keeps it: the decoder drops one as a byte-order mark, and
    // the name would never be found again.
    QByteArrayView ligne = QByteArrayView(ANoms).sliced(debut, fin - debut);
    QString nom;
    while (ligne.startsWith("\xEF\xBB\xBF")) {
      nom += QChar(0xFEFF);
      ligne = ligne.sliced(3);
    }
    nom = (nom + QString::fromUtf8(ligne)).toCaseFolded();
    if (AVus) AVus->emplace(nom, numero);
    if (nom == ACle) return numero;
    debut = fin + 1;
    ++numero;
  }
  // Every number is given once the lines outnumber them, read or not.
  AProchain = debut < ANoms.size() ? DernierMessageEnregistre + 1 : numero;
  return 0;
}

// With "a\nb" in the file, adding "c" appends "\nc\n": "b" stays on the second line and "c" takes
// the third.
QByteArray AjoutNomEnregistre(const QByteArray &ANoms, const QString &ANom) {
  // A last line without its end (a writer that died) keeps its number: the new name goes on the
  // next line.
  QByteArray ajout = ANoms.isEmpty() || ANoms.endsWith('\n') ? QByteArray() : "\n";
  return ajout + ANom.toUtf8() + '\n';
}

// Fixed widths and little-endian order keep the layout independent of the process that writes it;
// DecoderMessageDiffuse reads the same offsets.
QByteArray CoderMessageDiffuse(uint32_t AMessage, WPARAM AWParam, LPARAM ALParam) {
  QByteArray octets(TailleDatagramme, Qt::Uninitialized);
  auto *p = reinterpret_cast<uchar *>(octets.data());
  qToLittleEndian<quint32>(MagieDatagramme, p);
  qToLittleEndian<quint32>(AMessage, p + 4);
  qToLittleEndian<quint64>(static_cast<quint64>(AWParam), p + 8);
  qToLittleEndian<qint64>(static_cast<qint64>(ALParam), p + 16);
  return octets;
}

QString DossierMessagesDiffuses() {
  DWORD session = 0;
  if (!ProcessIdToSessionId(GetCurrentProcessId(), session)) session = 0;
  const QString utilisateur = DossierUtilisateur();
  const QString dossier = utilisateur + QStringLiteral("/session-%1").arg(session);
  // The parent comes first, since mkdir creates a single level. An empty result means failure,
  // with the last error set by DossierPrive.
  if (!DossierPrive(utilisateur) || !DossierPrive(dossier)) return {};
  return dossier;
}

// The output parameters are written only once size, magic and number range have passed, so a
// refused datagram leaves them untouched.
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

// Delivery is best effort: the socket does not block, and a failed send is passed over. True means
// the sending was attempted, not that anyone received the message.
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
  const QByteArray octets = CoderMessageDiffuse(AMessage, AWParam, ALParam);
  const QString moi = QString::number(GetCurrentProcessId());
  for (const QString &nom : QDir(dossier).entryList(QDir::System | QDir::NoDotAndDotDot)) {
    if (nom == moi) continue;
    bool ok = false;
    const uint pid = nom.toUInt(&ok);
    if (!ok) continue;
    const sockaddr_un adresse = AdresseSocket(dossier + QLatin1Char('/') + nom, ok);
    if (!ok) continue;
    // Signal 0 sends nothing and only tests whether the process exists. The file goes only when
    // the connection is refused and the process is gone; errno is read before kill can change it.
    if (::sendto(s.Fd, octets.constData(), static_cast<size_t>(octets.size()), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) < 0 &&
        errno == ECONNREFUSED && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      QFile::remove(dossier + QLatin1Char('/') + nom);  // its process has ended
  }
  return true;
}

TRecepteurMessagesDiffuses::TRecepteurMessagesDiffuses() {
  const auto echec = [this](const char *AAppel) {
    // Read before the close, which could change it. The socket is closed here because the
    // destructor does not run when a constructor throws.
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
  if (::bind(FSocket, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) != 0) {
    SetLastErrorFromErrno(errno);
    echec("bind");
  }
  FNotificateur = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
  QObject::connect(FNotificateur.get(), &QSocketNotifier::activated, [this] { Recevoir(); });
}

TRecepteurMessagesDiffuses::~TRecepteurMessagesDiffuses() {
  // The notifier goes before its descriptor is closed, so Qt never watches a closed or reused one;
  // this also ends the connection that captures this.
  FNotificateur.reset();
  Posix::Fermer(FSocket);
  QFile::remove(FChemin);
}

void TRecepteurMessagesDiffuses::Recevoir() {
  // A Qt slot: nothing may leave it.
  AppelSansException([&] {
    // One byte more than a valid datagram: a 30-byte one is cut to 25 and fails the size check,
    // whereas a 24-byte buffer would make it look right.
    QByteArray octets(TailleDatagramme + 1, Qt::Uninitialized);
    while (true) {
      const ssize_t n = ::recv(FSocket, octets.data(), static_cast<size_t>(octets.size()), 0);
      if (n < 0) return;  // EAGAIN: all taken
      uint32_t message = 0;
      WPARAM w = 0;
      LPARAM l = 0;
      if (!DecoderMessageDiffuse(octets.left(n), message, w, l)) continue;
      if (Application) PostMessage(Application->GetHandle(), message, w, l);
      // PostMessage only queues, so no handler runs from it during this loop. A form whose handle
      // is not registered is passed over.
      for (int i = 0; i < Screen().GetFormCount(); ++i)
        PostMessage(Screen().GetForms(i)->GetHandle(), message, w, l);
    }
  });
}
