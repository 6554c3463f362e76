// Messages framed in a byte stream: a 16-byte header (the mark A0 "VelmoPx", then the payload's
// length times 0x7F2B349A as a signed 64-bit little-endian integer), then the payload. The length
// is bounded by TailleMaxMessageEncapsule, checked before anything is allocated for the payload.
#pragma once
#include <cstdint>

#include "platform/base/Types.h"

constexpr qsizetype TailleEnTeteMessage = 16;
constexpr int64_t FacteurLongueurMessage = 0x7F2B349A;
// The longest payload accepted from a peer (the update service's largest messages are far
// smaller); a longer announced length is a header error, and so is a longer message gathered
// piece by piece on a channel that keeps message boundaries itself.
constexpr qsizetype TailleMaxMessageEncapsule = 64 * 1024 * 1024;
// The read size of a channel, and the unit a long message's missing bytes are rounded up to.
constexpr qsizetype TailleLectureCanal = 16384;

// The frame of one payload.
TBytes EncapsulerMessage(const TBytes &ADonnees);

enum class TResultatExtraction { Message, Incomplet, EnTeteIncorrect };

// Looks at the bytes of AOctets from APosition. Message: the payload is in AMessage and APosition
// is past the frame (the next read size becomes TailleLectureCanal). Incomplet: a frame has begun
// and ATailleLecture is the count it still misses, rounded up to TailleLectureCanal (left as it
// is while not even the header is there). EnTeteIncorrect: the mark or the length is wrong.
TResultatExtraction ExtraireMessage(const TBytes &AOctets, qsizetype &APosition, TBytes &AMessage,
                                    qsizetype &ATailleLecture);
