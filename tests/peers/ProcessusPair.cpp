/*
 * Launches the peer program as a child process and follows it through a pipe on its standard
 * output. The constructor returns only once the ready line has been read, so a test may connect to
 * the peer straight away. AttendreLigne cuts the output into lines, keeping unfinished text in
 * tampon_ between calls, and Tuer ends and reaps the child.
 */
#include "tests/peers/ProcessusPair.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/base/Exceptions.h"
#include "tests/peers/ServicePair.h"

extern char **environ;

namespace {
// Next to the running program (benchmarks), or in the peers' build folder beside the test's.
std::string CheminProgramme() {
  const std::filesystem::path soi = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (const auto &p : {soi / "pair_interlocuteur", soi / ".." / "peers" / "pair_interlocuteur"})
    if (std::filesystem::exists(p)) return p.string();
  throw Exception(QStringLiteral("programme pair_interlocuteur introuvable près de %1")
                      .arg(QString::fromStdString(soi.string())));
}
}  // namespace

TProcessusPair::TProcessusPair(const QStringList &AArguments) {
  const std::string programme = CheminProgramme();
  std::vector<std::string> args{programme};
  for (const QString &a : AArguments) args.push_back(a.toStdString());
  // The pointers refer to the strings inside args, so they are taken only once args is complete;
  // adding to it later could move the strings.
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int tube[2];
  // Close-on-exec keeps both pipe ends out of the child, except the copy made on its standard
  // output. Once the parent closes its own writing end, the peer's death shows up as end of file.
  if (::pipe2(tube, O_CLOEXEC) != 0) throw Exception(QStringLiteral("pipe2 a échoué"));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  const int r = ::posix_spawn(&pid_, programme.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(tube[1]);
  sortie_ = tube[0];
  if (r != 0) {
    pid_ = -1;
    ::close(sortie_);
    throw Exception(QStringLiteral("le pair n'a pas démarré"));
  }
  if (!AttendreLigne(LignePret)) {
    Tuer();
    throw Exception(QStringLiteral("le pair ne s'est pas dit prêt"));
  }
}

TProcessusPair::~TProcessusPair() {
  Tuer();
  if (sortie_ >= 0) ::close(sortie_);
}

bool TProcessusPair::AttendreLigne(const char *ADebut, int AMaxMs) {
  const std::string debut = ADebut;
  for (;;) {
    const auto fin = tampon_.find('\n');
    if (fin != std::string::npos) {
      const std::string ligne = tampon_.substr(0, fin);
      tampon_.erase(0, fin + 1);
      // Lines that do not match are consumed for good, so a later call cannot find them.
      if (ligne.rfind(debut, 0) != 0) continue;
      // The identifier starts one character after the prefix; text that does not parse as a GUID
      // resets id_ to the empty one.
      if (debut == LignePret && ligne.size() > debut.size() &&
          !TGUID::TryParse(QString::fromStdString(ligne.substr(debut.size() + 1)), id_))
        id_ = TGUID();
      return true;
    }
    pollfd p{sortie_, POLLIN, 0};
    if (::poll(&p, 1, AMaxMs) != 1) return false;
    char bloc[256];
    const ssize_t n = ::read(sortie_, bloc, sizeof bloc);
    if (n <= 0) return false;
    tampon_.append(bloc, static_cast<size_t>(n));
  }
}

void TProcessusPair::Tuer() {
  // Makes a second call harmless, and keeps -1 away from kill, where it would address every
  // process the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int statut = 0;
  ::waitpid(pid_, &statut, 0);
  pid_ = -1;
}

QString NomTubePair() {
  // The process number separates programs running at the same time, the counter the names within
  // one: process 1234 gets Pair1234_1, then Pair1234_2.
  static std::atomic<int> compteur{0};
  return QStringLiteral("\\\\.\\pipe\\Velmo\\Pair%1_%2").arg(::getpid()).arg(++compteur);
}
