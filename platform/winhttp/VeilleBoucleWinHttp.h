// The watch of a request's answer by the event loop of the thread that waits for it. A wait that
// turns this thread's Qt event loop (the main thread's message-pumping wait, which keeps the
// windows alive) cannot drive the layer's transfers as a plain blocking wait does; left to the
// layer's worker, an answer wakes the worker, then this thread through it. For the length of such
// a wait, TVeilleBoucleWinHttp has the loop watch the sockets of the request's engine and drive
// the engine's turns on this thread when one is ready or libcurl's delay falls due: the answer
// wakes this thread alone, as libcurl's own calls do. It begins with one turn (the request goes
// out from this thread).
//
// It stands down, and the worker watches as without it, when another thread drives the engine,
// for the process's first TLS connection (the worker fills the trusted store), for a transfer the
// loop cannot watch, or on a thread without an event loop. A worker found ending a turn that
// leaves no transfer (still in the status callback that woke this thread, as a rule) is not such
// a thread: the watch stays on, keeps the orders given, and tries again from the loop shortly. At
// its end what still runs goes to the worker, at the end of the thread's TPilotageAttente when one
// lives. Watches of one engine on one thread nest (a wait begun from a handler that an outer wait's
// loop runs). Main thread of its owner only; the loop must turn for the answer to come: never hold
// one in a wait that does not turn it.
#pragma once
#include "platform/winhttp/WinHttp.h"

namespace winhttp_interne {
class TVeilleMoteur;
}

class TVeilleBoucleWinHttp {
 public:
  explicit TVeilleBoucleWinHttp(HINTERNET hRequest);
  ~TVeilleBoucleWinHttp();
  TVeilleBoucleWinHttp(const TVeilleBoucleWinHttp &) = delete;
  TVeilleBoucleWinHttp &operator=(const TVeilleBoucleWinHttp &) = delete;

  // Whether the loop watches now (false: the worker does).
  [[nodiscard]] bool Active() const;

 private:
  winhttp_interne::TVeilleMoteur *veille_ = nullptr;
};
