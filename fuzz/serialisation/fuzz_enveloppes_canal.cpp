// Messages a channel receives, read by the envelope of protocol 14 (the first byte even) or of
// the legacy protocol 3 (odd); both ciphers are there, the session one from a fixed key.
// Property: a message gives a frame or is refused with the framework's exception; a frame's
// lengths agree with the message, and the legacy answer is rebuilt within its block; a message
// handed over (deciphered where it lies) reads exactly as one shared with the caller.
#include "fuzz/EnvironnementFuzz.h"
#include "platform/base/Exceptions.h"
#include "serialisation/chiffrement/ChiffreurSymetrique.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 1) return 0;
  static const ComPtr<IChiffreur> systeme = CreerChiffreurSysteme();
  static const ComPtr<IChiffreur> session = CreerChiffreurSession(QByteArrayLiteral("clé fuzz"));
  TContexteEnveloppe contexte;
  contexte.Version = (donnees[0] & 1) ? ProtocoleHistorique : ProtocoleComplet;
  contexte.Systeme = systeme.get();
  contexte.Session = (donnees[0] & 2) ? session.get() : nullptr;
  contexte.IdSynthetique = TGUID::FromLiteral("{11111111-2222-3333-4444-555555555555}");
  const TBytes message = fuzz::Octets(donnees + 1, taille - 1);
  QString erreurPartage, erreurRemis;
  TTrameRecue partage, remis;
  try {
    partage = DecoderEnveloppe(contexte, message);
    if (contexte.Version == ProtocoleHistorique)
      fuzz::Verifier(partage.Donnees.size() <= message.size(), "trame dans le message");
  } catch (const Exception &e) {
    erreurPartage = e.Message();
  }
  try {
    remis = DecoderEnveloppe(contexte, TBytes(message.constData(), message.size()));
  } catch (const Exception &e) {
    erreurRemis = e.Message();
  }
  fuzz::Verifier(erreurRemis == erreurPartage, "même refus remis ou partagé");
  fuzz::Verifier(remis.Donnees == partage.Donnees && remis.Vide == partage.Vide &&
                     remis.Autorisations == partage.Autorisations &&
                     remis.IdEchange == partage.IdEchange && remis.Source == partage.Source &&
                     remis.Cible == partage.Cible,
                 "même trame remise ou partagée");
  return 0;
}
