// The browsers' certificate mirror: one client certificate put into two empty NSS databases
// (Chromium's and a Firefox profile's) in process, against NSS's own pk12util -i of the same
// certificate as a PKCS #12 file into both; and a run where nothing changed, which opens no
// database. The reference starts the tool twice, a cost the mirror in process never pays: the
// same two starts of the tool ending at once (a listing of a file that does not exist) are
// measured apart, and the reference's own import is its time less theirs.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/certstore/CertStoreOpenSsl.h"
#include "platform/certstore/MiroirNss.h"
#include "tests/support/pki/TestPki.h"

namespace {

void Outil(const QString &programme, const QStringList &arguments, bool AEchecAttendu = false) {
  QProcess p;
  p.start(programme, arguments);
  if (!p.waitForFinished(60000) || (p.exitCode() != 0) != AEchecAttendu)
    qFatal("%s a échoué", qPrintable(programme));
}

struct TEnvironnementMiroir {
  QTemporaryDir dossier;
  testpki::TAutorite ca = testpki::TAutorite::Creer();
  testpki::TCertificat client = ca.EmettreClient(QStringLiteral("7001"));
  QString home = dossier.path() + QStringLiteral("/home");
  QString vierge = dossier.path() + QStringLiteral("/vierge");
  QString pfx;
  QStringList bases{home + QStringLiteral("/.pki/nssdb"),
                    home + QStringLiteral("/.mozilla/firefox/p.default")};

  TEnvironnementMiroir() {
    qputenv("HOME", home.toLocal8Bit());
    qputenv("VELMO_CERTSTORE_USER_DIR", (dossier.path() + QStringLiteral("/user")).toLocal8Bit());
    certstore::PMagasin my = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("MY"), false);
    if (!my->Ajouter(certstore::TContexteCertificat::Creer(certstore::Natif(client.Cert()),
                                                           certstore::Natif(client.Cle())),
                     certstore::CERT_STORE_ADD_REPLACE_EXISTING))
      qFatal("magasin");
    QDir().mkpath(vierge);
    Outil(QStringLiteral("certutil"),
          {QStringLiteral("-N"), QStringLiteral("-d"), QStringLiteral("sql:") + vierge,
           QStringLiteral("--empty-password")});
    QFile ini(home + QStringLiteral("/.mozilla/firefox/profiles.ini"));
    QDir().mkpath(bases[1]);
    if (!ini.open(QIODevice::WriteOnly)) qFatal("profiles.ini");
    ini.write("[Profile0]\nPath=p.default\nIsRelative=1\n");
    ini.close();
    pfx = client.EcrirePfx(dossier.path(), QStringLiteral("client"), QStringLiteral("mdp"),
                           testpki::TChiffrementPfx::Moderne);
  }

  // Both databases empty again, and the mirror without memory of them.
  void Vider() {
    for (const QString &b : bases) {
      QDir().mkpath(b);
      for (const char *f : {"cert9.db", "key4.db"}) {
        QFile::remove(b + u'/' + QLatin1String(f));
        QFile::copy(vierge + u'/' + QLatin1String(f), b + u'/' + QLatin1String(f));
      }
    }
    QFile::remove(dossier.path() + QStringLiteral("/user/miroir-nss.json"));
  }
};
TEnvironnementMiroir &EnvMiroir() {
  static TEnvironnementMiroir e;
  return e;
}

// Each round starts from two empty databases; only `importer` is timed.
template <class F>
void MesurerDepuisBasesVides(benchmark::State &state, F importer) {
  TEnvironnementMiroir &e = EnvMiroir();
  for (auto _ : state) {
    state.PauseTiming();
    e.Vider();
    state.ResumeTiming();
    importer(e);
  }
}

void BM_MiroirUnCertificatDeuxBases(benchmark::State &state) {
  MesurerDepuisBasesVides(state, [&](TEnvironnementMiroir &) {
    if (certstore::MettreAJourMiroirNss().Ajouts != 2)
      state.SkipWithError("le certificat n'est pas entré dans les deux bases");
  });
}
BENCHMARK(BM_MiroirUnCertificatDeuxBases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pk12utilUnCertificatDeuxBases(benchmark::State &state) {
  MesurerDepuisBasesVides(state, [](TEnvironnementMiroir &e) {
    for (const QString &b : e.bases)
      Outil(QStringLiteral("pk12util"),
            {QStringLiteral("-i"), e.pfx, QStringLiteral("-d"), QStringLiteral("sql:") + b,
             QStringLiteral("-W"), QStringLiteral("mdp"), QStringLiteral("-K"), QString()});
  });
}
BENCHMARK(BM_Pk12utilUnCertificatDeuxBases)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pk12utilDeuxDemarrages(benchmark::State &state) {
  MesurerDepuisBasesVides(state, [](TEnvironnementMiroir &e) {
    for (int i = 0; i < 2; ++i)
      Outil(QStringLiteral("pk12util"),
            {QStringLiteral("-l"), e.dossier.path() + QStringLiteral("/absent.p12")}, true);
  });
}
BENCHMARK(BM_Pk12utilDeuxDemarrages)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MiroirSansChangement(benchmark::State &state) {
  TEnvironnementMiroir &e = EnvMiroir();
  e.Vider();
  certstore::MettreAJourMiroirNss();
  for (auto _ : state) {
    const certstore::TBilanMiroirNss bilan = certstore::MettreAJourMiroirNss();
    if (!bilan.Inchange || bilan.BasesOuvertes != 0) state.SkipWithError("une base a été ouverte");
  }
}
BENCHMARK(BM_MiroirSansChangement)->Unit(benchmark::kMicrosecond);

}  // namespace
