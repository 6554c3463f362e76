// Hexadecimal text of byte arrays: two digits per byte, high nibble first.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(Hexa_RS_ValeurHexaIncorrecte);

QString OctetsEnHexa(const void *AOctets, int ANombre, bool AMajuscules);
QString OctetsEnHexa(const QByteArray &AOctets, bool AMajuscules = true);

// False unless the text holds exactly two digits per byte for a non-empty count; digits of both
// cases are read. Stops at the first character that is not a digit (the destination is then
// partly written).
bool TryHexaEnOctets(QStringView ATexte, void *ADestination, int ANombre);
// The same, for as many bytes as the text holds; false (and an empty result) for a text of odd
// length, an empty text or a bad character.
bool TryHexaEnOctets(QStringView ATexte, QByteArray &AOctets);
// The raising forms: EConvertError "Valeur héxadécimale incorrecte".
void HexaEnOctets(QStringView ATexte, void *ADestination, int ANombre);
QByteArray HexaEnOctets(QStringView ATexte);
