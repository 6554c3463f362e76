#include "core/objets/Thread.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Thread_RS_AucunMessage, u"Aucun message");

namespace {
std::mutex VerrouReveil;
std::function<void()> ReveilThreadPrincipal;
}  // namespace

DWORD GetCurrentThreadId() {
  return IdThreadCourant();
}

DWORD MainThreadID() {
  return IdThreadPrincipal();
}

void SetWakeMainThread(std::function<void()> AReveil) {
  std::lock_guard<std::mutex> g(VerrouReveil);
  ReveilThreadPrincipal = std::move(AReveil);
}

void WakeMainThread() {
  std::function<void()> reveil;
  {
    std::lock_guard<std::mutex> g(VerrouReveil);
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
  std::lock_guard<std::mutex> g(m_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { Executer(); });
}

void TThread::Executer() {
  {
    std::lock_guard<std::mutex> g(m_);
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
    std::lock_guard<std::mutex> g(m_);
    fatalException_ = fatale;
    finished_ = true;
  }
  cv_.notify_all();
}

void TThread::Terminate() {
  std::lock_guard<std::mutex> g(m_);
  terminated_ = true;
}

bool TThread::GetTerminated() const {
  std::lock_guard<std::mutex> g(m_);
  return terminated_;
}

bool TThread::GetStarted() const {
  std::lock_guard<std::mutex> g(m_);
  return started_;
}

bool TThread::GetFinished() const {
  std::lock_guard<std::mutex> g(m_);
  return finished_;
}

DWORD TThread::GetThreadID() const {
  std::lock_guard<std::mutex> g(m_);
  return threadId_;
}

void TThread::WaitFor() {
  {
    std::unique_lock<std::mutex> l(m_);
    if (!started_) return;
    THorloge &h = Horloge();
    while (!finished_) h.AttendreJusqua(l, cv_, EcheanceInfinie);
  }
}

std::exception_ptr TThread::GetExceptionNonGeree(bool ADevenirProprietaire,
                                                 bool ACreerSiNecessaire) {
  std::lock_guard<std::mutex> g(m_);
  if (!finished_) return nullptr;
  std::exception_ptr r = fatalException_;
  if (ADevenirProprietaire) fatalException_ = nullptr;
  if (!r && ACreerSiNecessaire)
    r = std::make_exception_ptr(Exception(LoadResString(Thread_RS_AucunMessage)));
  return r;
}

void TThread::AttendreArret() {
  WaitFor();
  if (std::exception_ptr e = GetExceptionNonGeree(true, false)) std::rethrow_exception(e);
}

void TThread::ReveillerThreadControle() {
  WakeMainThread();
}
