// The sister-closing kind with real sisters: child processes of the sister program, which listen
// to the session's broadcast messages and obey or ignore the stop request.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "launcher/autresapplications/ApplicationFermetureApplicationSoeurs.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/Processus.h"

extern char **environ;

namespace {
// A started sister, killed and reaped when the test leaves it.
class TSoeurFermeture {
 public:
  TSoeurFermeture(const QString &AProgramme, const char *AMode) {
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
    const QByteArray programme = QFile::encodeName(AProgramme);
    char *arguments[] = {const_cast<char *>(programme.constData()), const_cast<char *>(AMode),
                         nullptr};
    if (::posix_spawn(&pid_, programme.constData(), &actions, nullptr, arguments, environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(tube[1]);
    sortie_ = tube[0];
  }
  ~TSoeurFermeture() {
    if (pid_ > 0 && !fini_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (sortie_ >= 0) ::close(sortie_);
  }
  TSoeurFermeture(const TSoeurFermeture &) = delete;
  TSoeurFermeture &operator=(const TSoeurFermeture &) = delete;

  pid_t Pid() const { return pid_; }
  // Waits (real time, bounded) for the line ALigne; false when the sister ended first.
  bool AttendreLigne(const std::string &ALigne) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite) {
      const size_t fin = tampon_.find('\n');
      if (fin != std::string::npos) {
        const std::string ligne = tampon_.substr(0, fin);
        tampon_.erase(0, fin + 1);
        if (ligne == ALigne) return true;
        continue;
      }
      pollfd p{sortie_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char octets[256];
      const ssize_t n = ::read(sortie_, octets, sizeof octets);
      if (n <= 0) return false;
      tampon_.append(octets, static_cast<size_t>(n));
    }
    return false;
  }
  // Reaps the sister, which must have ended (its process was waited on by the closer).
  int Statut() {
    int statut = 0;
    if (::waitpid(pid_, &statut, 0) == pid_) fini_ = true;
    return statut;
  }
  bool EnVie() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  int sortie_ = -1;
  bool fini_ = false;
  std::string tampon_;
};

QString FermetureProgrammeSoeur() {
  return QFileInfo(QStringLiteral(VELMO_PROGRAMME_SOEUR)).canonicalFilePath();
}

// A private copy of the sister program: sisters are found among every process of the machine by
// their file, so tests running at the same time in other processes must not share it.
class TCopieSoeur {
 public:
  TCopieSoeur() {
    chemin_ = QFileInfo(dossier_.path()).canonicalFilePath() + QStringLiteral("/soeur");
    if (!QFile::copy(FermetureProgrammeSoeur(), chemin_) ||
        !QFile::setPermissions(chemin_, QFile::ReadOwner | QFile::ExeOwner))
      chemin_.clear();
  }
  const QString &Chemin() const { return chemin_; }

 private:
  QTemporaryDir dossier_;
  QString chemin_;
};
}  // namespace

// The clock is never moved: only the sisters' own ending lets a stopping call return, so both
// obeyed rather than being killed.
TEST(FermetureApplicationSoeurs, DeuxSoeursSontCompteesEtArreteesChacuneASonTourSaufEnRecherche) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  const TCopieSoeur copie;
  ASSERT_FALSE(copie.Chemin().isEmpty());
  for (const bool rechercheSeule : {true, false}) {
    SCOPED_TRACE(rechercheSeule ? "recherche seule" : "arret");
    TSoeurFermeture a(copie.Chemin(), "obeit");
    TSoeurFermeture b(copie.Chemin(), "obeit");
    ASSERT_TRUE(a.AttendreLigne("pret"));
    ASSERT_TRUE(b.AttendreLigne("pret"));
    const int nombre = TApplicationFermetureApplicationSoeurs::FermerApplicationsSoeurs(
        copie.Chemin(), rechercheSeule);
    // The request is broadcast: the first one reaches both sisters, and the second may have
    // ended before its turn comes (it is then no longer counted).
    if (rechercheSeule) {
      EXPECT_EQ(nombre, 2);
    } else {
      EXPECT_TRUE(nombre == 1 || nombre == 2) << nombre;
    }
    for (TSoeurFermeture *s : {&a, &b}) {
      if (rechercheSeule) {
        EXPECT_TRUE(s->EnVie());
      } else {
        const int statut = s->Statut();
        EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
      }
    }
  }
}

TEST(FermetureApplicationSoeurs, UneSoeurQuiIgnoreLaDemandeEstTueeAuBoutDeDixSecondesDHorloge) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  const TCopieSoeur copie;
  ASSERT_FALSE(copie.Chemin().isEmpty());
  TSoeurFermeture soeur(copie.Chemin(), "ignore");
  ASSERT_TRUE(soeur.AttendreLigne("pret"));
  auto fermeture = std::async(std::launch::async, [&copie] {
    return TApplicationFermetureApplicationSoeurs::FermerApplicationsSoeurs(copie.Chemin(), false);
  });
  // The request has come, so the closer's wait began no later than now.
  ASSERT_TRUE(soeur.AttendreLigne("arret"));
  horloge.Avancer(TApplicationFermetureApplicationSoeurs::DelaiArretMs - 1);
  EXPECT_NE(fermeture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  // Then the time passes until the closer gives up waiting.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fermeture.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < limite)
    horloge.Avancer(1000);
  ASSERT_EQ(fermeture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(fermeture.get(), 1);
  const int statut = soeur.Statut();
  EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL) << statut;
}

// On Linux two paths that differ by case are two programs: the other one is neither counted
// nor stopped, though the request, named after the lower-cased path, reaches it.
TEST(FermetureApplicationSoeurs, UnProgrammeDontLeCheminDiffereParLaCasseNEstPasUneSoeur) {
  THorlogeManuelle horloge;
  TRemplacementHorloge remplacement(horloge);
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const QString racine = QFileInfo(dossier.path()).canonicalFilePath();
  const QString minuscule = racine + QStringLiteral("/soeur");
  const QString majuscule = racine + QStringLiteral("/SOEUR");
  for (const QString &copie : {minuscule, majuscule}) {
    ASSERT_TRUE(QFile::copy(FermetureProgrammeSoeur(), copie));
    ASSERT_TRUE(QFile::setPermissions(copie, QFile::ReadOwner | QFile::ExeOwner));
  }
  TSoeurFermeture soeur(minuscule, "obeit");
  TSoeurFermeture autre(majuscule, "ignore");
  ASSERT_TRUE(soeur.AttendreLigne("pret"));
  ASSERT_TRUE(autre.AttendreLigne("pret"));
  EXPECT_EQ(TApplicationFermetureApplicationSoeurs::FermerApplicationsSoeurs(minuscule, true), 1);
  EXPECT_EQ(TApplicationFermetureApplicationSoeurs::FermerApplicationsSoeurs(minuscule, false), 1);
  const int statut = soeur.Statut();
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
  ASSERT_TRUE(autre.AttendreLigne("arret"));
  EXPECT_TRUE(autre.EnVie());
}

TEST(FermetureApplicationSoeurs, LeProcessusDUnAutreUtilisateurEstRefuseSansPrivilegeDeDebogage) {
  if (::geteuid() == 0) GTEST_SKIP() << "run as root: every process is this user's";
  struct stat etat {};
  if (::stat("/proc/1", &etat) != 0 || etat.st_uid == ::geteuid())
    GTEST_SKIP() << "no process of another user to open";
  EXPECT_EQ(OpenProcess(1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}
