// Starting programs and documents (ShellExecuteEx) and the process calls the system uses on the
// handle it gets back. A program file is run directly (the parameters are split like a command
// line); a document or an http, https or mailto address is handed to the desktop's handler
// (xdg-open). The process handle is a pidfd, so it can be waited on with the other handles.
#pragma once
#include <QString>

#include "platform/systeme/Handles.h"

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

struct TShellExecuteInfo {
  DWORD cbSize = 60;  // the size of the original record in a 32-bit process
  DWORD fMask = 0;
  THandle hwnd = 0;  // the owner window: no meaning for a started process here
  QString lpVerb;    // empty, "open" or "runas"
  QString lpFile;
  QString lpParameters;
  QString lpDirectory;
  int nShow = SW_SHOWNORMAL;
  THandle hProcess = INVALID_HANDLE_VALUE;  // with SEE_MASK_NOCLOSEPROCESS
};

// False with the last error: 2 for a missing file, 5 when it may not be run, 50 for a verb or
// an address scheme that is not handled. "runas" elevates a program through polkit: it runs
// `pkexec /usr/bin/env DISPLAY=… XAUTHORITY=… WAYLAND_DISPLAY=… XDG_RUNTIME_DIR=… <program>
// <parameters>`, so the elevated copy reaches the user's display (the runtime folder only when
// it is the user's own, not writable by others). Of the program's own settings only those that
// cannot name a program, a folder or a server pass (VELMO_WINHTTP_BOUCLE_LOCALE, digits): the
// desktop opener, the machine and store roots and every other VELMO_ variable stay behind, and
// root uses the machine's real folders. No pkexec on PATH gives 1223 (the elevation refused).
// pkexec itself ends with 126 or 127 when the user dismissed or was not granted the elevation.
[[nodiscard]] bool ShellExecuteEx(TShellExecuteInfo &AInfo);
// Whether a process started with "runas" ended without running: pkexec's 126 (the user
// dismissed the prompt) or 127 (not granted, or no agent to ask).
inline bool ElevationRefusee(DWORD ACodeSortie) {
  return ACodeSortie == 126 || ACodeSortie == 127;
}
// STILL_ACTIVE while the process runs; then its exit status (128 + the signal when a signal
// ended it, the code given to TerminateProcess when that call ended it).
[[nodiscard]] bool GetExitCodeProcess(THandle AProcessus, DWORD &ACode);
[[nodiscard]] bool TerminateProcess(THandle AProcessus, DWORD ACode);
// Opens a running process of this user for waiting, querying and TerminateProcess (the rights
// are always those). 0 with the last error: 87 when no such process runs, 5 when it belongs to
// another user (no debug privilege here). An opened process's exit code is the one given to
// TerminateProcess, else 0 once it has ended (Linux tells the status to its parent alone).
[[nodiscard]] THandle OpenProcess(DWORD AIdProcessus);
// The id of the process of a handle from ShellExecuteEx or OpenProcess; 0 and 6 otherwise.
[[nodiscard]] DWORD GetProcessId(THandle AProcessus);
// For CloseHandle: forgets the process of a handle, reaping it when it has ended.
void OublierProcessus(THandle AHandle);
