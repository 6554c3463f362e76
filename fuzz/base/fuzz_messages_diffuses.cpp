// The datagrams another process of the session sends to a listening program's socket.
// Properties: a datagram is taken exactly when it is the sender's encoding of a registered
// message (24 bytes, the magic, a number from 0xC000 to 0xFFFF), and encoding what was taken
// gives back the very bytes; a refused datagram leaves the outputs untouched.
#include <QtEndian>

#include "fuzz/EnvironnementFuzz.h"
#include "platform/vcl/boucle/MessagesDiffuses.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const QByteArray octets = fuzz::Octets(donnees, taille);
  uint32_t message = 1;
  WPARAM w = 2;
  LPARAM l = 3;
  const bool pris = DecoderMessageDiffuse(octets, message, w, l);
  bool attendu = false;
  if (taille == 24) {
    const uint32_t numero = qFromLittleEndian<quint32>(donnees + 4);
    attendu = qFromLittleEndian<quint32>(donnees) == 0x564C4D44 &&
              numero >= PremierMessageEnregistre && numero <= DernierMessageEnregistre;
  }
  fuzz::Verifier(pris == attendu, "pris exactement quand c'est un message enregistre",
                 QString::fromLatin1(octets.toHex()));
  if (!pris) {
    fuzz::Verifier(message == 1 && w == 2 && l == 3, "un refus ne touche a rien");
    return 0;
  }
  fuzz::Verifier(CoderMessageDiffuse(message, w, l) == octets, "le codage rend les octets",
                 QString::fromLatin1(octets.toHex()));
  return 0;
}
