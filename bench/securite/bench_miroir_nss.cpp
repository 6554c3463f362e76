// The browsers' certificate mirror: one client certificate put into two empty NSS databases
// (Chromium's and a Firefox profile's) in process, against NSS's own pk12util -i of the same
// certificate as a PKCS #12 file into both; and a run where nothing changed, which opens no
// database. The tool as a user runs it starts twice, a cost the mirror in process never pays: the
// same two starts of the tool ending at once (a listing of a file that does not exist) are
// measured apart. The fair reference is NSS's own PKCS #12 import, the one the tool runs, called
// in this process: each database opened in its own context, as the mirror opens it, the file
// decoded and its certificate and key put in.
// Target: the mirror's import at most NSS's own import time.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include <ciferfam.h>
#include <nss.h>
#include <p12.h>
#include <p12plcy.h>
#include <pk11pub.h>
#include <prerror.h>
#include <secitem.h>

#include "bench/Cibles.h"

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

// The tool's import without its start: the PKCS #12 file's bytes decoded by NSS into the
// database's key slot, the password in the big-endian UCS-2 form with its final zero that NSS
// asks for. The file is read once beforehand; the mirror reads its store in the measure, which
// only weighs against it.
// Asked when the file names no nickname, which ours does not: the mirror's kind of nickname.
SECItem *SurnomManquant(SECItem *, PRBool *annuler, void *) {
  static const QByteArray surnom = QStringLiteral("Velmo hébergement 7001").toUtf8();
  *annuler = PR_FALSE;
  SECItem *item = SECITEM_AllocItem(nullptr, nullptr, static_cast<unsigned>(surnom.size() + 1));
  if (!item) return nullptr;
  std::memcpy(item->data, surnom.constData(), static_cast<std::size_t>(surnom.size() + 1));
  item->len = static_cast<unsigned>(surnom.size());
  item->type = siAsciiString;
  return item;
}

bool ImporterPkcs12Nss(const QString &base, QByteArray pfx, const QString &motDePasse) {
  const QByteArray config = "sql:" + QFile::encodeName(base);
  NSSInitParameters parametres{};
  parametres.length = sizeof(parametres);
  NSSInitContext *contexte = NSS_InitContext(config.constData(), "", "", "", &parametres,
                                             NSS_INIT_NOMODDB | NSS_INIT_NOROOTINIT);
  if (!contexte) return false;
  // The ciphers a PKCS #12 file may use are refused until enabled, as every importer does.
  for (const long chiffre :
       {PKCS12_AES_CBC_128, PKCS12_AES_CBC_192, PKCS12_AES_CBC_256, PKCS12_DES_EDE3_168,
        PKCS12_RC2_CBC_40, PKCS12_RC2_CBC_128, PKCS12_RC4_40, PKCS12_RC4_128, PKCS12_DES_56})
    SEC_PKCS12EnableCipher(chiffre, 1);
  bool fait = false;
  if (PK11SlotInfo *slot = PK11_GetInternalKeySlot()) {
    if (!PK11_NeedUserInit(slot) || PK11_InitPin(slot, nullptr, "") == SECSuccess) {
      QByteArray ucs2;
      for (const QChar c : motDePasse) {
        ucs2.append(static_cast<char>(c.unicode() >> 8));
        ucs2.append(static_cast<char>(c.unicode() & 0xFF));
      }
      ucs2.append(2, '\0');
      SECItem mdp{siBuffer, reinterpret_cast<unsigned char *>(ucs2.data()),
                  static_cast<unsigned>(ucs2.size())};
      if (SEC_PKCS12DecoderContext *d = SEC_PKCS12DecoderStart(
              &mdp, slot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        fait = SEC_PKCS12DecoderUpdate(d, reinterpret_cast<unsigned char *>(pfx.data()),
                                       static_cast<unsigned long>(pfx.size())) == SECSuccess &&
               SEC_PKCS12DecoderVerify(d) == SECSuccess &&
               SEC_PKCS12DecoderValidateBags(d, &SurnomManquant) == SECSuccess &&
               SEC_PKCS12DecoderImportBags(d) == SECSuccess;
        SEC_PKCS12DecoderFinish(d);
      }
      if (!fait) qWarning("NSS : %s", PR_ErrorToName(PR_GetError()));
    }
    PK11_FreeSlot(slot);
  }
  return NSS_ShutdownContext(contexte) == SECSuccess && fait;
}

void BM_Pkcs12NssEnProcessusDeuxBases(benchmark::State &state) {
  QFile fichier(EnvMiroir().pfx);
  if (!fichier.open(QIODevice::ReadOnly)) qFatal("pfx");
  const QByteArray pfx = fichier.readAll();
  MesurerDepuisBasesVides(state, [&](TEnvironnementMiroir &e) {
    for (const QString &b : e.bases)
      if (!ImporterPkcs12Nss(b, pfx, QStringLiteral("mdp")))
        state.SkipWithError("NSS n'a pas importé le fichier PKCS #12");
  });
}
BENCHMARK(BM_Pkcs12NssEnProcessusDeuxBases)->Unit(benchmark::kMillisecond)->UseRealTime();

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

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_MiroirUnCertificatDeuxBases"}, {"BM_Pkcs12NssEnProcessusDeuxBases"}, 1.0),
     0);
}  // namespace
