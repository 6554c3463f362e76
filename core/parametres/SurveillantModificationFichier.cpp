/*
 * Reports changes to one file by having a background thread wait on its folder and an idle-time
 * service pass the news to a handler. The thread compares the file's state after each folder
 * notification, raises an atomic flag and wakes the controlling thread. Traiter then consumes that
 * flag, or collects the error of a thread that ended and later starts a new one.
 */
#include "core/parametres/SurveillantModificationFichier.h"

#include <QFileInfo>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"
#include "platform/systeme/NotificationsDossier.h"

namespace {
[[noreturn]] void ErreurInterne(const char *AAppel) {
  throw Exception(MessageErreurSysteme(LoadResString(Chaine_RS_ErreurInterne), GetLastError(),
                                       QString::fromLatin1(AAppel)));
}
}  // namespace

TThreadNotificationsFichier::TThreadNotificationsFichier(const QString &ANomFichier,
                                                         DWORD AFlagNotifications)
    : TQvThread(nullptr, false), FNomFichier(ANomFichier), FFlagNotifications(AFlagNotifications) {}

TThreadNotificationsFichier::~TThreadNotificationsFichier() {
  Arreter();
}

void TThreadNotificationsFichier::Arreter() {
  // The signal must come before the wait: Execute blocks with no timeout, so WaitFor would
  // otherwise never return.
  FEventFinThreadPrincipal.Signaler();
  WaitFor();
}

void TThreadNotificationsFichier::Execute() {
  const QString dossier = QFileInfo(FNomFichier).absolutePath();
  const THandle notification = FindFirstChangeNotification(dossier, false, FFlagNotifications);
  if (notification == INVALID_HANDLE_VALUE) ErreurInterne("FindFirstChangeNotification");
  // Closes the notification handle on both the normal return and the exceptions thrown in the
  // loop.
  struct TFermeture {
    THandle h;
    ~TFermeture() { (void)FindCloseChangeNotification(h); }  // nothing to do on a failure here
  } fermeture{notification};
  while (true) {
    // When both handles are signalled the lowest index is returned, so a stop request wins over a
    // pending change.
    const DWORD r =
        WaitForMultipleObjects({FEventFinThreadPrincipal.Handle(), notification}, INFINITE);
    if (r == WAIT_OBJECT_0) return;
    if (r != WAIT_OBJECT_0 + 1) {
      // ErreurInterne reads GetLastError, which only WAIT_FAILED sets; other results are stored
      // there first.
      if (r != WAIT_FAILED) SetLastError(r);
      ErreurInterne("WaitForMultipleObjects");
    }
    // Re-armed before the file is looked at, so a change made while we look is not lost.
    if (!FindNextChangeNotification(notification)) ErreurInterne("FindNextChangeNotification");
    const TEtatFichier etat = LireEtatFichier(FNomFichier);
    // Notifications cover the whole folder, so a change to a neighbouring file ends here with an
    // equal state.
    if (!(etat == FLastWriteTime)) {
      FLastWriteTime = etat;
      // Set before the wake-up so the woken thread finds it; several changes before the next
      // Traiter merge into one report.
      FFichierModifie = true;
      ReveillerThreadControle();
    }
  }
}

TSurveillantModificationFichier::TSurveillantModificationFichier(
    const QString &ANomFichier, DWORD AFlagNotifications,
    const ComPtr<ITraitementSurModificationFichier> &ATraitement)
    : TServiceVelmoNonReentrant(true),
      FNomFichier(ANomFichier),
      FFlagNotifications(AFlagNotifications),
      FTraitement(ATraitement) {
  DemarrerThread();
}

TSurveillantModificationFichier::~TSurveillantModificationFichier() {
  FThread.reset();
}

void TSurveillantModificationFichier::DemarrerThread() {
  FThread = std::make_unique<TThreadNotificationsFichier>(FNomFichier, FFlagNotifications);
  FThread->Start();
}

bool TSurveillantModificationFichier::Traiter() {
  if (!FTraitement) return true;
  // The handler may drop this service (its owner turns watching off): keep it alive meanwhile.
  const ComPtr<ITraitementSurModificationFichier> traitement = FTraitement;
  if (FThread && FThread->GetFinished()) {
    const std::exception_ptr erreur = FThread->GetExceptionNonGeree(true, false);
    // The exception is taken out before the thread is destroyed, and a zero deadline means that no
    // restart is scheduled yet.
    FThread.reset();
    FEcheanceRedemarrage = 0;
    if (erreur) {
      try {
        std::rethrow_exception(erreur);
      } catch (const Exception &e) {
        traitement->ErreurSurveillance(FNomFichier, e);
      }
    }
  } else if (FThread) {
    if (FThread->PrendreFichierModifie()) traitement->FichierModifie(FNomFichier);
  } else if (FEcheanceRedemarrage == 0) {
    // The first pass without a thread only sets the deadline; a later pass that reaches it
    // restarts the watch.
    FEcheanceRedemarrage = Horloge().Echeance(DelaiRedemarrageMs);
  } else if (Horloge().TickCount() >= FEcheanceRedemarrage) {
    DemarrerThread();
  }
  return true;
}
