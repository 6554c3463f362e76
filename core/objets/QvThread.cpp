#include "core/objets/QvThread.h"
#include "platform/base/AnalyseThreads.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"

TQvThread::TQvThread(const ComPtr<IReveilThread> &AReveilThreadControle, bool AAvecInitialisation)
    : FReveilThreadControle(AReveilThreadControle), FAvecInitialisation(AAvecInitialisation) {}

// The thread must be gone before the members it may still use (the controller's waker).
TQvThread::~TQvThread() {
  if (GetStarted()) {
    Terminate();
    WaitFor();
  }
}

void TQvThread::SignalerFinInitialisation() {
  if (!FAvecInitialisation) return;
  {
    TVerrou g(VerrouEtat());
    FFinInitialisationSignalee = true;
  }
  ConditionEtat().notify_all();
}

void TQvThread::AttendreFinInitialisation() {
  if (!FAvecInitialisation)
    throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_HANDLE,
                                    QStringLiteral("WaitForMultipleObjects"));
  {
    TVerrouUnique l(VerrouEtat());
    THorloge &h = Horloge();
    while (!FFinInitialisationSignalee && !FiniSousVerrou())
      h.AttendreJusqua(l.Natif(), ConditionEtat(), EcheanceInfinie);
    // The signal wins when both happened, as the event comes first in the wait.
    if (FFinInitialisationSignalee) {
      FFinInitialisationSignalee = false;
      return;
    }
  }
  std::rethrow_exception(GetExceptionNonGeree(true, true));
}

void TQvThread::ReveillerThreadControle() {
  if (FReveilThreadControle)
    FReveilThreadControle->Reveiller();
  else
    TThread::ReveillerThreadControle();
}
