// The readers of stored SMTP parameters: a "Config.xcfg" document (its "ConfigSMTP",
// "InfoExpediteur" or older "ParametresSMTP" elements) and a Windows Mail "*.oeaccount" file.
// The first byte chooses the reader; the rest is the document. Properties: the parameter-file
// readers never raise and give a record whose ciphered values can be written back; the account
// reader either reads or refuses with an exception, never crashing.
#include "fuzz/EnvironnementFuzz.h"
#include "mail/parametres/CompteWindowsMail.h"
#include "mail/parametres/StrategiesParametresSMTPXCFG.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  const QByteArray document = fuzz::Octets(donnees + 1, taille - 1);
  if (donnees[0] & 1) {
    try {
      const TypeCompteWindowsMail c = LireCompteWindowsMail(document);
      fuzz::Verifier(!c.PortSmtp || *c.PortSmtp <= 0xFFFF, "le port tient sur 16 bits");
    } catch (const std::exception &) {
    }
    return 0;
  }
  TDomDocument dom;
  try {
    dom = TDomDocument::ChargerOctets(document);
  } catch (const std::exception &) {
    return 0;
  }
  const TDomNode racine = dom.DocumentElement();
  const TypeConfigSmtp c = LireConfigSmtpXcfg(racine);
  const TypeInfoExpediteurSmtp e = LireExpediteurXcfg(racine);
  // What was read can always be stored back.
  (void)c.Identifiant.GetValeurHexa();
  (void)c.ConfigOAuth.JetonAcces.GetValeurHexa();
  (void)e.NomEtAdresse.EnChaine();
  return 0;
}
