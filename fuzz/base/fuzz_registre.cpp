// Registry hive read from its file (HKEY_CURRENT_USER.json).
// Property: a hive that reads is written back whole when a value is set, and the written hive
// reads back with the same keys and values (plus the value set); the same file read afresh (a
// new file, as another process would see it) gives the same tree again.
#include <QDir>
#include <QFile>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/registry/RegistreWindows.h"

namespace {
QString GDossier;

// Every key and value below the key, in enumeration order; false when any read fails.
bool Parcourir(HKEY cle, const QString &chemin, QString &sortie, int profondeur) {
  for (DWORD i = 0;; ++i) {
    QString nom;
    DWORD type = 0;
    const LSTATUS r = RegEnumValue(cle, i, &nom, &type);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) return false;
    QByteArray donnees;
    if (RegQueryValueEx(cle, nom, &type, &donnees) != ERROR_SUCCESS) return false;
    sortie += chemin + u'|' + nom + u'|' + QString::number(type) + u'|' +
              QString::fromLatin1(donnees.toHex()) + u'\n';
  }
  for (DWORD i = 0;; ++i) {
    QString nom;
    const LSTATUS r = RegEnumKeyEx(cle, i, &nom);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) return false;
    sortie += chemin + u'\\' + nom + u'\n';
    HKEY fils = 0;
    // A name that holds a backslash names another path: it is listed, not walked.
    if (nom.contains(u'\\') || RegOpenKeyEx(cle, nom, KEY_READ, &fils) != ERROR_SUCCESS) continue;
    const bool ok = Parcourir(fils, chemin + u'\\' + nom, sortie, profondeur + 1);
    RegCloseKey(fils);
    if (!ok) return false;
  }
  return true;
}

bool Arbre(QString &sortie) {
  sortie.clear();
  HKEY racine = 0;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, QString(), KEY_READ, &racine) != ERROR_SUCCESS) return false;
  const bool ok = Parcourir(racine, QString(), sortie, 0);
  RegCloseKey(racine);
  return ok;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  GDossier = fuzz::NouveauDossier(QStringLiteral("registre"));
  qputenv("VELMO_REGISTRY_USER_DIR", GDossier.toLocal8Bit());
  qputenv("VELMO_REGISTRY_MACHINE_DIR", (GDossier + QStringLiteral("/machine")).toLocal8Bit());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString fichier = GDossier + QStringLiteral("/HKEY_CURRENT_USER.json");
  // A new file each time (rename over the old one): the stand-in sees another file.
  if (RemplacerFichier(fichier, fuzz::Octets(donnees, taille), 0600) != 0)
    fuzz::Violation("écriture de la ruche d'essai");
  QString avant;
  if (!Arbre(avant)) return 0;

  HKEY racine = 0;
  fuzz::Verifier(
      RegOpenKeyEx(HKEY_CURRENT_USER, QString(), KEY_ALL_ACCESS, &racine) == ERROR_SUCCESS,
      "une ruche lisible s'ouvre en écriture");
  const LSTATUS ecrit =
      RegSetValueEx(racine, QStringLiteral("SondeFuzz"), REG_BINARY, QByteArray("\x01\x02", 2));
  RegCloseKey(racine);
  fuzz::Verifier(ecrit == ERROR_SUCCESS, "une ruche lisible accepte une valeur",
                 QString::number(ecrit));
  QString apres;
  fuzz::Verifier(Arbre(apres), "la ruche réécrite se relit");
  QString attendu = avant;
  if (!avant.contains(QStringLiteral("\n|SondeFuzz|")) &&
      !avant.startsWith(QStringLiteral("|SondeFuzz|"))) {
    // A new value comes after the root's other values, before its sub-keys.
    qsizetype fin = 0;
    while (fin < attendu.size() && attendu[fin] == u'|') fin = attendu.indexOf(u'\n', fin) + 1;
    attendu.insert(fin, QStringLiteral("|SondeFuzz|3|0102\n"));
  } else {
    return 0;
  }
  fuzz::Verifier(apres == attendu, "la ruche réécrite garde ses clés et ses valeurs",
                 avant + QStringLiteral("\n---\n") + apres);

  QFile f(fichier);
  const QByteArray contenu = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  f.close();
  fuzz::Verifier(RemplacerFichier(fichier, contenu, 0600) == 0, "copie de la ruche");
  QString relu;
  fuzz::Verifier(Arbre(relu) && relu == apres,
                 "la ruche écrite se relit égale d'un autre processus", QString::fromUtf8(contenu));
  return 0;
}
