// The communication thread: notifications reach the controlling thread in order with one wake
// per batch, and the commands the worker never ran are cancelled towards a subscriber.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <csignal>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/communication/ThreadCommunication.h"
#include "tests/core/communication/SequenceurEnThread.h"
#include "tests/support/ProcessusFils.h"

using namespace testseq;

namespace {

// Stands in for the controlling thread's wake-up and counts the calls, which come from the worker
// while the test waits on its own thread.
class TReveilCompteur final : public TInterfacedObject, public IReveilThread {
  INTERFACES_OBJET(TReveilCompteur, TInterfacedObject, IReveilThread);

 public:
  void Reveiller() override {
    {
      // The lock ends before the notification, so the woken waiter does not run straight into a
      // held mutex.
      std::lock_guard l(m_);
      ++reveils_;
    }
    cv_.notify_all();
  }
  // Waits (a bound for a broken run only) until at least ANombre wakes came; answers the count.
  int Attendre(int ANombre) {
    std::unique_lock l(m_);
    // The count is returned on a timeout too, so a missing wake fails the caller's comparison with
    // the number reached.
    cv_.wait_for(l, std::chrono::seconds(60), [&] { return reveils_ >= ANombre; });
    return reveils_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int reveils_ = 0;
};

QString NomTube() {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\ThreadCommunication%1_%2")
      .arg(::getpid())
      .arg(++compteur);
}

ComPtr<IPointDAttacheCanauxCommunication> Client(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
}

// Plays the controlling thread: takes what the worker has queued and hands it to the subscriber in
// the order it is popped. The stack gives out bare pointers of the base type, so each one goes
// into a unique_ptr before delivery and is freed even if Delivrer throws.
void Delivrer(TThreadCommunication &AThread, TAbonne &AAbonne) {
  TPileObjetsEmpilables pile;
  AThread.RecupererParamPourService(pile);
  TObjetEmpilable *o = nullptr;
  while (pile.TryDepiler(o)) {
    std::unique_ptr<TParamPourServiceCommunication> p(
        static_cast<TParamPourServiceCommunication *>(o));
    p->Delivrer(AAbonne);
  }
}

}  // namespace

TEST(ThreadCommunication, MilleNotificationsNonTraiteesReveillentUneSeuleFois) {
  const QString nom = NomTube();
  // Created before the worker starts, as a client can connect only to a pipe that already exists.
  const THandle pair = CreateNamedPipe(nom, PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 0, 0, 0);
  ASSERT_NE(pair, INVALID_HANDLE_VALUE);
  auto reveil = ComPtr<TReveilCompteur>(Creer<TReveilCompteur>());
  TThreadCommunication thread(ComPtr<IReveilThread>(reveil.get()), Client(nom), true);
  thread.Start();
  ASSERT_TRUE(ConnectNamedPipe(pair, nullptr));
  // Nothing is collected during these writes, so the notifications pile up in one batch, and that
  // is what keeps the wakes down to one.
  for (int i = 0; i < 1000; ++i) {
    const QByteArray m = QByteArray::number(i);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(pair, m.constData(), static_cast<DWORD>(m.size()), &n, nullptr));
  }
  ASSERT_TRUE(CloseHandle(pair));
  thread.WaitFor();  // the only channel closed: the worker has ended
  // One wake for the whole batch, one for the thread's end.
  EXPECT_EQ(reveil->Attendre(2), 2);
  auto abonne = ComPtr<TAbonne>(Creer<TAbonne>());
  Delivrer(thread, *abonne);
  const auto evenements = abonne->Evenements();
  // 1003 is the end of initialisation, the opening, 1000 receptions and the closing; the
  // receptions therefore start at index 2.
  ASSERT_EQ(evenements.size(), 1003u);
  EXPECT_EQ(evenements.front().genre, TGenre::FinInitialisation);
  EXPECT_EQ(evenements[1].genre, TGenre::Ouverture);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(evenements[2 + i].genre, TGenre::Reception);
    ASSERT_EQ(evenements[2 + i].donnees, QByteArray::number(i));
  }
  EXPECT_EQ(evenements.back().genre, TGenre::Fermeture);
}

TEST(ThreadCommunication, LesCommandesJamaisExecuteesSontAnnuleesVersLAbonne) {
  // The worker never runs: every command stays queued.
  TThreadCommunication thread(nullptr, Client(NomTube()), true);
  thread.DemanderEnvoiDonnees(5, "avec accuse", 7);
  thread.DemanderEnvoiDonnees(5, "sans accuse", 0);
  thread.DemanderDiffusionParametre(6, nullptr);
  thread.DemanderFermetureCanal(5, QStringLiteral("raison"));
  thread.DemanderArret(true);
  auto abonne = ComPtr<TAbonne>(Creer<TAbonne>());
  thread.AnnulerParamDeService(*abonne);
  const auto evenements = abonne->Evenements();
  // Five commands give two events. The send with id 7 becomes an error on its channel, the one
  // with id 0 expects no answer and vanishes, the broadcast is still delivered, and the closing
  // and the stop leave nothing to report.
  ASSERT_EQ(evenements.size(), 2u);
  EXPECT_EQ(evenements[0].genre, TGenre::Erreur);
  EXPECT_EQ(evenements[0].canal, 5);
  EXPECT_EQ(evenements[0].texte, QStringLiteral("La communication a dû être interrompue."));
  EXPECT_EQ(evenements[1].genre, TGenre::Diffusion);
  EXPECT_EQ(evenements[1].canal, 6);
  thread.AnnulerParamDeService(*abonne);  // nothing twice
  EXPECT_EQ(abonne->Evenements().size(), 2u);
}

TEST(ThreadCommunication, UnPairTueEnPleinMessageTermineLeThreadEtLEnvoiEnAttenteEstRepondu) {
  const QString nom = NomTube();
  // `pret` says that the pipe exists, so the client can connect; `ecrit` says that the partial
  // message is on its way, so the kill falls in the middle of it.
  test2p::TTube pret, ecrit;
  // A separate process, because SIGKILL must take the peer away with no chance to close anything
  // in order.
  const pid_t fils = test2p::Lancer([&] {
    const THandle h = CreateNamedPipe(nom, PIPE_ACCESS_DUPLEX,
                                      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 0, 0, 0);
    if (h == INVALID_HANDLE_VALUE) return 1;
    pret.Signaler();
    if (!ConnectNamedPipe(h, nullptr)) return 1;
    // The first record of a 4 MiB message; its end never comes.
    QByteArray enregistrement(1 + 200000, 'm');
    enregistrement[0] = 0;
    // Sent straight on the descriptor behind the handle, so the test sets the record's leading
    // byte itself.
    if (::send(static_cast<int>(h), enregistrement.constData(),
               static_cast<size_t>(enregistrement.size()), 0) < 0)
      return 2;
    ecrit.Signaler();
    ::pause();
    return 0;
  });
  ASSERT_TRUE(pret.Attendre());
  auto reveil = ComPtr<TReveilCompteur>(Creer<TReveilCompteur>());
  TThreadCommunication thread(ComPtr<IReveilThread>(reveil.get()), Client(nom), true);
  thread.Start();
  ASSERT_TRUE(ecrit.Attendre());
  ::kill(fils, SIGKILL);
  // Returning at all is part of the test: the loss of the peer must end the worker without a stop
  // being asked.
  thread.WaitFor();
  EXPECT_EQ(test2p::Attendre(fils), -2);
  // A send asked once the worker has ended is answered when the queue is cancelled.
  thread.DemanderEnvoiDonnees(3, "trop tard", 12);
  auto abonne = ComPtr<TAbonne>(Creer<TAbonne>());
  // The worker's own notifications are delivered before the queue is cancelled, which puts the
  // late send's error last, where back() looks for it.
  Delivrer(thread, *abonne);
  thread.AnnulerParamDeService(*abonne);
  const auto evenements = abonne->Evenements();
  // The 200000 bytes that did arrive are never shown to the subscriber, since their message was
  // not completed.
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Reception), 0u);
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Fermeture), 1u);
  ASSERT_FALSE(evenements.empty());
  EXPECT_EQ(evenements.back().genre, TGenre::Erreur);
  EXPECT_EQ(evenements.back().canal, 3);
  EXPECT_EQ(evenements.back().texte, QStringLiteral("La communication a dû être interrompue."));
}
