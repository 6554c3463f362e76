// String values of the current user's registry hive with an error flag and a message instead of
// exceptions: the support letter keeps the user's personal data with it, and a failure there must
// never stop a letter. Values are stored as REG_SZ without the terminating null; a stored value
// larger than the read buffer (16383 bytes) cannot be read back and answers "not found".
#pragma once
#include <QString>

class TRegistre {
 public:
  // The read buffer's announced size, in bytes.
  static constexpr qsizetype TailleMaxLecture = 16383;

  TRegistre() = default;

  // Writes AValeur as the string value AClef under HKEY_CURRENT_USER\APath, creating the key.
  void EcrireUserClef(const QString &APath, const QString &AClef, const QString &AValeur);
  // The value's text up to its first null; empty text on any failure (WasError tells).
  QString LireUserClef(const QString &APath, const QString &AClef);

  bool WasError() const { return fWasError; }
  const QString &ErrorMessage() const { return fErrorMessage; }

 private:
  void Erreur(const QString &AMessage);
  bool fWasError = false;
  QString fErrorMessage;
};
