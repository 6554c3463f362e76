// The browsers' NSS databases kept in line with the client certificates of the user's "MY".
#include "platform/certstore/MiroirNss.h"
#include "platform/base/AnalyseThreads.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <openssl/crypto.h>
#include <openssl/x509.h>

#include "platform/base/Fichiers.h"
#include "platform/base/Frontiere.h"
#include "platform/base/Horloge.h"
#include "platform/certstore/ChargementNss.h"
#include "platform/certstore/FichiersMiroirNss.h"
#include "platform/certstore/OutilsOpenSsl.h"

namespace certstore {

namespace {

Q_LOGGING_CATEGORY(lcMiroirNss, "velmo.certstore.nss")

const char *const OidAuthentificationClient = "1.3.6.1.5.5.7.3.2";

// One certificate the databases should hold.
struct TVoulu {
  PContexteCertificat contexte;
  QString empreinte;  // upper-case hexadecimal SHA-1
  QString surnom;
};

std::vector<TVoulu> CertificatsVoulus() {
  std::vector<TVoulu> r;
  const PMagasin my = TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
  if (!my) return r;
  const int64_t maintenant = Horloge().HeureSystemeMs();
  for (const PContexteCertificat &c : my->Enumerer()) {
    const std::optional<QStringList> usages = c->UsagesEtendus();
    if (!usages || !usages->contains(QLatin1String(OidAuthentificationClient))) continue;
    const QStringList adresses = AdressesEmailNom(c->SujetEncode());
    if (adresses.isEmpty()) continue;
    int64_t debut = 0, fin = 0;
    if (!c->Validite(debut, fin) || fin < maintenant) continue;
    if (!c->ClePrivee()) continue;
    const QString &adresse = adresses.front();
    const qsizetype arobase = adresse.indexOf(u'@');
    r.push_back(
        {c, Hex(c->EmpreinteSha1()),
         QStringLiteral("Velmo hébergement ") + (arobase > 0 ? adresse.left(arobase) : adresse)});
  }
  return r;
}

QString Home() {
  return QDir::homePath();
}

QString BaseChromium() {
  return Home() + QStringLiteral("/.pki/nssdb");
}

QStringList FichiersProfilsFirefox() {
  const QString h = Home();
  return {h + QStringLiteral("/.mozilla/firefox/profiles.ini"),
          h + QStringLiteral("/snap/firefox/common/.mozilla/firefox/profiles.ini"),
          h + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini")};
}

bool Existe(const QString &chemin) {
  struct stat s {};
  return ::stat(QFile::encodeName(chemin).constData(), &s) == 0;
}

// What identifies a file's state for the no-change test: the file may be replaced (inode),
// rewritten (time, size) or removed.
QByteArray EtatFichier(const QString &chemin) {
  struct stat s {};
  if (::stat(QFile::encodeName(chemin).constData(), &s) != 0) return chemin.toUtf8() + " -\n";
  return chemin.toUtf8() + ' ' + QByteArray::number(static_cast<qulonglong>(s.st_ino)) + ' ' +
         QByteArray::number(static_cast<qlonglong>(s.st_size)) + ' ' +
         QByteArray::number(static_cast<qlonglong>(s.st_mtim.tv_sec)) + '.' +
         QByteArray::number(static_cast<qlonglong>(s.st_mtim.tv_nsec)) + '\n';
}

const char *const FichiersBase[] = {"cert9.db", "key4.db", "cert8.db", "key3.db"};

QString Signature(const std::vector<TVoulu> &voulus, const QStringList &bases) {
  QStringList empreintes;
  for (const TVoulu &v : voulus) empreintes << v.empreinte;
  empreintes.sort();
  QByteArray texte = "1\n" + empreintes.join(u',').toLatin1() + '\n';
  for (const QString &f : FichiersProfilsFirefox()) texte += EtatFichier(f);
  for (const QString &b : bases)
    for (const char *f : FichiersBase) texte += EtatFichier(b + u'/' + QLatin1String(f));
  return QString::fromLatin1(QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex());
}

// A file of the mirror's (its record, profiles.ini): one larger than the readers accept is not
// read at all.
QByteArray LireBorne(const QString &chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(TailleMaxFichierMiroirNss + 1);
}

QString FichierEtat() {
  return RacineUtilisateur() + QStringLiteral("/miroir-nss.json");
}

// Only reached once FonctionsNss() gave the table: every NSS object comes from it.
const TFonctionsNss &Nss() {
  return *FonctionsNss();
}

QString ErreurNss() {
  const PRErrorCode code = Nss().GetError();
  const char *nom = Nss().ErrorToName(code);
  return nom ? QString::fromLatin1(nom) : QString::number(code);
}

// The answer to every password request of NSS: none. A database that needs one is skipped
// before anything asks, this only keeps NSS from ever prompting.
char *SansMotDePasseNss(PK11SlotInfo *, PRBool, void *) noexcept {
  return nullptr;
}

struct TLiberateurNss {
  void operator()(NSSInitContext *c) const noexcept {
    if (Nss().ShutdownContext(c) != SECSuccess)
      qCWarning(lcMiroirNss) << "NSS ne s'est pas arrêté :" << ErreurNss();
  }
  void operator()(PK11SlotInfo *s) const noexcept { Nss().FreeSlot(s); }
  void operator()(CERTCertList *l) const noexcept { Nss().DestroyCertList(l); }
  void operator()(CERTCertificate *c) const noexcept { Nss().DestroyCertificate(c); }
  void operator()(SECKEYPublicKey *k) const noexcept { Nss().DestroyPublicKey(k); }
  void operator()(SECKEYPrivateKey *k) const noexcept { Nss().DestroyPrivateKey(k); }
  void operator()(PKCS8_PRIV_KEY_INFO *p) const noexcept { PKCS8_PRIV_KEY_INFO_free(p); }
};
template <class T>
using PtrNss = std::unique_ptr<T, TLiberateurNss>;

// The key as unencrypted PKCS #8 DER, wiped when it goes.
class TClePkcs8 {
 public:
  explicit TClePkcs8(TCleNative *cle) {
    const PtrNss<PKCS8_PRIV_KEY_INFO> p8(EVP_PKEY2PKCS8(EvpDe(cle)));
    if (!p8) return;
    const int n = i2d_PKCS8_PRIV_KEY_INFO(p8.get(), &octets_);
    if (n <= 0) {
      octets_ = nullptr;
      return;
    }
    taille_ = static_cast<unsigned>(n);
  }
  ~TClePkcs8() {
    if (octets_) {
      OPENSSL_cleanse(octets_, taille_);
      OPENSSL_free(octets_);
    }
  }
  TClePkcs8(const TClePkcs8 &) = delete;
  TClePkcs8 &operator=(const TClePkcs8 &) = delete;
  SECItem Item() const { return {siBuffer, octets_, taille_}; }
  bool Valide() const { return octets_ != nullptr; }

 private:
  unsigned char *octets_ = nullptr;
  unsigned taille_ = 0;
};

SECItem ItemDe(const QByteArray &b) {
  return {siBuffer, reinterpret_cast<unsigned char *>(const_cast<char *>(b.constData())),
          static_cast<unsigned>(b.size())};
}

// Puts one certificate and its key into the slot's database as pk12util -i does.
bool Importer(PK11SlotInfo *slot, const TVoulu &v) {
  SECItem der = ItemDe(v.contexte->Der());
  const PtrNss<CERTCertificate> cert(
      Nss().NewTempCertificate(Nss().GetDefaultCertDB(), &der, nullptr, PR_FALSE, PR_TRUE));
  if (!cert) return false;
  const PtrNss<SECKEYPublicKey> publique(Nss().ExtractPublicKey(cert.get()));
  if (!publique) return false;
  // What the key's identifier is computed from, as the PKCS #12 decoder gives it.
  SECItem *valeurPublique = nullptr;
  if (publique->keyType == rsaKey)
    valeurPublique = &publique->u.rsa.modulus;
  else if (publique->keyType == ecKey)
    valeurPublique = &publique->u.ec.publicValue;
  else
    return false;
  const TClePkcs8 pkcs8(v.contexte->ClePrivee());
  if (!pkcs8.Valide()) return false;
  const QByteArray surnom = v.surnom.toUtf8();
  SECItem itemSurnom = ItemDe(surnom);
  SECItem itemCle = pkcs8.Item();
  SECKEYPrivateKey *brute = nullptr;
  if (Nss().ImportDERPrivateKeyInfoAndReturnKey(slot, &itemCle, &itemSurnom, valeurPublique,
                                                PR_TRUE, PR_TRUE, KU_ALL, &brute,
                                                nullptr) != SECSuccess)
    return false;
  PtrNss<SECKEYPrivateKey> cle(brute);
  if (Nss().ImportCert(slot, cert.get(), CK_INVALID_HANDLE, surnom.constData(), PR_FALSE) !=
      SECSuccess) {
    const PRErrorCode erreur = Nss().GetError();
    // The key alone would be of no use to anyone: it goes again.
    if (cle) Nss().DeleteTokenPrivateKey(cle.release(), PR_TRUE);
    Nss().SetError(erreur, 0);
    return false;
  }
  return true;
}

QString EmpreinteNss(const CERTCertificate *c) {
  const QByteArray der(reinterpret_cast<const char *>(c->derCert.data),
                       static_cast<qsizetype>(c->derCert.len));
  return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex())
      .toUpper();
}

enum class TIssue { Faite, Ignoree, Echec };

// One database: the wanted certificates it lacks go in, the mirror's own that are no longer
// wanted go out. `ajouts` is the mirror's list for this database, kept up to date.
TIssue MettreAJourBase(const QString &dossier, const std::vector<TVoulu> &voulus,
                       QStringList &ajouts, TBilanMiroirNss &bilan) {
  // NSS is loaded by the first database that is opened: a run that changes nothing, the
  // program's usual case, never pays for it.
  if (!FonctionsNss()) {
    qCWarning(lcMiroirNss) << "NSS indisponible, base laissée :" << dossier;
    return TIssue::Echec;
  }
  if (Nss().IsInitialized()) {
    // Another user of NSS in the process: its database would be the one written.
    qCWarning(lcMiroirNss) << "NSS est déjà ouvert dans le processus, base laissée :" << dossier;
    return TIssue::Echec;
  }
  Nss().SetPasswordFunc(&SansMotDePasseNss);
  NSSInitParameters parametres{};
  parametres.length = sizeof(parametres);
  const QByteArray config = "sql:" + QFile::encodeName(dossier);
  const PtrNss<NSSInitContext> contexte(Nss().InitContext(
      config.constData(), "", "", "", &parametres, NSS_INIT_NOMODDB | NSS_INIT_NOROOTINIT));
  if (!contexte) {
    qCWarning(lcMiroirNss) << "Base NSS inaccessible :" << dossier << ErreurNss();
    return TIssue::Echec;
  }
  ++bilan.BasesOuvertes;
  const PtrNss<PK11SlotInfo> slot(Nss().GetInternalKeySlot());
  if (!slot) {
    qCWarning(lcMiroirNss) << "Base NSS sans emplacement de clés :" << dossier << ErreurNss();
    return TIssue::Echec;
  }
  // A new database has no password yet: it gets the empty one, as the browsers give it.
  if (Nss().NeedUserInit(slot.get()) && Nss().InitPin(slot.get(), nullptr, "") != SECSuccess) {
    qCWarning(lcMiroirNss) << "Base NSS non initialisable :" << dossier << ErreurNss();
    return TIssue::Echec;
  }
  if (Nss().NeedLogin(slot.get()) && !Nss().IsLoggedIn(slot.get(), nullptr)) {
    qCInfo(lcMiroirNss) << "Base NSS protégée par un mot de passe principal, laissée :" << dossier;
    return TIssue::Ignoree;
  }
  std::map<QString, PtrNss<CERTCertificate>> presents;
  if (const PtrNss<CERTCertList> liste(Nss().ListCertsInSlot(slot.get())); liste) {
    for (CERTCertListNode *n = CERT_LIST_HEAD(liste.get()); !CERT_LIST_END(n, liste.get());
         n = CERT_LIST_NEXT(n))
      presents.emplace(EmpreinteNss(n->cert), Nss().DupCertificate(n->cert));
  }
  std::set<QString> voulues;
  for (const TVoulu &v : voulus) voulues.insert(v.empreinte);

  TIssue issue = TIssue::Faite;
  QStringList restent;
  for (const QString &e : ajouts) {
    const auto p = presents.find(e);
    if (p == presents.end()) continue;  // gone already (the user removed it)
    if (voulues.count(e)) {
      restent << e;
      continue;
    }
    if (Nss().DeleteTokenCertAndKey(p->second.get(), nullptr) == SECSuccess) {
      ++bilan.Suppressions;
    } else {
      qCWarning(lcMiroirNss) << "Certificat non retiré de" << dossier << ":" << e << ErreurNss();
      restent << e;
      issue = TIssue::Echec;
    }
  }
  for (const TVoulu &v : voulus) {
    if (presents.count(v.empreinte)) continue;  // ours already, or the user's own
    if (Importer(slot.get(), v)) {
      restent << v.empreinte;
      ++bilan.Ajouts;
    } else {
      qCWarning(lcMiroirNss) << "Certificat non ajouté à" << dossier << ":" << v.empreinte
                             << ErreurNss();
      issue = TIssue::Echec;
    }
  }
  ajouts = restent;
  return issue;
}

// Takes the mirror's lock between processes (its file beside the stores); released on close.
class TVerrouMiroir {
 public:
  TVerrouMiroir() {
    QDir().mkpath(RacineUtilisateur());
    fd_ = ::open(
        QFile::encodeName(RacineUtilisateur() + QStringLiteral("/miroir-nss.lock")).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ != -1 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~TVerrouMiroir() {
    if (fd_ != -1) ::close(fd_);
  }
  TVerrouMiroir(const TVerrouMiroir &) = delete;
  TVerrouMiroir &operator=(const TVerrouMiroir &) = delete;
  bool Pris() const { return fd_ != -1; }

 private:
  int fd_ = -1;
};

TMutex GVerrouMiroir;

TBilanMiroirNss Executer() {
  TBilanMiroirNss bilan;
  const TVerrou garde(GVerrouMiroir);
  const TVerrouMiroir verrou;
  if (!verrou.Pris()) {
    qCWarning(lcMiroirNss) << "Verrou du miroir NSS indisponible";
    return bilan;
  }
  const std::vector<TVoulu> voulus = CertificatsVoulus();
  const QStringList bases = BasesNssNavigateurs();
  TEtatMiroirNss etat = LireEtatMiroirNss(LireBorne(FichierEtat())).value_or(TEtatMiroirNss{});
  if (etat.Signature == Signature(voulus, bases)) {
    bilan.Inchange = true;
    return bilan;
  }
  bool complet = true;
  std::map<QString, QStringList> ajouts;
  for (const QString &base : bases) {
    QStringList &liste = ajouts[base];
    if (const auto p = etat.Ajouts.find(base); p != etat.Ajouts.end()) liste = p->second;
    // Nothing to add and nothing of ours to remove: the database is not even opened (and
    // Chromium's is not created).
    if (voulus.empty() && liste.isEmpty()) continue;
    const bool chromium = base == BaseChromium();
    if (!Existe(base + QStringLiteral("/cert9.db")) &&
        (!chromium || Existe(base + QStringLiteral("/cert8.db")))) {
      qCInfo(lcMiroirNss) << "Base NSS à l'ancien format (dbm), laissée :" << base;
      bilan.BasesIgnorees << base;
      continue;
    }
    if (chromium && !QDir().mkpath(base)) {
      qCWarning(lcMiroirNss) << "Dossier de la base NSS non créé :" << base;
      bilan.BasesIgnorees << base;
      complet = false;
      continue;
    }
    if (chromium && !Existe(base + QStringLiteral("/cert9.db")))
      QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const TIssue issue = MettreAJourBase(base, voulus, liste, bilan);
    if (issue != TIssue::Faite) bilan.BasesIgnorees << base;
    if (issue == TIssue::Echec) complet = false;
  }
  // A database that is no longer listed keeps nothing of ours that we could still remove.
  for (auto it = ajouts.begin(); it != ajouts.end();)
    it = it->second.isEmpty() ? ajouts.erase(it) : std::next(it);
  etat.Ajouts = std::move(ajouts);
  // After a failure the next run tries again, whatever changed.
  etat.Signature = complet ? Signature(voulus, bases) : QString();
  if (RemplacerFichier(FichierEtat(), EcrireEtatMiroirNss(etat), 0600) != 0)
    qCWarning(lcMiroirNss) << "État du miroir NSS non écrit :" << FichierEtat();
  return bilan;
}

}  // namespace

QStringList BasesNssNavigateurs() {
  QStringList r{BaseChromium()};
  for (const QString &ini : FichiersProfilsFirefox()) {
    const QString dossier = QFileInfo(ini).absolutePath();
    for (const QString &profil : LireProfilsFirefox(LireBorne(ini), dossier)) {
      if (r.contains(profil)) continue;
      if (Existe(profil + QStringLiteral("/cert9.db")) ||
          Existe(profil + QStringLiteral("/cert8.db")))
        r << profil;
    }
  }
  return r;
}

TBilanMiroirNss MettreAJourMiroirNss() noexcept {
  return ResultatSansException(TBilanMiroirNss{}, Executer, [] {
    qCWarning(lcMiroirNss) << "Miroir NSS interrompu :" << qUtf8Printable(TexteExceptionEnCours());
  });
}

}  // namespace certstore
