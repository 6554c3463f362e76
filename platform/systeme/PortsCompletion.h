// Overlapped I/O and I/O completion ports on Linux, for sockets (named pipes and TCP): a port is
// an epoll descriptor with an eventfd for posted packets, and the thread that waits on the port
// does the I/O of the operations that have become possible before handing out their packets.
//
// The Windows codes are kept: an operation started with ReadFile/WriteFile/ConnectNamedPipe that
// ends at once answers its result there (TRUE, or FALSE with ERROR_MORE_DATA or a failure) and
// then sends no packet (as with FILE_SKIP_COMPLETION_PORT_ON_SUCCESS); one that must wait answers
// FALSE with ERROR_IO_PENDING (997) and completes through the port exactly once: with its result,
// or ERROR_OPERATION_ABORTED (995) when CancelIo or CloseHandle ends it first. A write completes
// only when every byte is written. A write to a vanished peer answers ERROR_BROKEN_PIPE (109),
// never SIGPIPE. Packets of a closed handle never reach a descriptor that reuses its number.
// A small overlapped write on a message-mode pipe whose port nobody waits on yet answers
// ERROR_IO_PENDING and leaves at the port's next wait (or at a CancelIo or close of its handle,
// which try it first), in one record with the small writes made meanwhile: a thread that writes
// and then waits, as a sequencer does, pays one system call per batch rather than per message.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/base/Types.h"
#include "platform/systeme/Handles.h"

struct sockaddr;

struct OVERLAPPED {
  uintptr_t Internal = 0;      // the operation's code once it has ended
  uintptr_t InternalHigh = 0;  // its byte count once it has ended
  DWORD Offset = 0;
  DWORD OffsetHigh = 0;
  THandle hEvent = 0;
};

// INVALID_HANDLE_VALUE: a new port. Otherwise associates AFichier with APortExistant (a new port
// when that is 0) under the key ACle; a handle is associated once (ERROR_INVALID_PARAMETER).
// Answers the port, or 0 with the last error.
[[nodiscard]] THandle CreateIoCompletionPort(THandle AFichier, THandle APortExistant,
                                             uintptr_t ACle, DWORD ANbThreads);

// Waits for one packet (ATimeOutMs on the process clock; INFINITE: no limit). TRUE for a packet
// of a successful operation or a posted one; FALSE with the last error and AOverlapped set for a
// failed operation; FALSE with AOverlapped nullptr and WAIT_TIMEOUT when the time passed. A wait
// of 0 answers the packets already queued and looks at the sockets only every 16th call.
[[nodiscard]] bool GetQueuedCompletionStatus(THandle APort, DWORD &ANbOctets, uintptr_t &ACle,
                                             OVERLAPPED *&AOverlapped, DWORD ATimeOutMs);

// AAvantBlocage (empty: none) is called on a thread that waits on APort each time the wait is
// about to sleep in the kernel, at most once per call and never for a wait of 0 nor while a
// packet is at hand: a thread that holds back what it has for others until it has nothing left
// to do hands it over there. With ADelaiMs, the wait first sleeps that long (real time, at most
// its own limit) and calls it only when no packet came meanwhile, so that a thread whose packets
// come fast is not interrupted at every wait. Called without the port's lock; it must not raise.
// FALSE with ERROR_INVALID_HANDLE for an unknown port.
[[nodiscard]] bool DefinirAvantBlocagePort(THandle APort, std::function<void()> AAvantBlocage,
                                           DWORD ADelaiMs = 0);

// Queues a packet (code 0) on the port; any thread may call it.
[[nodiscard]] bool PostQueuedCompletionStatus(THandle APort, DWORD ANbOctets, uintptr_t ACle,
                                              OVERLAPPED *AOverlapped);

// With AOverlapped: overlapped (the handle must be associated with a port). Without: waits until
// done; a write without one goes after the overlapped writes still queued, so that the bytes
// keep the order of the calls. On a message-mode pipe a read answers one message, or
// ERROR_MORE_DATA with a full buffer when more of it remains; the next read continues it.
// ANbOctets may be null.
[[nodiscard]] bool ReadFile(THandle AFichier, void *ATampon, DWORD ANbOctets, DWORD *ANbLus,
                            OVERLAPPED *AOverlapped);
[[nodiscard]] bool WriteFile(THandle AFichier, const void *AOctets, DWORD ANbOctets,
                             DWORD *ANbEcrits, OVERLAPPED *AOverlapped);

// Connects a TCP socket (Winsock.h) associated with a port, bound first, to the address: TRUE
// when made at once (no packet), else FALSE with ERROR_IO_PENDING and the result through the
// port (0, WSAECONNREFUSED 10061, WSAETIMEDOUT 10060, WSAENETUNREACH 10051, WSAEHOSTUNREACH
// 10065, ...), or FALSE with the WSA error of a connection that could not start. No bytes are
// sent with it (lpSendBuffer is ignored and *lpdwBytesSent is 0).
[[nodiscard]] bool ConnectEx(THandle s, const sockaddr *name, int namelen, const void *lpSendBuffer,
                             DWORD dwSendDataLength, DWORD *lpdwBytesSent,
                             OVERLAPPED *lpOverlapped);

// Ends every pending operation of the handle with ERROR_OPERATION_ABORTED.
[[nodiscard]] bool CancelIo(THandle AFichier);

// Which kind of channel a descriptor is, for the completion ports.
enum class TGenreCanal { Flux, Messages };

// Makes a socket usable here (non-blocking; the kind from its type). Called by the openings of
// pipes and sockets; a descriptor that is not a socket is refused (ERROR_INVALID_HANDLE).
[[nodiscard]] bool EnregistrerCanalPort(THandle AFichier);
// The read mode of a message-mode pipe (PIPE_READMODE_MESSAGE or byte reading).
[[nodiscard]] bool DefinirLectureMessages(THandle AFichier, bool AMessages);
// Whether the handle is a message-mode pipe (false for anything else).
bool EstCanalMessages(THandle AFichier);
// The bytes of the message being read on a message-mode pipe that are already received and not
// yet read (its rest may be longer: a large message comes in several records); 0 for anything
// else. A reader that gathers the message piece by piece sizes its buffer once with it.
size_t OctetsMessageRecus(THandle AFichier);

// Called by CloseHandle before the descriptor goes: ends its pending operations and forgets it.
void OublierHandlePort(THandle AHandle);
