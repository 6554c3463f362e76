// TRegistry: the class library's object over the registry calls. It holds a root key and one
// current key; OpenKey/OpenKeyReadOnly answer false when the key cannot be opened (missing key,
// or a write right the hive refuses), and the typed reads and writes raise ERegistryException
// as the class library does.
#pragma once
#include <QString>
#include <QStringList>

#include "platform/base/Exceptions.h"
#include "platform/registry/RegistreWindows.h"

DECLARE_EXCEPTION(ERegistryException, Exception);

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = TRegDataType::rdUnknown;
  int DataSize = 0;
};

class TRegistry {
 public:
  explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry &) = delete;
  TRegistry &operator=(const TRegistry &) = delete;

  HKEY GetRootKey() const { return rootKey_; }
  void SetRootKey(HKEY key);  // closes the current key
  REGSAM GetAccess() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }
  HKEY GetCurrentKey() const { return currentKey_; }
  const QString &GetCurrentPath() const { return currentPath_; }
  // The error number of the last registry call, and its text.
  DWORD GetLastError() const { return lastError_; }
  QString GetLastErrorMsg() const;

  // A key starting with "\" is taken from the root key, any other from the current key.
  bool OpenKey(const QString &key, bool canCreate);
  // Opens for reading only, keeping the view bits of the access.
  bool OpenKeyReadOnly(const QString &key);
  void CloseKey();
  bool CreateKey(const QString &key);
  bool KeyExists(const QString &key);
  // Deletes the key with everything below it.
  bool DeleteKey(const QString &key);

  bool ValueExists(const QString &name);
  bool DeleteValue(const QString &name);
  bool GetDataInfo(const QString &name, TRegDataInfo &info);
  int GetDataSize(const QString &name);  // -1 when the value is missing
  TRegDataType GetDataType(const QString &name);
  QStringList GetKeyNames();
  QStringList GetValueNames();
  bool HasSubKeys();

  // A missing value reads as an empty string; a value of another type raises.
  QString ReadString(const QString &name);
  // A missing value or a value of another type raises.
  int ReadInteger(const QString &name);
  bool ReadBool(const QString &name) { return ReadInteger(name) != 0; }
  // A missing value reads as no bytes; a string or integer value raises.
  QByteArray ReadBinaryData(const QString &name);

  void WriteString(const QString &name, const QString &value);
  void WriteExpandString(const QString &name, const QString &value);
  void WriteInteger(const QString &name, int value);
  void WriteBool(const QString &name, bool value) { WriteInteger(name, value ? 1 : 0); }
  void WriteBinaryData(const QString &name, const QByteArray &value);

 private:
  HKEY BaseKey(bool relative) const;
  bool Verifier(DWORD code);
  void Ecrire(const QString &name, DWORD type, const QByteArray &data);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  HKEY currentKey_ = 0;
  QString currentPath_;
  REGSAM access_;
  DWORD lastError_ = 0;
};
