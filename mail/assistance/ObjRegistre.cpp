#include "mail/assistance/ObjRegistre.h"

#include <QByteArray>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/registry/RegistreWindows.h"

namespace {
// Closes the key however the call ends.
class TCleOuverte {
 public:
  TCleOuverte() = default;
  ~TCleOuverte() {
    if (FCle != 0) RegCloseKey(FCle);
  }
  TCleOuverte(const TCleOuverte &) = delete;
  TCleOuverte &operator=(const TCleOuverte &) = delete;
  HKEY *Adresse() { return &FCle; }
  HKEY Cle() const { return FCle; }

 private:
  HKEY FCle = 0;
};
}  // namespace

void TRegistre::Erreur(const QString &AMessage) {
  fErrorMessage = AMessage;
  fWasError = true;
}

void TRegistre::EcrireUserClef(const QString &APath, const QString &AClef, const QString &AValeur) {
  fWasError = false;
  TCleOuverte cle;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, APath, KEY_ALL_ACCESS, cle.Adresse()) != ERROR_SUCCESS) {
    Erreur(Format(QStringLiteral("CreateKey failed for path \"%s\""), APath));
    return;
  }
  // The characters alone: twice the length in bytes, no terminating null.
  QByteArray donnees(reinterpret_cast<const char *>(AValeur.utf16()), AValeur.size() * 2);
  if (RegSetValueEx(cle.Cle(), AClef, REG_SZ, donnees) != ERROR_SUCCESS)
    Erreur(Format(QStringLiteral("RegSetValueEx failed for path \"%s\" key \"%s\""), APath, AClef));
}

QString TRegistre::LireUserClef(const QString &APath, const QString &AClef) {
  fWasError = false;
  TCleOuverte cle;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, APath, KEY_READ, cle.Adresse()) != ERROR_SUCCESS) {
    Erreur(Format(QStringLiteral("OpenKey failed for path \"%s\""), APath));
    return {};
  }
  QByteArray donnees;
  if (RegQueryValueEx(cle.Cle(), AClef, nullptr, &donnees) != ERROR_SUCCESS ||
      donnees.size() > TailleMaxLecture) {
    Erreur(Format(QStringLiteral("Key \"%s\" not found in path \"%s\""), AClef, APath));
    return {};
  }
  // The buffer is zero-filled: an odd last byte is the low half of a last character.
  if (donnees.size() % 2 != 0) donnees.append('\0');
  // The units as stored: a leading U+FEFF or U+FFFE is text, not a byte-order mark.
  const QString texte(reinterpret_cast<const QChar *>(donnees.constData()), donnees.size() / 2);
  const qsizetype nul = texte.indexOf(QChar(u'\0'));
  return nul < 0 ? texte : texte.left(nul);
}
