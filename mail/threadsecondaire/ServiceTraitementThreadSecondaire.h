// Jobs that run one blocking treatment on a thread of their own without the main thread ever
// waiting for it: the job object attaches itself to the application's idle-time services, looks
// at each idle turn whether the thread has finished and, once it has, detaches, collects the
// result on the main thread and frees the thread. Only one thread is held at a time. The HTTP
// form runs one request and hands its answer, or the exception that ended it, to the subclass.
#pragma once
#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>

#include "core/application/ServiceVelmo.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/Thread.h"

class TThreadRequeteHttp;

class TServiceTraitementLongBloquantThreadSecondaire : public TObjetInterfacable,
                                                       public IServiceVelmo {
  INTERFACES_OBJET(TServiceTraitementLongBloquantThreadSecondaire, TObjetInterfacable,
                   IServiceVelmo);

 public:
  TServiceTraitementLongBloquantThreadSecondaire() : TObjetInterfacable(true) {}
  // A thread still held is waited for and freed.
  ~TServiceTraitementLongBloquantThreadSecondaire() override;

  // True while a thread is held.
  bool GetActif() override { return FThread != nullptr; }
  // False: a thread still held is waited for without limit and freed; true: nothing.
  void SetActif(bool AActif) override;
  // The idle turn; never asks the loop to go on. A finished thread: the service detaches, the
  // result is collected (TraiterFinThread), the thread is freed whatever happened there, then
  // ApresTraitement runs (and may start another job, attaching the service again).
  bool Traiter() override;
  bool TryEntrer() override;
  void Sortir() override { --FCompteurEntrees; }

  // Attaches the service to idle time, in the middle band, active.
  void ArmerSurveillance();
  // Keeps AThread, starts it and arms the watch: the usual start of a job.
  void Lancer(std::unique_ptr<TThread> AThread);

 protected:
  // Main thread, once the thread has finished: collects its result.
  virtual void TraiterFinThread() = 0;
  // Main thread, once the thread has been freed.
  virtual void ApresTraitement() {}

  std::unique_ptr<TThread> FThread;
  int32_t FCompteurEntrees = 0;

 private:
  void LibererThread();
};

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
 public:
  // A status of success is exactly three characters starting with "2".
  static bool EstStatutSucces(const QString &AStatut);

 protected:
  // Takes the thread's exception, hands the answer over, then drops the exception if it is still
  // there.
  void TraiterFinThread() override;
  // The answer, or the exception that ended the request (nil when none); the default drops it.
  virtual void TraiterReponse(const QByteArray &AReponse, const QString &ATypeMime,
                              std::exception_ptr AException);
  // A non-success status without an exception becomes an exception with the status text; then
  // TraiterReponse gets the body, the content type and the exception. A subclass that keeps
  // AException clears it.
  virtual void TraiterResultatRequete(const QByteArray &AReponse, const QString &AStatut,
                                      std::exception_ptr &AException, const QString &ATypeMime,
                                      const QString &AStrStatut);

  TThreadRequeteHttp *ThreadRequete() const;
};
