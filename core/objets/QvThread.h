// The base of every framework thread: a start-up handshake, so that the creator knows when the
// thread has finished initialising or receives the exception that ended it, and a way of waking
// the thread that controls it.
//
//   class TMonThread : public TQvThread {
//     void Execute() override {
//       Preparer();                  // an exception here reaches the creator
//       SignalerFinInitialisation();
//       ...
//     }
//   };
//   t.Start();
//   t.AttendreFinInitialisation();   // returns, or raises the thread's exception
#pragma once
#include <memory>

#include "core/objets/I_Attente.h"
#include "core/objets/Thread.h"

class TQvThread : public TThread {
 public:
  // AReveilThreadControle may be empty: the wake-main-thread event is used then.
  TQvThread(const ComPtr<IReveilThread> &AReveilThreadControle, bool AAvecInitialisation);
  ~TQvThread() override;

  // Called by the thread once it is ready.
  void SignalerFinInitialisation();
  // Called by the creator after Start: waits without limit for the signal or the thread's end;
  // the end raises the exception that ended the thread ("Aucun message" when none). Without the
  // handshake asked at creation there is nothing to wait on: the internal error
  // "WaitForMultipleObjects" with ERROR_INVALID_HANDLE.
  void AttendreFinInitialisation();

  void ReveillerThreadControle() override;

 private:
  ComPtr<IReveilThread> FReveilThreadControle;
  bool FAvecInitialisation;
  bool FFinInitialisationSignalee VELMO_GUARDED_BY(VerrouEtat()) = false;  // an auto-reset event
};
