// Deciphering of stored secrets: ciphered bytes (DechiffrerOctets, DechiffrerTexte, the older
// form DechiffrerEnChaine) and the hexadecimal text form of a ciphered password.
// Property: what deciphers is enciphered again and deciphers to the same bytes; the text form
// that reads is written and reads back to the same text and the same clear value.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "security/chiffrement/ChiffrementVelmo.h"
#include "security/chiffrement/Type_MotDePasseChiffre.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets = fuzz::Octets(donnees, taille);
  QByteArray clair;
  if (DechiffrerOctets(octets, clair)) {
    QByteArray relu;
    fuzz::Verifier(DechiffrerOctets(ChiffrerOctets(clair), relu) && relu == clair,
                   "un clair se rechiffre et se redéchiffre égal");
  } else {
    fuzz::Verifier(clair.isEmpty(), "un refus donne un clair vide");
  }
  QString texte;
  if (DechiffrerTexte(octets, texte)) {
    QString relu;
    fuzz::Verifier(DechiffrerTexte(ChiffrerTexte(texte), relu) && relu == texte,
                   "un texte se rechiffre et se redéchiffre égal", texte);
  }
  DechiffrerEnChaine(octets.constData(), octets.size());

  TypeMotDePasseChiffre mdp;
  try {
    mdp.SetValeurHexa(QString::fromLatin1(octets));
  } catch (const Exception &) {
    return 0;
  }
  const QString hexa = mdp.GetValeurHexa();
  QString clairMdp;
  try {
    clairMdp = mdp.GetEnClair();
  } catch (const Exception &) {
    clairMdp = QStringLiteral("\x01");
  }
  TypeMotDePasseChiffre relu;
  try {
    relu.SetValeurHexa(hexa);
  } catch (const Exception &e) {
    fuzz::Violation("la forme texte écrite se relit", hexa + u' ' + e.Message());
  }
  fuzz::Verifier(relu.GetValeurHexa() == hexa, "la forme texte se relit égale", hexa);
  QString clairRelu;
  try {
    clairRelu = relu.GetEnClair();
  } catch (const Exception &) {
    clairRelu = QStringLiteral("\x01");
  }
  fuzz::Verifier(clairRelu == clairMdp, "la forme relue a le même clair", hexa);
  return 0;
}
