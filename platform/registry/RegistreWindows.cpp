#include "platform/registry/RegistreWindows.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <map>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Posix.h"
#include "platform/base/RacineMachine.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The in-memory tree of one hive.

struct TValeurRegistre {
  QString Nom;
  DWORD Type = REG_NONE;
  QByteArray Donnees;
};

struct TNoeudCle {
  QString Nom;
  std::vector<TValeurRegistre> Valeurs;                    // order of first writing
  std::map<QString, std::unique_ptr<TNoeudCle>> SousCles;  // by upper-cased name

  TNoeudCle *SousCle(const QString &nom) const {
    auto it = SousCles.find(nom.toUpper());
    return it == SousCles.end() ? nullptr : it->second.get();
  }
  TValeurRegistre *Valeur(const QString &nom) {
    const QString u = nom.toUpper();
    for (auto &v : Valeurs)
      if (v.Nom.toUpper() == u) return &v;
    return nullptr;
  }
};

// Key paths: "\" separates the levels; leading and trailing separators are ignored, an empty
// level in the middle is not a valid name.
bool DecouperChemin(const QString &chemin, QStringList &niveaux) {
  niveaux.clear();
  QString c = chemin;
  while (c.startsWith(u'\\')) c.remove(0, 1);
  while (c.endsWith(u'\\')) c.chop(1);
  if (c.isEmpty()) return true;
  niveaux = c.split(u'\\');
  for (const QString &n : niveaux)
    if (n.isEmpty() || n.size() > 255) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The hive file: JSON, one object per key with its values and sub-keys.

// The deepest key a hive file can hold. Qt's JSON reader refuses nesting beyond 1024, and each
// key takes two levels (its object and the list of its sub-keys) below the document's two: a
// deeper key would be saved and then make the whole hive unreadable. Windows allows 512.
constexpr qsizetype ProfondeurMaxCle = 510;

QJsonObject NoeudEnJson(const TNoeudCle &n) {
  QJsonObject o;
  o.insert(QStringLiteral("nom"), n.Nom);
  QJsonArray valeurs;
  for (const auto &v : n.Valeurs) {
    QJsonObject jv;
    jv.insert(QStringLiteral("nom"), v.Nom);
    jv.insert(QStringLiteral("type"), static_cast<qint64>(v.Type));
    // Strings and integers stay readable in the file; anything else is kept byte for byte.
    const bool chaine = (v.Type == REG_SZ || v.Type == REG_EXPAND_SZ) &&
                        v.Donnees.size() % 2 == 0 && v.Donnees.size() >= 2 &&
                        v.Donnees.endsWith(QByteArray(2, '\0')) &&
                        OctetsChaineRegistre(ChaineDepuisOctetsRegistre(v.Donnees)) == v.Donnees;
    if (chaine)
      jv.insert(QStringLiteral("texte"), ChaineDepuisOctetsRegistre(v.Donnees));
    else if (v.Type == REG_DWORD && v.Donnees.size() == 4)
      jv.insert(QStringLiteral("dword"),
                static_cast<qint64>(qFromLittleEndian<quint32>(v.Donnees.constData())));
    else
      jv.insert(QStringLiteral("hex"), QString::fromLatin1(v.Donnees.toHex()));
    valeurs.append(jv);
  }
  o.insert(QStringLiteral("valeurs"), valeurs);
  QJsonArray cles;
  for (const auto &[k, sous] : n.SousCles) cles.append(NoeudEnJson(*sous));
  o.insert(QStringLiteral("cles"), cles);
  return o;
}

bool NoeudDepuisJson(const QJsonObject &o, TNoeudCle &n, int profondeur) {
  if (profondeur > ProfondeurMaxCle) return false;
  n.Nom = o.value(QStringLiteral("nom")).toString();
  for (const QJsonValue &jv : o.value(QStringLiteral("valeurs")).toArray()) {
    if (!jv.isObject()) return false;
    const QJsonObject v = jv.toObject();
    TValeurRegistre val;
    val.Nom = v.value(QStringLiteral("nom")).toString();
    val.Type = static_cast<DWORD>(v.value(QStringLiteral("type")).toInteger());
    if (v.contains(QStringLiteral("texte")))
      val.Donnees = OctetsChaineRegistre(v.value(QStringLiteral("texte")).toString());
    else if (v.contains(QStringLiteral("dword")))
      val.Donnees =
          OctetsDwordRegistre(static_cast<DWORD>(v.value(QStringLiteral("dword")).toInteger()));
    else if (v.contains(QStringLiteral("hex")))
      val.Donnees = QByteArray::fromHex(v.value(QStringLiteral("hex")).toString().toLatin1());
    else
      return false;
    n.Valeurs.push_back(std::move(val));
  }
  for (const QJsonValue &jc : o.value(QStringLiteral("cles")).toArray()) {
    if (!jc.isObject()) return false;
    auto sous = std::make_unique<TNoeudCle>();
    if (!NoeudDepuisJson(jc.toObject(), *sous, profondeur + 1) || sous->Nom.isEmpty()) return false;
    const QString k = sous->Nom.toUpper();
    n.SousCles[k] = std::move(sous);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Folders and files.

QString Env(const char *nom) {
  return QString::fromLocal8Bit(qgetenv(nom));
}

QString DossierRuche(HKEY hive) {
  if (hive == HKEY_CURRENT_USER) {
    QString d = Env("VELMO_REGISTRY_USER_DIR");
    if (!d.isEmpty()) return d;
    d = Env("XDG_CONFIG_HOME");
    if (d.isEmpty()) d = Env("HOME") + QStringLiteral("/.config");
    return d + QStringLiteral("/velmo");
  }
  QString d = Env("VELMO_REGISTRY_MACHINE_DIR");
  if (!d.isEmpty()) return d;
  return RacineMachine() + QStringLiteral("/etc/velmo");
}

QByteArray Local(const QString &s) {
  return QFile::encodeName(s);
}

struct TSignature {
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Taille = -1;
  int64_t MtimeNs = -1;
  bool operator==(const TSignature &) const = default;
};

struct TRuche {
  QString Fichier;
  bool Machine = false;
  bool Charge = false;
  bool Corrompu = false;
  TSignature Signature;
  std::unique_ptr<TNoeudCle> Racine = std::make_unique<TNoeudCle>();
};

struct TCleOuverte {
  TRuche *Ruche = nullptr;
  QStringList Chemin;  // levels below the hive's root
  REGSAM Droits = 0;
};

TMutex GVerrou;
std::map<QString, std::unique_ptr<TRuche>> GRuches;  // by file
std::map<HKEY, TCleOuverte> GCles;
HKEY GProchaineCle = 0x1000;

// Brings the tree up to date with the file. Returns an error number.
DWORD Rafraichir(TRuche &r) {
  struct stat st {};
  const QByteArray f = Local(r.Fichier);
  if (::stat(f.constData(), &st) != 0) {
    if (errno != ENOENT) return ErreurDepuisErrno(errno);
    if (!r.Charge || r.Signature.Taille != -1) {
      r.Racine = std::make_unique<TNoeudCle>();
      r.Signature = TSignature{};
      r.Corrompu = false;
      r.Charge = true;
    }
    return ERROR_SUCCESS;
  }
  TSignature sig{st.st_dev, st.st_ino, st.st_size,
                 static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  if (r.Charge && sig == r.Signature) return r.Corrompu ? ERROR_BADDB : ERROR_SUCCESS;
  QFile fichier(r.Fichier);
  if (!fichier.open(QIODevice::ReadOnly)) {
    const int e = errno;
    return e ? ErreurDepuisErrno(e) : ERROR_ACCESS_DENIED;
  }
  const QByteArray contenu = fichier.readAll();
  fichier.close();
  auto racine = std::make_unique<TNoeudCle>();
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(contenu, &err);
  bool ok = err.error == QJsonParseError::NoError && doc.isObject();
  if (ok) ok = NoeudDepuisJson(doc.object().value(QStringLiteral("racine")).toObject(), *racine, 0);
  r.Signature = sig;
  r.Charge = true;
  // A damaged hive is kept as it is on disk: writing over it would lose whatever is left.
  r.Corrompu = !ok;
  if (ok) r.Racine = std::move(racine);
  return ok ? ERROR_SUCCESS : ERROR_BADDB;
}

TRuche &Ruche(HKEY hive) {
  const QString fichier = FichierRuche(hive);
  auto &p = GRuches[fichier];
  if (!p) {
    p = std::make_unique<TRuche>();
    p->Fichier = fichier;
    p->Machine = hive == HKEY_LOCAL_MACHINE;
  }
  return *p;
}

// An exclusive lock on the hive's lock file for one change; also the test that the process may
// write the hive at all.
class TVerrouEcriture {
 public:
  explicit TVerrouEcriture(const TRuche &r) {
    const QString dossier = QFileInfo(r.Fichier).absolutePath();
    if (!QDir().mkpath(dossier)) {
      erreur_ = ERROR_ACCESS_DENIED;
      return;
    }
    // Root may open files that file modes deny, so ask about the folder with the effective ids
    // too: a folder we cannot write is a hive we cannot replace.
    if (::faccessat(AT_FDCWD, Local(dossier).constData(), W_OK, AT_EACCESS) != 0) {
      erreur_ = ErreurAcces(errno);
      return;
    }
    fd_ = Posix::Ouvrir(Local(r.Fichier + QStringLiteral(".lock")).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, r.Machine ? 0644 : 0600);
    if (fd_ < 0) {
      erreur_ = ErreurAcces(errno);
      return;
    }
    if (Posix::Verrouiller(fd_, LOCK_EX) != 0) erreur_ = ErreurDepuisErrno(errno);
  }
  ~TVerrouEcriture() {
    if (fd_ >= 0) Posix::Fermer(fd_);  // closing releases the lock
  }
  DWORD Erreur() const { return erreur_; }

  static DWORD ErreurAcces(int e) {
    return (e == EACCES || e == EPERM || e == EROFS) ? ERROR_ACCESS_DENIED : ErreurDepuisErrno(e);
  }

 private:
  int fd_ = -1;
  DWORD erreur_ = ERROR_SUCCESS;
};

// Writes the tree to a temporary file and renames it over the hive (lock held by the caller).
DWORD Sauver(TRuche &r) {
  QJsonObject o;
  o.insert(QStringLiteral("format"), QStringLiteral("velmo-registre"));
  o.insert(QStringLiteral("version"), 1);
  o.insert(QStringLiteral("racine"), NoeudEnJson(*r.Racine));
  // Compact: an indented file grows with the square of the keys' depth (7 MB for one key 510
  // levels deep). The reader takes either form, so older indented hives still load.
  const QByteArray contenu = QJsonDocument(o).toJson(QJsonDocument::Compact);
  bool pendantEcriture = false;
  if (const int e = RemplacerFichier(r.Fichier, contenu, r.Machine ? 0644 : 0600, &pendantEcriture))
    return pendantEcriture ? (e == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE)
                           : TVerrouEcriture::ErreurAcces(e);
  const QByteArray fichier = Local(r.Fichier);
  // Remember the new file so that the next read does not parse it again.
  struct stat st {};
  if (::stat(fichier.constData(), &st) == 0)
    r.Signature =
        TSignature{st.st_dev, st.st_ino, st.st_size,
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  return ERROR_SUCCESS;
}

bool EstRuche(HKEY k) {
  return k == HKEY_CURRENT_USER || k == HKEY_LOCAL_MACHINE;
}

constexpr REGSAM DroitsEcriture = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | REG_DELETE;

// The key a handle designates: its hive, its path, its rights (hives have every right; what
// they allow is decided when a key is opened).
bool Resoudre(HKEY k, TCleOuverte &out) {
  if (EstRuche(k)) {
    out.Ruche = &Ruche(k);
    out.Chemin.clear();
    out.Droits = KEY_ALL_ACCESS;
    return true;
  }
  auto it = GCles.find(k);
  if (it == GCles.end()) return false;
  out = it->second;
  return true;
}

TNoeudCle *Noeud(TNoeudCle *racine, const QStringList &chemin) {
  TNoeudCle *n = racine;
  for (const QString &niveau : chemin) {
    n = n->SousCle(niveau);
    if (!n) return nullptr;
  }
  return n;
}

// The node of an open key, or ERROR_KEY_DELETED when another change removed it.
DWORD NoeudCle(const TCleOuverte &c, TNoeudCle *&n) {
  const DWORD e = Rafraichir(*c.Ruche);
  if (e != ERROR_SUCCESS) return e;
  n = Noeud(c.Ruche->Racine.get(), c.Chemin);
  return n ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

HKEY NouvelleCle(TRuche *r, const QStringList &chemin, REGSAM droits) {
  const HKEY h = GProchaineCle;
  GProchaineCle += 4;
  GCles[h] = TCleOuverte{r, chemin, droits & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY)};
  return h;
}

// Runs a change under the hive's lock on a tree re-read from disk; saves it when the change
// succeeded. On failure the tree is re-read at the next access.
template <class F>
DWORD Modifier(const TCleOuverte &c, F &&changement) {
  TVerrouEcriture verrou(*c.Ruche);
  if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  // Read whatever the signature says: a hive replaced twice within one tick of the file clock
  // may come back with the inode, size and time we remember, and a change made on the older
  // tree would then write back over the other process's.
  c.Ruche->Charge = false;
  DWORD e = Rafraichir(*c.Ruche);
  if (e != ERROR_SUCCESS) return e;
  TNoeudCle *n = Noeud(c.Ruche->Racine.get(), c.Chemin);
  if (!n) return ERROR_KEY_DELETED;
  bool modifie = false;
  e = changement(*n, modifie);
  if (e != ERROR_SUCCESS || !modifie) return e;
  e = Sauver(*c.Ruche);
  if (e != ERROR_SUCCESS) c.Ruche->Charge = false;  // the tree in memory is ahead of the file
  return e;
}

}  // namespace

QString FichierRuche(HKEY hive) {
  return QDir::cleanPath(DossierRuche(hive)) + (hive == HKEY_CURRENT_USER
                                                    ? QStringLiteral("/HKEY_CURRENT_USER.json")
                                                    : QStringLiteral("/HKEY_LOCAL_MACHINE.json"));
}

QByteArray OctetsChaineRegistre(const QString &text) {
  QByteArray b(static_cast<qsizetype>((text.size() + 1) * 2), '\0');
  for (qsizetype i = 0; i < text.size(); ++i)
    qToLittleEndian<quint16>(text.at(i).unicode(), b.data() + i * 2);
  return b;
}

QString ChaineDepuisOctetsRegistre(const QByteArray &data) {
  QString s;
  s.reserve(data.size() / 2);
  for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
    const quint16 c = qFromLittleEndian<quint16>(data.constData() + i);
    if (c == 0) break;
    s.append(QChar(c));
  }
  return s;
}

QByteArray OctetsDwordRegistre(DWORD value) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(value, b.data());
  return b;
}

LSTATUS RegOpenKeyEx(HKEY hKey, const QString &subKey, REGSAM samDesired, HKEY *result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  TVerrou g(GVerrou);
  TCleOuverte base;
  if (!Resoudre(hKey, base)) return ERROR_INVALID_HANDLE;
  QStringList niveaux;
  if (!DecouperChemin(subKey, niveaux)) return ERROR_BADKEY;
  TNoeudCle *n = nullptr;
  DWORD e = NoeudCle(base, n);
  if (e != ERROR_SUCCESS) return e;
  if (!Noeud(n, niveaux)) return ERROR_FILE_NOT_FOUND;
  if (samDesired & DroitsEcriture) {
    TVerrouEcriture verrou(*base.Ruche);  // only the rights are asked, nothing is changed
    if (verrou.Erreur() != ERROR_SUCCESS) return verrou.Erreur();
  }
  *result = NouvelleCle(base.Ruche, base.Chemin + niveaux, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY hKey, const QString &subKey, REGSAM samDesired, HKEY *result,
                       DWORD *disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = 0;
  TVerrou g(GVerrou);
  TCleOuverte base;
  if (!Resoudre(hKey, base)) return ERROR_INVALID_HANDLE;
  if (!EstRuche(hKey) && !(base.Droits & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  QStringList niveaux;
  if (!DecouperChemin(subKey, niveaux)) return ERROR_BADKEY;
  // Refused before anything is written: the hive must stay readable. Windows answers a key
  // beyond the registry's limits (a name too long, a tree too deep) with an invalid parameter.
  if (base.Chemin.size() + niveaux.size() > ProfondeurMaxCle) return ERROR_INVALID_PARAMETER;
  bool cree = false;
  const DWORD e = Modifier(base, [&](TNoeudCle &n, bool &modifie) -> DWORD {
    TNoeudCle *cur = &n;
    for (const QString &niveau : niveaux) {
      TNoeudCle *s = cur->SousCle(niveau);
      if (!s) {
        auto nouveau = std::make_unique<TNoeudCle>();
        nouveau->Nom = niveau;
        s = nouveau.get();
        cur->SousCles[niveau.toUpper()] = std::move(nouveau);
        cree = true;
      }
      cur = s;
    }
    modifie = cree;
    return ERROR_SUCCESS;
  });
  if (e != ERROR_SUCCESS) return e;
  if (disposition) *disposition = cree ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NouvelleCle(base.Ruche, base.Chemin + niveaux, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  TVerrou g(GVerrou);
  if (EstRuche(hKey)) return ERROR_SUCCESS;
  return GCles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace {
// Runs `lire` on the node of an open key, under the registry lock, once the key's rights allow
// `droit`.
template <class F>
LSTATUS LireNoeud(HKEY hKey, DWORD droit, F &&lire) {
  TVerrou g(GVerrou);
  TCleOuverte c;
  if (!Resoudre(hKey, c)) return ERROR_INVALID_HANDLE;
  if (!(c.Droits & droit)) return ERROR_ACCESS_DENIED;
  TNoeudCle *n = nullptr;
  if (const DWORD e = NoeudCle(c, n); e != ERROR_SUCCESS) return e;
  return lire(*n);
}
}  // namespace

LSTATUS RegQueryValueEx(HKEY hKey, const QString &valueName, DWORD *type, QByteArray *data) {
  return LireNoeud(hKey, KEY_QUERY_VALUE, [&](TNoeudCle &n) -> LSTATUS {
    const TValeurRegistre *v = n.Valeur(valueName);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->Type;
    if (data) *data = v->Donnees;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegSetValueEx(HKEY hKey, const QString &valueName, DWORD type, const QByteArray &data) {
  TVerrou g(GVerrou);
  TCleOuverte c;
  if (!Resoudre(hKey, c)) return ERROR_INVALID_HANDLE;
  if (!(c.Droits & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (type == REG_DWORD && data.size() != 4) return ERROR_INVALID_PARAMETER;
  return Modifier(c, [&](TNoeudCle &n, bool &modifie) -> DWORD {
    if (TValeurRegistre *v = n.Valeur(valueName)) {
      v->Type = type;
      v->Donnees = data;
    } else {
      n.Valeurs.push_back(TValeurRegistre{valueName, type, data});
    }
    modifie = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValue(HKEY hKey, const QString &valueName) {
  TVerrou g(GVerrou);
  TCleOuverte c;
  if (!Resoudre(hKey, c)) return ERROR_INVALID_HANDLE;
  if (!(c.Droits & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return Modifier(c, [&](TNoeudCle &n, bool &modifie) -> DWORD {
    const QString u = valueName.toUpper();
    for (auto it = n.Valeurs.begin(); it != n.Valeurs.end(); ++it) {
      if (it->Nom.toUpper() == u) {
        n.Valeurs.erase(it);
        modifie = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

namespace {
LSTATUS Supprimer(HKEY hKey, const QString &subKey, bool arbre) {
  TVerrou g(GVerrou);
  TCleOuverte c;
  if (!Resoudre(hKey, c)) return ERROR_INVALID_HANDLE;
  QStringList niveaux;
  if (!DecouperChemin(subKey, niveaux)) return ERROR_BADKEY;
  if (niveaux.isEmpty() && !arbre) return ERROR_ACCESS_DENIED;
  return Modifier(c, [&](TNoeudCle &n, bool &modifie) -> DWORD {
    if (niveaux.isEmpty()) {  // emptying the key itself
      modifie = !n.Valeurs.empty() || !n.SousCles.empty();
      n.Valeurs.clear();
      n.SousCles.clear();
      return ERROR_SUCCESS;
    }
    TNoeudCle *parent = Noeud(&n, niveaux.mid(0, niveaux.size() - 1));
    TNoeudCle *cible = parent ? parent->SousCle(niveaux.last()) : nullptr;
    if (!cible) return ERROR_FILE_NOT_FOUND;
    if (!arbre && !cible->SousCles.empty()) return ERROR_ACCESS_DENIED;
    parent->SousCles.erase(niveaux.last().toUpper());
    modifie = true;
    return ERROR_SUCCESS;
  });
}
}  // namespace

LSTATUS RegDeleteKey(HKEY hKey, const QString &subKey) {
  return Supprimer(hKey, subKey, false);
}
LSTATUS RegDeleteTree(HKEY hKey, const QString &subKey) {
  return Supprimer(hKey, subKey, true);
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD index, QString *name) {
  return LireNoeud(hKey, KEY_ENUMERATE_SUB_KEYS, [&](TNoeudCle &n) -> LSTATUS {
    if (index >= n.SousCles.size()) return ERROR_NO_MORE_ITEMS;
    auto it = n.SousCles.begin();
    std::advance(it, index);
    if (name) *name = it->second->Nom;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValue(HKEY hKey, DWORD index, QString *name, DWORD *type) {
  return LireNoeud(hKey, KEY_QUERY_VALUE, [&](TNoeudCle &n) -> LSTATUS {
    if (index >= n.Valeurs.size()) return ERROR_NO_MORE_ITEMS;
    if (name) *name = n.Valeurs[index].Nom;
    if (type) *type = n.Valeurs[index].Type;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryInfoKey(HKEY hKey, DWORD *subKeys, DWORD *values) {
  return LireNoeud(hKey, KEY_QUERY_VALUE, [&](TNoeudCle &n) -> LSTATUS {
    if (subKeys) *subKeys = static_cast<DWORD>(n.SousCles.size());
    if (values) *values = static_cast<DWORD>(n.Valeurs.size());
    return ERROR_SUCCESS;
  });
}
