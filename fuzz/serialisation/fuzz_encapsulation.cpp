// Extraction of framed messages from the bytes of a channel.
// Property: every message taken out is exactly a frame that re-encodes to the bytes it came
// from; a header error never moves the position; an incomplete frame asks for a read size that
// is a multiple of the read unit and bounded by the largest frame; nothing is allocated for a
// length above the maximum.
#include "core/communication/EncapsulationMessages.h"
#include "fuzz/EnvironnementFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets = fuzz::Octets(donnees, taille);
  qsizetype position = 0;
  qsizetype tailleLecture = TailleLectureCanal;
  for (;;) {
    const qsizetype avant = position;
    TBytes message;
    const TResultatExtraction r = ExtraireMessage(octets, position, message, tailleLecture);
    if (r == TResultatExtraction::Message) {
      fuzz::Verifier(position > avant && position <= octets.size(),
                     "la position avance dans les octets");
      fuzz::Verifier(EncapsulerMessage(message) == octets.mid(avant, position - avant),
                     "un message extrait se réencode en ses octets");
      fuzz::Verifier(tailleLecture == TailleLectureCanal,
                     "après un message, la lecture reprend à 16 Kio");
      continue;
    }
    fuzz::Verifier(position == avant, "un échec ne consomme rien");
    if (r == TResultatExtraction::Incomplet) {
      fuzz::Verifier(
          tailleLecture > 0 && tailleLecture % TailleLectureCanal == 0 &&
              tailleLecture <= TailleEnTeteMessage + TailleMaxMessageEncapsule + TailleLectureCanal,
          "la taille de lecture demandée est bornée", QString::number(tailleLecture));
    }
    break;
  }
  return 0;
}
