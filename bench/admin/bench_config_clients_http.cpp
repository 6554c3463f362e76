// The HTTP configuration dialog's redraw on a configuration notification, against the plain Qt
// widgets a user would pick instead, side by side (offscreen): a configuration with 200 known
// proxies and 50 proxies with saved credentials, the kind alternating between the own settings
// and the automatic address at each notification so that the radios, the edits' colours and the
// choosers' states change every time.
//
// BM_Fiche_Notification: the dialog, shown, is told that the configuration changed (it reads the
// service again: kind, seven edits, TLS box, the credentials' list with its bin and free zone),
// then the loop paints. BM_Qt_Notification: the same texts (read from the same service) go into
// seven QLineEdit, four QRadioButton, a QCheckBox and a QListWidget emptied and refilled with the
// 50 proxies, then the loop paints. Target: the dialog at most twice its reference (medians).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "bench/Cibles.h"

#include "admin/confighttp/FicheConfigClientsHttp.h"
#include "bench/ApplicationBanc.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/fiches/EnregistrementsListes.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
constexpr int NombreProxiesConnus = 200;
constexpr int NombreProxiesAvecInfoAuth = 50;

// A configuration service held in memory: what the dialog reads, nothing written anywhere.
class TConfigBanc final : public TObjetInterfacable, public IConfigClientsHttp {
  INTERFACES_OBJET(TConfigBanc, TObjetInterfacable, IConfigClientsHttp);

 public:
  TConfigBanc() : TObjetInterfacable(true) {
    for (int i = 0; i < NombreProxiesConnus; ++i)
      FConnus << QStringLiteral("proxy%1.exemple.test:%2").arg(i).arg(3128 + i % 7);
    FAvecInfoAuth = FConnus.mid(0, NombreProxiesAvecInfoAuth);
  }
  void Basculer() { FGenre = FGenre == gcpConfigVelmo ? gcpUrlConfig : gcpConfigVelmo; }

  bool GetUtiliserVersionsTLSDuSysteme() override { return false; }
  bool GetSansSupportTls1_3() override { return false; }
  bool GetAnciennesVersionsTLS() override { return FGenre == gcpUrlConfig; }
  void SetAnciennesVersionsTLS(bool) override {}
  TypeGenreConfigProxyClientsHttp GetGenreConfigProxy() override { return FGenre; }
  void SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) override { FGenre = AValeur; }
  QString GetProxyHttpSysteme() override { return QStringLiteral("proxy-systeme.test:8080"); }
  QString GetProxyHttpsSysteme() override { return QStringLiteral("proxy-systeme.test:8443"); }
  QStringList GetTabExceptionsProxiesSysteme() override {
    return {QStringLiteral("<local>"), QStringLiteral("*.interne.test")};
  }
  QString GetProxyHttpVelmo() override { return FConnus[1]; }
  void SetProxyHttpVelmo(const QString &) override {}
  QString GetProxyHttpsVelmo() override { return FConnus[2]; }
  void SetProxyHttpsVelmo(const QString &) override {}
  QStringList GetTabExceptionsProxiesVelmo() override {
    return {QStringLiteral("intranet.test"), QStringLiteral("*.exemple.test")};
  }
  void SetTabExceptionsProxiesVelmo(const QStringList &) override {}
  QString GetUrlConfigProxies() override {
    return QStringLiteral("http://wpad.exemple.test/p.pac");
  }
  void SetUrlConfigProxies(const QString &) override {}
  QStringList GetTabProxiesConnus() override { return FConnus; }
  QStringList GetTabExceptionsProxiesConnues() override { return {}; }
  QStringList GetTabUrlConfigProxiesConnues() override { return {}; }
  QStringList GetTabUrlTestPlusBuiltIn() override { return {}; }
  void AjouterTexteConnu(TListeConnueConfigHttp, const QString &) override {}
  void RenommerTexteConnu(TListeConnueConfigHttp, const QString &, const QString &) override {}
  bool TexteConnuModifiable(TListeConnueConfigHttp, const QString &) override { return true; }
  void SupprimerTextesConnus(TListeConnueConfigHttp, const QStringList &) override {}
  QStringList GetTabProxiesAvecInfoAuth() override { return FAvecInfoAuth; }
  void SupprimerInfoAuthDeProxies(const QStringList &) override {}
  void CopierConfigVelmoVersConfigSysteme() override {}
  void NotifierChangementConfigSystemeWin32() override {}
  void TesterProxy(const QString &, const ComPtr<IAttente> &,
                   TypeTabResultatsTestsConfigClientsHttp &) override {}
  void TesterUrlConfig(const QString &, const ComPtr<IAttente> &,
                       TypeTabResultatsTestsConfigClientsHttp &) override {}
  void TesterConfig(const ComPtr<IAttente> &, TypeTabResultatsTestsConfigClientsHttp &) override {}
  void RechercherAutresConfigs(const ComPtr<IAttente> &,
                               TypeTabPropositionsModifConfigClientsHttp &) override {}
  void AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp &) override {}
  void VerifierChangementConfig(bool) override {}
  void AjouterAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &) override {}
  void SupprimerAbonne(const ComPtr<IAbonneChangementConfigClientsHttp> &) override {}

 private:
  TypeGenreConfigProxyClientsHttp FGenre = gcpConfigVelmo;
  QStringList FConnus;
  QStringList FAvecInfoAuth;
};

struct TEnvironnementBanc {
  TEnvironnementBanc() {
    ApplicationBanc("bench_config_clients_http");
    application = std::make_unique<TApplication>();
    EnregistrerUnitesListes();
  }
  std::unique_ptr<TApplication> application;
};
void Environnement() {
  static TEnvironnementBanc *e = new TEnvironnementBanc;
  (void)e;
}

void BM_Fiche_Notification(benchmark::State &state) {
  Environnement();
  auto *banc = Creer<TConfigBanc>();
  const ComPtr<IConfigClientsHttp> config(banc);
  TFicheConfigClientsHttp fiche(nullptr, false, nullptr, config);
  fiche.Show();
  QApplication::processEvents();
  for (auto _ : state) {
    banc->Basculer();
    fiche.SurChangementConfig();
    QApplication::processEvents();
  }
  state.counters["lignes"] = double(NombreProxiesAvecInfoAuth);
}
BENCHMARK(BM_Fiche_Notification)->Unit(benchmark::kMicrosecond);

// The same texts into plain widgets, laid out in one window as the dialog's.
void BM_Qt_Notification(benchmark::State &state) {
  Environnement();
  auto *banc = Creer<TConfigBanc>();
  const ComPtr<IConfigClientsHttp> config(banc);
  QWidget fenetre;
  auto *disposition = new QVBoxLayout(&fenetre);
  QRadioButton *radios[4];
  for (QRadioButton *&r : radios) disposition->addWidget(r = new QRadioButton(&fenetre));
  QLineEdit *saisies[7];
  for (QLineEdit *&s : saisies) {
    disposition->addWidget(s = new QLineEdit(&fenetre));
    s->setReadOnly(true);
  }
  auto *tls = new QCheckBox(&fenetre);
  disposition->addWidget(tls);
  auto *liste = new QListWidget(&fenetre);
  disposition->addWidget(liste);
  fenetre.resize(600, 700);
  fenetre.show();
  QApplication::processEvents();
  for (auto _ : state) {
    banc->Basculer();
    IConfigClientsHttp &c = *config;
    const TypeGenreConfigProxyClientsHttp genre = c.GetGenreConfigProxy();
    for (int i = 0; i < 4; ++i) radios[i]->setChecked(int(genre) == i);
    saisies[0]->setText(c.GetProxyHttpSysteme());
    saisies[1]->setText(c.GetProxyHttpsSysteme());
    saisies[2]->setText(c.GetTabExceptionsProxiesSysteme().join(QStringLiteral(", ")));
    saisies[3]->setText(c.GetProxyHttpVelmo());
    saisies[4]->setText(c.GetProxyHttpsVelmo());
    saisies[5]->setText(c.GetTabExceptionsProxiesVelmo().join(QStringLiteral(", ")));
    saisies[6]->setText(c.GetUrlConfigProxies());
    for (int i = 3; i < 6; ++i) saisies[i]->setEnabled(genre == gcpConfigVelmo);
    saisies[6]->setEnabled(genre == gcpUrlConfig);
    tls->setChecked(c.GetAnciennesVersionsTLS());
    liste->clear();
    liste->addItems(c.GetTabProxiesAvecInfoAuth());
    QApplication::processEvents();
  }
  state.counters["lignes"] = double(NombreProxiesAvecInfoAuth);
}
BENCHMARK(BM_Qt_Notification)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Ratio({"BM_Fiche_Notification"}, {"BM_Qt_Notification"}, 2), 0);
}  // namespace
