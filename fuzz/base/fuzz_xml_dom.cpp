// XML DOM reader (bytes in any encoding the document declares).
// Property: a document that loads is saved and reloads equal: its text (Xml) loads again to the
// same content and, reloaded once more, to the same text; and its saved forms (DocumentEnChaine as
// UTF-8 bytes, plain and laid out) load again to the same content (apart from layout whitespace for
// the laid-out form).
#include "core/donnees/XMLUtils.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/base/DomCanonique.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

namespace {
// Loads the text (as ChargerXml) or the bytes (as ChargerOctets); the property is broken when it
// does not load or does not hold the same content.
void VerifierRelu(const TDomDocument &relu, const QString &canonique, const char *propriete,
                  const QString &texte) {
  const QString c = fuzz::FormeCanonique(relu);
  fuzz::Verifier(c == canonique, propriete,
                 texte + QStringLiteral("\n---\n") + canonique + QStringLiteral("\n---\n") + c);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TDomDocument doc;
  try {
    doc = TDomDocument::ChargerOctets(fuzz::Octets(donnees, taille));
  } catch (const Exception &) {
    return 0;
  }
  const QString canonique = fuzz::FormeCanonique(doc);

  // The document's text (Xml) loads again and gives the same text.
  const QString texte = doc.Xml();
  TDomDocument relu;
  try {
    relu = TDomDocument::ChargerXml(texte);
  } catch (const Exception &e) {
    fuzz::Violation("le texte d'un document se recharge", e.Message() + u'\n' + texte);
  }
  VerifierRelu(relu, canonique, "le texte d'un document se recharge égal", texte);
  // The first text may write a character as a reference that the reloaded document writes as
  // itself; from then on the text is stable.
  const QString texteRelu = relu.Xml();
  fuzz::Verifier(TDomDocument::ChargerXml(texteRelu).Xml() == texteRelu,
                 "le texte d'un document rechargé est stable",
                 texte + QStringLiteral("\n---\n") + texteRelu);

  // The saved forms, as bytes (UTF-8 with the declaration made to say so) and laid out.
  for (bool formater : {false, true}) {
    QString sauve;
    try {
      sauve = TXMLUtils::DocumentEnChaine(doc, formater);
    } catch (const Exception &e) {
      fuzz::Violation("un document chargé se sauve", e.Message() + u'\n' + texte);
    }
    TDomDocument reluSauve;
    try {
      reluSauve = TDomDocument::ChargerOctets(sauve.toUtf8());
    } catch (const Exception &e) {
      fuzz::Violation("un document sauvé se recharge", e.Message() + u'\n' + sauve);
    }
    VerifierRelu(reluSauve, canonique,
                 formater ? "le document sauvé mis en forme se recharge égal (hors mise en page)"
                          : "le document sauvé se recharge égal",
                 texte + QStringLiteral("\n---\n") + sauve);
  }
  return 0;
}
