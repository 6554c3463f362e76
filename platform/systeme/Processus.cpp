#include "platform/systeme/Processus.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Posix.h"
#include "platform/systeme/OuvreurBureau.h"

extern char **environ;

namespace {
struct TProcessus {
  pid_t Pid = 0;
  bool Fini = false;
  DWORD Code = STILL_ACTIVE;
  bool Termine = false;  // ended by TerminateProcess
  DWORD CodeTerminaison = 0;
  // Opened by OpenProcess: not a child, so its end is seen on the pidfd and its status is not
  // ours to collect.
  bool Etranger = false;
};

// Processes started by this process, by handle; the ones started without a handle are reaped
// at the next start.
TMutex GVerrou;
std::map<THandle, TProcessus> GProcessus;
std::vector<pid_t> GSansHandle;

void ReleverFin(THandle AHandle, TProcessus &p, bool ABloquer) {
  if (p.Fini) return;
  if (p.Etranger) {
    pollfd fd{static_cast<int>(AHandle), POLLIN, 0};
    if (Posix::Sonder(&fd, 1, ABloquer ? -1 : 0) != 1) return;
    p.Fini = true;
    // Linux keeps the status for the parent alone: only a code this process gave is known.
    p.Code = p.Termine ? p.CodeTerminaison : 0;
    return;
  }
  int statut = 0;
  if (Posix::AttendreProcessus(p.Pid, &statut, ABloquer ? 0 : WNOHANG) != p.Pid) return;
  p.Fini = true;
  if (p.Termine)
    p.Code = p.CodeTerminaison;
  else if (WIFEXITED(statut))
    p.Code = static_cast<DWORD>(WEXITSTATUS(statut));
  else if (WIFSIGNALED(statut))
    p.Code = 128u + static_cast<DWORD>(WTERMSIG(statut));
}

void ReleverSansHandle() {
  for (auto it = GSansHandle.begin(); it != GSansHandle.end();) {
    int statut;
    if (Posix::AttendreProcessus(*it, &statut, WNOHANG) == *it)
      it = GSansHandle.erase(it);
    else
      ++it;
  }
}

bool EstAdresse(const QString &AFichier, bool &AAutorisee) {
  const qsizetype deuxPoints = AFichier.indexOf(u':');
  if (deuxPoints < 2) return false;  // no scheme (a single letter would be a drive)
  for (qsizetype i = 0; i < deuxPoints; ++i) {
    const QChar c = AFichier[i];
    if (!(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) return false;
  }
  const QString schema = AFichier.left(deuxPoints).toLower();
  AAutorisee = schema == QLatin1String("http") || schema == QLatin1String("https") ||
               schema == QLatin1String("mailto");
  return true;
}

int Lancer(const QString &AProgramme, const QStringList &AArguments, const QString &ADossier,
           pid_t &APid) {
  std::vector<QByteArray> octets;
  octets.push_back(QFile::encodeName(AProgramme));
  for (const QString &a : AArguments) octets.push_back(a.toLocal8Bit());
  std::vector<char *> argv;
  for (QByteArray &o : octets) argv.push_back(o.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray dossier = QFile::encodeName(ADossier);
  if (!ADossier.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, dossier.constData());
  const int r = ::posix_spawn(&APid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return r;
}
// The settings of the environment the elevated copy may still read. pkexec clears the
// environment because the user chooses it: a variable naming a program, a folder or a server
// would let an unprivileged user choose what root runs, which files it writes or whom it trusts
// (the desktop opener, the machine and store roots, the mutex folder, the service bus, the DNS
// server and domain). Only settings that can do none of that pass, each with the form it must
// have: today only VELMO_WINHTTP_BOUCLE_LOCALE (digits), which can only forbid destinations.
struct TReglageEleve {
  const char *Nom;
  bool (*Valide)(const QByteArray &);
};

bool Chiffres(const QByteArray &AValeur) {
  if (AValeur.isEmpty() || AValeur.size() > 9) return false;
  for (const char c : AValeur)
    if (c < '0' || c > '9') return false;
  return true;
}

constexpr TReglageEleve ReglagesEleves[] = {{"VELMO_WINHTTP_BOUCLE_LOCALE", Chiffres}};

// The user's runtime folder, only when it is one: a real folder of this user's own, which no one
// else may write into, so that it cannot lead root's files anywhere else.
bool DossierExecutionDeLUtilisateur(const QByteArray &AChemin) {
  if (!AChemin.startsWith('/')) return false;
  struct stat st;
  return ::lstat(AChemin.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The elevated copy runs under pkexec, which clears the environment: it gets back what reaches
// the user's display and the settings above, through env.
QStringList CommandeEleveeParPkexec(const QString &AProgramme, const QStringList &AArguments) {
  // pkexec looks a bare name up on the user's PATH: env is named from the system's folders.
  QString env = QStandardPaths::findExecutable(
      QStringLiteral("env"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
  if (env.isEmpty()) env = QStringLiteral("/usr/bin/env");
  QStringList commande{env};
  for (const char *nom : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
    if (!qEnvironmentVariableIsSet(nom)) continue;
    const QByteArray valeur = qgetenv(nom);
    if (qstrcmp(nom, "XDG_RUNTIME_DIR") == 0 && !DossierExecutionDeLUtilisateur(valeur)) continue;
    commande << QString::fromLatin1(nom) + u'=' + QFile::decodeName(valeur);
  }
  for (const TReglageEleve &r : ReglagesEleves) {
    const QByteArray valeur = qgetenv(r.Nom);
    if (qEnvironmentVariableIsSet(r.Nom) && r.Valide(valeur))
      commande << QString::fromLatin1(r.Nom) + u'=' + QString::fromLatin1(valeur);
  }
  commande << AProgramme << AArguments;
  return commande;
}
}  // namespace

bool ShellExecuteEx(TShellExecuteInfo &AInfo) {
  AInfo.hProcess = INVALID_HANDLE_VALUE;
  const bool eleve = AInfo.lpVerb.compare(QLatin1String("runas"), Qt::CaseInsensitive) == 0;
  if (!AInfo.lpVerb.isEmpty() && !eleve &&
      AInfo.lpVerb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (AInfo.lpFile.isEmpty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  QString programme;
  QStringList arguments;
  QString pourBureau;  // what the desktop's handler opens
  bool autorisee = false;
  if (EstAdresse(AInfo.lpFile, autorisee)) {
    if (!autorisee) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return false;
    }
    pourBureau = AInfo.lpFile;
  } else {
    QString fichier = AInfo.lpFile;
    if (!fichier.contains(u'/')) {
      const QString local =
          QDir(AInfo.lpDirectory.isEmpty() ? QDir::currentPath() : AInfo.lpDirectory)
              .filePath(fichier);
      fichier = QFileInfo::exists(local) ? local : QStandardPaths::findExecutable(fichier);
    } else if (!fichier.startsWith(u'/') && !AInfo.lpDirectory.isEmpty()) {
      fichier = QDir(AInfo.lpDirectory).filePath(fichier);
    }
    const QFileInfo info(fichier);
    if (fichier.isEmpty() || !info.exists()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    if (info.isFile() && info.isExecutable()) {
      programme = info.absoluteFilePath();
      if (!AInfo.lpParameters.isEmpty()) arguments = QProcess::splitCommand(AInfo.lpParameters);
    } else {
      pourBureau = info.absoluteFilePath();
    }
  }
  if (eleve && !pourBureau.isEmpty()) {  // only a program is elevated
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  if (!pourBureau.isEmpty()) {
    if (const TOuvreurBureau remplacant = OuvreurBureauRemplacant()) {
      if (remplacant(pourBureau)) return true;
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    // A program named by VELMO_OUVREUR_BUREAU stands for the desktop's handler: a session
    // without a desktop, or one that must not reach the user's browsers, gives its own.
    const QString ouvreur = qEnvironmentVariable("VELMO_OUVREUR_BUREAU");
    programme = ouvreur.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open"))
                                  : QStandardPaths::findExecutable(ouvreur);
    arguments << pourBureau;
  }
  if (programme.isEmpty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (eleve) {
    // Without pkexec nobody can grant the elevation: as if the user refused it.
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    arguments = CommandeEleveeParPkexec(programme, arguments);
    programme = pkexec;
  }
  TVerrou l(GVerrou);
  ReleverSansHandle();
  pid_t pid = 0;
  if (const int r = Lancer(programme, arguments, AInfo.lpDirectory, pid); r != 0) {
    SetLastErrorFromErrno(r);
    return false;
  }
  if (!(AInfo.fMask & SEE_MASK_NOCLOSEPROCESS)) {
    GSansHandle.push_back(pid);
    return true;
  }
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    const int e = errno;
    GSansHandle.push_back(pid);
    SetLastErrorFromErrno(e);
    return false;
  }
  GProcessus[fd] = TProcessus{pid};
  AInfo.hProcess = fd;
  return true;
}

bool GetExitCodeProcess(THandle AProcessus, DWORD &ACode) {
  TVerrou l(GVerrou);
  const auto it = GProcessus.find(AProcessus);
  if (it == GProcessus.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  ReleverFin(it->first, it->second, false);
  ACode = it->second.Code;
  return true;
}

bool TerminateProcess(THandle AProcessus, DWORD ACode) {
  TVerrou l(GVerrou);
  const auto it = GProcessus.find(AProcessus);
  if (it == GProcessus.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  TProcessus &p = it->second;
  ReleverFin(AProcessus, p, false);
  if (p.Fini) {
    SetLastError(ERROR_ACCESS_DENIED);  // what Windows answers for a process that has ended
    return false;
  }
  // Through the pidfd for an opened process: its id may have been given to another since.
  const int r = p.Etranger
                    ? static_cast<int>(::syscall(SYS_pidfd_send_signal,
                                                 static_cast<int>(AProcessus), SIGKILL, nullptr, 0))
                    : ::kill(p.Pid, SIGKILL);
  if (r != 0) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  p.Termine = true;
  p.CodeTerminaison = ACode;
  // Windows ends the process before the call returns; SIGKILL cannot be caught, so this wait is
  // short.
  ReleverFin(AProcessus, p, true);
  return true;
}

void OublierProcessus(THandle AHandle) {
  TVerrou l(GVerrou);
  const auto it = GProcessus.find(AHandle);
  if (it == GProcessus.end()) return;
  ReleverFin(it->first, it->second, false);
  if (!it->second.Fini && !it->second.Etranger) GSansHandle.push_back(it->second.Pid);
  GProcessus.erase(it);
}

THandle OpenProcess(DWORD AIdProcessus) {
  if (AIdProcessus == 0 || AIdProcessus > static_cast<DWORD>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const pid_t pid = static_cast<pid_t>(AIdProcessus);
  // Without the debug privilege Windows refuses another user's process; the kernel would let
  // this process wait on it but not signal it.
  struct stat etat {};
  if (::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &etat) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (::geteuid() != 0 && etat.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) {
    if (errno == ESRCH)
      SetLastError(ERROR_INVALID_PARAMETER);
    else
      SetLastErrorFromErrno(errno);
    return 0;
  }
  TVerrou l(GVerrou);
  TProcessus p;
  p.Pid = pid;
  p.Etranger = true;
  GProcessus[fd] = p;
  return fd;
}

DWORD GetProcessId(THandle AProcessus) {
  TVerrou l(GVerrou);
  const auto it = GProcessus.find(AProcessus);
  if (it == GProcessus.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(it->second.Pid);
}
