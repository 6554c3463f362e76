/*
 * Keeps URL reservations and TLS certificate bindings in one JSON file and answers the set, delete
 * and query calls on them. A set or delete first turns the caller's structure into a normalised
 * key, then Modifier takes the locks, reads the file, applies the change and writes the whole file
 * back. A query works on a shared snapshot from LectureGardee, read again when the file's identity
 * changes, and lays its answer out in the caller's buffer through TSortie. Keys are compared as
 * text, so the file's entries and the callers' keys must go through the same normalisation.
 */
#include "platform/httpsys/HttpApi.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QUrl>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Posix.h"
#include "platform/base/RacineMachine.h"
#include "platform/crypto/SecuriteWindows.h"

namespace {

Q_LOGGING_CATEGORY(lcHttpSys, "velmo.httpsys")

// A file that is not the configuration this layer writes.
constexpr DWORD ERROR_INVALID_DATA = 13;

TMutex GVerrou;  // one change at a time within the process; flock between processes

QByteArray Local(const QString &s) {
  return QFile::encodeName(s);
}

// A null pointer and an empty string both give an empty text, which the callers then refuse where
// a value is required.
QString Texte(const char16_t *t) {
  return t ? QString::fromUtf16(t) : QString();
}

struct TReservation {
  QString Prefixe;
  QString Sddl;
};

// One certificate binding, used for both lists and also as a bare key in searches, where the
// thumbprint, AppId and store name stay unset.
struct TLiaison {
  // IP bindings: the address text without port ("0.0.0.0", "::1") and the family; SNI: the host.
  QString Hote;
  int Famille = AF_INET;
  QString Adresse;
  int Port = 0;
  // Raw bytes in memory; the file holds them in hexadecimal.
  QByteArray Empreinte;
  TGUID AppId;
  QString Magasin;
};

// The order of each vector is the order in the file, and the index in it is the token of a
// listing. Additions go at the end; removing an entry shifts the tokens of those after it.
struct TConfiguration {
  std::vector<TReservation> Reservations;
  std::vector<TLiaison> LiaisonsIp;
  std::vector<TLiaison> LiaisonsSni;
};

// ---- prefixes ------------------------------------------------------------------------------

// The prefix as the API keeps it (final "/"), or empty when malformed: a scheme http or https,
// a host ("+", "*", a name or an address), an explicit port and a path.
QString PrefixeNormalise(const QString &APrefixe) {
  const int sep = static_cast<int>(APrefixe.indexOf(u"://"));
  if (sep < 0) return {};
  const QString schema = APrefixe.left(sep).toLower();
  if (schema != u"http" && schema != u"https") return {};
  const QString reste = APrefixe.mid(sep + 3);
  const qsizetype slash = reste.indexOf(u'/');
  const QString autorite = slash < 0 ? reste : reste.left(slash);
  const qsizetype deuxPoints = autorite.lastIndexOf(u':');
  // A colon at position 0 means an empty host. An authority ending in "]" is an IPv6 address
  // without a port: in "[::1]" the last colon belongs to the address and would be taken for the
  // port separator.
  if (deuxPoints <= 0 || autorite.endsWith(u']')) return {};
  const QString hote = autorite.left(deuxPoints);
  bool ok = false;
  const int port = autorite.mid(deuxPoints + 1).toInt(&ok);
  if (!ok || port <= 0 || port > 65535) return {};
  if (hote.contains(u' ') || hote.contains(u'/') || hote.contains(u'?') || hote.contains(u'#'))
    return {};
  // The brackets must come as a pair, or not at all.
  if (hote.startsWith(u'[') != hote.endsWith(u']')) return {};
  QString chemin = slash < 0 ? QStringLiteral("/") : reste.mid(slash);
  if (chemin.contains(u'?') || chemin.contains(u'#')) return {};
  if (!chemin.endsWith(u'/')) chemin += u'/';
  return APrefixe.left(sep + 3) + autorite + chemin;
}

// The same prefix under the other scheme.
QString Jumeau(const QString &APrefixe) {
  if (APrefixe.startsWith(u"https://", Qt::CaseInsensitive))
    return QStringLiteral("http://") + APrefixe.mid(8);
  return QStringLiteral("https://") + APrefixe.mid(7);
}

// Checks the text by converting it; the descriptor is allocated by the call and released at once,
// since the text is what gets stored.
bool SddlValide(const QString &ASddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ULONG taille = 0;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          reinterpret_cast<LPCWSTR>(ASddl.utf16()), SDDL_REVISION_1, &sd, &taille))
    return false;
  LocalFree(sd);
  return true;
}

// ---- addresses -----------------------------------------------------------------------------

bool LireAdresse(const SOCKADDR *AAdresse, TLiaison &ALiaison) {
  // Fails on a null address or a family other than IPv4 and IPv6. The port comes in network byte
  // order and is kept in host order.
  if (!AAdresse) return false;
  char texte[INET6_ADDRSTRLEN] = {};
  if (AAdresse->sa_family == AF_INET) {
    const auto *a = reinterpret_cast<const SOCKADDR_IN *>(AAdresse);
    ::inet_ntop(AF_INET, &a->sin_addr, texte, sizeof texte);
    ALiaison.Famille = AF_INET;
    ALiaison.Port = ntohs(a->sin_port);
  } else if (AAdresse->sa_family == AF_INET6) {
    const auto *a = reinterpret_cast<const SOCKADDR_IN6 *>(AAdresse);
    ::inet_ntop(AF_INET6, &a->sin6_addr, texte, sizeof texte);
    ALiaison.Famille = AF_INET6;
    ALiaison.Port = ntohs(a->sin6_port);
  } else {
    return false;
  }
  // The text comes from inet_ntop, the same form AdresseCanonique gives for the file's entries, so
  // MemeCle can compare plain strings.
  ALiaison.Adresse = QString::fromLatin1(texte);
  return true;
}

// The native address of a binding, written at ADestination; its length.
size_t EcrireAdresse(const TLiaison &ALiaison, void *ADestination) {
  // With a null destination only the length is returned, which lets QueryLiaison reserve the room
  // before it writes. The address is built in a local structure and then copied.
  if (ALiaison.Famille == AF_INET6) {
    SOCKADDR_IN6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(static_cast<uint16_t>(ALiaison.Port));
    ::inet_pton(AF_INET6, ALiaison.Adresse.toLatin1().constData(), &a.sin6_addr);
    if (ADestination) std::memcpy(ADestination, &a, sizeof a);
    return sizeof a;
  }
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(ALiaison.Port));
  ::inet_pton(AF_INET, ALiaison.Adresse.toLatin1().constData(), &a.sin_addr);
  if (ADestination) std::memcpy(ADestination, &a, sizeof a);
  return sizeof a;
}

bool MemeCle(const TLiaison &A, const TLiaison &B, bool ASni) {
  // An SNI binding is identified by host and port alone, its address being ignored: "Srv" and
  // "srv" on port 443 are the same key. An IP binding needs the same family, port and address
  // text.
  if (ASni) return A.Port == B.Port && A.Hote.compare(B.Hote, Qt::CaseInsensitive) == 0;
  return A.Famille == B.Famille && A.Port == B.Port && A.Adresse == B.Adresse;
}

// ---- file ----------------------------------------------------------------------------------

int IndexReservation(const TConfiguration &AConfig, const QString &APrefixe) {
  for (size_t i = 0; i < AConfig.Reservations.size(); ++i)
    if (AConfig.Reservations[i].Prefixe.compare(APrefixe, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

QJsonObject LiaisonEnJson(const TLiaison &ALiaison) {
  QJsonObject o;
  // Written for SNI bindings only in practice, as an IP binding leaves the host empty.
  if (!ALiaison.Hote.isEmpty()) o.insert(QStringLiteral("hote"), ALiaison.Hote);
  o.insert(QStringLiteral("famille"),
           ALiaison.Famille == AF_INET6 ? QStringLiteral("ipv6") : QStringLiteral("ipv4"));
  o.insert(QStringLiteral("adresse"), ALiaison.Adresse);
  o.insert(QStringLiteral("port"), ALiaison.Port);
  o.insert(QStringLiteral("empreinte"), QString::fromLatin1(ALiaison.Empreinte.toHex()));
  o.insert(QStringLiteral("appId"), ALiaison.AppId.ToString());
  o.insert(QStringLiteral("magasin"), ALiaison.Magasin);
  return o;
}

// The address text as the queries give it back (inet_ntop's form), or empty when it does not
// parse in its family: a query's key is compared with the stored text.
QString AdresseCanonique(int AFamille, const QString &AAdresse) {
  unsigned char binaire[sizeof(in6_addr)];
  char texte[INET6_ADDRSTRLEN] = {};
  // A round trip through the binary form gives each address one spelling: "0:0:0:0:0:0:0:1"
  // becomes "::1". Text that does not parse gives an empty result, which the caller reports as
  // unreadable.
  if (::inet_pton(AFamille, AAdresse.toLatin1().constData(), binaire) != 1 ||
      !::inet_ntop(AFamille, binaire, texte, sizeof texte))
    return {};
  return QString::fromLatin1(texte);
}

// A binding of the file, its key in the form the queries compare, or false with the reason.
bool LiaisonDepuisJson(const QJsonObject &o, bool ASni, TLiaison &ALiaison, QString &ARaison) {
  ALiaison.Hote = o.value(QStringLiteral("hote")).toString();
  const QString famille = o.value(QStringLiteral("famille")).toString();
  // An unknown family is read as IPv4 here for the time being; the first test below rejects the
  // entry whatever the address gave.
  ALiaison.Famille = famille == u"ipv6" ? AF_INET6 : AF_INET;
  ALiaison.Adresse =
      AdresseCanonique(ALiaison.Famille, o.value(QStringLiteral("adresse")).toString());
  // A missing or non-numeric port becomes -1 and so falls out of the range tested below, instead
  // of passing as port 0.
  ALiaison.Port = o.value(QStringLiteral("port")).toInt(-1);
  ALiaison.Empreinte =
      QByteArray::fromHex(o.value(QStringLiteral("empreinte")).toString().toLatin1());
  ALiaison.Magasin = o.value(QStringLiteral("magasin")).toString();
  if (famille != u"ipv4" && famille != u"ipv6")
    ARaison = QStringLiteral("famille inconnue");
  else if (ALiaison.Adresse.isEmpty())
    ARaison = QStringLiteral("adresse illisible");
  else if (ALiaison.Port < 0 || ALiaison.Port > 65535)
    ARaison = QStringLiteral("port hors limites");
  else if (ASni && (ALiaison.Hote.isEmpty() || ALiaison.Hote != ALiaison.Hote.trimmed() ||
                    ALiaison.Hote.contains(QChar(0))))
    ARaison = QStringLiteral("nom d'hôte vide, entouré de blancs ou coupé");
  else if (!TGUID::TryParse(o.value(QStringLiteral("appId")).toString(), ALiaison.AppId))
    ARaison = QStringLiteral("identifiant d'application illisible");
  return ARaison.isEmpty();
}

// The key of a binding as MemeCle compares it, as one text.
QString CleLue(const TLiaison &ALiaison, bool ASni) {
  const QString debut = (ASni ? QStringLiteral("sni|") : QStringLiteral("ip|")) +
                        QString::number(ALiaison.Port) + u'|';
  if (ASni) return debut + ALiaison.Hote.toCaseFolded();
  return debut + QString::number(ALiaison.Famille) + u'|' + ALiaison.Adresse;
}

// An entry of the file that no query could name is left out, with a line saying so: the rest of
// the machine's configuration stays usable.
void IgnorerEntree(const char *AListe, qsizetype AIndice, const QString &ARaison) {
  qCWarning(lcHttpSys).noquote() << FichierConfigurationHttpSys() << ": entrée" << AIndice << "de"
                                 << AListe << "ignorée (" + ARaison + ")";
}

// 0, or the error of reading the file (a missing file is an empty configuration). Every entry
// kept can be queried and deleted by the name the list gives: prefixes and addresses are kept in
// the form the queries compare, and an entry with no such form, or whose name an earlier entry
// already holds, is ignored.
DWORD Lire(TConfiguration &AConfig) {
  // Starts from an empty configuration, so nothing the caller had in it is mixed with the file's
  // content.
  AConfig = {};
  QFile f(FichierConfigurationHttpSys());
  if (!f.exists()) return ERROR_SUCCESS;
  if (!f.open(QIODevice::ReadOnly)) return ERROR_ACCESS_DENIED;
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  // Damage to the document as a whole is an error, unlike a bad entry, which is only skipped.
  // Modifier stops on it, so such a file is not overwritten.
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return ERROR_INVALID_DATA;
  const QJsonObject racine = doc.object();
  // The names already kept, for a file of any length in one pass.
  QSet<QString> prefixesVus, liaisonsVues;
  const QJsonArray reservations = racine.value(QStringLiteral("reservations")).toArray();
  for (qsizetype i = 0; i < reservations.size(); ++i) {
    const QJsonObject o = reservations[i].toObject();
    // A name holding a NUL would be listed cut at it, under another name.
    const QString prefixe = PrefixeNormalise(o.value(QStringLiteral("prefixe")).toString());
    if (prefixe.isEmpty() || prefixe.contains(QChar(0))) {
      IgnorerEntree("reservations", i, QStringLiteral("préfixe invalide"));
      continue;
    }
    // The name without its scheme: a prefix and its twin under the other scheme are one.
    const QString cle = prefixe.mid(prefixe.indexOf(u"://")).toCaseFolded();
    if (prefixesVus.contains(cle)) {
      IgnorerEntree("reservations", i, QStringLiteral("préfixe déjà réservé"));
      continue;
    }
    prefixesVus.insert(cle);
    AConfig.Reservations.push_back({prefixe, o.value(QStringLiteral("sddl")).toString()});
  }
  for (const char *nomListe : {"liaisonsIp", "liaisonsSni"}) {
    const bool sni = std::strcmp(nomListe, "liaisonsSni") == 0;
    std::vector<TLiaison> &liste = sni ? AConfig.LiaisonsSni : AConfig.LiaisonsIp;
    const QJsonArray entrees = racine.value(QLatin1String(nomListe)).toArray();
    for (qsizetype i = 0; i < entrees.size(); ++i) {
      TLiaison l;
      QString raison;
      // The duplicate test runs only for a valid entry, since an invalid one has no dependable key
      // and already has its reason.
      if (LiaisonDepuisJson(entrees[i].toObject(), sni, l, raison) &&
          liaisonsVues.contains(CleLue(l, sni)))
        raison = QStringLiteral("liaison déjà présente");
      if (!raison.isEmpty()) {
        IgnorerEntree(nomListe, i, raison);
        continue;
      }
      liaisonsVues.insert(CleLue(l, sni));
      liste.push_back(l);
    }
  }
  return ERROR_SUCCESS;
}

// Writes the whole configuration each time, replacing the file's content with what AConfig holds.
DWORD Ecrire(const TConfiguration &AConfig) {
  QJsonObject racine;
  racine.insert(QStringLiteral("format"), QStringLiteral("velmo-httpsys"));
  racine.insert(QStringLiteral("version"), 1);
  QJsonArray reservations, ip, sni;
  for (const TReservation &r : AConfig.Reservations)
    reservations.append(
        QJsonObject{{QStringLiteral("prefixe"), r.Prefixe}, {QStringLiteral("sddl"), r.Sddl}});
  for (const TLiaison &l : AConfig.LiaisonsIp) ip.append(LiaisonEnJson(l));
  for (const TLiaison &l : AConfig.LiaisonsSni) sni.append(LiaisonEnJson(l));
  racine.insert(QStringLiteral("reservations"), reservations);
  racine.insert(QStringLiteral("liaisonsIp"), ip);
  racine.insert(QStringLiteral("liaisonsSni"), sni);
  bool pendantEcriture = false;
  const int e = RemplacerFichier(FichierConfigurationHttpSys(),
                                 QJsonDocument(racine).toJson(QJsonDocument::Indented), 0644,
                                 &pendantEcriture);
  if (e == 0) return ERROR_SUCCESS;
  // A refusal met before the writing itself means this process may not change the configuration.
  // Any other failure, or one flagged as happening during the write, keeps the meaning of its
  // errno.
  if (!pendantEcriture && (e == EACCES || e == EPERM || e == EROFS)) return ERROR_ACCESS_DENIED;
  return ErreurDepuisErrno(e);
}

// The exclusive lock of a change, and the test that this process may replace the file.
class TVerrouEcriture {
 public:
  TVerrouEcriture() {
    const QString fichier = FichierConfigurationHttpSys();
    const QString dossier = QFileInfo(fichier).absolutePath();
    // Root may open what file modes deny: ask about the folder with the effective ids.
    if (!QDir().mkpath(dossier) ||
        ::faccessat(AT_FDCWD, Local(dossier).constData(), W_OK, AT_EACCESS) != 0) {
      erreur_ = ERROR_ACCESS_DENIED;
      return;
    }
    // The lock is on a separate ".lock" file because a write replaces the configuration file by a
    // new inode: a lock held on the old inode would not stop a process opening the new one.
    fd_ = Posix::Ouvrir(Local(fichier + QStringLiteral(".lock")).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      erreur_ = (errno == EACCES || errno == EPERM || errno == EROFS) ? ERROR_ACCESS_DENIED
                                                                      : ErreurDepuisErrno(errno);
      return;
    }
    // On failure fd_ stays open and the destructor closes it.
    if (Posix::Verrouiller(fd_, LOCK_EX) != 0) erreur_ = ErreurDepuisErrno(errno);
  }
  ~TVerrouEcriture() {
    if (fd_ >= 0) Posix::Fermer(fd_);
  }
  DWORD Erreur() const { return erreur_; }

 private:
  int fd_ = -1;
  DWORD erreur_ = ERROR_SUCCESS;
};

// The configuration last read for the queries, with the identity of the file it came from. A
// listing asks entry by entry, so reading the whole file again for each query made listing n
// entries cost n reads of n entries. The file is replaced whole (a new inode) or at least
// rewritten (a new time) on every change, by this process or another.
class TLectureGardee {
 public:
  // The configuration the file holds now, read again only when the file changed.
  std::shared_ptr<const TConfiguration> Configuration(DWORD &AErreur) {
    AErreur = ERROR_SUCCESS;
    struct stat etat {};
    const QString chemin = FichierConfigurationHttpSys();
    // The identity is taken before the content is read. If the file changes in between, the old
    // identity is stored with the newer content, and the next query sees a difference and reads
    // again; the other order could keep old content under a new identity.
    const bool present = ::stat(Local(chemin).constData(), &etat) == 0;
    TVerrou l(verrou_);
    // A missing file never matches, so its empty configuration is rebuilt on each query, at the
    // cost of an existence test.
    if (present && config_ && chemin == chemin_ && MemeFichier(etat)) return config_;
    auto lue = std::make_shared<TConfiguration>();
    AErreur = Lire(*lue);
    if (AErreur) {
      // After a failed read nothing is kept, so the next query tries the file again instead of
      // answering from older content.
      Oublier();
      return nullptr;
    }
    // Replaces the pointer, not the configuration behind it: a caller still holding the previous
    // snapshot can finish with it.
    config_ = std::move(lue);
    chemin_ = chemin;
    present_ = present;
    etat_ = etat;
    return config_;
  }
  // After a change of this process: the next query reads the file again.
  void Invalider() {
    TVerrou l(verrou_);
    Oublier();
  }

 private:
  // Device and inode reveal a replaced file, size and times one rewritten in place. The change
  // time also moves when a program sets the modification time back.
  bool MemeFichier(const struct stat &AEtat) const VELMO_REQUIRES(verrou_) {
    return present_ && AEtat.st_dev == etat_.st_dev && AEtat.st_ino == etat_.st_ino &&
           AEtat.st_size == etat_.st_size && AEtat.st_mtim.tv_sec == etat_.st_mtim.tv_sec &&
           AEtat.st_mtim.tv_nsec == etat_.st_mtim.tv_nsec &&
           AEtat.st_ctim.tv_sec == etat_.st_ctim.tv_sec &&
           AEtat.st_ctim.tv_nsec == etat_.st_ctim.tv_nsec;
  }
  void Oublier() VELMO_REQUIRES(verrou_) {
    config_.reset();
    present_ = false;
  }
  TMutex verrou_;
  std::shared_ptr<const TConfiguration> config_ VELMO_GUARDED_BY(verrou_);
  QString chemin_ VELMO_GUARDED_BY(verrou_);
  bool present_ VELMO_GUARDED_BY(verrou_) = false;
  struct stat etat_ VELMO_GUARDED_BY(verrou_) {};
};

// Created on first use; the language makes that initialisation thread-safe.
TLectureGardee &LectureGardee() {
  static TLectureGardee lecture;
  return lecture;
}

// Reads, changes and writes the configuration under the lock; AModifier answers 0 to write.
template <class F>
ULONG Modifier(F &&AModifier) {
  // The process mutex comes first, then the file lock. Queries take the same mutex, so none of
  // this process runs between the read and the write.
  TVerrou l(GVerrou);
  TVerrouEcriture verrou;
  if (verrou.Erreur()) return verrou.Erreur();
  TConfiguration config;
  // Read from the file under the lock, not from the kept snapshot, so that a change just made by
  // another process is not lost. Entries that Lire ignored are not in config, and the write
  // therefore leaves them out of the file.
  if (const DWORD e = Lire(config)) return e;
  if (const DWORD e = AModifier(config)) return e;
  // Dropped whether or not the write succeeds. As the queries wait for GVerrou, the snapshot
  // cannot be filled again before the write ends.
  LectureGardee().Invalider();
  return Ecrire(config);
}

// ---- output buffers ------------------------------------------------------------------------

// Lays out a set and what it points to in the caller's buffer.
class TSortie {
 public:
  TSortie(void *ADebut, ULONG ATaille, size_t ATailleSet)
      : debut_(static_cast<uint8_t *>(ADebut)), taille_(ATaille), position_(ATailleSet) {}
  // Reserves room for ANombre bytes aligned on AAlignement; null while the buffer is too small
  // (the size needed still grows).
  void *Reserver(size_t ANombre, size_t AAlignement) {
    // Rounds up to the next multiple, counted from the start of the buffer: position 41 with
    // alignment 8 becomes 48, and 48 stays 48.
    position_ = (position_ + AAlignement - 1) / AAlignement * AAlignement;
    void *r = Tient(position_ + ANombre) ? debut_ + position_ : nullptr;
    position_ += ANombre;
    return r;
  }
  const char16_t *Texte(const QString &ATexte) {
    // Two bytes per UTF-16 unit plus the terminator: a text of 3 units takes 8 bytes.
    auto *r = static_cast<char16_t *>(Reserver((static_cast<size_t>(ATexte.size()) + 1) * 2, 2));
    if (!r) return nullptr;
    std::memcpy(r, ATexte.utf16(), static_cast<size_t>(ATexte.size()) * 2);
    r[ATexte.size()] = 0;
    return r;
  }
  // A null buffer holds nothing whatever its stated length, which makes a call without output a
  // pure size request.
  bool Tient(size_t AFin) const { return debut_ && AFin <= taille_; }
  // 0 when everything fitted, else 122 with the size needed.
  ULONG Terminer(ULONG *ARetour) const {
    // The size is reported on success as well as when the buffer is too small.
    if (ARetour) *ARetour = static_cast<ULONG>(position_);
    return Tient(position_) ? ERROR_SUCCESS : ERROR_INSUFFICIENT_BUFFER;
  }

 private:
  uint8_t *debut_;
  ULONG taille_;
  size_t position_;
};

void EcrireParametre(const TLiaison &ALiaison, HTTP_SERVICE_CONFIG_SSL_PARAM *AParam,
                     TSortie &ASortie) {
  // Both reservations are made before AParam is tested: with a buffer too small even for the set,
  // their sizes must still count in the total.
  void *empreinte = ASortie.Reserver(static_cast<size_t>(ALiaison.Empreinte.size()), 1);
  if (empreinte)
    std::memcpy(empreinte, ALiaison.Empreinte.constData(),
                static_cast<size_t>(ALiaison.Empreinte.size()));
  const char16_t *magasin = ASortie.Texte(ALiaison.Magasin);
  if (!AParam) return;
  *AParam = HTTP_SERVICE_CONFIG_SSL_PARAM{};
  AParam->SslHashLength = static_cast<ULONG>(ALiaison.Empreinte.size());
  AParam->pSslHash = empreinte;
  AParam->AppId = ALiaison.AppId;
  AParam->pSslCertStoreName = magasin;
}

bool LireParametre(const HTTP_SERVICE_CONFIG_SSL_PARAM &AParam, TLiaison &ALiaison) {
  // A length without data is refused. Zero length passes and gives an empty thumbprint, which
  // HttpSetServiceConfiguration then rejects.
  if (AParam.SslHashLength > 0 && !AParam.pSslHash) return false;
  ALiaison.Empreinte = QByteArray(static_cast<const char *>(AParam.pSslHash),
                                  static_cast<qsizetype>(AParam.SslHashLength));
  ALiaison.AppId = AParam.AppId;
  ALiaison.Magasin = Texte(AParam.pSslCertStoreName);
  return true;
}

// The key of a binding set, or false when malformed.
bool CleLiaison(HTTP_SERVICE_CONFIG_ID AId, const void *ASet, TLiaison &ALiaison) {
  // Any identifier other than the IP one is read as an SNI set, so callers must have dealt with
  // reservations and unknown identifiers first. The IP key holds a pointer to its address, the SNI
  // key the address itself.
  if (AId == HttpServiceConfigSSLCertInfo) {
    const auto *s = static_cast<const HTTP_SERVICE_CONFIG_SSL_SET *>(ASet);
    return LireAdresse(s->KeyDesc.pIpPort, ALiaison);
  }
  const auto *s = static_cast<const HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(ASet);
  // Trimmed as in the queries; a host made of blanks becomes empty and is refused.
  ALiaison.Hote = Texte(s->KeyDesc.Host).trimmed();
  return !ALiaison.Hote.isEmpty() &&
         LireAdresse(reinterpret_cast<const SOCKADDR *>(&s->KeyDesc.IpPort), ALiaison);
}

// Gives 0 for an identifier that is not handled, which the set and delete calls use as their test
// for a supported one.
size_t TailleSet(HTTP_SERVICE_CONFIG_ID AId) {
  switch (AId) {
    case HttpServiceConfigUrlAclInfo:
      return sizeof(HTTP_SERVICE_CONFIG_URLACL_SET);
    case HttpServiceConfigSSLCertInfo:
      return sizeof(HTTP_SERVICE_CONFIG_SSL_SET);
    case HttpServiceConfigSslSniCertInfo:
      return sizeof(HTTP_SERVICE_CONFIG_SSL_SNI_SET);
    default:
      return 0;
  }
}

ULONG QueryReservation(const TConfiguration &AConfig, const HTTP_SERVICE_CONFIG_URLACL_QUERY &AQ,
                       void *AOutput, ULONG ALongueur, ULONG *ARetour) {
  const TReservation *r = nullptr;
  // The token is the index of the entry: a caller counts up from 0 until ERROR_NO_MORE_ITEMS. With
  // two reservations, tokens 0 and 1 answer and 2 ends the listing.
  if (AQ.QueryDesc == HttpServiceConfigQueryNext) {
    if (AQ.dwToken >= AConfig.Reservations.size()) return ERROR_NO_MORE_ITEMS;
    r = &AConfig.Reservations[AQ.dwToken];
  } else if (AQ.QueryDesc == HttpServiceConfigQueryExact) {
    const QString prefixe = PrefixeNormalise(Texte(AQ.KeyDesc.pUrlPrefix));
    if (prefixe.isEmpty()) return ERROR_INVALID_PARAMETER;
    const int i = IndexReservation(AConfig, prefixe);
    if (i < 0) return ERROR_FILE_NOT_FOUND;
    r = &AConfig.Reservations[static_cast<size_t>(i)];
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  TSortie sortie(AOutput, ALongueur, sizeof(HTTP_SERVICE_CONFIG_URLACL_SET));
  const char16_t *prefixe = sortie.Texte(r->Prefixe);
  const char16_t *sddl = sortie.Texte(r->Sddl);
  const ULONG e = sortie.Terminer(ARetour);
  // The set is written only once everything fits, so a buffer that is too small is left without a
  // partly filled set.
  if (e) return e;
  auto *s = static_cast<HTTP_SERVICE_CONFIG_URLACL_SET *>(AOutput);
  s->KeyDesc.pUrlPrefix = prefixe;
  s->ParamDesc.pStringSecurityDescriptor = sddl;
  return ERROR_SUCCESS;
}

template <class TQuery>
ULONG QueryLiaison(const TConfiguration &AConfig, HTTP_SERVICE_CONFIG_ID AId, const TQuery &AQ,
                   void *AOutput, ULONG ALongueur, ULONG *ARetour) {
  const bool sni = AId == HttpServiceConfigSslSniCertInfo;
  const std::vector<TLiaison> &liste = sni ? AConfig.LiaisonsSni : AConfig.LiaisonsIp;
  const TLiaison *l = nullptr;
  if (AQ.QueryDesc == HttpServiceConfigQueryNext) {
    if (AQ.dwToken >= liste.size()) return ERROR_NO_MORE_ITEMS;
    l = &liste[AQ.dwToken];
  } else if (AQ.QueryDesc == HttpServiceConfigQueryExact) {
    TLiaison cle;
    bool ok;
    // Chosen at compile time because the two query types have different key members, and each
    // branch compiles only for its own type.
    if constexpr (std::is_same_v<TQuery, HTTP_SERVICE_CONFIG_SSL_SNI_QUERY>) {
      cle.Hote = Texte(AQ.KeyDesc.Host).trimmed();
      ok = !cle.Hote.isEmpty() &&
           LireAdresse(reinterpret_cast<const SOCKADDR *>(&AQ.KeyDesc.IpPort), cle);
    } else {
      ok = LireAdresse(AQ.KeyDesc.pIpPort, cle);
    }
    if (!ok) return ERROR_INVALID_PARAMETER;
    // Keys are unique within a list, so at most one entry matches and the loop need not stop
    // early.
    for (const TLiaison &c : liste)
      if (MemeCle(c, cle, sni)) l = &c;
    if (!l) return ERROR_FILE_NOT_FOUND;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  TSortie sortie(AOutput, ALongueur, TailleSet(AId));
  // Tells whether the fixed part fits. The layout below runs either way to add up the size; when
  // the set fits but its data does not, the set is filled with null pointers for what is missing
  // and the call still returns ERROR_INSUFFICIENT_BUFFER.
  const bool tient = sortie.Tient(TailleSet(AId));
  if (sni) {
    auto *s = tient ? static_cast<HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(AOutput) : nullptr;
    const char16_t *hote = sortie.Texte(l->Hote);
    if (s) {
      // The storage is larger than either address, so it is cleared first to leave no bytes of the
      // caller's old content after the address.
      s->KeyDesc.IpPort = SOCKADDR_STORAGE{};
      EcrireAdresse(*l, &s->KeyDesc.IpPort);
      s->KeyDesc.Host = hote;
    }
    EcrireParametre(*l, s ? &s->ParamDesc : nullptr, sortie);
  } else {
    auto *s = tient ? static_cast<HTTP_SERVICE_CONFIG_SSL_SET *>(AOutput) : nullptr;
    // The first call only measures. The IPv6 alignment is used for both families.
    void *adresse = sortie.Reserver(EcrireAdresse(*l, nullptr), alignof(SOCKADDR_IN6));
    if (adresse) EcrireAdresse(*l, adresse);
    if (s) s->KeyDesc.pIpPort = static_cast<SOCKADDR *>(adresse);
    EcrireParametre(*l, s ? &s->ParamDesc : nullptr, sortie);
  }
  return sortie.Terminer(ARetour);
}

}  // namespace

QString FichierConfigurationHttpSys() {
  const QString racine = RacineMachine();
  return racine + QStringLiteral("/etc/velmo/httpsys/configuration.json");
}

// Accepts versions 1.0 and 2.0 with at least one of the two known flags and no other bit. It
// records nothing, so the other calls do not depend on it.
ULONG HttpInitialize(HTTPAPI_VERSION Version, ULONG Flags, void *) {
  const bool versionConnue =
      (Version.HttpApiMajorVersion == 1 || Version.HttpApiMajorVersion == 2) &&
      Version.HttpApiMinorVersion == 0;
  if (!versionConnue || !(Flags & (HTTP_INITIALIZE_SERVER | HTTP_INITIALIZE_CONFIG)) ||
      (Flags & ~(HTTP_INITIALIZE_SERVER | HTTP_INITIALIZE_CONFIG)))
    return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

ULONG HttpTerminate(ULONG Flags, void *) {
  if (!(Flags & (HTTP_INITIALIZE_SERVER | HTTP_INITIALIZE_CONFIG))) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

ULONG HttpSetServiceConfiguration(HTTP_HANDLE, HTTP_SERVICE_CONFIG_ID ConfigId,
                                  void *pConfigInformation, ULONG ConfigInformationLength, void *) {
  const size_t taille = TailleSet(ConfigId);
  // The length is checked before the cast, so that the fixed part of the structure can be read.
  if (!taille || !pConfigInformation || ConfigInformationLength < taille)
    return ERROR_INVALID_PARAMETER;
  if (ConfigId == HttpServiceConfigUrlAclInfo) {
    const auto *s = static_cast<const HTTP_SERVICE_CONFIG_URLACL_SET *>(pConfigInformation);
    const QString prefixe = PrefixeNormalise(Texte(s->KeyDesc.pUrlPrefix));
    const QString sddl = Texte(s->ParamDesc.pStringSecurityDescriptor);
    // Everything that depends only on the input is refused here, before any lock is taken or the
    // file read.
    if (prefixe.isEmpty() || sddl.isEmpty() || !SddlValide(sddl)) return ERROR_INVALID_PARAMETER;
    return Modifier([&](TConfiguration &c) -> DWORD {
      if (IndexReservation(c, prefixe) >= 0 || IndexReservation(c, Jumeau(prefixe)) >= 0)
        return ERROR_ALREADY_EXISTS;
      c.Reservations.push_back({prefixe, sddl});
      return ERROR_SUCCESS;
    });
  }
  TLiaison liaison;
  if (!CleLiaison(ConfigId, pConfigInformation, liaison)) return ERROR_INVALID_PARAMETER;
  const HTTP_SERVICE_CONFIG_SSL_PARAM &param =
      ConfigId == HttpServiceConfigSSLCertInfo
          ? static_cast<const HTTP_SERVICE_CONFIG_SSL_SET *>(pConfigInformation)->ParamDesc
          : static_cast<const HTTP_SERVICE_CONFIG_SSL_SNI_SET *>(pConfigInformation)->ParamDesc;
  // A binding needs a certificate, so an empty thumbprint is refused.
  if (!LireParametre(param, liaison) || liaison.Empreinte.isEmpty()) return ERROR_INVALID_PARAMETER;
  const bool sni = ConfigId == HttpServiceConfigSslSniCertInfo;
  return Modifier([&](TConfiguration &c) -> DWORD {
    std::vector<TLiaison> &liste = sni ? c.LiaisonsSni : c.LiaisonsIp;
    // The test runs inside the change, under the lock, so two processes cannot both add the same
    // key.
    for (const TLiaison &l : liste)
      if (MemeCle(l, liaison, sni)) return ERROR_ALREADY_EXISTS;
    liste.push_back(liaison);
    return ERROR_SUCCESS;
  });
}

ULONG HttpDeleteServiceConfiguration(HTTP_HANDLE, HTTP_SERVICE_CONFIG_ID ConfigId,
                                     void *pConfigInformation, ULONG ConfigInformationLength,
                                     void *) {
  const size_t taille = TailleSet(ConfigId);
  if (!taille || !pConfigInformation || ConfigInformationLength < taille)
    return ERROR_INVALID_PARAMETER;
  if (ConfigId == HttpServiceConfigUrlAclInfo) {
    const auto *s = static_cast<const HTTP_SERVICE_CONFIG_URLACL_SET *>(pConfigInformation);
    // Only the key is read from the set; the security descriptor plays no part in a deletion.
    const QString prefixe = PrefixeNormalise(Texte(s->KeyDesc.pUrlPrefix));
    if (prefixe.isEmpty()) return ERROR_INVALID_PARAMETER;
    return Modifier([&](TConfiguration &c) -> DWORD {
      // Matches the scheme too: deleting the http form does not remove a reservation made for
      // https.
      const int i = IndexReservation(c, prefixe);
      if (i < 0) return ERROR_FILE_NOT_FOUND;
      c.Reservations.erase(c.Reservations.begin() + i);
      return ERROR_SUCCESS;
    });
  }
  TLiaison cle;
  if (!CleLiaison(ConfigId, pConfigInformation, cle)) return ERROR_INVALID_PARAMETER;
  const bool sni = ConfigId == HttpServiceConfigSslSniCertInfo;
  return Modifier([&](TConfiguration &c) -> DWORD {
    std::vector<TLiaison> &liste = sni ? c.LiaisonsSni : c.LiaisonsIp;
    for (auto it = liste.begin(); it != liste.end(); ++it)
      if (MemeCle(*it, cle, sni)) {
        // Returns at once, because erase invalidates the iterator. With unique keys there is
        // nothing more to find.
        liste.erase(it);
        return ERROR_SUCCESS;
      }
    // A non-zero answer makes Modifier stop before writing, so the file is left as it was.
    return ERROR_FILE_NOT_FOUND;
  });
}

ULONG HttpQueryServiceConfiguration(HTTP_HANDLE, HTTP_SERVICE_CONFIG_ID ConfigId, void *pInput,
                                    ULONG InputLength, void *pOutput, ULONG OutputLength,
                                    ULONG *pReturnLength, void *) {
  // Set first, so every error that comes before the layout reports a length of 0.
  if (pReturnLength) *pReturnLength = 0;
  if (!pInput) return ERROR_INVALID_PARAMETER;
  DWORD erreur = ERROR_SUCCESS;
  std::shared_ptr<const TConfiguration> lue;
  {
    // Held only while the snapshot is obtained, which waits for a change under way in this
    // process. The shared pointer then keeps the configuration alive and unchanged while the
    // answer is built without the lock.
    TVerrou l(GVerrou);
    lue = LectureGardee().Configuration(erreur);
  }
  if (erreur) return erreur;
  const TConfiguration &config = *lue;
  switch (ConfigId) {
    case HttpServiceConfigUrlAclInfo:
      // Each case checks the input against its own query type before the cast, as the three sizes
      // differ by type.
      if (InputLength < sizeof(HTTP_SERVICE_CONFIG_URLACL_QUERY)) return ERROR_INVALID_PARAMETER;
      return QueryReservation(config,
                              *static_cast<const HTTP_SERVICE_CONFIG_URLACL_QUERY *>(pInput),
                              pOutput, OutputLength, pReturnLength);
    case HttpServiceConfigSSLCertInfo:
      if (InputLength < sizeof(HTTP_SERVICE_CONFIG_SSL_QUERY)) return ERROR_INVALID_PARAMETER;
      return QueryLiaison(config, ConfigId,
                          *static_cast<const HTTP_SERVICE_CONFIG_SSL_QUERY *>(pInput), pOutput,
                          OutputLength, pReturnLength);
    case HttpServiceConfigSslSniCertInfo:
      if (InputLength < sizeof(HTTP_SERVICE_CONFIG_SSL_SNI_QUERY)) return ERROR_INVALID_PARAMETER;
      return QueryLiaison(config, ConfigId,
                          *static_cast<const HTTP_SERVICE_CONFIG_SSL_SNI_QUERY *>(pInput), pOutput,
                          OutputLength, pReturnLength);
    default:
      return ERROR_INVALID_PARAMETER;
  }
}
