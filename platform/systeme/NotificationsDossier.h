// Folder change notifications (FindFirstChangeNotification, FindNextChangeNotification,
// FindCloseChangeNotification) over inotify. The handle becomes readable when something covered
// by the filter changed in the folder (not its sub-folders).
#pragma once
#include <QString>

#include "platform/systeme/Handles.h"

constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x01;
constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x02;
constexpr DWORD FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x04;
constexpr DWORD FILE_NOTIFY_CHANGE_SIZE = 0x08;
constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10;

// INVALID_HANDLE_VALUE with the last error set on failure (a missing folder gives 2 or 3).
[[nodiscard]] THandle FindFirstChangeNotification(const QString &ADossier, bool ASousDossiers,
                                                  DWORD AFiltre);
// Re-arms the handle: the pending notifications are consumed.
[[nodiscard]] bool FindNextChangeNotification(THandle AHandle);
[[nodiscard]] bool FindCloseChangeNotification(THandle AHandle);
