/*
 * Carries traffic between a controlling thread and a worker that runs a communication sequencer,
 * through two queues guarded by one lock. Requests become command objects, which the worker
 * executes on the sequencer once it is signalled. What the sequencer reports goes through a proxy
 * subscriber into notification objects, which the controlling thread collects in bulk and replays
 * on its own subscriber. At its end the worker sets a mark under the lock and then wakes the
 * controlling thread, which waits for the thread, cancels the leftover commands and destroys the
 * object, in that order.
 */
#include "serialisation/communication/ThreadCommunication.h"

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ALaSortie.h"

RESOURCESTRING(ThreadCommunication_RS_CommunicationInterrompue,
               u"La communication a dû être interrompue.");

namespace {

// Notifications: one class per operation of the subscriber.
class TParamTraiterFinInitialisation final : public TParamPourServiceCommunication {
 public:
  void Delivrer(IAbonneSequenceurCommunication &A) override { A.TraiterFinInitialisation(); }
};

// Keeps its own copy of the name, because delivery happens later and on another thread than the
// call that reported the opening.
class TParamTraiterOuvertureCanal final : public TParamPourServiceCommunication {
 public:
  TParamTraiterOuvertureCanal(TCanal ACanal, QString ANom)
      : canal_(ACanal), nom_(std::move(ANom)) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override {
    A.TraiterOuvertureCanal(canal_, nom_);
  }

 private:
  TCanal canal_;
  QString nom_;
};

class TParamTraiterFermetureCanal final : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterFermetureCanal(TCanal ACanal) : canal_(ACanal) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override { A.TraiterFermetureCanal(canal_); }

 private:
  TCanal canal_;
};

class TParamTraiterReceptionDonnees final : public TParamPourServiceCommunication {
 public:
  TParamTraiterReceptionDonnees(TCanal ACanal, TBytes ADonnees)
      : canal_(ACanal), donnees_(std::move(ADonnees)) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override {
    // The subscriber gets the member itself, not a copy, so it may take the bytes; whatever it
    // leaves is destroyed with the notification.
    A.TraiterReceptionDonnees(canal_, donnees_);
  }

 private:
  TCanal canal_;
  TBytes donnees_;
};

class TParamTraiterEnvoiDonnees final : public TParamPourServiceCommunication {
 public:
  TParamTraiterEnvoiDonnees(TCanal ACanal, int32_t AId) : canal_(ACanal), id_(AId) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override { A.TraiterEnvoiDonnees(canal_, id_); }

 private:
  TCanal canal_;
  int32_t id_;
};

// Holds a reference on the parameter, which keeps it alive between the worker's call and the
// delivery.
class TParamTraiterDiffusionParametre final : public TParamPourServiceCommunication {
 public:
  TParamTraiterDiffusionParametre(TCanal ACanal, ComPtr<IInterface> AParametre)
      : canal_(ACanal), parametre_(std::move(AParametre)) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override {
    A.TraiterDiffusionParametre(canal_, parametre_);
  }

 private:
  TCanal canal_;
  ComPtr<IInterface> parametre_;
};

class TParamTraiterTrace final : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterTrace(QString ATrace) : trace_(std::move(ATrace)) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override { A.TraiterTrace(trace_); }

 private:
  QString trace_;
};

class TParamTraiterErreur final : public TParamPourServiceCommunication {
 public:
  TParamTraiterErreur(TCanal ACanal, QString AErreur)
      : canal_(ACanal), erreur_(std::move(AErreur)) {}
  void Delivrer(IAbonneSequenceurCommunication &A) override { A.TraiterErreur(canal_, erreur_); }

 private:
  TCanal canal_;
  QString erreur_;
};

// The sequencer's subscriber on the worker: every call becomes a queued notification.
class TProxyAbonneSequenceurCommunication final : public TInterfacedObject,
                                                  public IAbonneSequenceurCommunication {
  INTERFACES_OBJET(TProxyAbonneSequenceurCommunication, TInterfacedObject,
                   IAbonneSequenceurCommunication);

 public:
  explicit TProxyAbonneSequenceurCommunication(TThreadCommunication *AThread) : thread_(AThread) {}
  void TraiterFinInitialisation() override {
    thread_->AjouterParamPourService(new TParamTraiterFinInitialisation);
  }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANom) override {
    thread_->AjouterParamPourService(new TParamTraiterOuvertureCanal(ACanal, ANom));
  }
  void TraiterFermetureCanal(TCanal ACanal) override {
    thread_->AjouterParamPourService(new TParamTraiterFermetureCanal(ACanal));
  }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    // Moved out of the sequencer's buffer: nothing is left as an unconsumed tail.
    thread_->AjouterParamPourService(
        new TParamTraiterReceptionDonnees(ACanal, std::move(ADonnees)));
    // A moved-from array is merely valid, with no promise about its content, so the clear makes
    // the empty size certain.
    ADonnees.clear();
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AId) override {
    thread_->AjouterParamPourService(new TParamTraiterEnvoiDonnees(ACanal, AId));
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override {
    thread_->AjouterParamPourService(new TParamTraiterDiffusionParametre(ACanal, AParametre));
  }
  void TraiterTrace(const QString &ATrace) override {
    thread_->AjouterParamPourService(new TParamTraiterTrace(ATrace));
  }
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    thread_->AjouterParamPourService(new TParamTraiterErreur(ACanal, AErreur));
  }

 private:
  // Borrowed, not owned: the thread owns the sequencer that was given this proxy, so an owning
  // pointer here would form a cycle.
  TThreadCommunication *thread_;
};

// Commands.
class TParamDemanderEnvoiDonnees final : public TParamDeServiceCommunication {
 public:
  TParamDemanderEnvoiDonnees(TCanal ACanal, TBytes ADonnees, int32_t AId)
      : canal_(ACanal), donnees_(std::move(ADonnees)), id_(AId) {}
  void Executer(TSequenceurCommunication &S) override {
    S.DemanderEnvoiDonnees(canal_, donnees_, id_);
  }
  // Called when the worker ended before executing the send. A send with id 7 gives one error on
  // its channel, so the sender is not left waiting for the acknowledgement; with id 0 none was
  // asked for, and the data is dropped silently.
  void Annuler(IAbonneSequenceurCommunication &A) override {
    if (id_ != 0)
      A.TraiterErreur(canal_, LoadResString(ThreadCommunication_RS_CommunicationInterrompue));
  }

 private:
  TCanal canal_;
  TBytes donnees_;
  int32_t id_;
};

class TParamDemanderDiffusionParametre final : public TParamDeServiceCommunication {
 public:
  TParamDemanderDiffusionParametre(TCanal ACanal, ComPtr<IInterface> AParametre)
      : canal_(ACanal), parametre_(std::move(AParametre)) {}
  void Executer(TSequenceurCommunication &S) override {
    S.DemanderDiffusionParametre(canal_, parametre_);
  }
  // A broadcast that never reached the sequencer is still delivered, directly to the subscriber
  // given, just as the service does when it has no thread.
  void Annuler(IAbonneSequenceurCommunication &A) override {
    A.TraiterDiffusionParametre(canal_, parametre_);
  }

 private:
  TCanal canal_;
  ComPtr<IInterface> parametre_;
};

// Leaves Annuler to the base class, unlike the sends and broadcasts, which have something to tell
// the subscriber.
class TParamDemanderFermetureCanal final : public TParamDeServiceCommunication {
 public:
  TParamDemanderFermetureCanal(TCanal ACanal, QString ARaison)
      : canal_(ACanal), raison_(std::move(ARaison)) {}
  void Executer(TSequenceurCommunication &S) override { S.DemanderFermetureCanal(canal_, raison_); }

 private:
  TCanal canal_;
  QString raison_;
};

class TParamDemanderArret final : public TParamDeServiceCommunication {
 public:
  explicit TParamDemanderArret(bool AForcer) : forcer_(AForcer) {}
  void Executer(TSequenceurCommunication &S) override { S.DemanderArret(forcer_); }

 private:
  bool forcer_;
};

// The sequencer's commands operation: runs the queued commands on the worker.
class TParamCommandeTraiterPileParamDeService final : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeTraiterPileParamDeService(TThreadCommunication *AThread)
      : thread_(AThread) {}
  // A timeout means that no command was signalled, so the queue is left alone. Any other code
  // drains it, and draining an empty queue does nothing.
  void Terminer(DWORD ACode, DWORD) override {
    if (ACode != WAIT_TIMEOUT) thread_->TraiterPileParamDeService();
  }

 private:
  TThreadCommunication *thread_;
};

}  // namespace

// The proxy and the commands operation just store the pointer to this object, so passing it before
// construction ends is fine as long as they are not called yet. The service calls Start after
// construction, so Execute finds the sequencer in place.
TThreadCommunication::TThreadCommunication(
    const ComPtr<IReveilThread> &AReveilThreadService,
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    bool AEncapsulerMessagesEnModeFlux)
    : TQvThread(AReveilThreadService, false), FReveilThreadService(AReveilThreadService) {
  FSequenceur = std::make_unique<TSequenceurCommunication>(
      APointDAttache,
      CreerInterface<IAbonneSequenceurCommunication, TProxyAbonneSequenceurCommunication>(this),
      AEncapsulerMessagesEnModeFlux);
  FSequenceur->SetParamCommandes(new TParamCommandeTraiterPileParamDeService(this));
}

TThreadCommunication::~TThreadCommunication() {
  // Execute uses this class's members: the worker must be gone before they are.
  WaitFor();
  // The commands operation points back to this thread, so it is destroyed while the sequencer that
  // refers to it still exists.
  if (FSequenceur) FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
}

// The locals are destroyed in reverse order: Finaliser runs first, then the end is marked, then
// the controlling thread is woken. Notifications queued by Finaliser are therefore already in the
// queue when the mark becomes visible. An exception takes the same path before it leaves this
// method.
void TThreadCommunication::Execute() {
  // The controlling thread learns of the end through its wake, which comes last: this object
  // may be gone once the thread is marked finished, so the end it looks at is the one marked
  // here, before the wake (the mark of the base class only comes after it).
  struct TReveilFinal {
    TThreadCommunication *t;
    ~TReveilFinal() {
      {
        // The inner block releases the lock before the wake, so the woken thread does not run
        // straight into a lock still held here.
        TVerrou l(t->FSectionCritique);
        t->FExecutionTerminee = true;
      }
      t->ReveillerThreadControle();
    }
  } reveil{this};
  FSequenceur->Initialiser();
  // Set up after Initialiser has returned: if that throws, Finaliser is not called, but the end is
  // still marked and the wake still sent.
  const auto finaliser = ALaSortie([this] { FSequenceur->Finaliser(); });
  FSequenceur->Boucler();
}

// Takes ownership of AParam. The wake is sent outside the lock, which the woken thread needs to
// collect the queue.
void TThreadCommunication::AjouterParamPourService(TParamPourServiceCommunication *AParam) {
  bool etaitVide;
  {
    TVerrou l(FSectionCritique);
    // Must be read under the same lock as the push. If the controlling thread emptied the queue
    // between the two, a stale "not empty" would skip the wake and strand the notification. With
    // three pushes before a collection, the first sees an empty queue and wakes; the other two do
    // not.
    etaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(AParam);
  }
  // One wake per batch: the controlling thread takes the whole queue when it wakes.
  if (etaitVide && FReveilThreadService) FReveilThreadService->Reveiller();
}

// To miss nothing, read this before RecupererParamPourService, as the service does: once it is
// true, the worker has queued its last notification. In the opposite order, the worker could queue
// more and end between the two calls.
bool TThreadCommunication::ExecutionTerminee() {
  TVerrou l(FSectionCritique);
  return FExecutionTerminee;
}

// Moves the whole queue in one locked step, so the caller delivers without the lock and its
// subscribers may send new requests meanwhile.
void TThreadCommunication::RecupererParamPourService(TPileObjetsEmpilables &APile) {
  TVerrou l(FSectionCritique);
  APile.TransfererDepuis(FPileParamPourService);
}

void TThreadCommunication::AjouterParamDeService(TParamDeServiceCommunication *AParam) {
  {
    TVerrou l(FSectionCritique);
    FPileParamDeService.Empiler(AParam);
  }
  // Signalled after the push: the other way round, the worker could wake, find the queue empty and
  // go back to waiting with the command unseen. There is no test for an empty queue here, so each
  // command signals.
  FSequenceur->SignalerCommandes();
}

// Runs on the worker. The lock covers just the transfer, so commands execute while other threads
// can still queue more, and so that the notifications they cause can take the same lock.
void TThreadCommunication::TraiterPileParamDeService() {
  {
    TVerrou l(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable *o = nullptr;
  while (FPileParamDeServiceInterne.TryDepiler(o)) {
    std::unique_ptr<TParamDeServiceCommunication> commande(
        static_cast<TParamDeServiceCommunication *>(o));
    // The command is already off the queue and is deleted even if this throws. If the second of
    // three throws, the third stays in the internal queue, where AnnulerParamDeService finds it.
    commande->Executer(*FSequenceur);
  }
}

// Call it once the worker has ended, as the service does after WaitFor: the worker takes commands
// off its internal queue without the lock, so the lock alone would not protect that queue.
void TThreadCommunication::AnnulerParamDeService(IAbonneSequenceurCommunication &AAbonne) {
  TPileObjetsEmpilables restes;
  {
    TVerrou l(FSectionCritique);
    // The internal queue goes first because its commands were queued before those still in the
    // shared one.
    restes.TransfererDepuis(FPileParamDeServiceInterne);
    restes.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable *o = nullptr;
  while (restes.TryDepiler(o)) {
    std::unique_ptr<TParamDeServiceCommunication> commande(
        static_cast<TParamDeServiceCommunication *>(o));
    // Runs without the lock, since cancelling calls subscribers, which may call back into this
    // thread object.
    commande->Annuler(AAbonne);
  }
}

void TThreadCommunication::DemanderEnvoiDonnees(TCanal ACanal, const TBytes &ADonnees,
                                                int32_t AIdEchange) {
  // A copy of its own: the caller's buffer may change once this returns, and the array's
  // shared copy-on-write makes such a change detach from the worker's (a thread-safe count)
  // instead of copying every message here.
  // Bytes only borrowed (fromRawData) are copied all the same.
  TBytes copie = ADonnees;
  // A null header pointer means that the array does not own its bytes, so sharing it would share
  // the caller's memory. Five borrowed bytes are copied into a new block of five; an empty array
  // has nothing to copy.
  if (!copie.isEmpty() && copie.data_ptr().d_ptr() == nullptr)
    copie = TBytes(ADonnees.constData(), ADonnees.size());
  AjouterParamDeService(new TParamDemanderEnvoiDonnees(ACanal, std::move(copie), AIdEchange));
}

void TThreadCommunication::DemanderDiffusionParametre(TCanal ACanal,
                                                      const ComPtr<IInterface> &AParametre) {
  AjouterParamDeService(new TParamDemanderDiffusionParametre(ACanal, AParametre));
}

void TThreadCommunication::DemanderFermetureCanal(TCanal ACanal, const QString &ARaison) {
  AjouterParamDeService(new TParamDemanderFermetureCanal(ACanal, ARaison));
}

// Goes through the same queue as the other commands, so it takes effect when the worker next
// handles them. It may be called again: the service first asks with false, then with true if the
// thread is still there after its 3000 ms wait.
void TThreadCommunication::DemanderArret(bool AForcerFermeture) {
  AjouterParamDeService(new TParamDemanderArret(AForcerFermeture));
}
