// The registry as the system's code knows it: the two hives HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, keys opened by handle with access rights, typed values (string, 32-bit
// integer, binary) and enumeration, each call answering a Windows error number (0 = success).
//
// Each hive is one file. The user's lives under the user's configuration folder, the machine's
// under the machine configuration folder:
//   VELMO_REGISTRY_USER_DIR     else $XDG_CONFIG_HOME/velmo, else $HOME/.config/velmo
//   VELMO_REGISTRY_MACHINE_DIR  else $VELMO_MACHINE_ROOT/etc/velmo, else /etc/velmo
// The folder is looked up when a key is opened, so a process may switch hives between tests.
//
// A change is written to a temporary file that replaces the hive by a rename, under an exclusive
// lock on "<hive>.lock": a crash never leaves half a hive, and two processes writing at once
// never lose each other's changes. Readers take no lock: a rename swaps whole files.
//
// A hive the process may not write (no rights on its folder) refuses every opening that asks for
// a write right with ERROR_ACCESS_DENIED, as the machine hive does for a user without
// administrator rights, so callers take their "cannot open the key" path.
//
// There is one view: KEY_WOW64_64KEY and KEY_WOW64_32KEY are accepted and ignored.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Types.h"

using HKEY = uintptr_t;
using REGSAM = DWORD;
using LSTATUS = DWORD;

constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM REG_DELETE = 0x00010000;
constexpr REGSAM REG_READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ =
    REG_READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
constexpr REGSAM KEY_WRITE = REG_READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Dispositions of RegCreateKeyEx.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Registry error numbers that the base layer does not list.
constexpr DWORD ERROR_BADDB = 1009;        // the hive file is damaged
constexpr DWORD ERROR_BADKEY = 1010;       // the key name is not valid
constexpr DWORD ERROR_CANTWRITE = 1013;    // the hive could not be written
constexpr DWORD ERROR_KEY_DELETED = 1018;  // the open key was deleted meanwhile

// Opens an existing key below hKey (a hive or an open key). *result is 0 on failure.
LSTATUS RegOpenKeyEx(HKEY hKey, const QString &subKey, REGSAM samDesired, HKEY *result);
// Opens the key, creating it and its missing parents. disposition may be null. A key more than
// 510 levels below its hive is refused with ERROR_INVALID_PARAMETER (the hive file could not be
// read back).
LSTATUS RegCreateKeyEx(HKEY hKey, const QString &subKey, REGSAM samDesired, HKEY *result,
                       DWORD *disposition = nullptr);
LSTATUS RegCloseKey(HKEY hKey);

// A value as the Windows call gives it: its type and its bytes (REG_SZ: UTF-16LE with the
// terminating zero; REG_DWORD: 4 bytes little-endian). type and data may be null.
LSTATUS RegQueryValueEx(HKEY hKey, const QString &valueName, DWORD *type, QByteArray *data);
LSTATUS RegSetValueEx(HKEY hKey, const QString &valueName, DWORD type, const QByteArray &data);
LSTATUS RegDeleteValue(HKEY hKey, const QString &valueName);

// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise, as Windows answers).
LSTATUS RegDeleteKey(HKEY hKey, const QString &subKey);
// Deletes a key with everything below it; an empty subKey empties hKey itself.
LSTATUS RegDeleteTree(HKEY hKey, const QString &subKey);

// Sub-keys in name order (case-insensitive), values in the order they were first written;
// ERROR_NO_MORE_ITEMS past the last one.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD index, QString *name);
LSTATUS RegEnumValue(HKEY hKey, DWORD index, QString *name, DWORD *type = nullptr);
LSTATUS RegQueryInfoKey(HKEY hKey, DWORD *subKeys, DWORD *values);

// Helpers for the byte forms of the typed values.
QByteArray OctetsChaineRegistre(const QString &text);        // text + terminating zero, UTF-16LE
QString ChaineDepuisOctetsRegistre(const QByteArray &data);  // up to the first zero
QByteArray OctetsDwordRegistre(DWORD value);

// The hive file of a predefined key as the environment gives it now (for documentation and tests).
QString FichierRuche(HKEY hive);
