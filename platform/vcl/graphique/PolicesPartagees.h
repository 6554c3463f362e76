// Registering font bytes that stay in place as long as the program runs (data compiled into it,
// wrapped by QByteArray::fromRawData): the font database keeps the array as it is, where
// AddFontMemResourceEx (Polices.h) keeps a copy of its caller's buffer. A header of its own, light,
// for the few callers; it is defined beside AddFontMemResourceEx, whose registered faces and
// measure cache it shares.
#pragma once
#include <cstdint>

#include <QByteArray>

// Registers the faces of AOctets for this process without copying them. Answers a handle that
// RemoveFontMemResourceEx takes (0 on failure) and the number of faces in *pcFonts.
void *AjouterPoliceMemoirePartagee(const QByteArray &AOctets, uint32_t *pcFonts);
