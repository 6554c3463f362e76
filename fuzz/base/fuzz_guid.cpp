// GUID text and bytes.
// Property: a text that parses names the same GUID as its canonical text (the same text up to
// case), which parses back to it; 16 bytes give a GUID whose bytes are those 16.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Guid.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QString texte = fuzz::Texte(donnees, taille);
  TGUID g;
  if (TGUID::TryParse(texte, g)) {
    const QString canonique = g.ToString();
    fuzz::Verifier(canonique.compare(texte, Qt::CaseInsensitive) == 0,
                   "un GUID lu s'écrit comme son texte", texte + QStringLiteral(" / ") + canonique);
    TGUID relu;
    fuzz::Verifier(TGUID::TryParse(canonique, relu) && relu == g, "le texte écrit se relit",
                   canonique);
    fuzz::Verifier(TGUID::Parse(texte) == g, "Parse et TryParse s'accordent", texte);
  } else {
    try {
      TGUID::Parse(texte);
      fuzz::Violation("Parse accepte ce que TryParse refuse", texte);
    } catch (const EConvertError &) {
    }
  }
  if (taille >= 16) {
    const QByteArray octets = fuzz::Octets(donnees, 16);
    fuzz::Verifier(TGUID::FromBytes(octets).ToBytes() == octets, "16 octets reviennent égaux");
  }
  return 0;
}
