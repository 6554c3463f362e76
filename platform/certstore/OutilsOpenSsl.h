// What the units of the certificate-store stand-in share and nobody else needs: conversions
// between OpenSSL objects and bytes, the store's file reads and writes, object identifiers as
// dotted text.
#pragma once
#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/certstore/CertStoreOpenSsl.h"

namespace certstore {

// Upper-case hexadecimal text (thumbprints as the store names its files).
QString Hex(const QByteArray &b);
// The DER bytes of a certificate (empty when it cannot be encoded).
QByteArray DerDe(const X509 *cert);
// A certificate from DER or PEM bytes (null when neither).
openssl::PtrX509 X509Depuis(const QByteArray &octets);
// A private key as unencrypted PKCS #8 PEM (false when it cannot be written), and back (null
// when unreadable; a key file that asks for a password is unreadable, it never prompts).
[[nodiscard]] bool ClePem(EVP_PKEY *cle, QByteArray &pem);
openssl::PtrEvpPkey CleDepuisPem(const QByteArray &pem);
// The password callback of every PEM read: there is no password to give (0 bytes), whatever
// the file asks. OpenSSL's default would prompt on the terminal.
int SansMotDePasse(char *tampon, int taille, int ecriture, void *donnees) noexcept;
// Writes a file as a whole with the given mode (a key is never readable by others, not even for
// a moment); the error is left as the thread's last error.
bool EcrireFichier(const QString &chemin, const QByteArray &donnees, mode_t mode);
// The whole file (empty when it cannot be read), read without a Qt object: any thread may call it.
QByteArray LireFichier(const QString &chemin);
// An object identifier in dotted form, however long.
QString Oid(const ASN1_OBJECT *o);

}  // namespace certstore
