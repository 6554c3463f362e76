#include "platform/certstore/CertStore.h"

#include "platform/base/Fichiers.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(CertStore_RS_NonTrouve, u"Objet ou propriété introuvable.");
RESOURCESTRING(CertStore_RS_Existe, u"L'objet ou la propriété existe déjà.");
RESOURCESTRING(CertStore_RS_MauvaisEncodage, u"Erreur lors du codage ou du décodage.");
RESOURCESTRING(CertStore_RS_PasDeCle, u"Le certificat n'a pas de propriété de clé privée.");
RESOURCESTRING(CertStore_RS_X500Invalide, u"Chaîne X.500 non valide.");
RESOURCESTRING(CertStore_RS_JeuDeClesAbsent, u"Jeu de clés non défini.");
RESOURCESTRING(CertStore_RS_DonneesIncorrectes, u"Données incorrectes.");
RESOURCESTRING(CertStore_RS_SignatureIncorrecte, u"Signature incorrecte.");
RESOURCESTRING(CertStore_RS_MotDePasseIncorrect, u"Le mot de passe réseau spécifié est incorrect.");
RESOURCESTRING(CertStore_RS_Expire, u"Un certificat requis n'est pas dans sa période de validité.");
RESOURCESTRING(CertStore_RS_RacineNonApprouvee,
               u"Une chaîne de certificats a été traitée mais s'est terminée par un certificat "
               u"racine qui n'est pas approuvé par le fournisseur d'approbation.");
RESOURCESTRING(
    CertStore_RS_Chainage,
    u"Une chaîne de certificats n'a pas pu être construite vers un certificat racine approuvé.");
RESOURCESTRING(CertStore_RS_NomNeCorrespondPas,
               u"Le nom principal du certificat ne correspond pas au nom de l'hôte.");
RESOURCESTRING(CertStore_RS_UsageIncorrect,
               u"Le certificat n'est pas valide pour l'usage demandé.");
RESOURCESTRING(CertStore_RS_SignatureCertificat,
               u"La signature du certificat n'a pas pu être vérifiée.");
RESOURCESTRING(CertStore_RS_ContraintesBase,
               u"Les contraintes de base du certificat ne sont pas valides ou sont absentes.");

namespace certstore {

QString MessageErreur(DWORD code) {
  switch (code) {
    case CRYPT_E_NOT_FOUND:
      return LoadResString(CertStore_RS_NonTrouve);
    case CRYPT_E_EXISTS:
      return LoadResString(CertStore_RS_Existe);
    case CRYPT_E_BAD_ENCODE:
      return LoadResString(CertStore_RS_MauvaisEncodage);
    case CRYPT_E_NO_KEY_PROPERTY:
      return LoadResString(CertStore_RS_PasDeCle);
    case CRYPT_E_INVALID_X500_STRING:
      return LoadResString(CertStore_RS_X500Invalide);
    case NTE_BAD_KEYSET:
      return LoadResString(CertStore_RS_JeuDeClesAbsent);
    case NTE_BAD_DATA:
      return LoadResString(CertStore_RS_DonneesIncorrectes);
    case NTE_BAD_SIGNATURE:
      return LoadResString(CertStore_RS_SignatureIncorrecte);
    case HRESULT_INVALID_PASSWORD:
      return LoadResString(CertStore_RS_MotDePasseIncorrect);
    case CERT_E_EXPIRED:
      return LoadResString(CertStore_RS_Expire);
    case CERT_E_UNTRUSTEDROOT:
      return LoadResString(CertStore_RS_RacineNonApprouvee);
    case CERT_E_CHAINING:
      return LoadResString(CertStore_RS_Chainage);
    case CERT_E_CN_NO_MATCH:
      return LoadResString(CertStore_RS_NomNeCorrespondPas);
    case CERT_E_WRONG_USAGE:
      return LoadResString(CertStore_RS_UsageIncorrect);
    case TRUST_E_CERT_SIGNATURE:
      return LoadResString(CertStore_RS_SignatureCertificat);
    case TRUST_E_BASIC_CONSTRAINTS:
      return LoadResString(CertStore_RS_ContraintesBase);
    default:
      break;
  }
  // HRESULTs that wrap a Windows error number carry it in their low word.
  if ((code & 0xFFFF0000u) == 0x80070000u) return SysErrorMessage(code & 0xFFFFu);
  return SysErrorMessage(code);
}

void ChargerFournisseurAncien() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading any provider turns the implicit default one off, so both are loaded.
    static OSSL_PROVIDER *defaut = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER *ancien = OSSL_PROVIDER_load(nullptr, "legacy");
    // Unloaded before OpenSSL's own clean-up, so that the legacy module's library context is
    // freed with it.
    std::atexit([] {
      if (ancien) OSSL_PROVIDER_unload(ancien);
      if (defaut) OSSL_PROVIDER_unload(defaut);
    });
  });
}

namespace {

QString Hex(const QByteArray &b) {
  return QString::fromLatin1(b.toHex().toUpper());
}

QByteArray DerDe(X509 *cert) {
  unsigned char *p = nullptr;
  const int n = i2d_X509(cert, &p);
  if (n <= 0) return {};
  QByteArray r(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  return r;
}

X509 *X509Depuis(const QByteArray &octets) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(octets.constData());
  X509 *c = d2i_X509(nullptr, &p, octets.size());
  if (!c) {
    ERR_clear_error();
    BIO *b = BIO_new_mem_buf(octets.constData(), octets.size());
    c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
  }
  ERR_clear_error();
  return c;
}

QByteArray ClePem(EVP_PKEY *cle) {
  BIO *b = BIO_new(BIO_s_mem());
  PEM_write_bio_PKCS8PrivateKey(b, cle, nullptr, nullptr, 0, nullptr, nullptr);
  char *data = nullptr;
  const long n = BIO_get_mem_data(b, &data);
  QByteArray r(data, static_cast<int>(n));
  BIO_free(b);
  return r;
}

EVP_PKEY *CleDepuisPem(const QByteArray &pem) {
  BIO *b = BIO_new_mem_buf(pem.constData(), pem.size());
  EVP_PKEY *k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  ERR_clear_error();
  return k;
}

// Writes a file as a whole with the given mode (a key is never readable by others, not even for
// a moment); the error is left as the thread's last error.
bool EcrireFichier(const QString &chemin, const QByteArray &donnees, mode_t mode) {
  if (const int e = RemplacerFichier(chemin, donnees, mode)) {
    SetLastErrorFromErrno(e);
    return false;
  }
  return true;
}

QByteArray LireFichier(const QString &chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QByteArray SerialiserProprietes(const std::map<DWORD, QByteArray> &p, bool exportable) {
  QByteArray r;
  QDataStream s(&r, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_6_0);
  s << quint32(1) << exportable << quint32(p.size());
  for (const auto &[id, v] : p) s << quint32(id) << v;
  return r;
}

void LireProprietes(const QByteArray &octets, std::map<DWORD, QByteArray> &p, bool &exportable) {
  QDataStream s(octets);
  s.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0, n = 0;
  s >> version >> exportable >> n;
  if (version != 1) return;
  for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
    quint32 id = 0;
    QByteArray v;
    s >> id >> v;
    if (s.status() == QDataStream::Ok) p[id] = v;
  }
}

// The system CA bundle, parsed once per path. Shared read-only: a change of path builds a new
// list, so a reader never sees the one it holds change under it.
std::shared_ptr<const std::vector<QByteArray>> BundleSysteme() {
  static std::mutex verrou;
  static QString chemin;
  static std::shared_ptr<const std::vector<QByteArray>> partage;
  static bool charge = false;
  const QByteArray env = qgetenv("VELMO_CERTSTORE_SYSTEM_BUNDLE");
  const QString voulu = qEnvironmentVariableIsSet("VELMO_CERTSTORE_SYSTEM_BUNDLE")
                            ? QString::fromLocal8Bit(env)
                            : QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
  std::lock_guard<std::mutex> l(verrou);
  if (!charge || chemin != voulu) {
    auto ders = std::make_shared<std::vector<QByteArray>>();
    chemin = voulu;
    charge = true;
    if (!voulu.isEmpty()) {
      const QByteArray pem = LireFichier(voulu);
      BIO *b = BIO_new_mem_buf(pem.constData(), pem.size());
      while (X509 *c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr)) {
        ders->push_back(DerDe(c));
        X509_free(c);
      }
      BIO_free(b);
      ERR_clear_error();
    }
    partage = std::move(ders);
  }
  return partage;
}

QString Env(const char *nom) {
  return qEnvironmentVariable(nom);
}

}  // namespace

QString RacineUtilisateur() {
  const QString e = Env("VELMO_CERTSTORE_USER_DIR");
  if (!e.isEmpty()) return e;
  QString data = Env("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/velmo/certstore");
}

QString RacineMachine() {
  const QString e = Env("VELMO_CERTSTORE_MACHINE_DIR");
  if (!e.isEmpty()) return e;
  return Env("VELMO_MACHINE_ROOT") + QStringLiteral("/var/lib/velmo/certstore");
}

// ---------------------------------------------------------------------------------------------
// Contexts

TContexteCertificat::~TContexteCertificat() {
  X509_free(cert_);
  EVP_PKEY_free(cle_);
}

PContexteCertificat TContexteCertificat::Creer(const QByteArray &derOuPem) {
  X509 *c = X509Depuis(derOuPem);
  if (!c) {
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  PContexteCertificat r(new TContexteCertificat);
  r->cert_ = c;
  r->der_ = DerDe(c);
  r->cleChargee_ = true;
  return r;
}

PContexteCertificat TContexteCertificat::Creer(X509 *cert, EVP_PKEY *cle) {
  PContexteCertificat r(new TContexteCertificat);
  X509_up_ref(cert);
  r->cert_ = cert;
  r->der_ = DerDe(cert);
  if (cle) EVP_PKEY_up_ref(cle);
  r->cle_ = cle;
  r->cleChargee_ = true;
  return r;
}

QByteArray TContexteCertificat::EmpreinteSha1() const {
  unsigned char md[20];
  unsigned int n = 0;
  X509_digest(cert_, EVP_sha1(), md, &n);
  return QByteArray(reinterpret_cast<char *>(md), static_cast<int>(n));
}

bool TContexteCertificat::Propriete(DWORD id, QByteArray &valeur) const {
  if (id == CERT_SHA1_HASH_PROP_ID) {
    valeur = EmpreinteSha1();
    return true;
  }
  if (id == CERT_KEY_PROV_INFO_PROP_ID) {
    std::lock_guard<std::mutex> l(verrouCle_);
    if (cle_ || !fichierCle_.isEmpty()) {
      // The key's location, as UTF-16 text (the provider information of the original).
      const QString lieu = fichierCle_.isEmpty() ? QStringLiteral("memoire") : fichierCle_;
      valeur = QByteArray(reinterpret_cast<const char *>(lieu.utf16()), (lieu.size() + 1) * 2);
      return true;
    }
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  const auto it = proprietes_.find(id);
  if (it == proprietes_.end()) {
    SetLastError(CRYPT_E_NOT_FOUND);
    return false;
  }
  valeur = it->second;
  return true;
}

void TContexteCertificat::SetPropriete(DWORD id, const QByteArray &valeur) {
  if (valeur.isNull())
    proprietes_.erase(id);
  else
    proprietes_[id] = valeur;
}

EVP_PKEY *TContexteCertificat::ClePrivee() const {
  std::lock_guard<std::mutex> l(verrouCle_);
  if (!cleChargee_) {
    cleChargee_ = true;
    if (!fichierCle_.isEmpty()) {
      QFile f(fichierCle_);
      if (!f.open(QIODevice::ReadOnly)) {
        SetLastError(f.error() == QFileDevice::PermissionsError ? ERROR_ACCESS_DENIED
                                                                : NTE_BAD_KEYSET);
        cleChargee_ = false;  // another try may succeed once the rights are given
        return nullptr;
      }
      cle_ = CleDepuisPem(f.readAll());
    }
  }
  if (!cle_) SetLastError(CRYPT_E_NO_KEY_PROPERTY);
  return cle_;
}

bool TContexteCertificat::DefinirDroitsCle(uint32_t modePosix) const {
  if (fichierCle_.isEmpty()) return true;
  // A key file is never executable: only the read and write bits are taken.
  if (::chmod(fichierCle_.toLocal8Bit().constData(), (modePosix & 0666) | 0600) != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

void TContexteCertificat::SetClePrivee(EVP_PKEY *cle, bool exportable) {
  std::lock_guard<std::mutex> l(verrouCle_);
  if (cle) EVP_PKEY_up_ref(cle);
  EVP_PKEY_free(cle_);
  cle_ = cle;
  cleChargee_ = true;
  exportable_ = exportable;
}

// ---------------------------------------------------------------------------------------------
// Stores

struct TMagasinInterne::TEntree {
  QByteArray empreinte;
  QByteArray der;  // set for the read-only entries of the system bundle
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

bool TMagasinInterne::Charger(std::vector<TEntree> &entrees) const {
  const int fd = VerrouFichier(false);
  if (fd == -1) return false;
  for (const QString &h : LireIndex(dossier_))
    entrees.push_back({QByteArray::fromHex(h.toLatin1()), {}});
  Deverrouiller(fd);
  if (machine_ && nom_ == QLatin1String("ROOT")) {
    const auto bundle = BundleSysteme();
    for (const QByteArray &der : *bundle) entrees.push_back({{}, der});
  }
  return true;
}

PContexteCertificat TMagasinInterne::ContexteDepuisEntree(const TEntree &e) const {
  PContexteCertificat r;
  if (!e.der.isEmpty()) {
    r = TContexteCertificat::Creer(e.der);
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
  std::vector<PContexteCertificat> r;
  if (!EstPersistant()) {
    std::lock_guard<std::mutex> l(verrou_);
    return memoire_;
  }
  std::vector<TEntree> entrees;
  if (!Charger(entrees)) return r;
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
  EVP_PKEY *cle = source->ClePrivee();

  if (!EstPersistant()) {
    std::lock_guard<std::mutex> l(verrou_);
    PContexteCertificat copie(new TContexteCertificat);
    X509_up_ref(source->cert_);
    copie->cert_ = source->cert_;
    copie->der_ = source->der_;
    copie->proprietes_ = source->proprietes_;
    if (cle) EVP_PKEY_up_ref(cle);
    copie->cle_ = cle;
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
    if (ok && cle && source->persistante_)
      ok = EcrireFichier(base + QStringLiteral(".key"), ClePem(cle), 0600);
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
    std::lock_guard<std::mutex> l(r->verrouCle_);
    EVP_PKEY_up_ref(cle);
    r->cle_ = cle;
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
    std::lock_guard<std::mutex> l(verrou_);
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
    std::lock_guard<std::mutex> l(verrou_);
    for (const auto &c : memoire_)
      if (c->EmpreinteSha1() == sha1) return c;
  } else {
    std::vector<TEntree> entrees;
    if (Charger(entrees)) {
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
    if (NomVersTexte(X509_get_subject_name(c->Certificat()), CERT_X500_NAME_STR)
            .contains(texte, Qt::CaseInsensitive))
      return c;
  }
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

std::vector<PContexteCertificat> TMagasinInterne::ChercherParEmetteur(
    const QByteArray &nomEncode) const {
  std::vector<PContexteCertificat> r;
  for (const auto &c : Enumerer())
    if (NomsEgaux(NomEncode(X509_get_issuer_name(c->Certificat())), nomEncode)) r.push_back(c);
  if (r.empty()) SetLastError(CRYPT_E_NOT_FOUND);
  return r;
}

PMagasin TMagasinInterne::ImporterPfx(const QByteArray &pfx, const QString &motDePasse,
                                      DWORD drapeaux) {
  ChargerFournisseurAncien();
  const unsigned char *p = reinterpret_cast<const unsigned char *>(pfx.constData());
  PKCS12 *p12 = d2i_PKCS12(nullptr, &p, pfx.size());
  if (!p12) {
    ERR_clear_error();
    SetLastError(CRYPT_E_BAD_ENCODE);
    return nullptr;
  }
  const QByteArray mdp = motDePasse.toUtf8();
  // An empty password may have been applied as "no password" or as an empty one.
  const char *essai = mdp.constData();
  if (!PKCS12_verify_mac(p12, essai, -1)) {
    if (mdp.isEmpty() && PKCS12_verify_mac(p12, nullptr, 0))
      essai = nullptr;
    else {
      PKCS12_free(p12);
      ERR_clear_error();
      SetLastError(HRESULT_INVALID_PASSWORD);
      return nullptr;
    }
  }
  EVP_PKEY *cle = nullptr;
  X509 *cert = nullptr;
  STACK_OF(X509) *autres = nullptr;
  const int ok = PKCS12_parse(p12, essai, &cle, &cert, &autres);
  PKCS12_free(p12);
  if (!ok) {
    ERR_clear_error();
    SetLastError(NTE_BAD_DATA);
    return nullptr;
  }
  PMagasin m = CreerMemoire();
  auto ajouter = [&](X509 *x, EVP_PKEY *k) {
    PContexteCertificat c = TContexteCertificat::Creer(x, k);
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
  if (cert) ajouter(cert, cle);
  for (int i = 0; autres && i < sk_X509_num(autres); ++i)
    ajouter(sk_X509_value(autres, i), nullptr);
  X509_free(cert);
  EVP_PKEY_free(cle);
  sk_X509_pop_free(autres, X509_free);
  return m;
}

// ---------------------------------------------------------------------------------------------
// Names

namespace {
struct TCleNom {
  const char *cle;
  int nid;
};
constexpr TCleNom GClesNoms[] = {
    {"CN", NID_commonName},
    {"E", NID_pkcs9_emailAddress},
    {"O", NID_organizationName},
    {"OU", NID_organizationalUnitName},
    {"L", NID_localityName},
    {"S", NID_stateOrProvinceName},
    {"ST", NID_stateOrProvinceName},
    {"C", NID_countryName},
    {"STREET", NID_streetAddress},
    {"T", NID_title},
    {"G", NID_givenName},
    {"I", NID_initials},
    {"SN", NID_surname},
    {"DC", NID_domainComponent},
    {"SERIALNUMBER", NID_serialNumber},
};

QString Oid(const ASN1_OBJECT *o) {
  char buf[128];
  OBJ_obj2txt(buf, sizeof buf, o, 1);
  return QString::fromLatin1(buf);
}

QString Citer(const QString &v) {
  static const QString speciaux = QStringLiteral(",+=\"\n<>#;");
  bool citer = v.isEmpty() || v.front().isSpace() || v.back().isSpace();
  for (QChar c : v)
    if (speciaux.contains(c)) citer = true;
  if (!citer) return v;
  QString r = v;
  r.replace(u'"', QStringLiteral("\"\""));
  return u'"' + r + u'"';
}
}  // namespace

QString NomVersTexte(const X509_NAME *nom, DWORD typeTexte) {
  QStringList items;
  const int n = X509_NAME_entry_count(nom);
  for (int i = 0; i < n; ++i) {
    const X509_NAME_ENTRY *e = X509_NAME_get_entry(nom, i);
    const ASN1_OBJECT *o = X509_NAME_ENTRY_get_object(e);
    unsigned char *utf8 = nullptr;
    const int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
    const QString valeur =
        len >= 0 ? QString::fromUtf8(reinterpret_cast<char *>(utf8), len) : QString();
    OPENSSL_free(utf8);
    const int type = typeTexte & 0xFF;
    if (type == CERT_SIMPLE_NAME_STR) {
      items << Citer(valeur);
      continue;
    }
    QString cle;
    if (type == CERT_X500_NAME_STR) {
      const int nid = OBJ_obj2nid(o);
      for (const TCleNom &k : GClesNoms)
        if (k.nid == nid && qstrcmp(k.cle, "ST") != 0) {
          cle = QLatin1String(k.cle);
          break;
        }
    }
    if (cle.isEmpty()) cle = Oid(o);
    items << cle + u'=' + Citer(valeur);
  }
  return items.join(QStringLiteral(", "));
}

QString NomVersTexte(const QByteArray &nomEncode, DWORD typeTexte) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(nomEncode.constData());
  X509_NAME *nom = d2i_X509_NAME(nullptr, &p, nomEncode.size());
  if (!nom) {
    ERR_clear_error();
    SetLastError(CRYPT_E_BAD_ENCODE);
    return {};
  }
  const QString r = NomVersTexte(nom, typeTexte);
  X509_NAME_free(nom);
  return r;
}

QByteArray NomEncode(const X509_NAME *nom) {
  unsigned char *p = nullptr;
  const int n = i2d_X509_NAME(nom, &p);
  if (n <= 0) return {};
  QByteArray r(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  return r;
}

QByteArray TexteVersNom(const QString &texte) {
  X509_NAME *nom = X509_NAME_new();
  int i = 0;
  const int n = texte.size();
  bool ok = true;
  while (ok && i < n) {
    while (i < n && texte[i].isSpace()) ++i;
    if (i >= n) break;
    const int eq = texte.indexOf(u'=', i);
    if (eq < 0) {
      ok = false;
      break;
    }
    const QString cle = texte.mid(i, eq - i).trimmed().toUpper();
    i = eq + 1;
    while (i < n && texte[i] == u' ') ++i;
    QString valeur;
    if (i < n && texte[i] == u'"') {
      ++i;
      for (;;) {
        if (i >= n) {
          ok = false;
          break;
        }
        if (texte[i] == u'"') {
          if (i + 1 < n && texte[i + 1] == u'"') {
            valeur += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        valeur += texte[i++];
      }
      while (ok && i < n && texte[i] == u' ') ++i;
      if (ok && i < n && texte[i] != u',' && texte[i] != u';') ok = false;
    } else {
      const int fin = [&] {
        int j = i;
        while (j < n && texte[j] != u',' && texte[j] != u';') ++j;
        return j;
      }();
      valeur = texte.mid(i, fin - i).trimmed();
      i = fin;
    }
    if (!ok) break;
    if (i < n) ++i;  // separator
    int nid = NID_undef;
    for (const TCleNom &k : GClesNoms)
      if (cle == QLatin1String(k.cle)) nid = k.nid;
    if (nid == NID_undef) {
      ASN1_OBJECT *o = OBJ_txt2obj(cle.toLatin1().constData(), 1);
      if (!o) {
        ok = false;
        break;
      }
      nid = OBJ_obj2nid(o);
      if (nid == NID_undef) {
        const QByteArray v = valeur.toUtf8();
        ok = X509_NAME_add_entry_by_OBJ(nom, o, MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char *>(v.constData()),
                                        v.size(), -1, 0) == 1;
        ASN1_OBJECT_free(o);
        continue;
      }
      ASN1_OBJECT_free(o);
    }
    const QByteArray v = valeur.toUtf8();
    ok = X509_NAME_add_entry_by_NID(nom, nid, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char *>(v.constData()),
                                    v.size(), -1, 0) == 1;
  }
  QByteArray r;
  if (ok) r = NomEncode(nom);
  X509_NAME_free(nom);
  ERR_clear_error();
  if (r.isEmpty()) SetLastError(CRYPT_E_INVALID_X500_STRING);
  return r;
}

bool NomsEgaux(const QByteArray &a, const QByteArray &b) {
  if (a == b) return true;
  const unsigned char *pa = reinterpret_cast<const unsigned char *>(a.constData());
  const unsigned char *pb = reinterpret_cast<const unsigned char *>(b.constData());
  X509_NAME *na = d2i_X509_NAME(nullptr, &pa, a.size());
  X509_NAME *nb = d2i_X509_NAME(nullptr, &pb, b.size());
  const bool r = na && nb && X509_NAME_cmp(na, nb) == 0;
  X509_NAME_free(na);
  X509_NAME_free(nb);
  ERR_clear_error();
  return r;
}

QByteArray NumeroSerie(const TContexteCertificat &c) {
  const ASN1_INTEGER *s = X509_get0_serialNumber(c.Certificat());
  // The DER content octets of the INTEGER (with the leading zero of a positive number whose
  // top bit is set), least significant first as CryptoAPI gives them.
  unsigned char *p = nullptr;
  const int n = i2d_ASN1_INTEGER(const_cast<ASN1_INTEGER *>(s), &p);
  QByteArray der(reinterpret_cast<char *>(p), n);
  OPENSSL_free(p);
  // skip tag and length
  int debut = 2;
  if (n > 1 && (static_cast<unsigned char>(der[1]) & 0x80))
    debut = 2 + (static_cast<unsigned char>(der[1]) & 0x7F);
  QByteArray r = der.mid(debut);
  std::reverse(r.begin(), r.end());
  return r;
}

// ---------------------------------------------------------------------------------------------
// Chains

namespace {
void AjouterMagasin(X509_STORE *st, const QString &nom, bool machine) {
  if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, machine))
    for (const auto &c : m->Enumerer()) X509_STORE_add_cert(st, c->Certificat());
  ERR_clear_error();  // duplicates are refused quietly
}

DWORD StatutDepuisVerification(int err) {
  switch (err) {
    case X509_V_OK:
      return 0;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return CERT_E_EXPIRED;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_CERT_UNTRUSTED:
      return CERT_E_UNTRUSTEDROOT;
    case X509_V_ERR_INVALID_PURPOSE:
      return CERT_E_WRONG_USAGE;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return TRUST_E_CERT_SIGNATURE;
    case X509_V_ERR_INVALID_CA:
      return TRUST_E_BASIC_CONSTRAINTS;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return CERT_E_CN_NO_MATCH;
    default:
      return CERT_E_CHAINING;
  }
}
}  // namespace

DWORD StatutVerificationX509(int erreurOpenssl) {
  return StatutDepuisVerification(erreurOpenssl);
}

X509_STORE *NouveauMagasinConfiance(bool machine) {
  X509_STORE *st = X509_STORE_new();
  AjouterMagasin(st, QStringLiteral("ROOT"), true);
  if (!machine) AjouterMagasin(st, QStringLiteral("ROOT"), false);
  return st;
}

std::vector<X509 *> Intermediaires(bool machine) {
  std::vector<X509 *> r;
  auto ajouter = [&](bool m) {
    if (PMagasin s = TMagasinInterne::OuvrirSysteme(QStringLiteral("CA"), m))
      for (const auto &c : s->Enumerer()) {
        X509_up_ref(c->Certificat());
        r.push_back(c->Certificat());
      }
  };
  ajouter(true);
  if (!machine) ajouter(false);
  return r;
}

TResultatChaine ConstruireChaine(const PContexteCertificat &contexte, bool machine,
                                 const std::vector<PContexteCertificat> &supplementaires,
                                 const char *usageOid) {
  TResultatChaine r;
  if (!contexte) {
    r.Statut = CRYPT_E_NOT_FOUND;
    return r;
  }
  X509_STORE *st = NouveauMagasinConfiance(machine);
  STACK_OF(X509) *non = sk_X509_new_null();
  for (X509 *x : Intermediaires(machine)) sk_X509_push(non, x);
  for (const auto &c : supplementaires) {
    X509_up_ref(c->Certificat());
    sk_X509_push(non, c->Certificat());
  }
  X509_STORE_CTX *ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, st, contexte->Certificat(), non);
  if (usageOid) {
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.1") == 0)
      X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
    if (qstrcmp(usageOid, "1.3.6.1.5.5.7.3.2") == 0)
      X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_CLIENT);
  }
  const int ok = X509_verify_cert(ctx);
  r.Statut = ok == 1 ? 0 : StatutDepuisVerification(X509_STORE_CTX_get_error(ctx));
  if (ok == 1 && r.Statut == 0) {
    STACK_OF(X509) *chaine = X509_STORE_CTX_get0_chain(ctx);
    r.Elements.push_back(contexte);
    for (int i = 1; chaine && i < sk_X509_num(chaine); ++i)
      r.Elements.push_back(TContexteCertificat::Creer(sk_X509_value(chaine, i), nullptr));
  } else {
    r.Elements.push_back(contexte);
  }
  X509_STORE_CTX_free(ctx);
  sk_X509_pop_free(non, X509_free);
  X509_STORE_free(st);
  ERR_clear_error();
  return r;
}

}  // namespace certstore

namespace certstore {

// ---------------------------------------------------------------------------------------------
// Client certificate by issuer

namespace {
bool PermetUsage(X509 *x, const char *usageOid) {
  if (!usageOid) return true;
  auto *eku =
      static_cast<EXTENDED_KEY_USAGE *>(X509_get_ext_d2i(x, NID_ext_key_usage, nullptr, nullptr));
  if (!eku) return true;  // no extension: every usage
  bool ok = false;
  for (int i = 0; i < sk_ASN1_OBJECT_num(eku); ++i)
    if (Oid(sk_ASN1_OBJECT_value(eku, i)) == QLatin1String(usageOid)) ok = true;
  sk_ASN1_OBJECT_pop_free(eku, ASN1_OBJECT_free);
  return ok;
}
}  // namespace

PContexteCertificat ChercherChaineParEmetteurs(const TMagasinInterne &magasin,
                                               const QList<QByteArray> &emetteurs,
                                               const char *usageOid) {
  std::vector<PContexteCertificat> autorites;
  for (bool machine : {false, true})
    for (const QString &nom : {QStringLiteral("CA"), QStringLiteral("ROOT")})
      if (PMagasin m = TMagasinInterne::OuvrirSysteme(nom, machine))
        for (const auto &c : m->Enumerer()) autorites.push_back(c);
  auto accepte = [&](const X509_NAME *nom) {
    const QByteArray n = NomEncode(nom);
    for (const QByteArray &e : emetteurs)
      if (NomsEgaux(n, e)) return true;
    return false;
  };
  for (const auto &c : magasin.Enumerer()) {
    if (!PermetUsage(c->Certificat(), usageOid) || !c->ClePrivee()) continue;
    X509 *courant = c->Certificat();
    for (int profondeur = 0; courant && profondeur < 8; ++profondeur) {
      if (accepte(X509_get_issuer_name(courant))) return c;
      if (X509_check_issued(courant, courant) == X509_V_OK) break;  // a root: the chain ends
      X509 *suivant = nullptr;
      for (const auto &a : autorites)
        if (X509_check_issued(a->Certificat(), courant) == X509_V_OK) {
          suivant = a->Certificat();
          break;
        }
      courant = suivant;
    }
  }
  ERR_clear_error();
  SetLastError(CRYPT_E_NOT_FOUND);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Key operations

namespace {
const EVP_MD *Digest(const QString &algorithme) {
  const QString a = algorithme.toUpper();
  if (a == QLatin1String("SHA1")) return EVP_sha1();
  if (a == QLatin1String("SHA256")) return EVP_sha256();
  if (a == QLatin1String("SHA384")) return EVP_sha384();
  if (a == QLatin1String("SHA512")) return EVP_sha512();
  if (a == QLatin1String("MD5")) return EVP_md5();
  return nullptr;
}

bool Preparer(EVP_PKEY_CTX *ctx, const TRembourrage &r) {
  if (EVP_PKEY_get_base_id(EVP_PKEY_CTX_get0_pkey(ctx)) != EVP_PKEY_RSA) return true;
  if (r.Mode == BCRYPT_PAD_OAEP) {
    const EVP_MD *md = Digest(r.AlgorithmeOaep);
    if (!md || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx, md) <= 0)
      return false;
    if (!r.EtiquetteOaep.isEmpty()) {
      auto *l = static_cast<unsigned char *>(
          OPENSSL_memdup(r.EtiquetteOaep.constData(), r.EtiquetteOaep.size()));
      if (EVP_PKEY_CTX_set0_rsa_oaep_label(ctx, l, r.EtiquetteOaep.size()) <= 0) {
        OPENSSL_free(l);
        return false;
      }
    }
    return true;
  }
  return EVP_PKEY_CTX_set_rsa_padding(
             ctx, r.Mode == BCRYPT_PAD_NONE ? RSA_NO_PADDING : RSA_PKCS1_PADDING) > 0;
}

bool Echec(DWORD code) {
  ERR_clear_error();
  SetLastError(code);
  return false;
}
}  // namespace

bool SignerEmpreinte(EVP_PKEY *cle, const QByteArray &empreinte, const QString &algorithme,
                     QByteArray &signature) {
  signature.clear();
  const EVP_MD *md = Digest(algorithme);
  if (!cle || !md) return Echec(!cle ? NTE_BAD_KEYSET : NTE_BAD_DATA);
  EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(cle, nullptr);
  size_t n = 0;
  bool ok = ctx && EVP_PKEY_sign_init(ctx) > 0 && Preparer(ctx, {}) &&
            EVP_PKEY_CTX_set_signature_md(ctx, md) > 0 &&
            EVP_PKEY_sign(ctx, nullptr, &n,
                          reinterpret_cast<const unsigned char *>(empreinte.constData()),
                          empreinte.size()) > 0;
  if (ok) {
    signature.resize(static_cast<qsizetype>(n));
    ok = EVP_PKEY_sign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &n,
                       reinterpret_cast<const unsigned char *>(empreinte.constData()),
                       empreinte.size()) > 0;
    signature.resize(static_cast<qsizetype>(n));
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    signature.clear();
    return Echec(NTE_BAD_DATA);
  }
  return true;
}

bool VerifierEmpreinte(EVP_PKEY *cle, const QByteArray &empreinte, const QString &algorithme,
                       const QByteArray &signature) {
  const EVP_MD *md = Digest(algorithme);
  if (!cle || !md) return Echec(!cle ? NTE_BAD_KEYSET : NTE_BAD_DATA);
  EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(cle, nullptr);
  const bool ok =
      ctx && EVP_PKEY_verify_init(ctx) > 0 && Preparer(ctx, {}) &&
      EVP_PKEY_CTX_set_signature_md(ctx, md) > 0 &&
      EVP_PKEY_verify(
          ctx, reinterpret_cast<const unsigned char *>(signature.constData()), signature.size(),
          reinterpret_cast<const unsigned char *>(empreinte.constData()), empreinte.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  return ok ? true : Echec(NTE_BAD_SIGNATURE);
}

bool ChiffrerClePublique(EVP_PKEY *cle, const QByteArray &donnees, const TRembourrage &rembourrage,
                         QByteArray &sortie) {
  sortie.clear();
  if (!cle) return Echec(NTE_BAD_KEYSET);
  EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(cle, nullptr);
  size_t n = 0;
  const auto *in = reinterpret_cast<const unsigned char *>(donnees.constData());
  bool ok = ctx && EVP_PKEY_encrypt_init(ctx) > 0 && Preparer(ctx, rembourrage) &&
            EVP_PKEY_encrypt(ctx, nullptr, &n, in, donnees.size()) > 0;
  if (ok) {
    sortie.resize(static_cast<qsizetype>(n));
    ok = EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char *>(sortie.data()), &n, in,
                          donnees.size()) > 0;
    sortie.resize(static_cast<qsizetype>(n));
  }
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    sortie.clear();
    return Echec(NTE_BAD_DATA);
  }
  return true;
}

bool DechiffrerClePrivee(EVP_PKEY *cle, const QByteArray &donnees, const TRembourrage &rembourrage,
                         QByteArray &sortie) {
  sortie.clear();
  if (!cle) return Echec(NTE_BAD_KEYSET);
  EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(cle, nullptr);
  size_t n = static_cast<size_t>(std::max<int>(donnees.size(), EVP_PKEY_get_size(cle)));
  sortie.resize(static_cast<qsizetype>(n));
  const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 && Preparer(ctx, rembourrage) &&
                  EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char *>(sortie.data()), &n,
                                   reinterpret_cast<const unsigned char *>(donnees.constData()),
                                   donnees.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    sortie.clear();
    return Echec(NTE_BAD_DATA);
  }
  sortie.resize(static_cast<qsizetype>(n));
  return true;
}

}  // namespace certstore
