// The stores: named stores kept as files under the user's and the machine's roots (index,
// certificates, properties and keys, a file lock shared by every process), the system CA bundle
// read-only after the machine's roots, in-memory stores and the PFX import.
#include "platform/base/DonneesUtilisateur.h"
#include "platform/base/RacineMachine.h"
#include "platform/certstore/CertStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

namespace {

// A certificate's ".props" file, in the layout QDataStream gave it (version Qt 6.0): the format
// number 1, whether the key may be exported (one byte), the count of properties, then each one's
// number and bytes; numbers are 32 bits, big-endian, and bytes are their count then themselves
// (0xFFFFFFFF for none). Written and read here by hand: QDataStream works through a QBuffer, a
// Qt object, and the stores are read without one on any thread (see LireFichier).
void AjouterNombre(QByteArray &r, quint32 n) {
  char octets[4];
  qToBigEndian(n, octets);
  r.append(octets, sizeof octets);
}

QByteArray SerialiserProprietes(const std::map<DWORD, QByteArray> &p, bool exportable) {
  QByteArray r;
  AjouterNombre(r, 1);
  r.append(char(exportable ? 1 : 0));
  AjouterNombre(r, quint32(p.size()));
  for (const auto &[id, v] : p) {
    AjouterNombre(r, quint32(id));
    if (v.isNull()) {
      AjouterNombre(r, 0xFFFFFFFF);
    } else {
      AjouterNombre(r, quint32(v.size()));
      r.append(v);
    }
  }
  return r;
}

// Reads the file's parts in turn; a part the bytes cannot hold (a count past their end) stops
// the reading, as a damaged file does, and nothing is allocated beyond the bytes there are.
class TLecteurProprietes {
 public:
  explicit TLecteurProprietes(const QByteArray &octets) : octets_(octets) {}
  bool Nombre(quint32 &n) {
    n = 0;
    if (octets_.size() - pos_ < 4) return false;
    n = qFromBigEndian<quint32>(octets_.constData() + pos_);
    pos_ += 4;
    return true;
  }
  bool Drapeau(bool &b) {
    b = false;
    if (pos_ >= octets_.size()) return false;
    b = octets_[pos_++] != 0;
    return true;
  }
  bool Octets(QByteArray &v) {
    quint32 n = 0;
    if (!Nombre(n)) return false;
    if (n == 0xFFFFFFFF) {
      v = QByteArray();
      return true;
    }
    if (n > quint64(octets_.size() - pos_)) return false;
    v = QByteArray(octets_.constData() + pos_, qsizetype(n));
    pos_ += qsizetype(n);
    return true;
  }

 private:
  const QByteArray &octets_;
  qsizetype pos_ = 0;
};

void LireProprietes(const QByteArray &octets, std::map<DWORD, QByteArray> &p, bool &exportable) {
  TLecteurProprietes l(octets);
  quint32 version = 0, n = 0;
  if (!l.Nombre(version) || !l.Drapeau(exportable) || !l.Nombre(n) || version != 1) return;
  for (quint32 i = 0; i < n; ++i) {
    quint32 id = 0;
    QByteArray v;
    if (!l.Nombre(id) || !l.Octets(v)) return;
    p[id] = v;
  }
}

// The system CA bundle, parsed once per path. Shared read-only: a change of path builds a new
// list, so a reader never sees the one it holds change under it. Its contexts share the parsed
// certificates: parsing a certificate again costs far more than sharing it (OpenSSL decodes its
// public key each time), and the bundle holds well over a hundred.
std::shared_ptr<const std::vector<openssl::PtrX509>> BundleSysteme() {
  static TMutex verrou;
  static QString chemin VELMO_GUARDED_BY(verrou);
  static std::shared_ptr<const std::vector<openssl::PtrX509>> partage VELMO_GUARDED_BY(verrou);
  static bool charge VELMO_GUARDED_BY(verrou) = false;
  const QString voulu = CheminBundleSysteme();
  {
    TVerrou l(verrou);
    if (charge && chemin == voulu) return partage;
  }
  // Read and parsed outside the lock (tens of milliseconds): a thread that wants the list already
  // published does not wait for another path's parse.
  auto certificats = std::make_shared<std::vector<openssl::PtrX509>>();
  if (!voulu.isEmpty()) {
    const QByteArray pem = LireFichier(voulu);
    if (openssl::PtrBio b{BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()))}) {
      while (openssl::PtrX509 c{PEM_read_bio_X509(b.get(), nullptr, &SansMotDePasse, nullptr)})
        if (!DerDe(c.get()).isEmpty()) certificats->push_back(std::move(c));
    }
    ERR_clear_error();
  }
  TVerrou l(verrou);
  // Two threads that parsed the same path at once: the first list published stays, so that every
  // holder shares one.
  if (!charge || chemin != voulu) {
    chemin = voulu;
    charge = true;
    partage = std::move(certificats);
  }
  return partage;
}

QString Env(const char *nom) {
  return qEnvironmentVariable(nom);
}

}  // namespace

QString CheminBundleSysteme() {
  return qEnvironmentVariableIsSet("VELMO_CERTSTORE_SYSTEM_BUNDLE")
             ? QString::fromLocal8Bit(qgetenv("VELMO_CERTSTORE_SYSTEM_BUNDLE"))
             : QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
}

QString RacineUtilisateur() {
  const QString e = Env("VELMO_CERTSTORE_USER_DIR");
  if (!e.isEmpty()) return e;
  return DossierDonneesUtilisateur() + QStringLiteral("/velmo/certstore");
}

QString RacineMachine() {
  const QString e = Env("VELMO_CERTSTORE_MACHINE_DIR");
  if (!e.isEmpty()) return e;
  return ::RacineMachine() + QStringLiteral("/var/lib/velmo/certstore");
}

struct TMagasinInterne::TEntree {
  QByteArray empreinte;
  // Set for the read-only entries of the system bundle, which the list keeps alive.
  std::shared_ptr<const std::vector<openssl::PtrX509>> bundle;
  X509 *certificat = nullptr;
};

TMagasinInterne::~TMagasinInterne() = default;

PMagasin TMagasinInterne::OuvrirSysteme(const QString &nom, bool machine) {
  const QString n = nom.toUpper();
  if (n != QLatin1String("MY") && n != QLatin1String("ROOT") && n != QLatin1String("CA")) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const QString dossier = (machine ? RacineMachine() : RacineUtilisateur()) + u'/' + n;
  // A folder this process may not create (the machine's, for a user) still opens for reading:
  // the store is then empty, apart from the system bundle of the machine's "ROOT", and writes
  // fail with the system's error.
  QDir().mkpath(dossier);
  PMagasin m(new TMagasinInterne);
  m->nom_ = n;
  m->machine_ = machine;
  m->dossier_ = dossier;
  return m;
}

PMagasin TMagasinInterne::CreerMemoire() {
  return PMagasin(new TMagasinInterne);
}

int TMagasinInterne::VerrouFichier(bool exclusif) const {
  const QByteArray chemin = (dossier_ + QStringLiteral("/.lock")).toLocal8Bit();
  const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A reader without write access to the folder still reads, without the lock.
    if (!exclusif) return -2;
    SetLastErrorFromErrno(errno);
    return -1;
  }
  while (::flock(fd, exclusif ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
  }
  return fd;
}

namespace {
void Deverrouiller(int fd) {
  if (fd >= 0) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
}

QStringList LireIndex(const QString &dossier) {
  const QByteArray octets = LireFichier(dossier + QStringLiteral("/index"));
  QStringList r;
  for (const QByteArray &ligne : octets.split('\n')) {
    const QByteArray t = ligne.trimmed();
    if (t.size() == 40) r << QString::fromLatin1(t);
  }
  return r;
}

bool EcrireIndex(const QString &dossier, const QStringList &index) {
  QByteArray octets;
  for (const QString &h : index) octets += h.toLatin1() + '\n';
  return EcrireFichier(dossier + QStringLiteral("/index"), octets, 0644);
}
}  // namespace

bool TMagasinInterne::Charger(std::vector<TEntree> &entrees, bool avecBundle) const {
  const int fd = VerrouFichier(false);
  if (fd == -1) return false;
  for (const QString &h : LireIndex(dossier_))
    entrees.push_back({QByteArray::fromHex(h.toLatin1()), {}});
  Deverrouiller(fd);
  if (avecBundle && machine_ && nom_ == QLatin1String("ROOT")) {
    const auto bundle = BundleSysteme();
    for (const openssl::PtrX509 &c : *bundle) entrees.push_back({{}, bundle, c.get()});
  }
  return true;
}

PContexteCertificat TMagasinInterne::ContexteDepuisEntree(const TEntree &e) const {
  PContexteCertificat r;
  if (e.certificat) {
    r = TContexteCertificat::Creer(Natif(e.certificat), nullptr);
  } else {
    const QString base = dossier_ + u'/' + Hex(e.empreinte);
    r = TContexteCertificat::Creer(LireFichier(base + QStringLiteral(".der")));
    if (!r) return nullptr;
    bool exportable = false;
    LireProprietes(LireFichier(base + QStringLiteral(".props")), r->proprietes_, exportable);
    r->exportable_ = exportable;
    if (QFile::exists(base + QStringLiteral(".key"))) {
      r->fichierCle_ = base + QStringLiteral(".key");
      r->cleChargee_ = false;
    }
  }
  if (r) r->magasin_ = std::const_pointer_cast<TMagasinInterne>(shared_from_this());
  return r;
}

std::vector<PContexteCertificat> TMagasinInterne::Enumerer() const {
  return Enumerer(true);
}

std::vector<PContexteCertificat> TMagasinInterne::EnumererPropres() const {
  return Enumerer(false);
}

std::vector<PContexteCertificat> TMagasinInterne::Enumerer(bool avecBundle) const {
  std::vector<PContexteCertificat> r;
  if (!EstPersistant()) {
    TVerrou l(verrou_);
    return memoire_;
  }
  std::vector<TEntree> entrees;
  if (!Charger(entrees, avecBundle)) return r;
  for (const TEntree &e : entrees)
    if (PContexteCertificat c = ContexteDepuisEntree(e)) r.push_back(c);
  return r;
}

PContexteCertificat TMagasinInterne::Ajouter(const PContexteCertificat &source, DWORD mode) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const QByteArray empreinte = source->EmpreinteSha1();
  TCleNative *cle = source->ClePrivee();

  if (!EstPersistant()) {
    TVerrou l(verrou_);
    PContexteCertificat copie(new TContexteCertificat);
    copie->cert_.reset(Natif(openssl::Partager(X509De(*source)).release()));
    copie->der_ = source->der_;
    copie->proprietes_ = source->proprietes_;
    copie->cle_.reset(Natif(openssl::Partager(EvpDe(cle)).release()));
    copie->cleChargee_ = true;
    copie->exportable_ = source->exportable_;
    copie->persistante_ = source->persistante_;
    copie->magasin_ = weak_from_this();
    for (auto &c : memoire_) {
      if (c->EmpreinteSha1() != empreinte) continue;
      if (mode == CERT_STORE_ADD_NEW) {
        SetLastError(CRYPT_E_EXISTS);
        return nullptr;
      }
      if (mode == CERT_STORE_ADD_USE_EXISTING) return c;
      if (mode != CERT_STORE_ADD_ALWAYS) {
        c = copie;
        return copie;
      }
    }
    memoire_.push_back(copie);
    return copie;
  }

  const int fd = VerrouFichier(true);
  if (fd < 0) return nullptr;
  QStringList index = LireIndex(dossier_);
  const QString h = Hex(empreinte);
  const QString base = dossier_ + u'/' + h;
  const bool existe = index.contains(h);
  if (existe && mode == CERT_STORE_ADD_NEW) {
    Deverrouiller(fd);
    SetLastError(CRYPT_E_EXISTS);
    return nullptr;
  }
  if (!(existe && mode == CERT_STORE_ADD_USE_EXISTING)) {
    bool ok = EcrireFichier(base + QStringLiteral(".der"), source->der_, 0644) &&
              EcrireFichier(base + QStringLiteral(".props"),
                            SerialiserProprietes(source->proprietes_, source->exportable_), 0644);
    // A replacement without a key keeps the key already stored for the same certificate:
    // throwing away a private key cannot be undone.
    if (ok && cle && source->persistante_) {
      QByteArray pem;
      ok = ClePem(EvpDe(cle), pem);
      if (!ok)
        SetLastError(NTE_BAD_KEYSET);
      else
        ok = EcrireFichier(base + QStringLiteral(".key"), pem, 0600);
    }
    if (ok && !existe) {
      index << h;
      ok = EcrireIndex(dossier_, index);
    }
    if (!ok) {
      const DWORD err = GetLastError();
      Deverrouiller(fd);
      SetLastError(err);
      return nullptr;
    }
  }
  Deverrouiller(fd);
  PContexteCertificat r = ContexteDepuisEntree({empreinte, {}});
  if (r && cle && !r->cle_) {
    // The stored context already knows the key in memory; no need to read it back. A key that
    // is not persisted stays with the contexts of this process only.
    TVerrou l(r->verrouCle_);
    r->cle_.reset(Natif(openssl::Partager(EvpDe(cle)).release()));
    r->cleChargee_ = true;
    r->persistante_ = source->persistante_;
  }
  return r;
}

bool TMagasinInterne::Supprimer(const PContexteCertificat &contexte) {
  if (!contexte) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const QByteArray empreinte = contexte->EmpreinteSha1();
  if (!EstPersistant()) {
    TVerrou l(verrou_);
    for (auto it = memoire_.begin(); it != memoire_.end(); ++it) {
      if ((*it)->EmpreinteSha1() == empreinte) {
        memoire_.erase(it);
        return true;
      }
    }
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  const int fd = VerrouFichier(true);
  if (fd < 0) return false;
  QStringList index = LireIndex(dossier_);
  const QString h = Hex(empreinte);
  if (!index.removeOne(h)) {
    Deverrouiller(fd);
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  const bool ok = EcrireIndex(dossier_, index);
  const DWORD err = GetLastError();
  if (ok) {
    for (const char *ext : {".der", ".props", ".key"})
      QFile::remove(dossier_ + u'/' + h + QLatin1String(ext));
  }
  Deverrouiller(fd);
  if (!ok) SetLastError(err);
  return ok;
}

PContexteCertificat TMagasinInterne::ChercherParEmpreinte(const QByteArray &sha1) const {
  if (!EstPersistant()) {
    TVerrou l(verrou_);
    for (const auto &c : memoire_)
      if (c->EmpreinteSha1() == sha1) return c;
  } else {
    std::vector<TEntree> entrees;
    if (Charger(entrees, true)) {
      for (const TEntree &e : entrees) {
        if (!e.empreinte.isEmpty()) {
          if (e.empreinte == sha1) return ContexteDepuisEntree(e);
        } else if (PContexteCertificat c = ContexteDepuisEntree(e);
                   c && c->EmpreinteSha1() == sha1) {
          return c;
        }
      }
    }
  }
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

PContexteCertificat TMagasinInterne::ChercherParSujet(const QString &texte) const {
  for (const auto &c : Enumerer()) {
    if (c->TexteSujet(CERT_X500_NAME_STR).contains(texte, Qt::CaseInsensitive)) return c;
  }
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

std::vector<PContexteCertificat> TMagasinInterne::ChercherParEmetteur(
    const QByteArray &nomEncode) const {
  std::vector<PContexteCertificat> r;
  for (const auto &c : Enumerer())
    if (NomsEgaux(c->EmetteurEncode(), nomEncode)) r.push_back(c);
  if (r.empty()) SetLastError(CRYPT_E_NOT_FOUND);
  return r;
}

PMagasin TMagasinInterne::ImporterPfx(const QByteArray &pfx, const QString &motDePasse,
                                      DWORD drapeaux) {
  ChargerFournisseurAncien();
  const unsigned char *p = reinterpret_cast<const unsigned char *>(pfx.constData());
  openssl::PtrPkcs12 p12(d2i_PKCS12(nullptr, &p, pfx.size()));
  if (!p12) {
    ERR_clear_error();
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  const QByteArray mdp = motDePasse.toUtf8();
  // An empty password may have been applied as "no password" or as an empty one; a file without
  // a MAC is refused whatever its password, as a wrong password is.
  const char *essai = mdp.constData();
  if (mdp.isEmpty()) {
    if (!PKCS12_verify_mac(p12.get(), essai, -1)) {
      if (!PKCS12_verify_mac(p12.get(), nullptr, 0)) {
        ERR_clear_error();
        SetLastError(HRESULT_INVALID_PASSWORD);
        return nullptr;
      }
      essai = nullptr;
    }
  }
  // With a password, the MAC is checked by the parse alone: its key derivation costs as many
  // iterations as the file asks (10,000 in the server's files), and a check of our own before it
  // would pay them twice. Its failure is the one the parse names as the MAC's.
  EVP_PKEY *cleBrute = nullptr;
  X509 *certBrut = nullptr;
  STACK_OF(X509) *autresBruts = nullptr;
  ERR_clear_error();
  const int ok = PKCS12_parse(p12.get(), essai, &cleBrute, &certBrut, &autresBruts);
  const openssl::PtrEvpPkey cle(cleBrute);
  const openssl::PtrX509 cert(certBrut);
  const openssl::PtrPileX509 autres(autresBruts);
  p12.reset();
  if (!ok) {
    const unsigned long erreur = ERR_peek_last_error();
    const bool mac = ERR_GET_LIB(erreur) == ERR_LIB_PKCS12 &&
                     ERR_GET_REASON(erreur) == PKCS12_R_MAC_VERIFY_FAILURE;
    ERR_clear_error();
    SetLastError(mac ? HRESULT_INVALID_PASSWORD : NTE_BAD_DATA);
    return nullptr;
  }
  PMagasin m = CreerMemoire();
  bool complet = true;
  auto ajouter = [&](X509 *x, EVP_PKEY *k) {
    PContexteCertificat c = TContexteCertificat::Creer(Natif(x), Natif(k));
    if (!c) {
      complet = false;
      return;
    }
    c->exportable_ = (drapeaux & CRYPT_EXPORTABLE) != 0;
    c->persistante_ = (drapeaux & PKCS12_NO_PERSIST_KEY) == 0;
    int n = 0;
    // The friendly name is an attribute of the bag, read with or without the extended
    // properties.
    if (const unsigned char *alias = X509_alias_get0(x, &n); alias && n > 0) {
      const QString nom = QString::fromUtf8(reinterpret_cast<const char *>(alias), n);
      c->proprietes_[CERT_FRIENDLY_NAME_PROP_ID] =
          QByteArray(reinterpret_cast<const char *>(nom.utf16()), (nom.size() + 1) * 2);
    }
    c->magasin_ = m;
    m->memoire_.push_back(c);
  };
  if (cert) ajouter(cert.get(), cle.get());
  for (int i = 0; autres && i < sk_X509_num(autres.get()); ++i)
    ajouter(sk_X509_value(autres.get(), i), nullptr);
  ERR_clear_error();
  if (!complet) {
    // A certificate of the file that cannot be taken is a damaged file, not a shorter one.
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  return m;
}

}  // namespace certstore
