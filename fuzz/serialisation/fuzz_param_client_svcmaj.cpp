// The update client's element of the shared parameter file, a text any process of the machine
// may have written. Property: the element reads or is refused with the conversion error; what
// reads is written and reads back equal.
#include "core/donnees/SauvegardeurXML.h"
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "updateclient/parametres/ParamClientSvcMajXml.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  TDomDocument doc;
  try {
    doc = TDomDocument::ChargerXml(fuzz::Texte(donnees, taille));
  } catch (const Exception &) {
    return 0;
  }
  TypeParamClientSvcMajV1 p;
  try {
    if (!LireParamClientSvcMaj(doc.DocumentElement(), p)) return 0;
  } catch (const EConvertError &) {
    return 0;
  }
  TDomDocument sortie = TDomDocument::ChargerXml(QStringLiteral("<PARAMETRES/>"));
  EcrireParamClientSvcMaj(sortie.DocumentElement(), p);
  TypeParamClientSvcMajV1 relu;
  try {
    fuzz::Verifier(
        LireParamClientSvcMaj(TDomDocument::ChargerXml(sortie.Xml()).DocumentElement(), relu),
        "l'élément écrit se retrouve", sortie.Xml());
  } catch (const Exception &e) {
    fuzz::Violation("l'élément écrit se relit", e.Message());
  }
  fuzz::Verifier(relu == p, "l'élément écrit se relit égal", sortie.Xml());
  return 0;
}
