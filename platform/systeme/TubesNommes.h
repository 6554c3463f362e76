// Named pipes "\\.\pipe\X\Y" on Linux: a pipe is a Unix domain socket in the folder
// $XDG_RUNTIME_DIR/velmo-tubes (0700; /tmp/velmo-tubes-<uid> without a runtime folder), named
// after a digest of the case-folded pipe name, so names compare without case and the path always
// fits a socket address. A message-type pipe is a SOCK_SEQPACKET socket (messages of any size,
// see EnregistrementsTube.h), a byte-type pipe a SOCK_STREAM socket. Every handle here works with
// the completion ports of PortsCompletion.h and is closed with CloseHandle.
#pragma once
#include <QString>

#include "platform/base/Types.h"
#include "platform/systeme/PortsCompletion.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000u;
constexpr DWORD PIPE_ACCESS_INBOUND = 0x1;
constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x2;
constexpr DWORD PIPE_ACCESS_DUPLEX = 0x3;
constexpr DWORD PIPE_TYPE_BYTE = 0x0;
constexpr DWORD PIPE_TYPE_MESSAGE = 0x4;
constexpr DWORD PIPE_READMODE_BYTE = 0x0;
constexpr DWORD PIPE_READMODE_MESSAGE = 0x2;
constexpr DWORD PIPE_WAIT = 0x0;
constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;
constexpr DWORD ERROR_PIPE_CONNECTED = 535;

// Opens the client end of a pipe (only pipe names: anything else answers ERROR_INVALID_NAME).
// A pipe nobody serves, or whose socket was left behind by a server that ended, answers
// ERROR_FILE_NOT_FOUND; a server whose queue of waiting clients is full, ERROR_PIPE_BUSY (the
// connection never blocks). INVALID_HANDLE_VALUE with the last error on failure.
[[nodiscard]] THandle CreateFile(const QString &ANom, DWORD AAccesDesire, DWORD APartage,
                                 DWORD ACreation, DWORD AOptions);

// One server instance of a pipe. AMaxInstances (1 to 254, or PIPE_UNLIMITED_INSTANCES) also
// bounds the queue of clients not yet connected to an instance. A name served by another process
// answers ERROR_ACCESS_DENIED, as does FILE_FLAG_FIRST_PIPE_INSTANCE when this process serves it
// already; more instances than allowed, ERROR_PIPE_BUSY.
[[nodiscard]] THandle CreateNamedPipe(const QString &ANom, DWORD AModeOuverture, DWORD AModeTube,
                                      DWORD AMaxInstances, DWORD ATailleSortie, DWORD ATailleEntree,
                                      DWORD ADelaiDefautMs);

// Waits for a client on an instance (overlapped with AOverlapped). TRUE when one connected at
// once; FALSE with ERROR_PIPE_CONNECTED when the instance is connected already.
[[nodiscard]] bool ConnectNamedPipe(THandle ATube, OVERLAPPED *AOverlapped);

// Only the read mode is supported (the other two arguments must be null).
[[nodiscard]] bool SetNamedPipeHandleState(THandle ATube, const DWORD *AMode,
                                           const DWORD *ANbMaxCollecte,
                                           const DWORD *ADelaiCollecte);

// The socket path of a pipe name ("" with the last error ERROR_INVALID_NAME when it is none):
// for a client that looks whether a pipe is served at all before it starts its I/O, and for the
// tests that leave a stale one behind.
QString CheminSocketTube(const QString &ANom);
