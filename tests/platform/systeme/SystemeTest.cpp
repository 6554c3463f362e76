// The system stand-ins: named mutexes shared between processes, folder change notifications,
// started processes with their exit codes, and drive kinds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <future>

#include <QDir>
#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/EtatFichier.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/Lecteurs.h"
#include "platform/systeme/MutexNomme.h"
#include "platform/systeme/NotificationsDossier.h"
#include "platform/systeme/Processus.h"
#include "tests/support/ProcessusFils.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {
// The QFile is closed by its destructor on return, so the bytes are in the file before the caller
// uses the path; returning that path lets a call stand directly as an argument.
QString Ecrire(const QString &AChemin, const QByteArray &AContenu) {
  QFile f(AChemin);
  f.open(QIODevice::WriteOnly);
  f.write(AContenu);
  return AChemin;
}
}  // namespace

TEST(MutexNomme, UnSeulProprietaireEntreProcessusEtAbandonALaMortDuProprietaire) {
  // The name is built before the child starts, so both processes use the parent's pid in it and
  // meet on the same mutex, while two runs of the test do not collide.
  const QString nom = QStringLiteral("Global\\TestMutex") + QString::number(::getpid());
  test2p::TTube tube;
  const pid_t fils = test2p::Lancer([&] {
    TMutexNomme m(nom);
    if (!m.Acquerir()) return 3;
    tube.Signaler();
    ::pause();  // dies holding the mutex
    return 0;
  });
  // Waiting for the child's signal fixes the order: without it the parent could take the mutex
  // first and the time-out below would prove nothing.
  ASSERT_TRUE(tube.Attendre());
  TMutexNomme m(nom);
  EXPECT_FALSE(m.Acquerir(50));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT)) << "the guard's error names the time-out";
  ::kill(fils, SIGKILL);
  ::waitpid(fils, nullptr, 0);
  // The child has been reaped by now, so its descriptors are closed; the 2000 is an upper bound,
  // not an expected delay.
  EXPECT_TRUE(m.Acquerir(2000)) << "the kernel drops the lock of a dead owner";
  EXPECT_TRUE(m.Acquerir(0)) << "the owning thread takes it again";
  // Acquisitions are counted: the two that succeeded above need two releases before the mutex is
  // free.
  m.Liberer();
  m.Liberer();
}

TEST(MutexNomme, UnProprietaireParThreadCommeSousWindows) {
  TMutexNomme m(QStringLiteral("Local\\TestThreads"));
  ASSERT_TRUE(m.Acquerir());
  {
    // Another object of the same name in the owning thread takes it again instead of blocking.
    TMutexNomme meme(QStringLiteral("Local\\TestThreads"));
    EXPECT_TRUE(meme.Acquerir(0));
    meme.Liberer();
  }
  // Starts as true so that the check after the join also proves that the thread ran and stored its
  // result.
  bool obtenu = true;
  std::thread t([&] {
    TMutexNomme autre(QStringLiteral("Local\\TestThreads"));
    // Tries both a fresh object of the same name and the very object the main thread holds. Both
    // must time out, since ownership belongs to the thread and not to the object; a success of the
    // first would skip the second and still fail the test.
    obtenu = autre.Acquerir(30) || m.Acquerir(30);
  });
  t.join();
  EXPECT_FALSE(obtenu);
  m.Liberer();
  // Once released, the same object can be taken from another thread. The release is made in that
  // thread too, because it is now the owner.
  std::thread t2([&] {
    obtenu = m.Acquerir(1000);
    if (obtenu) m.Liberer();
  });
  t2.join();
  EXPECT_TRUE(obtenu);
}

TEST(MutexNomme, UnLienPoseALaPlaceDuVerrouNOuvreRien) {
  const QString nom = QStringLiteral("Global\\TestLien");
  // The lock file's path can be computed without creating a mutex, which lets the test put a link
  // there before the constructor looks at it.
  const QString verrou = TMutexNomme::CheminVerrouPourNom(nom);
  const QString cible = Ecrire(testenv::NouveauDossier() + QStringLiteral("/secret"), "secret");
  QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(QFile::link(cible, verrou));
  EXPECT_THROW(TMutexNomme m(nom), EOSError);
  // The target must keep its mode: a constructor that followed the link and widened the
  // permissions of what it opened would show here. Qt reports the User bits as well as the Owner
  // bits because the current user owns the file.
  EXPECT_EQ(QFile::permissions(cible),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  // Removes the link itself, not its target, so that a later run can create it again.
  QFile::remove(verrou);
}

TEST(Lecteurs, SystemesDeFichiersReseauDistants) {
  const struct {
    // 64 bits wide so that values such as 0xFF534D42, which is above the largest signed 32-bit
    // number, stay positive.
    int64_t magique;
    unsigned type;
  } cas[] = {{0x6969, DRIVE_REMOTE},    {0xFF534D42, DRIVE_REMOTE}, {0xFE534D42, DRIVE_REMOTE},
             {0x517B, DRIVE_REMOTE},    {0x65735546, DRIVE_REMOTE}, {0xEF53, DRIVE_FIXED},
             {0x01021994, DRIVE_FIXED}, {0x9123683E, DRIVE_FIXED},  {0x9660, DRIVE_CDROM}};
  for (const auto &c : cas)
    EXPECT_EQ(TypeLecteurSystemeFichiers(c.magique), c.type) << std::hex << c.magique;
  // Two missing levels under an existing folder still get that folder's kind, so a path may be
  // asked about before it is created. A missing relative name has no such answer and gives
  // DRIVE_NO_ROOT_DIR.
  EXPECT_EQ(GetDriveType(testenv::NouveauDossier() + QStringLiteral("/absent/encore")),
            DRIVE_FIXED);
  EXPECT_EQ(GetDriveType(QStringLiteral("relatif-absent")), DRIVE_NO_ROOT_DIR);
}

TEST(NotificationsDossier, UnFichierRemplaceParRenommageEstSignale) {
  const QString dossier = testenv::NouveauDossier();
  const THandle h = FindFirstChangeNotification(dossier, false, FILE_NOTIFY_CHANGE_LAST_WRITE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  TEvenementSysteme arret;
  // Nothing has changed yet, so the wait must time out; this shows that a fresh watch does not
  // start out signalled.
  EXPECT_EQ(WaitForMultipleObjects({arret.Handle(), h}, 30), WAIT_TIMEOUT);
  Ecrire(dossier + QStringLiteral("/f.tmp"), "x");
  // The write came before this call, so re-arming must swallow it. Otherwise the wait after the
  // rename could succeed on the old change and hide a missed rename.
  ASSERT_TRUE(FindNextChangeNotification(h));
  EXPECT_EQ(WaitForMultipleObjects({arret.Handle(), h}, 30), WAIT_TIMEOUT)
      << "consumed by the re-arm";
  // The new name appears without being written to, the way a file is saved through a temporary
  // one; a watch that looked for writes alone would miss it.
  ASSERT_EQ(::rename(QFile::encodeName(dossier + QStringLiteral("/f.tmp")).constData(),
                     QFile::encodeName(dossier + QStringLiteral("/f.xcfg")).constData()),
            0);
  // The result is WAIT_OBJECT_0 plus the position in the list: h is second, hence + 1.
  EXPECT_EQ(WaitForMultipleObjects({arret.Handle(), h}, 5000), WAIT_OBJECT_0 + 1);
  arret.Signaler();
  // h has not been re-armed since its change, so it may still be signalled; the stop event comes
  // first in the list and must be the one reported.
  EXPECT_EQ(WaitForMultipleObjects({arret.Handle(), h}, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(h));
  EXPECT_EQ(FindFirstChangeNotification(dossier + QStringLiteral("/absent"), false,
                                        FILE_NOTIFY_CHANGE_LAST_WRITE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Processus, CodeDeSortieEtTerminaison) {
  const QString dossier = testenv::NouveauDossier();
  TShellExecuteInfo info;
  // Asks for the process handle to be kept in hProcess, which the waits and exit code queries
  // below depend on.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = QStringLiteral("sh");
  // The inner double quotes keep the script as one argument after -c. The relative sortie.txt
  // lands in whatever folder the process was started in, and pwd writes that folder's name into
  // it.
  info.lpParameters = QStringLiteral("-c \"pwd > sortie.txt; exit 7\"");
  info.lpDirectory = dossier;
  ASSERT_TRUE(ShellExecuteEx(info));
  EXPECT_EQ(WaitForMultipleObjects({info.hProcess}, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, code));
  EXPECT_EQ(code, 7u);
  // The system hands out a child's exit status once when it is reaped, so the second answer has to
  // come from a remembered value.
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, code));
  EXPECT_EQ(code, 7u) << "asked twice, the same answer";
  EXPECT_TRUE(CloseHandle(info.hProcess));
  QFile sortie(dossier + QStringLiteral("/sortie.txt"));
  ASSERT_TRUE(sortie.open(QIODevice::ReadOnly)) << "started in the given folder";
  // Both sides are made canonical because the temporary folder may be reached through a link, in
  // which case pwd could spell it differently.
  EXPECT_EQ(QDir(QString::fromLocal8Bit(sortie.readAll().trimmed())).canonicalPath(),
            QDir(dossier).canonicalPath());

  // The same structure is used again with its mask and folder; the launch overwrites hProcess,
  // which is why the first handle was closed before.
  info.lpFile = QStringLiteral("sleep");
  info.lpParameters = QStringLiteral("30");
  ASSERT_TRUE(ShellExecuteEx(info));
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForMultipleObjects({info.hProcess}, 20), WAIT_TIMEOUT);
  // The second argument becomes the exit code that is read back. No wait stands between the two
  // calls, so the query right after a termination must already give that code and not
  // STILL_ACTIVE.
  ASSERT_TRUE(TerminateProcess(info.hProcess, ERROR_TIMEOUT));
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, code));
  EXPECT_EQ(code, ERROR_TIMEOUT);
  EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST(Processus, EchecsDeLancement) {
  const QString dossier = testenv::NouveauDossier();
  // A bare name and a full path that lead nowhere give the same error. In the other rows the
  // target may well exist, and it is the pairing with the verb, or the file: address itself, that
  // is refused.
  const struct {
    QString fichier, verbe;
    DWORD erreur;
  } cas[] = {
      {QStringLiteral("programme-qui-n-existe-pas"), QString(), ERROR_FILE_NOT_FOUND},
      {dossier + QStringLiteral("/absent.exe"), QString(), ERROR_FILE_NOT_FOUND},
      {QStringLiteral("sh"), QStringLiteral("print"), ERROR_NOT_SUPPORTED},
      {QStringLiteral("file:///etc/passwd"), QString(), ERROR_NOT_SUPPORTED},
      {QStringLiteral("https://example.com/"), QStringLiteral("runas"), ERROR_NOT_SUPPORTED},
      {dossier, QStringLiteral("runas"), ERROR_NOT_SUPPORTED},  // a folder is no program
  };
  for (const auto &c : cas) {
    TShellExecuteInfo info;
    info.lpFile = c.fichier;
    info.lpVerb = c.verbe;
    EXPECT_FALSE(ShellExecuteEx(info)) << c.fichier.toStdString();
    EXPECT_EQ(GetLastError(), c.erreur) << c.fichier.toStdString();
  }
}

// Nobody can grant an elevation without pkexec: the request counts as refused by the user.
TEST(Processus, ElevationSansPkexecRefusee) {
  // PATH is reduced to one empty folder, so no pkexec can be found there. The optional lets the
  // test restore PATH before its checks run.
  std::optional<testenv::TVariableEnvironnement> sansPkexec(
      std::in_place, "PATH", testenv::NouveauDossier().toLocal8Bit());
  TShellExecuteInfo info;
  // A full path, so the program itself does not depend on PATH and the failure comes from the
  // elevation.
  info.lpFile = QStringLiteral("/bin/sh");
  info.lpVerb = QStringLiteral("runas");
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  const bool lance = ShellExecuteEx(info);
  // Read before PATH is restored, so that nothing done by the restoration can replace the error.
  const DWORD erreur = GetLastError();
  sansPkexec.reset();
  EXPECT_FALSE(lance);
  EXPECT_EQ(erreur, ERROR_CANCELLED);
  EXPECT_EQ(info.hProcess, INVALID_HANDLE_VALUE);
}

// The elevated copy gets the display and nothing the user could use to choose what root runs,
// which files it writes or whom it trusts: a recording pkexec (and a false env) first on PATH,
// hostile values in every setting the program reads.
TEST(Processus, LaCopieEleveeNeRecoitQueLAffichageEtLesReglagesSurs) {
  const QString dossier = testenv::NouveauDossier();
  const QString appel = dossier + QStringLiteral("/appel");
  for (const QString &nom : {QStringLiteral("pkexec"), QStringLiteral("env")}) {
    // Each script writes its arguments one per line: the false pkexec into appel, the false env
    // into appel.env. Separate files let the test tell which of them was run.
    const QString script =
        Ecrire(dossier + u'/' + nom,
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                   QFile::encodeName(nom == QStringLiteral("env") ? appel + QStringLiteral(".env")
                                                                  : appel) +
                   "'\n");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
  }
  const QString execution = dossier + QStringLiteral("/execution");
  ASSERT_TRUE(QDir().mkpath(execution));
  // Access for the owner alone, which is what makes this folder acceptable as XDG_RUNTIME_DIR in
  // the first case.
  ASSERT_TRUE(
      QFile::setPermissions(execution, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString ouvert = dossier + QStringLiteral("/ouvert");  // writable by others
  ASSERT_TRUE(QDir().mkpath(ouvert));
  // Uses chmod because QFile's permissions have no sticky bit, and because the mode given to a new
  // folder would be cut by the umask.
  ASSERT_EQ(::chmod(QFile::encodeName(ouvert).constData(), 01777), 0);
  const struct {
    const char *nom;
    QByteArray valeur;
    // Whether the variable is expected on the elevated command line. For
    // VELMO_WINHTTP_BOUCLE_LOCALE the case's boucleTransmise must also be true.
    bool transmis;
  } variables[] = {
      {"DISPLAY", ":7", true},
      {"XAUTHORITY", "/tmp/velmo-xauthority", true},
      {"VELMO_OUVREUR_BUREAU", "/tmp/ouvreur-hostile", false},
      {"VELMO_MACHINE_ROOT", "/tmp/racine-hostile", false},
      {"VELMO_REGISTRY_MACHINE_DIR", "/tmp/registre-hostile", false},
      {"VELMO_CERTSTORE_MACHINE_DIR", "/tmp/magasin-hostile", false},
      {"VELMO_COMMON_APPDATA_DIR", "/tmp/donnees-hostiles", false},
      {"VELMO_MUTEX_DIR", "/tmp/verrous-hostiles", false},
      {"VELMO_SCM_BUS", "unix:path=/tmp/bus-hostile", false},
      {"VELMO_DNS_SERVEUR", "127.0.0.1:5353", false},
      {"VELMO_DNS_DOMAINE", "hostile.example", false},
      {"VELMO_QUELCONQUE", "/bin/sh", false},
      {"VELMO_WINHTTP_BOUCLE_LOCALE", "1", true},
  };
  struct TCas {
    const char *nom;
    QByteArray execution, boucle;
    bool executionTransmise, boucleTransmise;
  };
  // The second case has a value that merely begins with the accepted "1", so a prefix comparison
  // would let it through. The third gives a link as the runtime folder.
  const TCas cas[] = {
      {"le dossier de l'utilisateur", QFile::encodeName(execution), "1", true, true},
      {"un dossier ouvert a tous", QFile::encodeName(ouvert), "1;/bin/sh", false, false},
      {"un lien", "/proc/self/cwd", "", false, false},
  };
  const testenv::TVariableEnvironnement chemin("PATH",
                                               QFile::encodeName(dossier) + ':' + qgetenv("PATH"));
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::optional<testenv::TEnvironnement> environnement(std::in_place);
    for (const auto &v : variables) environnement->Definir(v.nom, v.valeur);
    environnement->Definir("XDG_RUNTIME_DIR", c.execution);
    // Must come after the loop above, which has already set this variable to the table's "1".
    environnement->Definir("VELMO_WINHTTP_BOUCLE_LOCALE", c.boucle);
    // Removes the previous case's record, so a case in which pkexec did not run fails on opening
    // the file instead of reading old arguments.
    QFile::remove(appel);
    TShellExecuteInfo info;
    info.lpFile = QStringLiteral("/bin/sh");
    info.lpParameters = QStringLiteral("-c true");
    info.lpVerb = QStringLiteral("runas");
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    const bool lance = ShellExecuteEx(info);
    // The test's own environment again: the stand-ins' roots above are no folders of its own.
    environnement.reset();
    ASSERT_TRUE(lance);
    // The record is complete once the script has ended; reading it earlier could find it missing
    // or cut short.
    EXPECT_EQ(WaitForMultipleObjects({info.hProcess}, 60000), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(info.hProcess));
    QFile f(appel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList recu = QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One line for env and three for the command are the least expected; this also guards first()
    // and the subtractions below.
    ASSERT_GE(recu.size(), 4);
    // The env to run must be named by a full path outside the test's folder, although the false
    // one comes first on PATH.
    EXPECT_TRUE(recu.first().startsWith(u'/') && recu.first().endsWith(QStringLiteral("/env")) &&
                !recu.first().startsWith(dossier))
        << recu.first().toStdString();
    EXPECT_EQ(
        recu.mid(recu.size() - 3),
        (QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("true")}));
    // What lies between env and the command. In the first case 8 lines are expected: 1 for env, 4
    // assignments, 3 for the command, so mid(1, 4) takes the assignments.
    const QStringList affectations = recu.mid(1, recu.size() - 4);
    QStringList attendues;
    for (const auto &v : variables)
      if (v.transmis && (qstrcmp(v.nom, "VELMO_WINHTTP_BOUCLE_LOCALE") != 0 || c.boucleTransmise))
        attendues << QString::fromLatin1(v.nom) + u'=' + QString::fromLocal8Bit(v.valeur);
    if (c.executionTransmise)
      attendues << QStringLiteral("XDG_RUNTIME_DIR=") + QFile::decodeName(c.execution);
    // Both lists are sorted, so the order of the assignments is free, but one too many or one
    // missing still fails.
    QStringList triees = affectations;
    triees.sort();
    attendues.sort();
    EXPECT_EQ(triees, attendues) << affectations.join(u'|').toStdString();
  }
  EXPECT_FALSE(QFile::exists(appel + QStringLiteral(".env"))) << "the env of PATH was run";
}

// What stands under a file's name but is no file is refused at once, never waited on.
TEST(EtatFichier, LectureRefuseeAuxNonFichiers) {
  const QString dossier = testenv::NouveauDossier();
  const QString tube = dossier + QStringLiteral("/tube.xcfg");
  // Opening a pipe for reading blocks until a writer comes, and here none does: a plain open would
  // hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
  ASSERT_TRUE(QDir(dossier).mkdir(QStringLiteral("dossier.xcfg")));
  for (const QString &nom : {tube, dossier + QStringLiteral("/dossier.xcfg")}) {
    // Read in another thread so that a blocked open can be noticed and reported instead of hanging
    // the whole run.
    auto lecture = std::async(std::launch::async, [nom] {
      QByteArray octets;
      TEtatFichier etat;
      return LireFichierPartage(nom, octets, etat);
    });
    // A non-blocking open of the write end succeeds if a reader is waiting and releases it, and
    // closing it gives that reader end of file. Without this, get() below would wait for ever.
    if (lecture.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // Let a reader stuck on the pipe go before failing.
      const int fd = ::open(QFile::encodeName(nom).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << nom.toStdString() << ": still waiting";
    }
    EXPECT_EQ(lecture.get(), ERROR_ACCESS_DENIED) << nom.toStdString();
  }
  QByteArray octets;
  TEtatFichier etat;
  // An ordinary file through the same function shows that the refusals come from the kind of
  // entry, not from the folder or the name's ending.
  EXPECT_EQ(LireFichierPartage(Ecrire(dossier + QStringLiteral("/f.xcfg"), "abc"), octets, etat),
            ERROR_SUCCESS);
  EXPECT_EQ(octets, "abc");
  EXPECT_EQ(etat.Taille, 3);
}

// A handle that designates nothing fails the wait at once rather than waiting out the time-out
// (with INFINITE, for ever).
TEST(Handles, AttenteSurHandleInvalideEchoueAussitot) {
  TEvenementSysteme evenement;
  // One bad handle spoils the whole wait, even behind a valid one. THandle(1) << 40 is positive
  // but does not fit a descriptor: cut to 32 bits it would become 0, a valid number. An empty list
  // is a different error, a bad parameter.
  const struct {
    std::initializer_list<THandle> Handles;
    DWORD Erreur;
  } cas[] = {
      {{INVALID_HANDLE_VALUE}, ERROR_INVALID_HANDLE},
      {{evenement.Handle(), INVALID_HANDLE_VALUE}, ERROR_INVALID_HANDLE},
      {{THandle(1) << 40}, ERROR_INVALID_HANDLE},
      {{}, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cas) {
    // Clears the last error so that a value left by the previous case cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.Handles, 2000), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.Erreur);
  }
}
