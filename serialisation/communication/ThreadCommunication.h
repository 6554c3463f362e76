// The worker thread of a communication service: it runs one communication sequencer and trades
// queued objects with the thread that controls it. Notifications (what the sequencer tells its
// subscriber) go to the controlling thread, which is woken once per batch: only the notification
// that finds the queue empty wakes it. Commands (send, broadcast, close, stop) go to the worker,
// which the sequencer's commands operation wakes; commands left when the worker has ended are
// cancelled towards a subscriber (a send that asked for an acknowledgement is answered
// "La communication a dû être interrompue."). The controlling thread is also woken when the
// worker ends: ExecutionTerminee holds from just before that wake, whereas GetFinished may
// still be false when the woken thread looks, and no later wake would come to correct it.
#pragma once
#include <memory>

#include "core/communication/SequenceurCommunication.h"
#include "core/objets/QvThread.h"
#include "platform/base/AnalyseThreads.h"
#include "serialisation/invocateurs/PileObjetsEmpilables.h"

DECLARE_RESOURCESTRING(ThreadCommunication_RS_CommunicationInterrompue);

// A notification for the controlling thread.
class TParamPourServiceCommunication : public TObjetEmpilable {
 public:
  virtual void Delivrer(IAbonneSequenceurCommunication &AAbonne) = 0;
};

// A command for the worker.
class TParamDeServiceCommunication : public TObjetEmpilable {
 public:
  virtual void Executer(TSequenceurCommunication &ASequenceur) = 0;
  // The worker has ended before running it.
  virtual void Annuler(IAbonneSequenceurCommunication &AAbonne) {}
};

class TThreadCommunication : public TQvThread {
 public:
  // Raises when another sequencer uses the end point.
  TThreadCommunication(const ComPtr<IReveilThread> &AReveilThreadService,
                       const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
                       bool AEncapsulerMessagesEnModeFlux);
  ~TThreadCommunication() override;

  // Controlling thread's side.
  void DemanderEnvoiDonnees(TCanal ACanal, const TBytes &ADonnees, int32_t AIdEchange);
  void DemanderDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre);
  void DemanderFermetureCanal(TCanal ACanal, const QString &ARaison);
  void DemanderArret(bool AForcerFermeture);
  // Moves every queued notification to the tail of APile.
  void RecupererParamPourService(TPileObjetsEmpilables &APile);
  // Cancels, in order, the commands the worker has not run, towards AAbonne.
  void AnnulerParamDeService(IAbonneSequenceurCommunication &AAbonne);
  // The worker has queued its last notification and woken (or is waking) the controlling
  // thread; WaitFor then returns promptly.
  bool ExecutionTerminee();

  // Worker's side (the proxy subscriber and the commands operation).
  void AjouterParamPourService(TParamPourServiceCommunication *AParam);
  void TraiterPileParamDeService();

 protected:
  void Execute() override;

 private:
  void AjouterParamDeService(TParamDeServiceCommunication *AParam);

  ComPtr<IReveilThread> FReveilThreadService;
  TMutex FSectionCritique;
  TPileObjetsEmpilables FPileParamPourService VELMO_GUARDED_BY(FSectionCritique);
  TPileObjetsEmpilables FPileParamDeService VELMO_GUARDED_BY(FSectionCritique);
  // The worker's own while it runs; the controlling thread's once WaitFor has returned.
  TPileObjetsEmpilables FPileParamDeServiceInterne;
  bool FExecutionTerminee VELMO_GUARDED_BY(FSectionCritique) = false;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
};
