// The maker's services through the Service Control Manager, against a private bus and the
// service manager simulator, with the test service program as the services.
#include <signal.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/services/ServiceControlManager.h"
#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/RacineMachine.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/scm/unites/FichierUnite.h"
#include "tests/admin/BusServicesPrive.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The path of the test service program, given by the build as a string literal. The mode passed as
// the service's parameters chooses how that program behaves.
const QString Essai = QStringLiteral(VELMO_SERVICE_ESSAI);

// The wait of the state change: before each turn the test's step runs (it drives the service
// and waits for the state it expects), then the manual clock moves by the turn's length.
class TAttenteEssai final : public TObjetInterfacable, public IAttente {
  INTERFACES_OBJET(TAttenteEssai, TObjetInterfacable, IAttente);

 public:
  TAttenteEssai(THorlogeManuelle &AHorloge, uint64_t APasMs, std::function<void(int)> AEtape)
      : TObjetInterfacable(true), FHorloge(AHorloge), FPasMs(APasMs), FEtape(std::move(AEtape)) {}
  void Reveiller() override {}
  // One call is one turn of the state change. The step runs first, so the service has reached its
  // new state before time moves; then the clock advances a millisecond at a time until the
  // condition holds. No real time is spent here beyond the step's own, but the condition must be
  // one that the passing of the manual clock can fulfil.
  void Attendre(const ComPtr<IConditionFinDAttente> &ACondition, Int64) override {
    if (FEtape) FEtape(++Tours);
    FHorloge.Avancer(FPasMs);
    while (!ACondition->EstAtteinte(false, false)) FHorloge.Avancer(1);
  }
  bool EstEnAttente() override { return false; }
  std::unique_ptr<TListeFenetres> DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(std::unique_ptr<TListeFenetres>) override {}
  int Tours = 0;

 private:
  // Held by reference: the clock must outlive the wait, which is why the tests declare it first.
  THorlogeManuelle &FHorloge;
  uint64_t FPasMs;
  std::function<void(int)> FEtape;
};

// Reads the status through handles opened and closed on each call, so no handle stays open on the
// service between two reads. A failure gives an all-zero status, whose state 0 equals none of the
// service states the tests wait for.
SERVICE_STATUS_PROCESS Status(const QString &AIdent) {
  SERVICE_STATUS_PROCESS s;
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_CONNECT);
  SC_HANDLE h = g ? OpenService(g, AIdent, SERVICE_QUERY_STATUS) : nullptr;
  if (!h || !QueryServiceStatusEx(h, s)) s = SERVICE_STATUS_PROCESS{};
  if (h) CloseServiceHandle(h);
  if (g) CloseServiceHandle(g);
  return s;
}

// Waits (in real time, bounded against a hang) until the service's status satisfies ATest.
bool AttendreStatus(const QString &AIdent,
                    const std::function<bool(const SERVICE_STATUS_PROCESS &)> &ATest) {
  // 6000 turns of 5 ms make at least 30 s before giving up. The sleep is real because the service
  // is a separate process that does not follow the manual clock.
  for (int i = 0; i < 6000; ++i) {
    if (ATest(Status(AIdent))) return true;
    ::usleep(5000);
  }
  return false;
}

// Installs with no account, no dependency and no delayed start. APrefixe puts "Velmo - " before
// the title, which is what makes the service count as one of the maker's in the listings.
bool Installer(const QString &AIdent, const QString &ATitre, const QString &AMode,
               const QString &AExe = Essai, bool APrefixe = true) {
  return TServiceControlManager::InstallerServiceNT(AIdent, ATitre, u"Description de "_s + AIdent,
                                                    AExe, AMode, QString(), QString(), {}, APrefixe,
                                                    false);
}

// ANom carries its suffix, such as "SrvX.service" or "SrvAvec.timer", and may start with a
// subfolder. The path is built under RacineMachine, not directly under /etc.
QString FichierUnite(const QString &ANom) {
  return RacineMachine() + u"/etc/systemd/system/"_s + ANom;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList Idents(const std::vector<TypeInfosServiceNT> &AListe) {
  QStringList r;
  for (const TypeInfosServiceNT &i : AListe) r << i.Ident;
  return r;
}

class ServicesVelmo : public ::testing::Test {
 protected:
  // Each test starts as an elevated process; the one about missing rights puts a second
  // replacement over this one.
  TRemplacementProcessusEleve FEleve{true};
};

}  // namespace

// The unit file says what was asked, and reads back as the service's information; two blanks
// before "-svc" when there are no parameters.
TEST_F(ServicesVelmo, LInstallationEcritLUniteEtSeRelit) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(
      u"SrvX"_s, u"Serveur 100%"_s, u"Le serveur X"_s, Essai, QString(), QString(), QString(),
      {u"DepA"_s, u"DepB"_s}, true, false));
  // The unit is read from the disk and parsed by itself, so what was written is checked apart from
  // what GetInfosServiceNT makes of it.
  QFile f(FichierUnite(u"SrvX.service"_s));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const TFichierUnite unite = TFichierUnite::Lire(f.readAll());
  const QString execStart = u'"' + Essai + u"\"  -svc"_s;
  // A percent sign starts a specifier in a unit file, so "100%" is written "100%%" and must read
  // back as "100%". With 60 s between restarts, three starts fit well inside the 1800 s window, so
  // the limit can stop a service that keeps failing. The empty User stands for an installation
  // without an account.
  const struct {
    const char *section, *cle;
    QString valeur;
  } lignes[] = {
      {"Unit", "Description", u"Velmo - Serveur 100%%"_s},
      {"Unit", "X-Velmo-Description", u"Le serveur X"_s},
      {"Unit", "Requires", u"DepA.service DepB.service"_s},
      {"Unit", "After", u"DepA.service DepB.service"_s},
      {"Unit", "StartLimitIntervalSec", u"1800"_s},
      {"Unit", "StartLimitBurst", u"3"_s},
      {"Service", "Type", u"notify"_s},
      {"Service", "ExecStart", execStart},
      {"Service", "Restart", u"on-failure"_s},
      {"Service", "RestartSec", u"60"_s},
      {"Service", "User", QString()},
  };
  for (const auto &l : lignes)
    EXPECT_EQ(
        unite.Valeur(QString::fromLatin1(l.section), QString::fromLatin1(l.cle)).toStdString(),
        l.valeur.toStdString())
        << l.cle;
  // Writing the file is not enough for a start with the machine: the manager must also have been
  // asked to enable the unit.
  EXPECT_TRUE(bus.Journal().contains(u"EnableUnitFiles SrvX.service"_s));

  TypeInfosServiceNT infos;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(u"SrvX"_s, infos));
  EXPECT_EQ(infos.Ident, u"SrvX"_s);
  EXPECT_EQ(infos.Titre, u"Velmo - Serveur 100%"_s);
  EXPECT_EQ(infos.Description, u"Le serveur X"_s);
  // Executable is the whole command line, with the quotes and the "-svc" argument, not just the
  // path of the program.
  EXPECT_EQ(infos.Executable.toStdString(), execStart.toStdString());
  EXPECT_EQ(infos.Etat, SERVICE_STOPPED);
  EXPECT_EQ(infos.ModeDemarrage, SERVICE_AUTO_START);
  EXPECT_EQ(TServiceControlManager::GetLibelleEtat(infos), u"Arrêté"_s);
  EXPECT_EQ(TServiceControlManager::GetLibelleModeDemarrage(infos), u"Automatique"_s);

  // The same name again is refused, and the first one is left as it was.
  EXPECT_FALSE(Installer(u"SrvX"_s, u"Autre"_s, QString()));
  // Read again from the manager, so that the title checked is the one in force after the refusal.
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(u"SrvX"_s, infos));
  EXPECT_EQ(infos.Titre, u"Velmo - Serveur 100%"_s);
}

// Names and texts that would leave the unit folder or add lines to the unit are refused before
// anything is written.
TEST_F(ServicesVelmo, UnNomOuUnTexteHostileNEcritRien) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  const struct {
    const char *nom;
    QString ident, titre, parametres;
  } cas[] = {
      {"remontée de dossier", u"../../evasion"_s, u"T"_s, QString()},
      {"barre oblique", u"a/b"_s, u"T"_s, QString()},
      {"saut de ligne dans le titre", u"SrvL"_s, u"T\nExecStartPre=/bin/false"_s, QString()},
      {"saut de ligne dans les paramètres", u"SrvP"_s, u"T"_s, u"-a\n[Service]"_s},
      {"guillemet non fermé", u"SrvG"_s, u"T"_s, u"-nom \"x"_s},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_FALSE(Installer(c.ident, c.titre, c.parametres));
    // From etc/systemd/system, the name "../../evasion" climbs two folders and would end up as
    // etc/evasion.service, outside the folder checked next.
    EXPECT_FALSE(QFileInfo::exists(RacineMachine() + u"/etc/evasion.service"_s));
    // No service is installed before these cases, so one unit file of whatever name is enough to
    // show that a refusal came too late.
    EXPECT_TRUE(QDir(RacineMachine() + u"/etc/systemd/system"_s)
                    .entryList({u"*.service"_s}, QDir::Files)
                    .isEmpty());
  }
}

// The delayed start enables the companion timer instead of the service; a manager that refuses
// timers makes the installation fail although the service exists and stays enabled.
TEST_F(ServicesVelmo, LeDebutDiffereDependDesMinuteries) {
  // The same installation runs twice, and the expected result, the timer file and the enabling
  // link all turn on this one flag.
  for (const bool sansMinuteries : {false, true}) {
    SCOPED_TRACE(sansMinuteries ? "sans minuteries" : "avec minuteries");
    // The flag is given by position and fills the first field of the simulator's options.
    TBusServicesPrive bus({sansMinuteries});
    ASSERT_TRUE(bus.EstPret());
    const QString ident = sansMinuteries ? u"SrvSans"_s : u"SrvAvec"_s;
    EXPECT_EQ(
        TServiceControlManager::InstallerServiceNT(ident, u"Différé"_s, QString(), Essai, QString(),
                                                   QString(), QString(), {}, true, true),
        !sansMinuteries);
    TypeInfosServiceNT infos;
    ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(ident, infos));
    // Both outcomes read as an automatic start: through the timer when there is one, through the
    // enabled service otherwise.
    EXPECT_EQ(infos.ModeDemarrage, SERVICE_AUTO_START);
    EXPECT_EQ(QFileInfo::exists(FichierUnite(ident + u".timer"_s)), !sansMinuteries);
    // Enabling a unit puts a link in the wants folder of its target. isSymLink looks at the link
    // itself, whereas exists would follow it and depend on its target.
    EXPECT_EQ(
        QFileInfo(FichierUnite(u"multi-user.target.wants/"_s + ident + u".service"_s)).isSymLink(),
        sansMinuteries);
  }
}

// The titles "Abc" and "ABC" are equal when case is ignored, which makes the order of svcB and
// svcA show how ties come out.
TEST_F(ServicesVelmo, LaListeFiltreEtTrieSansEgardALaCasse) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Installer(u"svcB"_s, u"Abc"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"svcA"_s, u"ABC"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"svcZ"_s, u"Zeta"_s, QString(), u"/opt/autre/prog"_s));
  ASSERT_TRUE(Installer(u"svcM"_s, u"Mu"_s, QString()));
  // Two services that must not be listed: one without the prefix, and one whose title starts with
  // "velmo - " in small letters. The prefix is therefore matched with its case.
  ASSERT_TRUE(Installer(u"autre"_s, u"Autre service"_s, QString(), Essai, false));
  ASSERT_TRUE(Installer(u"casse"_s, u"velmo - minuscules"_s, QString(), Essai, false));

  // svcA is found before svcB, so the two equal names come in the opposite order.
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_ENUMERATE_SERVICE);
  ASSERT_TRUE(g);
  TListeServices liste;
  ASSERT_TRUE(liste.Charger(g, 0));
  // The list is read after this, so it must not need the manager handle once it is loaded.
  CloseServiceHandle(g);
  QStringList decouverte;
  // GetService counts from 1 to GetCount; the two checks below show that either neighbour of that
  // range gives null.
  for (int i = 1; i <= liste.GetCount(); ++i) decouverte << liste.GetService(i)->lpServiceName;
  // Fixes the order of discovery, so that svcB before svcA in the first case is known to come from
  // the sorting.
  EXPECT_LT(decouverte.indexOf(u"svcA"_s), decouverte.indexOf(u"svcB"_s));
  EXPECT_EQ(liste.GetService(0), nullptr);
  EXPECT_EQ(liste.GetService(liste.GetCount() + 1), nullptr);

  // The criterion is looked for in the title and in the name with its case, so "abc" finds neither
  // "Abc" nor "ABC". The program is compared without case and from its start, so "/opt/autre" is
  // enough to find "/opt/autre/prog".
  const struct {
    const char *nom;
    QString critere, exe;
    QStringList attendus;
  } cas[] = {
      {"tous", QString(), QString(), {u"svcB"_s, u"svcA"_s, u"svcM"_s, u"svcZ"_s}},
      {"critère dans le titre", u"Mu"_s, QString(), {u"svcM"_s}},
      {"critère dans le nom", u"svcZ"_s, QString(), {u"svcZ"_s}},
      {"critère sensible à la casse", u"abc"_s, QString(), {}},
      {"programme sans égard à la casse",
       QString(),
       Essai.toUpper(),
       {u"svcB"_s, u"svcA"_s, u"svcM"_s}},
      {"début du programme", QString(), u"/opt/autre"_s, {u"svcZ"_s}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(Idents(TServiceControlManager::ListerServicesVelmo(c.critere, c.exe)), c.attendus);
  }
}

// The listing that reads every service in a few lots gives each service exactly what reading
// it on its own gives: running, starting, stopped with a delayed start, another program, and a
// service whose unit file no longer reads while the manager still holds what it loaded.
TEST_F(ServicesVelmo, LaListeEnLotDonneCeQueDonneLaLectureUnParUn) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  // The mode decides the state compared later: "pret" gets to running, while "jamais" stays in its
  // start and leaves a pending state to read.
  ASSERT_TRUE(Installer(u"LotMarche"_s, u"En marche"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"LotDemarre"_s, u"Démarre"_s, u"jamais"_s));
  // The dependency on LotMarche gives the comparison of lpDependencies a value that is not empty.
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(
      u"LotDiffere"_s, u"Différé"_s, u"Démarrera plus tard"_s, Essai, QString(), QString(),
      QString(), {u"LotMarche"_s}, true, true));
  ASSERT_TRUE(Installer(u"LotAutre"_s, u"Autre programme"_s, QString(), u"/opt/autre/prog"_s));
  ASSERT_TRUE(Installer(u"LotHorsVelmo"_s, u"Hors Velmo"_s, QString(), Essai, false));
  ASSERT_TRUE(Installer(u"LotIllisible"_s, u"Illisible"_s, QString()));
  {
    SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS);
    ASSERT_TRUE(g);
    for (const QString &ident : {u"LotMarche"_s, u"LotDemarre"_s}) {
      SC_HANDLE h = OpenService(g, ident, SERVICE_ALL_ACCESS);
      ASSERT_TRUE(h);
      EXPECT_TRUE(StartService(h));
      CloseServiceHandle(h);
    }
    CloseServiceHandle(g);
  }
  // A start that was accepted is not yet a running service. Both reads below must see the same
  // settled state, so the test waits for it here.
  ASSERT_TRUE(AttendreStatus(u"LotMarche"_s, [](const SERVICE_STATUS_PROCESS &s) {
    return s.dwCurrentState == SERVICE_RUNNING;
  }));
  ASSERT_EQ(Status(u"LotDemarre"_s).dwCurrentState, DWORD(SERVICE_START_PENDING));
  {
    QFile f(FichierUnite(u"LotIllisible.service"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte over the size limit makes the file unreadable, although a run of '#' would
    // otherwise be a mere comment. The manager is not told to reload, so it still knows the
    // service.
    ASSERT_TRUE(f.write(QByteArray(TFichierUnite::TailleMaximale + 1, '#')) > 0);
  }

  SC_HANDLE g =
      OpenSCManager(QString(), QString(), SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE);
  ASSERT_TRUE(g);
  std::vector<ENUM_SERVICE_CONFIG_PROCESS> enLot;
  std::vector<ENUM_SERVICE_STATUS_PROCESS> etats;
  ASSERT_TRUE(EnumServicesConfigEx(g, SERVICE_WIN32, SERVICE_STATE_ALL, enLot));
  ASSERT_TRUE(EnumServicesStatusEx(g, SERVICE_WIN32, SERVICE_STATE_ALL, etats));
  // The loop compares the two listings index by index, so they must have the same length and the
  // same order.
  ASSERT_EQ(enLot.size(), etats.size());
  QStringList noms;
  for (size_t i = 0; i < enLot.size(); ++i) {
    const ENUM_SERVICE_CONFIG_PROCESS &e = enLot[i];
    const QString nom = e.Service.lpServiceName;
    SCOPED_TRACE(nom.toStdString());
    noms << nom;
    EXPECT_EQ(etats[i].lpServiceName, nom);
    EXPECT_EQ(etats[i].lpDisplayName, e.Service.lpDisplayName);
    EXPECT_EQ(etats[i].ServiceStatusProcess.dwCurrentState,
              e.Service.ServiceStatusProcess.dwCurrentState);
    SC_HANDLE h = OpenService(g, nom, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS);
    ASSERT_TRUE(h);
    QUERY_SERVICE_CONFIG config;
    SERVICE_CONFIG2 description;
    SERVICE_STATUS_PROCESS status;
    // A configuration that the lot could not read must fail on its own as well. Its fields are
    // then left out of the comparison, since neither side has filled them.
    EXPECT_EQ(QueryServiceConfig(h, config), e.ConfigLue);
    EXPECT_EQ(QueryServiceConfig2(h, SERVICE_CONFIG_DESCRIPTION, description), e.ConfigLue);
    // The state comes from the manager and not from the unit file, so it must be readable even for
    // LotIllisible.
    ASSERT_TRUE(QueryServiceStatusEx(h, status));
    CloseServiceHandle(h);
    if (e.ConfigLue) {
      EXPECT_EQ(e.Config.dwStartType, config.dwStartType);
      EXPECT_EQ(e.Config.lpBinaryPathName, config.lpBinaryPathName);
      EXPECT_EQ(e.Config.lpDependencies, config.lpDependencies);
      EXPECT_EQ(e.Config.lpServiceStartName, config.lpServiceStartName);
      EXPECT_EQ(e.Config.lpDisplayName, config.lpDisplayName);
      EXPECT_EQ(e.Description, description.lpDescription);
    }
    // The check point, the wait hint and the process id are compared too; this holds only while no
    // service changes state between the two reads.
    const SERVICE_STATUS_PROCESS &l = e.Service.ServiceStatusProcess;
    EXPECT_EQ(l.dwCurrentState, status.dwCurrentState);
    EXPECT_EQ(l.dwControlsAccepted, status.dwControlsAccepted);
    EXPECT_EQ(l.dwWin32ExitCode, status.dwWin32ExitCode);
    EXPECT_EQ(l.dwServiceSpecificExitCode, status.dwServiceSpecificExitCode);
    EXPECT_EQ(l.dwCheckPoint, status.dwCheckPoint);
    EXPECT_EQ(l.dwWaitHint, status.dwWaitHint);
    EXPECT_EQ(l.dwProcessId, status.dwProcessId);
  }
  CloseServiceHandle(g);
  // The other services found are compared as well, but these six must be among them, or the loop
  // could have passed without meeting the cases prepared above.
  for (const QString &ident : {u"LotMarche"_s, u"LotDemarre"_s, u"LotDiffere"_s, u"LotAutre"_s,
                               u"LotHorsVelmo"_s, u"LotIllisible"_s})
    EXPECT_TRUE(noms.contains(ident)) << ident.toStdString();

  // LotHorsVelmo has no prefix and is left out. "Différé" comes before "Démarre" because the
  // letters are compared by their code: i is 0x69 and é is 0xE9, so the order is not that of a
  // dictionary.
  const std::vector<TypeInfosServiceNT> liste =
      TServiceControlManager::ListerServicesVelmo(QString(), QString());
  // The unreadable one has no display name of its own any more, and sorts first.
  EXPECT_EQ(Idents(liste), (QStringList{u"LotIllisible"_s, u"LotAutre"_s, u"LotDiffere"_s,
                                        u"LotDemarre"_s, u"LotMarche"_s}));
  for (const TypeInfosServiceNT &i : liste) {
    SCOPED_TRACE(i.Ident.toStdString());
    TypeInfosServiceNT seul;
    ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(i.Ident, seul));
    EXPECT_EQ(i.Titre, seul.Titre);
    EXPECT_EQ(i.Description, seul.Description);
    EXPECT_EQ(i.Version.Numeros, seul.Version.Numeros);
    EXPECT_EQ(i.Executable, seul.Executable);
    EXPECT_EQ(i.Etat, seul.Etat);
    EXPECT_EQ(i.ModeDemarrage, seul.ModeDemarrage);
  }
}

// The state change follows the service through the turns of the wait, on the manual clock.
TEST_F(ServicesVelmo, LeDemarrageSuitLeService) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  // Builds the test for AttendreStatus from a state number. The table uses the plain values: 1 is
  // stopped, 2 is start pending and 4 is running.
  auto etat = [](DWORD AEtat) {
    return [AEtat](const SERVICE_STATUS_PROCESS &s) { return s.dwCurrentState == AEtat; };
  };
  // One service mode with the length of a turn, the step run at each turn, and what
  // ChangerEtatServiceNT must return and write into its two outputs.
  struct Cas {
    const char *nom;
    QString mode;
    uint64_t pasMs;
    std::function<void(const QString &, int)> etape;
    bool resultat;
    DWORD etatObtenu, exitCode;
  };
  const Cas cas[] = {
      {"prêt tout de suite", u"pret"_s, 1000,
       [&](const QString &AIdent, int) { ASSERT_TRUE(AttendreStatus(AIdent, etat(4))); }, true, 4,
       0},
      // No extension: the loop ends once the 90 s of the start time-out have passed.
      {"jamais prêt", u"jamais"_s, 1000, nullptr, false, 2, 0},
      // 40 s per turn: without following the check points, the third turn would end the loop.
      {"prolonge son démarrage", u"prolonge"_s, 40000,
       [&](const QString &AIdent, int ATour) {
         // Read before the signal goes out: its check point is the value that the service must
         // then exceed.
         const SERVICE_STATUS_PROCESS s = Status(AIdent);
         // The first turn sends no signal. It waits until the service reports a check point, since
         // a signal that arrives before its handler is set would by default end the process.
         if (ATour == 1) {
           ASSERT_TRUE(AttendreStatus(
               AIdent, [](const SERVICE_STATUS_PROCESS &n) { return n.dwCheckPoint >= 1; }));
           return;
         }
         // A process id of 0 would make kill signal the whole process group, and so the test
         // program itself.
         ASSERT_GT(s.dwProcessId, 0u);
         // Turns 2 to 6 each push the check point up once, and turn 7 lets the service become
         // ready. By the end of turn 6 the clock has moved 240 s, far beyond the 90 s allowed
         // without progress.
         if (ATour <= 6) {
           ::kill(pid_t(s.dwProcessId), SIGUSR1);
           ASSERT_TRUE(AttendreStatus(AIdent, [&](const SERVICE_STATUS_PROCESS &n) {
             return n.dwCheckPoint > s.dwCheckPoint;
           }));
         } else if (ATour == 7) {
           ::kill(pid_t(s.dwProcessId), SIGUSR2);
           ASSERT_TRUE(AttendreStatus(AIdent, etat(4)));
         }
       },
       true, 4, 0},
      {"sort avec 1000", u"echec"_s, 1000,
       [&](const QString &AIdent, int) { ASSERT_TRUE(AttendreStatus(AIdent, etat(1))); }, false, 1,
       1000},
  };
  int n = 0;
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case has a service of its own, Essai1 to Essai4, so no state is carried from one to the
    // next.
    const QString ident = u"Essai"_s + QString::number(++n);
    ASSERT_TRUE(Installer(ident, ident, c.mode));
    THorlogeManuelle horloge;
    // Puts the manual clock in place for this case, so that the time-out is counted on the time
    // that the turns add.
    TRemplacementHorloge remplacement(horloge);
    const uint64_t debut = horloge.TickCount();
    auto etape = c.etape;
    const ComPtr<IAttente> attente =
        CreerInterface<IAttente, TAttenteEssai>(horloge, c.pasMs, [&](int ATour) {
          // The wait always receives this lambda, so the missing step of the "jamais" case has to
          // be tested here; calling an empty std::function throws.
          if (etape) etape(ident, ATour);
        });
    // 99 is neither a service state nor an exit code expected here, so an output left unwritten
    // shows up.
    DWORD etatObtenu = 99, exitCode = 99;
    EXPECT_EQ(TServiceControlManager::ChangerEtatServiceNT(ident, SERVICE_RUNNING, attente,
                                                           etatObtenu, exitCode),
              c.resultat);
    EXPECT_EQ(etatObtenu, c.etatObtenu);
    EXPECT_EQ(exitCode, c.exitCode);
    if (c.mode == u"jamais") {
      // The turns last 1 s, so the loop may pass the 90 s only by a little: more than 91 s and no
      // more than 93 s on the manual clock.
      EXPECT_GT(horloge.TickCount() - debut, 91000u);
      EXPECT_LE(horloge.TickCount() - debut, 93000u);
    }
  }
}

// A demanded state that is already the service's: true at once, nothing asked of the manager.
TEST_F(ServicesVelmo, UnEtatDejaAtteintNeDemandeRien) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  ASSERT_TRUE(Installer(u"Arrete"_s, u"Arrêté"_s, u"pret"_s));
  // Drops the entries made by the installation, so that the empty journal at the end speaks for
  // the state change alone.
  bus.ViderJournal();
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  TAttenteEssai *essai = Creer<TAttenteEssai>(horloge, 1000, nullptr);
  const ComPtr<IAttente> attente(static_cast<IAttente *>(essai));
  // Neither start value is the expected one, so both outputs must be written even when there is
  // nothing to do.
  DWORD etatObtenu = 0, exitCode = 99;
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"Arrete"_s, SERVICE_STOPPED, attente,
                                                           etatObtenu, exitCode));
  EXPECT_EQ(etatObtenu, SERVICE_STOPPED);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(essai->Tours, 0);
  EXPECT_EQ(bus.Journal(), QStringList());
}

// A service already stopping refuses the stop control; that is no error, and the loop waits for
// the stop to end.
TEST_F(ServicesVelmo, UnArretDejaEnCoursNEstPasUneErreur) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  // In this mode a stop stays pending until the process gets SIGUSR1, which gives the test the
  // time to ask for a second one.
  ASSERT_TRUE(Installer(u"Lent"_s, u"Lent"_s, u"arretlent"_s));
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  DWORD etatObtenu = 0, exitCode = 0;
  const ComPtr<IAttente> demarrage =
      CreerInterface<IAttente, TAttenteEssai>(horloge, 1000, [](int) {
        ASSERT_TRUE(AttendreStatus(u"Lent"_s, [](const SERVICE_STATUS_PROCESS &s) {
          return s.dwCurrentState == SERVICE_RUNNING;
        }));
      });
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"Lent"_s, SERVICE_RUNNING, demarrage,
                                                           etatObtenu, exitCode));
  // Taken while the service is running; the stop step below needs it to signal the process.
  const pid_t pid = pid_t(Status(u"Lent"_s).dwProcessId);
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS);
  SC_HANDLE h = OpenService(g, u"Lent"_s, SERVICE_ALL_ACCESS);
  SERVICE_STATUS_PROCESS s;
  ASSERT_TRUE(ControlService(h, SERVICE_CONTROL_STOP, s));
  // The second stop must find the service already stopping, so the pending state is awaited and
  // not assumed.
  ASSERT_TRUE(AttendreStatus(u"Lent"_s, [](const SERVICE_STATUS_PROCESS &n) {
    return n.dwCurrentState == SERVICE_STOP_PENDING;
  }));
  EXPECT_FALSE(ControlService(h, SERVICE_CONTROL_STOP, s));
  // Read straight after the refused call, before closing the handles can replace the error.
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  CloseServiceHandle(h);
  CloseServiceHandle(g);

  const ComPtr<IAttente> arret =
      CreerInterface<IAttente, TAttenteEssai>(horloge, 1000, [pid](int ATour) {
        // The signal is sent once only. In a later turn the process has ended, and its number
        // could belong to another one.
        if (ATour != 1) return;
        ::kill(pid, SIGUSR1);
        ASSERT_TRUE(AttendreStatus(u"Lent"_s, [](const SERVICE_STATUS_PROCESS &n) {
          return n.dwCurrentState == SERVICE_STOPPED;
        }));
      });
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(u"Lent"_s, SERVICE_STOPPED, arret,
                                                           etatObtenu, exitCode));
  EXPECT_EQ(etatObtenu, SERVICE_STOPPED);
}

// Each of the maker's services removed, in list order, with the state it is left in: a running
// one stays until it stops. Nothing left to remove gives an empty report.
TEST_F(ServicesVelmo, LaSuppressionDeTousRendCompte) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  // The letters A and B at the start of the titles fix the order of the two lines of the report.
  ASSERT_TRUE(Installer(u"SvcLance"_s, u"A lancé"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"SvcArrete"_s, u"B arrêté"_s, u"pret"_s));
  ASSERT_TRUE(Installer(u"Etranger"_s, u"Pas à nous"_s, u"pret"_s, Essai, false));
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS);
  SC_HANDLE h = OpenService(g, u"SvcLance"_s, SERVICE_ALL_ACCESS);
  ASSERT_TRUE(StartService(h));
  CloseServiceHandle(h);
  CloseServiceHandle(g);
  // The report depends on the state found at removal, so the service must be running and not
  // merely starting.
  ASSERT_TRUE(AttendreStatus(u"SvcLance"_s, [](const SERVICE_STATUS_PROCESS &s) {
    return s.dwCurrentState == SERVICE_RUNNING;
  }));

  QString message;
  TServiceControlManager::DesinstallerServicesVelmo(QString(), message);
  EXPECT_EQ(message,
            u"Le service Velmo - A lancé est lancé ...\r\n"
            u"Le service Velmo - B arrêté a été supprimé, il n'est plus enregistré comme service "
            u"Windows."_s);
  // The service without the prefix must survive the removal of all the others.
  TypeInfosServiceNT infos;
  EXPECT_TRUE(TServiceControlManager::GetInfosServiceNT(u"Etranger"_s, infos));
  // The message still holds the first report, so an empty one shows that the call resets it when
  // it has nothing to say.
  TServiceControlManager::DesinstallerServicesVelmo(QString(), message);
  EXPECT_EQ(message, QString());
}

// Without elevation nothing is changed, and the state change names the refused call; without a
// manager the list is empty and the state change names the same call with 1722.
TEST_F(ServicesVelmo, SansDroitsOuSansGestionnaire) {
  TBusServicesPrive bus;
  ASSERT_TRUE(bus.EstPret());
  // Installed while the process is still elevated, because both blocks below need a service that
  // exists.
  ASSERT_TRUE(Installer(u"Present"_s, u"Présent"_s, u"pret"_s));
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  const ComPtr<IAttente> attente = CreerInterface<IAttente, TAttenteEssai>(horloge, 1000, nullptr);
  // Gives the text of the exception, or an empty string when none is thrown, which then fails the
  // comparison of the beginning.
  auto messageChangement = [&] {
    DWORD etat = 0, code = 0;
    try {
      TServiceControlManager::ChangerEtatServiceNT(u"Present"_s, SERVICE_RUNNING, attente, etat,
                                                   code);
    } catch (const Exception &e) {
      return e.Message();
    }
    return QString();
  };
  {
    // Covers the fixture's elevated state for this block; the bus stays reachable, so the refusals
    // come from the missing rights alone.
    TRemplacementProcessusEleve nonEleve(false);
    EXPECT_FALSE(Installer(u"Nouveau"_s, u"Nouveau"_s, QString()));
    EXPECT_FALSE(QFileInfo::exists(FichierUnite(u"Nouveau.service"_s)));
    EXPECT_FALSE(TServiceControlManager::DesinstallerServiceNT(u"Present"_s));
    EXPECT_TRUE(messageChangement().startsWith(u"Erreur interne (OpenSCManager, 0x00000005) : "_s))
        << messageChangement().toStdString();
    // Reading needs no elevation. The list is still complete, and shows that neither the
    // installation nor the removal took effect.
    EXPECT_EQ(Idents(TServiceControlManager::ListerServicesVelmo(QString(), QString())),
              QStringList{u"Present"_s});
  }
  {
    // Makes the manager unreachable for this block, with the process elevated as in the fixture,
    // so the error is no longer one of rights.
    TBusInjoignable sansBus;
    EXPECT_TRUE(TServiceControlManager::ListerServicesVelmo(QString(), QString()).empty());
    TypeInfosServiceNT infos;
    EXPECT_FALSE(TServiceControlManager::GetInfosServiceNT(u"Present"_s, infos));
    // 0x6BA is 1722, the Windows code for an unavailable server, where the block above expects 5,
    // access denied.
    EXPECT_TRUE(messageChangement().startsWith(u"Erreur interne (OpenSCManager, 0x000006BA) : "_s))
        << messageChangement().toStdString();
  }
}

// The manager's own refusal (a user it does not admit) reaches the caller as 5, and the unit file
// written before the refusal is taken away again.
TEST_F(ServicesVelmo, UnUtilisateurQueLeGestionnaireNAdmetPasEstRefuse) {
  TBusServicesPrive bus({.AutreAdministrateur = true});
  ASSERT_TRUE(bus.EstPret());
  // The process counts as elevated, so opening with full access succeeds and the refusal can only
  // come at the creation.
  SC_HANDLE g = OpenSCManager(QString(), QString(), SC_MANAGER_ALL_ACCESS);
  ASSERT_TRUE(g);
  // CreateService is called directly because InstallerServiceNT answers only true or false and
  // would hide the error code.
  EXPECT_EQ(CreateService(g, u"Refuse"_s, u"Refusé"_s, SERVICE_ALL_ACCESS,
                          SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                          u'"' + Essai + u"\" -svc"_s, QString(), {}, QString(), QString()),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseServiceHandle(g));
  // A handle closed already is refused, not followed.
  EXPECT_FALSE(CloseServiceHandle(g));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SERVICE_STATUS_PROCESS status;
  // A closed handle is refused by the queries too, not only by a second close.
  EXPECT_FALSE(QueryServiceStatusEx(g, status));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(QFileInfo::exists(FichierUnite(u"Refuse.service"_s)));
  // Through the installation the same refusal comes out as false, not as an exception.
  EXPECT_FALSE(Installer(u"Refuse"_s, u"Refusé"_s, QString()));
}
