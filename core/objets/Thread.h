// The class library's thread class, with the two operations the framework adds to it: the
// creator collects the exception that ended the thread (GetExceptionNonGeree) or waits for the
// end and receives that exception raised in its own thread (AttendreArret).
//
// Threads are always created suspended and started with Start(), once the derived object is
// fully built. Destroying a running thread asks it to terminate and waits for it; a derived
// class whose Execute uses the derived class's own members does that in its own destructor
// (Terminate(); WaitFor();), since those members are gone before the base destructor runs.
#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <thread>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Types.h"

class TResourceString;
extern const TResourceString Thread_RS_AucunMessage;

// The calling thread's system identifier; the main thread's equals the process identifier.
DWORD GetCurrentThreadId();
DWORD MainThreadID();

// The class library's wake-main-thread event: the message loop installs the routine that makes
// the main thread process what background threads queued for it (a posted empty message).
// Without one installed, firing it does nothing.
void SetWakeMainThread(std::function<void()> AReveil);
void WakeMainThread();

class TThread {
 public:
  TThread();
  TThread(const TThread &) = delete;
  TThread &operator=(const TThread &) = delete;
  virtual ~TThread();

  void Start();
  void Terminate();
  bool GetTerminated() const;
  bool GetStarted() const;
  bool GetFinished() const;
  DWORD GetThreadID() const;
  // Blocks until Execute has returned (at once when the thread was never started).
  void WaitFor();

  // Empty while the thread runs; afterwards the exception that ended Execute (an exception that
  // is not an Exception comes back as an Exception with its text). With ADevenirProprietaire
  // the thread forgets it; with ACreerSiNecessaire a thread that ended normally gives a new
  // Exception "Aucun message".
  std::exception_ptr GetExceptionNonGeree(bool ADevenirProprietaire, bool ACreerSiNecessaire);
  // WaitFor, then raises here the exception that ended the thread, if any.
  void AttendreArret();

  // The operation a worker calls when it has something for the thread that controls it: by
  // default the wake-main-thread event.
  virtual void ReveillerThreadControle();

 protected:
  virtual void Execute() = 0;

  // For derived classes that wait for a state of their own or the thread's end together: the
  // lock that guards the thread's state, the condition notified when it finishes, and whether
  // it has finished.
  TMutex &VerrouEtat() const VELMO_RETURN_CAPABILITY(m_) { return m_; }
  std::condition_variable &ConditionEtat() { return cv_; }
  bool FiniSousVerrou() const VELMO_REQUIRES(m_) { return finished_; }

 private:
  void Executer();

  mutable TMutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  bool started_ VELMO_GUARDED_BY(m_) = false;
  bool finished_ VELMO_GUARDED_BY(m_) = false;
  bool terminated_ VELMO_GUARDED_BY(m_) = false;
  DWORD threadId_ VELMO_GUARDED_BY(m_) = 0;
  std::exception_ptr fatalException_ VELMO_GUARDED_BY(m_);
};
