// Message framing in a byte stream: the frame's exact bytes and what the extraction answers as
// the bytes of a channel arrive.
#include <gtest/gtest.h>

#include "core/communication/EncapsulationMessages.h"

namespace {
// Builds a header from a raw length field, with no multiplication by the factor, so a test can
// produce fields that EncapsulerMessage would not. Eight fixed bytes come first, then the field
// with its lowest byte first: EnTete(3) ends in 03 and seven zero bytes. The cast to unsigned
// keeps the shift free of sign bits for negative values.
QByteArray EnTete(int64_t AChampLongueur) {
  QByteArray b = QByteArray::fromHex("A056656C6D6F5078");
  for (int i = 0; i < 8; ++i)
    b += static_cast<char>((static_cast<uint64_t>(AChampLongueur) >> (8 * i)) & 0xFF);
  return b;
}
}  // namespace

// 16 header bytes and 5 of payload. Read lowest byte first, the field 0207d87b02 is 10667689730,
// which is 5 x 2133537946: it holds a multiple of the length, not the length.
TEST(EncapsulationMessages, UneChargeDeCinqOctetsFaitVingtEtUnOctets) {
  EXPECT_EQ(EncapsulerMessage("hello").toHex(), QByteArray("a056656c6d6f5078"
                                                           "0207d87b02000000") +
                                                    QByteArray("hello").toHex());
}

TEST(EncapsulationMessages, ExtractionSelonLesOctetsArrives) {
  const QByteArray grande(20000, 'g');
  // Two cases fix the next read size. With 116 bytes of the large frame, 100 are payload and 19900
  // are missing, rounded up to two blocks of 16384, or 32768. With exactly 16384 missing, one
  // block is enough.
  const struct {
    const char *cas;
    QByteArray octets;
    std::vector<TResultatExtraction> resultats;  // one call each, from the same position
    std::vector<QByteArray> messages;
    // Staying at 999 means the call did not touch the size, as with an incomplete or incorrect
    // header.
    qsizetype tailleLecture;  // after the last call (starting at 999)
    qsizetype reste;          // bytes left after the extracted messages
  } cas[] = {
      {"deux trames",
       EncapsulerMessage("un") + EncapsulerMessage("deux"),
       {TResultatExtraction::Message, TResultatExtraction::Message, TResultatExtraction::Incomplet},
       {"un", "deux"},
       TailleLectureCanal,
       0},
      {"trame vide seule",
       EncapsulerMessage(QByteArray()),
       {TResultatExtraction::Message, TResultatExtraction::Incomplet},
       {QByteArray()},
       TailleLectureCanal,
       0},
      {"en-tete incomplet",
       EncapsulerMessage("abc").left(15),
       {TResultatExtraction::Incomplet},
       {},
       999,
       15},
      {"debut d'une grande trame",
       EncapsulerMessage(grande).left(116),
       {TResultatExtraction::Incomplet},
       {},
       32768,
       116},
      {"manque exactement un bloc",
       EncapsulerMessage(grande).left(16 + 20000 - 16384),
       {TResultatExtraction::Incomplet},
       {},
       16384,
       16 + 20000 - 16384},
      {"longueur 3", EnTete(3) + "abc", {TResultatExtraction::EnTeteIncorrect}, {}, 999, 19},
      {"longueur negative",
       EnTete(-FacteurLongueurMessage),
       {TResultatExtraction::EnTeteIncorrect},
       {},
       999,
       16},
      {"longueur au-dela du maximum",
       EnTete((TailleMaxMessageEncapsule + 1) * FacteurLongueurMessage),
       {TResultatExtraction::EnTeteIncorrect},
       {},
       999,
       16},
      {"marque fausse",
       QByteArray("XXXXXXXX") + EnTete(0).mid(8),
       {TResultatExtraction::EnTeteIncorrect},
       {},
       999,
       16},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.cas);
    // Both values carry over from one call to the next within a case, as they would for a channel.
    qsizetype position = 0, taille = 999;
    std::vector<QByteArray> messages;
    for (const TResultatExtraction attendu : c.resultats) {
      QByteArray m;
      EXPECT_EQ(ExtraireMessage(c.octets, position, m, taille), attendu);
      if (attendu == TResultatExtraction::Message) messages.push_back(m);
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(taille, c.tailleLecture);
    // An incomplete or rejected frame is not consumed: the 19 bytes of "longueur 3" are still
    // there.
    EXPECT_EQ(c.octets.size() - position, c.reste);
  }
}
