/*
 * Opens one current key below a root key and reads, writes and lists its values, turning typed
 * values to and from the bytes the registry calls exchange. Key names go through Relatif and
 * BaseKey, which choose the starting handle; value calls use the current key, or the root key
 * itself while none is open. The registry's answers pass through Verifier, so lastError_ holds the
 * code of the latest one, and a later call overwrites it. Failures come back as false, an empty
 * result or ERegistryException, depending on the method.
 */
#include "platform/registry/Registry.h"

#include <QtEndian>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Registry_RS_EchecLecture_S, u"Échec de la lecture de la donnée '%s'");
RESOURCESTRING(Registry_RS_EchecEcriture_S, u"Échec de l'écriture de la donnée '%s'");
RESOURCESTRING(Registry_RS_TypeIncorrect_S, u"Type de donnée incorrect pour '%s'");

namespace {
// OpenKeyReadOnly and KeyExists carry these bits over from access_ while replacing its other
// rights.
constexpr REGSAM BitsVue = KEY_WOW64_64KEY | KEY_WOW64_32KEY;

TRegDataType TypeDonnee(DWORD type) {
  switch (type) {
    case REG_SZ:
      return TRegDataType::rdString;
    case REG_EXPAND_SZ:
      return TRegDataType::rdExpandString;
    case REG_DWORD:
      return TRegDataType::rdInteger;
    case REG_BINARY:
      return TRegDataType::rdBinary;
    // REG_NONE, REG_MULTI_SZ and REG_QWORD end here; ReadBinaryData still hands out their raw
    // bytes.
    default:
      return TRegDataType::rdUnknown;
  }
}

bool Relatif(const QString &key) {
  return !key.startsWith(u'\\');
}
}  // namespace

TRegistry::TRegistry(REGSAM access) : access_(access) {}

TRegistry::~TRegistry() {
  CloseKey();
}

void TRegistry::SetRootKey(HKEY key) {
  // Setting the same root again leaves the current key open.
  if (key == rootKey_) return;
  CloseKey();
  rootKey_ = key;
}

QString TRegistry::GetLastErrorMsg() const {
  return SysErrorMessage(lastError_);
}

bool TRegistry::Verifier(DWORD code) {
  lastError_ = code;
  return code == ERROR_SUCCESS;
}

HKEY TRegistry::BaseKey(bool relative) const {
  return (currentKey_ == 0 || !relative) ? rootKey_ : currentKey_;
}

bool TRegistry::OpenKey(const QString &key, bool canCreate) {
  const bool relative = Relatif(key);
  QString s = key;
  if (!relative) s.remove(0, 1);
  HKEY cle = 0;
  // An empty name stands for the base key itself, which is opened, never created, even with
  // canCreate.
  const bool ok =
      Verifier((canCreate && !s.isEmpty()) ? RegCreateKeyEx(BaseKey(relative), s, access_, &cle)
                                           : RegOpenKeyEx(BaseKey(relative), s, access_, &cle));
  if (ok) {
    // With "Software" open, "Velmo" gives "Software\Velmo", while "\Velmo" gives "Velmo". This
    // must run before CloseKey, which clears currentPath_.
    if (currentKey_ != 0 && relative) s = currentPath_ + u'\\' + s;
    // The old key is closed only now: it may have been the base of the opening above, and after a
    // failure it stays current.
    CloseKey();
    currentKey_ = cle;
    currentPath_ = s;
  }
  return ok;
}

bool TRegistry::OpenKeyReadOnly(const QString &key) {
  const REGSAM ancien = access_;
  // A success leaves these narrowed rights in access_, so later OpenKey and CreateKey calls ask
  // for them too; only a double failure restores the former ones.
  access_ = KEY_READ | (ancien & BitsVue);
  if (OpenKey(key, false)) return true;
  access_ = KEY_QUERY_VALUE | (ancien & BitsVue);
  if (OpenKey(key, false)) return true;
  access_ = ancien;
  return false;
}

void TRegistry::CloseKey() {
  if (currentKey_ != 0) RegCloseKey(currentKey_);
  currentKey_ = 0;
  currentPath_.clear();
}

bool TRegistry::CreateKey(const QString &key) {
  const bool relative = Relatif(key);
  QString s = key;
  if (!relative) s.remove(0, 1);
  HKEY cle = 0;
  if (!Verifier(RegCreateKeyEx(BaseKey(relative), s, access_, &cle))) return false;
  // The handle served only to create the key; the current key does not change.
  RegCloseKey(cle);
  return true;
}

bool TRegistry::KeyExists(const QString &key) {
  const bool relative = Relatif(key);
  QString s = key;
  if (!relative) s.remove(0, 1);
  HKEY cle = 0;
  // Asking for the query right alone lets a key in a hive that refuses writing still be found.
  if (!Verifier(RegOpenKeyEx(BaseKey(relative), s, KEY_QUERY_VALUE | (access_ & BitsVue), &cle)))
    return false;
  RegCloseKey(cle);
  return true;
}

bool TRegistry::DeleteKey(const QString &key) {
  const bool relative = Relatif(key);
  QString s = key;
  if (!relative) s.remove(0, 1);
  // RegDeleteTree would empty the base key itself for an empty name, so "" and "\" are refused
  // before the call.
  if (s.isEmpty()) return Verifier(ERROR_ACCESS_DENIED);
  return Verifier(RegDeleteTree(BaseKey(relative), s));
}

bool TRegistry::ValueExists(const QString &name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

bool TRegistry::DeleteValue(const QString &name) {
  return Verifier(RegDeleteValue(currentKey_ ? currentKey_ : rootKey_, name));
}

bool TRegistry::GetDataInfo(const QString &name, TRegDataInfo &info) {
  DWORD type = REG_NONE;
  QByteArray data;
  info = TRegDataInfo{};
  if (!Verifier(RegQueryValueEx(currentKey_ ? currentKey_ : rootKey_, name, &type, &data)))
    return false;
  info.RegData = TypeDonnee(type);
  // Counts stored bytes, terminating zero included: "abc" written by WriteString gives (3 + 1) * 2
  // = 8.
  info.DataSize = static_cast<int>(data.size());
  return true;
}

int TRegistry::GetDataSize(const QString &name) {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const QString &name) {
  TRegDataInfo info;
  // rdUnknown also comes back when the read fails; lastError_ tells the two cases apart.
  return GetDataInfo(name, info) ? info.RegData : TRegDataType::rdUnknown;
}

QStringList TRegistry::GetKeyNames() {
  QStringList noms;
  QString nom;
  // Any error ends the loop, so a complete listing leaves ERROR_NO_MORE_ITEMS in lastError_, not
  // success.
  for (DWORD i = 0; Verifier(RegEnumKeyEx(currentKey_ ? currentKey_ : rootKey_, i, &nom)); ++i)
    noms.append(nom);
  return noms;
}

QStringList TRegistry::GetValueNames() {
  QStringList noms;
  QString nom;
  for (DWORD i = 0; Verifier(RegEnumValue(currentKey_ ? currentKey_ : rootKey_, i, &nom)); ++i)
    noms.append(nom);
  return noms;
}

bool TRegistry::HasSubKeys() {
  DWORD n = 0;
  // A failed query also answers false.
  return Verifier(RegQueryInfoKey(currentKey_ ? currentKey_ : rootKey_, &n, nullptr)) && n > 0;
}

QString TRegistry::ReadString(const QString &name) {
  DWORD type = REG_NONE;
  QByteArray data;
  if (!Verifier(RegQueryValueEx(currentKey_ ? currentKey_ : rootKey_, name, &type, &data)))
    return QString();
  // When this raises, lastError_ still says success, since the query itself worked.
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw ERegistryException(Format(Registry_RS_TypeIncorrect_S, name));
  return ChaineDepuisOctetsRegistre(data);
}

int TRegistry::ReadInteger(const QString &name) {
  DWORD type = REG_NONE;
  QByteArray data;
  if (!Verifier(RegQueryValueEx(currentKey_ ? currentKey_ : rootKey_, name, &type, &data)))
    throw ERegistryException(Format(Registry_RS_EchecLecture_S, name));
  // The size check guarantees the four bytes that the conversion below reads.
  if (type != REG_DWORD || data.size() != 4)
    throw ERegistryException(Format(Registry_RS_TypeIncorrect_S, name));
  // The bytes FF FF FF FF read as -1, matching the cast in WriteInteger.
  return static_cast<int>(qFromLittleEndian<quint32>(data.constData()));
}

QByteArray TRegistry::ReadBinaryData(const QString &name) {
  DWORD type = REG_NONE;
  QByteArray data;
  if (!Verifier(RegQueryValueEx(currentKey_ ? currentKey_ : rootKey_, name, &type, &data)))
    return QByteArray();
  if (TypeDonnee(type) != TRegDataType::rdBinary && TypeDonnee(type) != TRegDataType::rdUnknown)
    throw ERegistryException(Format(Registry_RS_TypeIncorrect_S, name));
  return data;
}

void TRegistry::Ecrire(const QString &name, DWORD type, const QByteArray &data) {
  if (!Verifier(RegSetValueEx(currentKey_ ? currentKey_ : rootKey_, name, type, data)))
    throw ERegistryException(Format(Registry_RS_EchecEcriture_S, name));
}

void TRegistry::WriteString(const QString &name, const QString &value) {
  Ecrire(name, REG_SZ, OctetsChaineRegistre(value));
}

void TRegistry::WriteExpandString(const QString &name, const QString &value) {
  Ecrire(name, REG_EXPAND_SZ, OctetsChaineRegistre(value));
}

void TRegistry::WriteInteger(const QString &name, int value) {
  Ecrire(name, REG_DWORD, OctetsDwordRegistre(static_cast<DWORD>(value)));
}

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &value) {
  Ecrire(name, REG_BINARY, value);
}
