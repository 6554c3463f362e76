// The program's own reversible cipher for stored logins and passwords. It obscures stored
// values; it is not a cryptographic protection.
//
// A ciphertext is a random 4-byte prefix (the key), then the plain bytes padded to the next
// multiple of 16 (each padding byte holds the padding length, 1 to 16), enciphered by a 16-bit
// stream cipher keyed by the prefix.
#pragma once
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(ChiffrementVelmo_RS_TailleImpaire);
DECLARE_RESOURCESTRING(ChiffrementVelmo_RS_ErreurDechiffrement);

// Enciphers or deciphers (the same operation) ATaille bytes in place with the 4 key bytes.
// ERangeError "La mémoire tampon de chiffrement doit être de taille paire" for an odd size.
void ChiffrerDechiffrerTampon(const uint8_t ACle[4], void *ATampon, qsizetype ATaille);

QByteArray ChiffrerOctets(const QByteArray &AClair);
// The UTF-8 bytes of the text.
QByteArray ChiffrerTexte(const QString &AClair);

// False and an empty result when the bytes do not decipher (wrong size, bad padding).
bool DechiffrerOctets(const QByteArray &AChiffre, QByteArray &AClair);
bool DechiffrerTexte(const QByteArray &AChiffre, QString &AClair);

// The older form without padding (a registry value): the bytes after the prefix deciphered and
// read as UTF-16 up to the first NUL. Empty when the size cannot hold such a text.
QString DechiffrerEnChaine(const void *AChiffre, qsizetype ATaille);
