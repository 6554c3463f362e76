// Windows handles on Linux: a handle is a file descriptor (a process handle is a pidfd), so one
// CloseHandle serves every kind, and the waits of the system become polls on descriptors.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "platform/base/Types.h"

using THandle = intptr_t;
constexpr THandle INVALID_HANDLE_VALUE = -1;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Closes the descriptor; a process handle also forgets its process (reaping it when it has
// ended). False with the last error set when the handle is not open.
[[nodiscard]] bool CloseHandle(THandle AHandle);

// Waits until one of the descriptors is readable: WAIT_OBJECT_0 + its index, WAIT_TIMEOUT once
// the time-out of the process clock has passed (INFINITE: none), WAIT_FAILED with the last error.
[[nodiscard]] DWORD WaitForMultipleObjects(std::initializer_list<THandle> AHandles,
                                           DWORD ATimeOutMs);

// An event (auto-reset) as a descriptor that can be waited on together with others.
class TEvenementSysteme {
 public:
  TEvenementSysteme();  // raises the internal error "CreateEvent" on failure
  ~TEvenementSysteme();
  TEvenementSysteme(const TEvenementSysteme &) = delete;
  TEvenementSysteme &operator=(const TEvenementSysteme &) = delete;

  void Signaler();
  // Takes the signal when there is one (what a satisfied wait does to an auto-reset event).
  [[nodiscard]] bool Consommer();
  THandle Handle() const { return FFd; }

 private:
  int FFd;
};
