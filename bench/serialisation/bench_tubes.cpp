// Messages through named pipes: the communication sequencer at both ends of a message-mode pipe
// (completion-port emulation, records, end points) against a plain SOCK_SEQPACKET socket pair
// read and written with blocking calls. Each side runs on its own thread and the writer never
// stops: the plain writer sends in a loop, the sequencer's writer sends a new message as each
// one is acknowledged, with a window of messages in flight. One iteration is one batch of
// messages received whole.
// Target: the sequencer at least half the plain socket pair's messages per second.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "bench/Cibles.h"

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/core/communication/SequenceurEnThread.h"

namespace {

// The pipes of the benchmark live in a folder of their own.
const QTemporaryDir &DossierTubes() {
  static QTemporaryDir d;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d.path()));
  return d;
}

int64_t Lot(int64_t ATaille) {
  return ATaille <= 64 ? 256 : 16;
}

// Counts the messages received and wakes the benchmark once a target is reached.
class TAbonneCompteur : public TInterfacedObject, public IAbonneSequenceurCommunication {
  INTERFACES_OBJET(TAbonneCompteur, TInterfacedObject, IAbonneSequenceurCommunication);

 public:
  void TraiterFinInitialisation() override {
    Signaler([&] { pret_ = true; });
  }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override {
    Signaler([&] { canal_ = ACanal; });
  }
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal, TBytes &ADonnees) override {
    octets_ += ADonnees.size();
    ADonnees.clear();
    // Only the message that reaches the target wakes the benchmark; it checks the count itself.
    if (++recus_ == cible_.load()) Signaler([] {});
  }
  // The writer's side: each acknowledged message is replaced by a new one while the run lasts.
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AId) override {
    if (sequenceur_ && !arret_.load(std::memory_order_relaxed))
      sequenceur_->DemanderEnvoiDonnees(ACanal, message_, AId);
  }
  void Alimenter(TSequenceurCommunication *ASequenceur, const TBytes &AMessage) {
    sequenceur_ = ASequenceur;
    message_ = AMessage;
  }
  void Arreter() { arret_ = true; }
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &AErreur) override {
    Signaler([&] { erreur_ = AErreur; });
  }

  void AttendrePret() {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return pret_ || !erreur_.isEmpty(); });
  }
  TCanal AttendreCanal() {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return canal_ != CanalAucun || !erreur_.isEmpty(); });
    return canal_;
  }
  void AttendreRecus(int64_t ANombre) {
    cible_ = ANombre;
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return recus_.load() >= ANombre || !erreur_.isEmpty(); });
  }
  QString Erreur() {
    std::lock_guard l(m_);
    return erreur_;
  }

 private:
  template <class F>
  void Signaler(F AChangement) {
    {
      std::lock_guard l(m_);
      AChangement();
    }
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  bool pret_ = false;
  TCanal canal_ = CanalAucun;
  QString erreur_;
  std::atomic<int64_t> recus_{0};
  std::atomic<int64_t> cible_{INT64_MAX};
  std::atomic<int64_t> octets_{0};
  TSequenceurCommunication *sequenceur_ = nullptr;
  TBytes message_;
  std::atomic<bool> arret_{false};
};

void BM_SequenceurTubeMessages(benchmark::State &state) {
  DossierTubes();
  const int64_t taille = state.range(0);
  const int64_t lot = Lot(taille);
  static int numero = 0;
  const QString nom = QStringLiteral("\\\\.\\pipe\\Velmo\\Banc%1").arg(++numero);
  auto serveur = ComPtr<TAbonneCompteur>(Creer<TAbonneCompteur>());
  auto client = ComPtr<TAbonneCompteur>(Creer<TAbonneCompteur>());
  testseq::TSequenceurEnThread cote1(
      CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
          nom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE),
      true, ComPtr<IAbonneSequenceurCommunication>(serveur.get()));
  cote1.Demarrer();
  serveur->AttendrePret();
  testseq::TSequenceurEnThread cote2(
      CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
          nom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
      true, ComPtr<IAbonneSequenceurCommunication>(client.get()));
  cote2.Demarrer();
  const TCanal canal = client->AttendreCanal();
  if (canal == CanalAucun) {
    state.SkipWithError(client->Erreur().toStdString().c_str());
    return;
  }
  const TBytes message(taille, 'm');
  client->Alimenter(&cote2.Sequenceur(), message);
  cote2.Executer([&](TSequenceurCommunication &s) {
    for (int64_t i = 0; i < lot; ++i) s.DemanderEnvoiDonnees(canal, message, 1);
  });
  int64_t cible = 0;
  for (auto _ : state) {
    cible += lot;
    serveur->AttendreRecus(cible);
  }
  client->Arreter();
  if (!serveur->Erreur().isEmpty()) state.SkipWithError(serveur->Erreur().toStdString().c_str());
  state.SetItemsProcessed(state.iterations() * lot);
  state.SetBytesProcessed(state.iterations() * lot * taille);
  cote2.Arreter();
  cote1.Arreter();
}
BENCHMARK(BM_SequenceurTubeMessages)->Arg(64)->Arg(64 * 1024)->UseRealTime();

void BM_PaireSeqpacketBloquante(benchmark::State &state) {
  const int64_t taille = state.range(0);
  const int64_t lot = Lot(taille);
  int paire[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, paire) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  std::thread ecrivain([&] {
    const std::vector<char> message(static_cast<size_t>(taille), 'm');
    while (::send(paire[0], message.data(), message.size(), MSG_NOSIGNAL) >= 0) {
    }
  });
  std::vector<char> tampon(static_cast<size_t>(taille) + 1);
  for (auto _ : state) {
    for (int64_t i = 0; i < lot; ++i) {
      if (::recv(paire[1], tampon.data(), tampon.size(), 0) != taille) state.SkipWithError("recv");
    }
  }
  ::shutdown(paire[1], SHUT_RDWR);
  ::shutdown(paire[0], SHUT_RDWR);
  ecrivain.join();
  ::close(paire[0]);
  ::close(paire[1]);
  state.SetItemsProcessed(state.iterations() * lot);
  state.SetBytesProcessed(state.iterations() * lot * taille);
}
BENCHMARK(BM_PaireSeqpacketBloquante)->Arg(64)->Arg(64 * 1024)->UseRealTime();

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  for (const char *taille : {"64", "65536"})
    cibles::Ratio({std::string("BM_SequenceurTubeMessages/") + taille, "items_per_second"},
                  {std::string("BM_PaireSeqpacketBloquante/") + taille, "items_per_second"}, 0.5,
                  cibles::ESens::AuMoins);
  return 0;
}();
}  // namespace
