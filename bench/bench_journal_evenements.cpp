// The event-log viewer's walk through a whole log, page by page: every page loaded from a source
// handing out parts of 500 events as XML text (parsed, merged, the page's events listed) and its
// first 30 rows read as the list draws them (date, level, category, message on one line), against
// journalctl printing the same count of events from a journal file that systemd-journal-remote
// wrote beforehand. 10^5 and 10^6 events. Target: at most 2 times journalctl's wall time.
// journalctl's side is skipped when systemd-journal-remote (Debian systemd-journal-remote) or
// journalctl is missing.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "admin/journal/DocumentJournalEvenements.h"
#include "core/objets/ObjetInterfacable.h"

namespace {

constexpr int EvenementsParPartie = 500;
constexpr int LignesVisibles = 30;

QString Partie(bool ASuivante) {
  QString xml = QStringLiteral("<ROOT><EVENTS>");
  for (int i = 0; i < EvenementsParPartie; ++i)
    xml += QStringLiteral(
               "<EVENT><DATE>2026-12-01T10:%1:%2</DATE><STATUT>%3</STATUT><CATEGORIE>maj"
               "</CATEGORIE><MESSAGE>Evenement numero %4 du service de mise a jour</MESSAGE>"
               "</EVENT>")
               .arg(i / 60 % 60, 2, 10, QChar(u'0'))
               .arg(i % 60, 2, 10, QChar(u'0'))
               .arg(i % 3)
               .arg(i);
  xml += QStringLiteral("</EVENTS>");
  if (ASuivante) xml += QStringLiteral("<JOURNALSUIVANT>true</JOURNALSUIVANT>");
  return xml + QStringLiteral("</ROOT>");
}

class TSourceBanc final : public TObjetInterfacable, public ISourceJournalEvenements {
  INTERFACES_OBJET(TSourceBanc, TObjetInterfacable, ISourceJournalEvenements);

 public:
  explicit TSourceBanc(int ANbParties)
      : TObjetInterfacable(true),
        FNbParties(ANbParties),
        FSuite(Partie(true)),
        FFin(Partie(false)) {}
  TDomDocument ChargerPartieJournal(std::span<const QString>, int32_t APartie) override {
    if (APartie >= FNbParties) return TDomDocument::Creer();
    return TDomDocument::ChargerXml(APartie + 1 < FNbParties ? FSuite : FFin);
  }
  TDomDocument ExtraireJournal(std::span<const TypeChampDescripteur>) override { return {}; }

 private:
  int FNbParties;
  QString FSuite, FFin;
};

void BM_PagesJournal(benchmark::State &AState) {
  const int nb = int(AState.range(0));
  auto *objet = Creer<TSourceBanc>(nb / EvenementsParPartie);
  const ComPtr<ISourceJournalEvenements> source(static_cast<ISourceJournalEvenements *>(objet));
  int64_t evenements = 0;
  for (auto _ : AState) {
    std::vector<int32_t> debuts{0};
    for (int page = 0; page < int(debuts.size()); ++page) {
      const TypePageJournal p = ChargerPageJournal(*source, {}, {}, debuts, page);
      const int n = int(p.Evenements.size());
      evenements += n;
      for (int l = 0; l < std::min(n, LignesVisibles); ++l) {
        const TDomNode &e = p.Evenements[size_t(n - 1 - l)];
        benchmark::DoNotOptimize(TexteDateEvenement(e));
        benchmark::DoNotOptimize(NiveauEvenement(e));
        benchmark::DoNotOptimize(CategorieEvenement(e));
        benchmark::DoNotOptimize(MessageSurUneLigne(MessageEvenement(e)));
      }
    }
  }
  AState.counters["evenements"] = double(evenements) / double(AState.iterations());
}
BENCHMARK(BM_PagesJournal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

QString Programme(const QString &ANom) {
  QString p = QStandardPaths::findExecutable(ANom);
  if (p.isEmpty())
    p = QStandardPaths::findExecutable(
        ANom, {QStringLiteral("/lib/systemd"), QStringLiteral("/usr/lib/systemd")});
  return p;
}

void BM_Journalctl(benchmark::State &AState) {
  const int nb = int(AState.range(0));
  const QString distant = Programme(QStringLiteral("systemd-journal-remote"));
  const QString journalctl = Programme(QStringLiteral("journalctl"));
  if (distant.isEmpty() || journalctl.isEmpty()) {
    AState.SkipWithError("systemd-journal-remote or journalctl missing");
    return;
  }
  QTemporaryDir dossier;
  const QString fichier = dossier.filePath(QStringLiteral("banc.journal"));
  {
    // The journal's export format, one entry per event, as systemd-journal-remote reads it.
    QByteArray export_;
    for (int i = 0; i < nb; ++i)
      export_ +=
          "__REALTIME_TIMESTAMP=" + QByteArray::number(1796112000000000LL + i * 1000LL) +
          "\n__MONOTONIC_TIMESTAMP=" + QByteArray::number(1000LL + i) +
          "\n_BOOT_ID=0123456789abcdef0123456789abcdef\nPRIORITY=" + QByteArray::number(6 - i % 3) +
          "\nSYSLOG_IDENTIFIER=maj\nMESSAGE=Evenement " + "numero " +
          QByteArray::number(i % EvenementsParPartie) + " du service de mise a jour\n\n";
    QProcess p;
    p.start(distant, {QStringLiteral("--output=") + fichier, QStringLiteral("-")});
    p.waitForStarted();
    p.write(export_);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || !QFile::exists(fichier)) {
      AState.SkipWithError("systemd-journal-remote wrote no journal");
      return;
    }
  }
  for (auto _ : AState) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(journalctl, {QStringLiteral("--file=") + fichier, QStringLiteral("--no-pager"),
                         QStringLiteral("-o"), QStringLiteral("short")});
    p.waitForFinished(600000);
  }
}
BENCHMARK(BM_Journalctl)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
