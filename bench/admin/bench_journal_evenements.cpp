// The event-log viewer's walk through a whole log, page by page: every page loaded from a source
// handing out parts of 500 events as XML text (parsed, merged, the page's events listed) and each
// event's row text made (date, level, category, message on one line), against journalctl
// printing the same events from a journal file that systemd-journal-remote wrote beforehand.
// Both sides hold the same events: event i is at the same instant (a millisecond apart), of the
// same level, category and message, so every part of the XML source is its own text. 10^5 and
// 10^6 events. The counter "evenements" is the rows each side made (the lines journalctl
// printed, read from its pipe), and "processeur_ms" the processor time of a round: ours, or
// journalctl's own (its child's time from wait4). Our side runs under the program's heap policy.
// Target: at most journalctl's wall time and its processor time.
// On a core other work shares, the wall times do not compare: journalctl sleeps on its full pipe
// every 64 KB and the scheduler gives it the processor back as it wakes, while our walk, which
// never sleeps, gets only its share (alternated on one core at a load of 40: ours 2 to 3.5 times
// its processor time, journalctl 1.1 to 1.2 times); the processor times, and the wall times on a
// quiet core, do. Both sides are sampled under the same load only when their repetitions alternate
// (--benchmark_enable_random_interleaving=true); the journal file is written once per size.
// journalctl's side is skipped when systemd-journal-remote (Debian systemd-journal-remote) or
// journalctl is missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "bench/Cibles.h"

#include "admin/journal/DocumentJournalEvenements.h"
#include "bench/TasProgramme.h"
#include "core/objets/ObjetInterfacable.h"

namespace {

constexpr int EvenementsParPartie = 500;

// The first event's instant, in microseconds since 1970 (2026-12-01 08:00 UTC); event i is i
// milliseconds later on both sides.
constexpr int64_t DebutMicrosecondes = 1796112000000000LL;

int NiveauSyslog(int AEvenement) {
  return 6 - AEvenement % 3;
}
QByteArray MessageBanc(int AEvenement) {
  return "Evenement numero " + QByteArray::number(AEvenement % EvenementsParPartie) +
         " du service de mise a jour";
}

// Part APartie of ANbParties: its events as XML text, with the mark of a following part.
QString Partie(int APartie, int ANbParties) {
  QString xml = QStringLiteral("<ROOT><EVENTS>");
  for (int k = 0; k < EvenementsParPartie; ++k) {
    const int i = APartie * EvenementsParPartie + k;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(DebutMicrosecondes / 1000 + i, Qt::UTC);
    xml += QStringLiteral("<EVENT><DATE>") +
           date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("Z</DATE><STATUT>") + QString::number(6 - NiveauSyslog(i)) +
           QStringLiteral("</STATUT><CATEGORIE>maj</CATEGORIE><MESSAGE>") +
           QString::fromLatin1(MessageBanc(i)) + QStringLiteral("</MESSAGE></EVENT>");
  }
  xml += QStringLiteral("</EVENTS>");
  if (APartie + 1 < ANbParties) xml += QStringLiteral("<JOURNALSUIVANT>true</JOURNALSUIVANT>");
  return xml + QStringLiteral("</ROOT>");
}

class TSourceBanc final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceBanc, TObjetInterfacable, ISourceJournalEvenements);

 public:
  explicit TSourceBanc(int ANbParties) : TObjetInterfacable(true) {
    for (int k = 0; k < ANbParties; ++k) FParties.push_back(Partie(k, ANbParties));
  }
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
    if (APartie < 0 || size_t(APartie) >= FParties.size()) return TDomDocument::Creer();
    return TDomDocument::ChargerXml(FParties[size_t(APartie)]);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }

 private:
  std::vector<QString> FParties;
};

double Secondes(const timeval &ATemps) {
  return double(ATemps.tv_sec) + double(ATemps.tv_usec) * 1e-6;
}

double ProcesseurSoi() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return Secondes(r.ru_utime) + Secondes(r.ru_stime);
}

void BM_PagesJournal(benchmark::State &AState) {
  const int nb = int(AState.range(0));
  auto *objet = Creer<TSourceBanc>(nb / EvenementsParPartie);
  const ComPtr<ISourceJournalEvenements> source(static_cast<ISourceJournalEvenements *>(objet));
  int64_t evenements = 0;
  const double processeur = ProcesseurSoi();
  for (auto _ : AState) {
    std::vector<int32_t> debuts{0};
    for (int page = 0; page < int(debuts.size()); ++page) {
      const TypePageJournal p = ChargerPageJournal(*source, {}, {}, debuts, page);
      for (const TDomNode &e : p.Evenements) {
        benchmark::DoNotOptimize(TexteDateEvenement(e));
        benchmark::DoNotOptimize(NiveauEvenement(e));
        benchmark::DoNotOptimize(CategorieEvenement(e));
        benchmark::DoNotOptimize(MessageSurUneLigne(MessageEvenement(e)));
        ++evenements;
      }
    }
  }
  const double tours = double(AState.iterations());
  AState.counters["evenements"] = double(evenements) / tours;
  AState.counters["processeur_ms"] = (ProcesseurSoi() - processeur) * 1000 / tours;
}
BENCHMARK(BM_PagesJournal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

QString Programme(const QString &ANom) {
  QString p = QStandardPaths::findExecutable(ANom);
  if (p.isEmpty())
    p = QStandardPaths::findExecutable(
        ANom, {QStringLiteral("/lib/systemd"), QStringLiteral("/usr/lib/systemd")});
  return p;
}

// One run of journalctl printing the journal file to a pipe this process reads: the lines it
// printed, and its processor time (user and system) as wait4 reports it; -1 lines on failure.
struct TEnfant {
  int64_t Lignes = -1;
  double Processeur = 0;
};

TEnfant Journalctl(const QByteArray &AProgramme, const QByteArray &AFichier) {
  TEnfant r;
  int tube[2];
  if (pipe2(tube, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  char *const arguments[] = {const_cast<char *>(AProgramme.constData()),
                             const_cast<char *>(AFichier.constData()),
                             const_cast<char *>("--no-pager"),
                             const_cast<char *>("-o"),
                             const_cast<char *>("short"),
                             nullptr};
  pid_t pid = -1;
  const int erreur =
      posix_spawn(&pid, AProgramme.constData(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(tube[1]);
  if (erreur != 0) {
    close(tube[0]);
    return r;
  }
  int64_t lignes = 0;
  char tampon[1 << 16];
  for (ssize_t n; (n = read(tube[0], tampon, sizeof tampon)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    lignes += std::count(tampon, tampon + n, '\n');
  }
  close(tube[0]);
  int etat = 0;
  rusage usage{};
  if (wait4(pid, &etat, 0, &usage) != pid || !WIFEXITED(etat) || WEXITSTATUS(etat) != 0) return r;
  r.Lignes = lignes;
  r.Processeur = Secondes(usage.ru_utime) + Secondes(usage.ru_stime);
  return r;
}

// The journal file of ANb events, written by systemd-journal-remote at its first use and kept for
// the program's run: every sample of journalctl reads the same file, and the writing (tens of
// seconds at 10^6 events on a busy core) is paid once per size, not once per repetition. Empty
// when it could not be written.
QString FichierJournal(int ANb, const QString &ADistant) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> dossiers;
  std::unique_ptr<QTemporaryDir> &dossier = dossiers[ANb];
  if (!dossier) {
    dossier = std::make_unique<QTemporaryDir>();
    const QString fichier = dossier->filePath(QStringLiteral("banc.journal"));
    // The journal's export format, one entry per event, as systemd-journal-remote reads it.
    QByteArray export_;
    for (int i = 0; i < ANb; ++i)
      export_ += "__REALTIME_TIMESTAMP=" + QByteArray::number(DebutMicrosecondes + i * 1000LL) +
                 "\n__MONOTONIC_TIMESTAMP=" + QByteArray::number(1000LL + i) +
                 "\n_BOOT_ID=0123456789abcdef0123456789abcdef\nPRIORITY=" +
                 QByteArray::number(NiveauSyslog(i)) +
                 "\nSYSLOG_IDENTIFIER=maj\nMESSAGE=" + MessageBanc(i) + "\n\n";
    QProcess p;
    p.start(ADistant, {QStringLiteral("--output=") + fichier, QStringLiteral("-")});
    p.waitForStarted();
    p.write(export_);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || !QFile::exists(fichier)) dossier.reset();
  }
  return dossier ? dossier->filePath(QStringLiteral("banc.journal")) : QString();
}

void BM_Journalctl(benchmark::State &AState) {
  const int nb = int(AState.range(0));
  const QString distant = Programme(QStringLiteral("systemd-journal-remote"));
  const QString journalctl = Programme(QStringLiteral("journalctl"));
  if (distant.isEmpty() || journalctl.isEmpty()) {
    AState.SkipWithError("systemd-journal-remote or journalctl missing");
    return;
  }
  const QString fichier = FichierJournal(nb, distant);
  if (fichier.isEmpty()) {
    AState.SkipWithError("systemd-journal-remote wrote no journal");
    return;
  }
  const QByteArray programme = QFile::encodeName(journalctl);
  const QByteArray argFichier = "--file=" + QFile::encodeName(fichier);
  int64_t lignes = 0;
  double processeur = 0;
  for (auto _ : AState) {
    const TEnfant e = Journalctl(programme, argFichier);
    if (e.Lignes < 0) {
      AState.SkipWithError("journalctl did not run");
      return;
    }
    lignes += e.Lignes;
    processeur += e.Processeur;
  }
  const double tours = double(AState.iterations());
  AState.counters["evenements"] = double(lignes) / tours;
  AState.counters["processeur_ms"] = processeur * 1000 / tours;
}
BENCHMARK(BM_Journalctl)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {
// Wall time, and each side's processor time per round (ours, journalctl's from wait4).
[[maybe_unused]] const int GCibles = [] {
  for (const std::string n : {"100000", "1000000"}) {
    cibles::Ratio({"BM_PagesJournal/" + n}, {"BM_Journalctl/" + n}, 1.0);
    cibles::Ratio({"BM_PagesJournal/" + n, "processeur_ms"},
                  {"BM_Journalctl/" + n, "processeur_ms"}, 1.0);
  }
  return 0;
}();
}  // namespace
