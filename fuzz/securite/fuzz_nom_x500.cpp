// X.500 name texts (TexteVersNom, first byte 0) and encoded names shown as text (NomVersTexte,
// first byte 1).
// Property: a text that reads gives a name whose X.500 text reads back to the same name; the
// X.500 text of an encoded name that such a text can express (one attribute per relative name,
// every value a text) reads back to the same name.
#include <openssl/crypto.h>
#include <openssl/x509.h>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/certstore/CertStore.h"

using namespace certstore;

namespace {
// A name its X.500 text can express: one attribute per relative name and every value a text.
bool TexteExprimable(const QByteArray &octets) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(octets.constData());
  X509_NAME *nom = d2i_X509_NAME(nullptr, &p, octets.size());
  if (!nom) return false;
  bool ok = true;
  for (int i = 0; ok && i < X509_NAME_entry_count(nom); ++i) {
    const X509_NAME_ENTRY *e = X509_NAME_get_entry(nom, i);
    ok = X509_NAME_ENTRY_set(e) == i;
    unsigned char *utf8 = nullptr;
    if (ok) ok = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e)) >= 0;
    OPENSSL_free(utf8);
  }
  X509_NAME_free(nom);
  return ok;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray octets = fuzz::Octets(donnees + 1, taille - 1);
  if (donnees[0] % 2 == 0) {
    const QString texte = QString::fromUtf8(octets);
    const QByteArray nom = TexteVersNom(texte);
    if (nom.isEmpty()) return 0;
    for (DWORD type : {CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR}) NomVersTexte(nom, type);
    const QString ecrit = NomVersTexte(nom, CERT_X500_NAME_STR);
    const QByteArray relu = TexteVersNom(ecrit);
    fuzz::Verifier(!relu.isEmpty() && NomsEgaux(relu, nom),
                   "le texte X.500 d'un nom lu se relit au même nom",
                   texte + QStringLiteral("\n---\n") + ecrit);
    return 0;
  }
  const QString texte = NomVersTexte(octets, CERT_X500_NAME_STR);
  for (DWORD type : {CERT_SIMPLE_NAME_STR, CERT_OID_NAME_STR}) NomVersTexte(octets, type);
  if (texte.isEmpty() || !TexteExprimable(octets)) return 0;
  const QByteArray nom = TexteVersNom(texte);
  fuzz::Verifier(!nom.isEmpty() && NomsEgaux(nom, octets),
                 "le texte d'un nom codé se relit au même nom",
                 QString::fromLatin1(octets.toHex()) + QStringLiteral("\n") + texte);
  return 0;
}
