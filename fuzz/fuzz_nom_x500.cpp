// X.500 name texts (TexteVersNom, first byte 0) and encoded names shown as text (NomVersTexte,
// first byte 1).
// Property: a text that reads gives a name whose X.500 text reads back to the same name; an
// encoded name whose text reads gives a name with the same text (the text is a fixed point).
#include <openssl/x509.h>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/certstore/CertStore.h"

using namespace certstore;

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
  if (texte.isEmpty()) return 0;
  const QByteArray nom = TexteVersNom(texte);
  if (nom.isEmpty()) return 0;
  fuzz::Verifier(NomVersTexte(nom, CERT_X500_NAME_STR) == texte,
                 "le texte d'un nom codé se relit au même texte",
                 texte + QStringLiteral("\n---\n") + NomVersTexte(nom, CERT_X500_NAME_STR));
  return 0;
}
