#include <atomic>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "core/texte/Traceur.h"
#include "core/traduction/ModuleDeRessources.h"
#include "network/http/MiseAJourModuleRessources.h"
#include "tests/support/TestEnv.h"
#include "tests/support/http/ServeursTest.h"

namespace {

QByteArray Md5Hexa(const QByteArray &octets) {
  return QCryptographicHash::hash(octets, QCryptographicHash::Md5).toHex();
}

QByteArray Lire(const QString &nom) {
  QFile f(nom);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

}  // namespace

TEST(MiseAJourModule, RemplaceLeModuleSeulementParUnTelechargementCompletVerifie) {
  const QByteArray ancien = "ancien module";
  const QByteArray nouveau = QByteArray("nouveau module ").repeated(3000);
  struct TCas {
    const char *Nom;
    bool LocalPresent;
    QByteArray Local;  // content of the local file when present
    int StatutMd5;     // 0: no ".md5" on the server
    QByteArray Md5;    // text of the ".md5"
    int StatutModule;
    QByteArray Module;  // body of the module
    bool Resultat;
    QByteArray Apres;     // the local file afterwards
    int Telechargements;  // requests for the module itself
    const char *Trace;    // a line the tracer must have received
  };
  const TCas cas[] = {
      {"no local file",
       false,
       {},
       200,
       Md5Hexa(nouveau),
       200,
       nouveau,
       true,
       nouveau,
       1,
       " est à jour"},
      {"no local file, no .md5", false, {}, 0, {}, 200, nouveau, true, nouveau, 1, " est à jour"},
      {"up to date, digest in upper case", true, ancien, 200, Md5Hexa(ancien).toUpper() + "\n", 200,
       nouveau, true, ancien, 0, " MD5 OK, pas de MAJ"},
      {"out of date", true, ancien, 200, Md5Hexa(nouveau), 200, nouveau, true, nouveau, 1,
       " MD5 invalide, mise à jour nécessaire"},
      {"download that does not match its .md5", true, ancien, 200, Md5Hexa(nouveau), 200,
       nouveau.left(nouveau.size() - 5), false, ancien, 1, "Échec de la mise à jour de "},
      {"module missing on the server",
       true,
       ancien,
       200,
       Md5Hexa(nouveau),
       404,
       {},
       false,
       ancien,
       1,
       "Échec de la mise à jour de "},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    testhttp::TServeurTest serveur;
    std::atomic<int> telechargements{0};
    std::atomic<bool> autorise{true};
    serveur.Http().Get("/modules/Velmo.lng.md5",
                       [&](const httplib::Request &req, httplib::Response &res) {
                         autorise = autorise && req.get_header_value("Authorization") ==
                                                    "Basic dXRpbGlzYXRldXI6bW90IGRlIHBhc3Nl";
                         res.status = c.StatutMd5 ? c.StatutMd5 : 404;
                         if (c.StatutMd5) res.set_content(c.Md5.toStdString(), "text/plain");
                       });
    serveur.Http().Get("/modules/Velmo.lng",
                       [&](const httplib::Request &req, httplib::Response &res) {
                         ++telechargements;
                         autorise = autorise && req.has_header("Authorization");
                         res.status = c.StatutModule;
                         res.set_content(c.Module.toStdString(), "application/octet-stream");
                       });
    serveur.Demarrer();
    const QString dossier = testenv::NouveauDossier(QStringLiteral("module"));
    const QString fichier = dossier + QStringLiteral("/Velmo.lng");
    if (c.LocalPresent) {
      QFile f(fichier);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Local);
    }
    TCustomTraceur traceur;
    QStringList lignes;
    traceur.OnTraceChange = [&](TCustomTraceur *, const QString &l) { lignes << l; };
    const QString base = QStringLiteral("http://utilisateur:mot%20de%20passe@127.0.0.1:%1/modules/")
                             .arg(serveur.Port());
    // Through the language module, as the language change runs it at start-up.
    EnregistrerMiseAJourModuleDeRessources();
    TModuleDeRessources module(fichier, &traceur);
    EXPECT_EQ(module.MettreAJour(base), c.Resultat);
    EXPECT_EQ(Lire(fichier), c.Apres);
    EXPECT_EQ(telechargements.load(), c.Telechargements);
    EXPECT_TRUE(autorise.load());
    EXPECT_TRUE(lignes.join(u'|').contains(QString::fromUtf8(c.Trace)))
        << lignes.join(u'|').toStdString();
    // Nothing but the module is left in its folder (no temporary file).
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files | QDir::Hidden).size(),
              c.Apres == "<absent>" ? 0 : 1);
  }
}
