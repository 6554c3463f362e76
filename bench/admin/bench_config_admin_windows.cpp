// The administration tool's screen over a busy machine, against the plain Qt table a user would
// pick instead, side by side (offscreen): 2,000 URL reservations, 500 certificate bindings and
// 200 of the maker's services, the elevated process (every change allowed, nothing said).
//
// BM_Frame_Ouvrir makes the frame in a shown form, runs its parameter with the three tabs and
// lets the loop paint it, then frees it. BM_Frame_F5 reloads the three lists of an open frame
// (the F5 key) and lets it paint. The references fill three QTableWidget with the same texts (read
// once beforehand from the frame, so that they do no reading of their own): BM_QTableWidget_Ouvrir
// makes, fills, shows and paints them, BM_QTableWidget_F5 empties and refills the open ones.
// Target: each step of the frame at most twice its reference (compare the medians).
//
// The machine is the tests' stand-in: a machine root of the run's own with the HTTP Server API
// file, and the service manager simulator on a private bus (dbus-daemon), as in the tests.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QtEndian>

#include "bench/Cibles.h"

#include "admin/configwindows/FrameConfigAdminWindows.h"
#include "admin/services/ServiceControlManager.h"
#include "bench/ApplicationBanc.h"
#include "core/application/I_MessageSimple.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "network/adminhttp/AdminConfigHttp.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "tests/admin/BusServicesPrive.h"
#include "tests/support/TestEnv.h"

namespace {
constexpr int NombreReservations = 2000;
constexpr int NombreLiaisons = 500;
constexpr int NombreServices = 200;

// Every question answered yes, every message dropped: the run shows no box.
class TMessagesMuets final : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES_OBJET(TMessagesMuets, TObjetInterfacable, IGestionMessageSimple);

 public:
  TMessagesMuets() : TObjetInterfacable(true) {}
  int32_t AfficherMessage(bool, const QString &, const QString &, Byte, Word, TForm *, bool, bool,
                          bool, Byte) override {
    return ResultatMessageOui;
  }
  int32_t AfficherMessageAvecCase(bool, const QString &, const QString &, Byte, Word, TForm *, bool,
                                  bool, bool, Byte, bool &) override {
    return ResultatMessageOui;
  }
  bool GetDrapeau() override { return false; }
};

struct TMachineBanc;
TMachineBanc &Machine();

// The machine of the run, filled once: made at first use, kept to the end of the process.
struct TMachineBanc {
  TMachineBanc() {
    ApplicationBanc("bench_config_admin_windows");
    testenv::Initialiser();
    application = std::make_unique<TApplication>();
    eleve = std::make_unique<TRemplacementProcessusEleve>(true);
    qputenv("VELMO_CERTSTORE_USER_DIR",
            testenv::NouveauDossier(QStringLiteral("user")).toLocal8Bit());
    qputenv("VELMO_CERTSTORE_MACHINE_DIR",
            testenv::NouveauDossier(QStringLiteral("machine")).toLocal8Bit());
    qputenv("VELMO_CERTSTORE_SYSTEM_BUNDLE", "");
    bus = std::make_unique<TBusServicesPrive>();
    // The machine is kept to the end of the process, but its bus daemon and service manager are
    // processes of their own: stop them when the program ends, or they outlive it (and hold the
    // output of whoever reads the benchmark through a pipe).
    std::atexit([] { Machine().bus.reset(); });
    if (!bus->EstPret()) return;
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().Ajouter(
        CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            CreerInterface<IGestionMessageSimple, TMessagesMuets>()));
    {
      TAdminConfigHttp admin;
      for (int i = 0; i < NombreReservations; ++i)
        admin.CreerReservation(TypeReservationUrl::Create(
            QStringLiteral("http://+:%1/velmo/chemin%2/").arg(8000 + i % 50).arg(i),
            i % 3 == 0 ? QStringLiteral("D:(A;;GX;;;BU)")
                       : QStringLiteral("D:(A;;GX;;;WD)(A;;GA;;;BA)")));
      for (int i = 0; i < NombreLiaisons; ++i) {
        TypeLiaisonCertificat l;
        auto *a = reinterpret_cast<SOCKADDR_IN *>(&l.MasqueReseau);
        a->sin_family = AF_INET;
        a->sin_port = qToBigEndian<uint16_t>(uint16_t(20000 + i));
        l.Sha1Certificat.fill(Byte(i));
        l.NomMagasin = QStringLiteral("MY");
        l.AppId = TGUID::FromLiteral("{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}");
        admin.CreerLiaisonCertificat(l);
      }
    }
    for (int i = 0; i < NombreServices; ++i)
      TServiceControlManager::InstallerServiceNT(
          QStringLiteral("SrvBanc%1").arg(i, 3, 10, QLatin1Char('0')),
          QStringLiteral("Service %1").arg(i, 3, 10, QLatin1Char('0')),
          QStringLiteral("Service du banc numéro %1").arg(i),
          QCoreApplication::applicationFilePath(), QStringLiteral("-numero %1").arg(i), QString(),
          QString(), {}, true, false);
    pret = true;
  }
  std::unique_ptr<TApplication> application;
  std::unique_ptr<TRemplacementProcessusEleve> eleve;
  std::unique_ptr<TBusServicesPrive> bus;
  bool pret = false;
};
TMachineBanc &Machine() {
  static TMachineBanc *m = new TMachineBanc;
  return *m;
}

TypeParamConfigAdminWindows ParamTousOnglets() {
  TypeParamConfigAdminWindows p;
  p.Affichages = {cawServeurHttp, cawServices};
  return p;
}

// The frame in its shown form, run with the three tabs; the loop turned so that it paints.
struct TFrameOuverte {
  std::unique_ptr<TForm> fiche;
  TFrameConfigAdminWindows *frame = nullptr;
  TFrameOuverte() {
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(20, 20, 900, 560);
    frame = CreerSkinFrame<TFrameConfigAdminWindows>(fiche.get());
    frame->SetParent(fiche.get());
    frame->SetAlign(alClient);
    fiche->Show();
    frame->Configurer(ParamTousOnglets(), nullptr, nullptr);
    QApplication::processEvents();
  }
};

// The texts the frame shows, row by row, for the references.
struct TTextes {
  std::vector<std::vector<QString>> Reservations, Liaisons, Services;
};
const TTextes &Textes() {
  static const TTextes textes = [] {
    TTextes t;
    TFrameOuverte o;
    TFrameConfigAdminWindows &f = *o.frame;
    for (int i = 0; i < int(f.Reservations().size()); ++i)
      t.Reservations.push_back({f.TexteReservation(TInfoColonneReservation::crPrefixeUrl, i),
                                f.TexteReservation(TInfoColonneReservation::crSddl, i)});
    for (int i = 0; i < int(f.Liaisons().size()); ++i)
      t.Liaisons.push_back({f.TexteLiaison(TInfoColonneLiaison::crHote, i),
                            f.TexteLiaison(TInfoColonneLiaison::crPortTcp, i),
                            f.TexteLiaison(TInfoColonneLiaison::crCertificat, i)});
    for (int i = 0; i < int(f.Services().size()); ++i)
      t.Services.push_back({f.TexteService(TInfoColonneService::crTitre, i),
                            f.TexteService(TInfoColonneService::crVersion, i),
                            f.TexteService(TInfoColonneService::crEtat, i),
                            f.TexteService(TInfoColonneService::crModeDeDemarrage, i)});
    return t;
  }();
  return textes;
}

bool Preparer(benchmark::State &state) {
  if (Machine().pret && !Textes().Reservations.empty()) return true;
  state.SkipWithError("machine du banc non prête (dbus-daemon, simulateur ou HTTP Server API)");
  return false;
}

// --- the frame -------------------------------------------------------------------------------

void BM_Frame_Ouvrir(benchmark::State &state) {
  if (!Preparer(state)) return;
  for (auto _ : state) {
    TFrameOuverte o;
    benchmark::DoNotOptimize(o.frame->Reservations().size());
  }
  state.counters["reservations"] = double(Textes().Reservations.size());
  state.counters["liaisons"] = double(Textes().Liaisons.size());
  state.counters["services"] = double(Textes().Services.size());
}
BENCHMARK(BM_Frame_Ouvrir)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Frame_F5(benchmark::State &state) {
  if (!Preparer(state)) return;
  TFrameOuverte o;
  for (auto _ : state) {
    o.frame->TraiterTouche(116, {});
    QApplication::processEvents();
    benchmark::DoNotOptimize(o.frame->Services().size());
  }
}
BENCHMARK(BM_Frame_F5)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// --- QTableWidget ----------------------------------------------------------------------------

void Remplir(QTableWidget &ATable, const std::vector<std::vector<QString>> &ALignes) {
  ATable.setRowCount(0);
  ATable.setRowCount(int(ALignes.size()));
  for (int r = 0; r < int(ALignes.size()); ++r)
    for (int c = 0; c < int(ALignes[size_t(r)].size()); ++c)
      ATable.setItem(r, c, new QTableWidgetItem(ALignes[size_t(r)][size_t(c)]));
  // The rights texts hold several lines, as the frame's taller rows do.
  ATable.resizeRowsToContents();
}

struct TTablesQt {
  QWidget fenetre;
  QTableWidget reservations{0, 2}, liaisons{0, 3}, services{0, 4};
  TTablesQt() {
    fenetre.resize(900, 560);
    auto *disposition = new QVBoxLayout(&fenetre);
    for (QTableWidget *t : {&reservations, &liaisons, &services}) disposition->addWidget(t);
    Recharger();
    fenetre.show();
    QApplication::processEvents();
  }
  void Recharger() {
    const TTextes &t = Textes();
    Remplir(reservations, t.Reservations);
    Remplir(liaisons, t.Liaisons);
    Remplir(services, t.Services);
  }
};

void BM_QTableWidget_Ouvrir(benchmark::State &state) {
  if (!Preparer(state)) return;
  for (auto _ : state) {
    TTablesQt t;
    benchmark::DoNotOptimize(t.reservations.rowCount());
  }
}
BENCHMARK(BM_QTableWidget_Ouvrir)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_QTableWidget_F5(benchmark::State &state) {
  if (!Preparer(state)) return;
  TTablesQt t;
  for (auto _ : state) {
    t.Recharger();
    QApplication::processEvents();
    benchmark::DoNotOptimize(t.services.rowCount());
  }
}
BENCHMARK(BM_QTableWidget_F5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_Frame_Ouvrir"}, {"BM_QTableWidget_Ouvrir"}, 2);
  cibles::Ratio({"BM_Frame_F5"}, {"BM_QTableWidget_F5"}, 2);
  return 0;
}();
}  // namespace
