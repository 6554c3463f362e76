/*
 * Builds and parses length-prefixed frames so that separate messages survive a byte stream.
 * EncapsulerMessage writes one frame into a single buffer; ExtraireMessage takes at most one frame
 * per call and moves the caller's position past it, so the caller repeats the call until the
 * result is no longer Message.
 */
#include "core/communication/EncapsulationMessages.h"

#include <cstring>

namespace {
constexpr char Marque[8] = {'\xA0', 'V', 'e', 'l', 'm', 'o', 'P', 'x'};
}

TBytes EncapsulerMessage(const TBytes &ADonnees) {
  TBytes trame(TailleEnTeteMessage + ADonnees.size(), Qt::Uninitialized);
  char *p = trame.data();
  std::memcpy(p, Marque, sizeof Marque);
  uint64_t v =
      static_cast<uint64_t>(static_cast<int64_t>(ADonnees.size()) * FacteurLongueurMessage);
  // Lowest byte first: a 3-byte payload gives 0x17D819DCE, stored as CE 9D 81 7D 01 00 00 00.
  for (int i = 0; i < 8; ++i, v >>= 8) p[8 + i] = static_cast<char>(v & 0xFF);
  if (!ADonnees.isEmpty())
    std::memcpy(p + TailleEnTeteMessage, ADonnees.constData(), ADonnees.size());
  return trame;
}

TResultatExtraction ExtraireMessage(const TBytes &AOctets, qsizetype &APosition, TBytes &AMessage,
                                    qsizetype &ATailleLecture) {
  const qsizetype disponible = AOctets.size() - APosition;
  if (disponible < TailleEnTeteMessage) return TResultatExtraction::Incomplet;
  const char *p = AOctets.constData() + APosition;
  if (std::memcmp(p, Marque, sizeof Marque) != 0) return TResultatExtraction::EnTeteIncorrect;
  uint64_t brut = 0;
  for (int i = 7; i >= 0; --i) brut = (brut << 8) | static_cast<uint8_t>(p[8 + i]);
  const auto v = static_cast<int64_t>(brut);
  const int64_t n = v / FacteurLongueurMessage;
  // Dividing first keeps this product from overflowing whatever the peer sent; a value that is not
  // an exact multiple is refused.
  if (n < 0 || n * FacteurLongueurMessage != v || n > TailleMaxMessageEncapsule)
    return TResultatExtraction::EnTeteIncorrect;
  const qsizetype total = TailleEnTeteMessage + static_cast<qsizetype>(n);
  if (disponible < total) {
    const qsizetype manque = total - disponible;
    // With 20000 bytes missing, the next read asks for 32768.
    ATailleLecture = (manque + TailleLectureCanal - 1) / TailleLectureCanal * TailleLectureCanal;
    return TResultatExtraction::Incomplet;
  }
  AMessage = AOctets.mid(APosition + TailleEnTeteMessage, static_cast<qsizetype>(n));
  APosition += total;
  ATailleLecture = TailleLectureCanal;
  return TResultatExtraction::Message;
}
