/*
 * Runs one blocking job at a time on its own thread and picks up its end from the application's
 * idle turns. Lancer frees any earlier thread, starts the new one and registers the object;
 * Traiter then returns at once until the thread has finished, and after that detaches, collects
 * and frees. The HTTP class plugs into the collecting step and turns the request's outcome into
 * one call of TraiterReponse. FThread is the state both classes share.
 */
#include "mail/threadsecondaire/ServiceTraitementThreadSecondaire.h"

#include "mail/threadsecondaire/ThreadRequeteHttp.h"
#include "platform/base/Exceptions.h"

TServiceTraitementLongBloquantThreadSecondaire::~TServiceTraitementLongBloquantThreadSecondaire() {
  LibererThread();
}

void TServiceTraitementLongBloquantThreadSecondaire::LibererThread() {
  if (!FThread) return;
  FThread->WaitFor();
  FThread.reset();
}

void TServiceTraitementLongBloquantThreadSecondaire::SetActif(bool AActif) {
  if (!AActif) LibererThread();
}

bool TServiceTraitementLongBloquantThreadSecondaire::Traiter() {
  if (!FThread || !FThread->GetFinished()) return true;
  // Detaching may drop the registry's reference: this object must outlive its own turn.
  const ComPtr<IServiceVelmo> garde(static_cast<IServiceVelmo *>(this));
  TServicesApplication::Enlever(garde);
  FThread->WaitFor();
  {
    // The guard frees the thread even when TraiterFinThread raises; ApresTraitement is then
    // skipped. A job launched from inside TraiterFinThread would be freed by it too, so a
    // follow-up job belongs in ApresTraitement.
    struct TFin {
      TServiceTraitementLongBloquantThreadSecondaire &service;
      ~TFin() { service.FThread.reset(); }
    } fin{*this};
    TraiterFinThread();
  }
  ApresTraitement();
  return true;
}

bool TServiceTraitementLongBloquantThreadSecondaire::TryEntrer() {
  // A refused entry leaves the counter alone, so only a successful TryEntrer may be paired with
  // Sortir.
  if (FCompteurEntrees != 0) return false;
  FCompteurEntrees = 1;
  return true;
}

void TServiceTraitementLongBloquantThreadSecondaire::ArmerSurveillance() {
  TServicesApplication::Ajouter(ComPtr<IServiceVelmo>(static_cast<IServiceVelmo *>(this)), dsiIdle,
                                psiIndifferent, true);
}

void TServiceTraitementLongBloquantThreadSecondaire::Lancer(std::unique_ptr<TThread> AThread) {
  LibererThread();
  FThread = std::move(AThread);
  // A null thread only ends the earlier one: nothing is registered.
  if (!FThread) return;
  FThread->Start();
  ArmerSurveillance();
}

// ---- HTTP ---------------------------------------------------------------------------------

bool TServiceRequeteHttpThreadSecondaire::EstStatutSucces(const QString &AStatut) {
  return AStatut.size() == 3 && AStatut.startsWith(u'2');
}

TThreadRequeteHttp *TServiceRequeteHttpThreadSecondaire::ThreadRequete() const {
  return dynamic_cast<TThreadRequeteHttp *>(FThread.get());
}

void TServiceRequeteHttpThreadSecondaire::TraiterFinThread() {
  TThreadRequeteHttp *thread = ThreadRequete();
  if (!thread) return;
  std::exception_ptr exception = thread->GetExceptionNonGeree(true, false);
  TraiterResultatRequete(thread->GetReponse(), thread->GetStatutReponse(), exception,
                         thread->GetTypeMimeReponse(), thread->GetStrStatutReponse());
}

void TServiceRequeteHttpThreadSecondaire::TraiterReponse(const QByteArray &, const QString &,
                                                         std::exception_ptr) {}

void TServiceRequeteHttpThreadSecondaire::TraiterResultatRequete(const QByteArray &AReponse,
                                                                 const QString &AStatut,
                                                                 std::exception_ptr &AException,
                                                                 const QString &ATypeMime,
                                                                 const QString &AStrStatut) {
  // An exception already there wins over the status. Otherwise "200" passes, while "404" or an
  // empty status becomes an exception.
  if (!AException && !EstStatutSucces(AStatut))
    AException = std::make_exception_ptr(Exception(AStrStatut));
  TraiterReponse(AReponse, ATypeMime, std::exchange(AException, nullptr));
}
