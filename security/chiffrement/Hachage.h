// Hashing of buffers, texts and streams (MD5, SHA-1, SHA-256, SHA-384) through CNG.
#pragma once
#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/base/ResourceString.h"
#include "platform/crypto/BCrypt.h"

class QIODevice;

DECLARE_RESOURCESTRING(Hachage_RS_MauvaiseTaille);

using TypeEmpreinteMd5 = std::array<uint8_t, 16>;
using TypeEmpreinteSha1 = std::array<uint8_t, 20>;
using TypeEmpreinteSha256 = std::array<uint8_t, 32>;

// The algorithm's digest length (its "HashDigestLength" property).
int LongueurEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme);

// Each checks that ALongueurEmpreinte is the algorithm's digest length (else
// "La valeur de hachage n'a pas la taille attendue") and writes that many bytes at ADestination.
void CalculerEmpreinteTampon(BCRYPT_ALG_HANDLE AAlgorithme, const void *AAdresse, qsizetype ATaille,
                             int ALongueurEmpreinte, void *ADestination);
void CalculerEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme, const QByteArray &AOctets, void *ADestination,
                       int ALongueurEmpreinte);
// The UTF-8 bytes of the text.
void CalculerEmpreinteTexte(BCRYPT_ALG_HANDLE AAlgorithme, const QString &ATexte,
                            void *ADestination, int ALongueurEmpreinte);
// A memory stream (QBuffer) is hashed in place; any other stream is read from its start in
// pieces of 16,384 bytes and left at the position it had.
void CalculerEmpreinteFlux(BCRYPT_ALG_HANDLE AAlgorithme, QIODevice &AFlux, void *ADestination,
                           int ALongueurEmpreinte);
// The digest as a byte array of the algorithm's length.
QByteArray CalculerEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme, const QByteArray &AOctets);

TypeEmpreinteMd5 CalculerMd5Texte(const QString &ATexte);
TypeEmpreinteMd5 CalculerMd5Flux(QIODevice &AFlux);
TypeEmpreinteSha256 CalculerSha256(const QByteArray &AOctets);

// Upper-case hexadecimal: 32 digits for MD5, 40 for SHA-1.
QString EmpreinteMd5EnChaine(const TypeEmpreinteMd5 &AEmpreinte);
QString EmpreinteSha1EnChaine(const TypeEmpreinteSha1 &AEmpreinte);
// 40 digits of either case; EConvertError "Valeur héxadécimale incorrecte" otherwise.
TypeEmpreinteSha1 EmpreinteSha1DepuisChaine(QStringView ATexte);
bool EmpreintesSha256Egales(const TypeEmpreinteSha256 &A, const TypeEmpreinteSha256 &B);
