/*
 * Runs a derived class's Execute on its own thread and carries the exception that ends it back to
 * the creator. Start launches Executer, which records the thread identifier, runs Execute and then
 * publishes the outcome for WaitFor, GetExceptionNonGeree and AttendreArret. One mutex guards the
 * flags, identifier and exception, and a condition variable signals the end. A separate lock
 * guards the process-wide wake routine.
 */
#include "core/objets/Thread.h"

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Thread_RS_AucunMessage, u"Aucun message");

namespace {
TMutex VerrouReveil;
std::function<void()> ReveilThreadPrincipal VELMO_GUARDED_BY(VerrouReveil);
}  // namespace

DWORD GetCurrentThreadId() {
  return IdThreadCourant();
}

DWORD MainThreadID() {
  return IdThreadPrincipal();
}

void SetWakeMainThread(std::function<void()> AReveil) {
  TVerrou g(VerrouReveil);
  ReveilThreadPrincipal = std::move(AReveil);
}

void WakeMainThread() {
  std::function<void()> reveil;
  {
    TVerrou g(VerrouReveil);
    // Copied under the lock and called outside it, so the routine may itself call
    // SetWakeMainThread without deadlock.
    reveil = ReveilThreadPrincipal;
  }
  if (reveil) reveil();
}

TThread::TThread() = default;

TThread::~TThread() {
  if (thread_.joinable()) {
    Terminate();
    thread_.join();
  }
}

void TThread::Start() {
  TVerrou g(m_);
  if (started_) return;
  started_ = true;
  // Executer begins by taking m_, so the new thread cannot go on until thread_ has been assigned.
  thread_ = std::thread([this] { Executer(); });
}

void TThread::Executer() {
  {
    TVerrou g(m_);
    threadId_ = GetCurrentThreadId();
  }
  std::exception_ptr fatale;
  try {
    Execute();
  } catch (const Exception &) {
    fatale = std::current_exception();
  } catch (const std::exception &e) {
    // The creator expects an Exception; the foreign one's text is kept rather than lost in a
    // failed type test.
    fatale = std::make_exception_ptr(Exception(MessageOf(e)));
  } catch (...) {
    fatale = std::make_exception_ptr(Exception(LoadResString(Thread_RS_AucunMessage)));
  }
  {
    // Exception and flag change under one lock, so whoever sees finished_ true also sees the final
    // exception.
    TVerrou g(m_);
    fatalException_ = fatale;
    finished_ = true;
  }
  cv_.notify_all();
}

void TThread::Terminate() {
  TVerrou g(m_);
  // Only a request: Execute has to poll GetTerminated and return by itself.
  terminated_ = true;
}

bool TThread::GetTerminated() const {
  TVerrou g(m_);
  return terminated_;
}

bool TThread::GetStarted() const {
  TVerrou g(m_);
  return started_;
}

bool TThread::GetFinished() const {
  TVerrou g(m_);
  return finished_;
}

DWORD TThread::GetThreadID() const {
  TVerrou g(m_);
  return threadId_;
}

void TThread::WaitFor() {
  {
    TVerrouUnique l(m_);
    if (!started_) return;
    THorloge &h = Horloge();
    while (!finished_) h.AttendreJusqua(l.Natif(), cv_, EcheanceInfinie);
  }
}

std::exception_ptr TThread::GetExceptionNonGeree(bool ADevenirProprietaire,
                                                 bool ACreerSiNecessaire) {
  TVerrou g(m_);
  if (!finished_) return nullptr;
  std::exception_ptr r = fatalException_;
  if (ADevenirProprietaire) fatalException_ = nullptr;
  if (!r && ACreerSiNecessaire)
    r = std::make_exception_ptr(Exception(LoadResString(Thread_RS_AucunMessage)));
  return r;
}

void TThread::AttendreArret() {
  WaitFor();
  // Ownership is taken, so a second call finds no exception left and returns normally.
  if (std::exception_ptr e = GetExceptionNonGeree(true, false)) std::rethrow_exception(e);
}

void TThread::ReveillerThreadControle() {
  WakeMainThread();
}
