// The icon font Glyvon: a TrueType font compiled into the program as the raw-data resource
// "Glyvon" (built from resources/fonts/glyvon/) and registered for this process only, under
// the face name "Glyvon".
#pragma once
#include <QByteArray>
#include <QString>

// Registers the font once per process; later calls answer as the first did. False, without
// raising, when the resource is missing, cannot be read or is not a font; the caller goes on
// (the glyphs then fall back to whatever font the system offers).
bool ChargerPoliceGlyvon();

// The same for the raw-data resource of that name (found without regard to case), and for
// font bytes held in memory; the array is kept as it is, not copied, so bytes wrapped by
// QByteArray::fromRawData must outlive the process's use of the font.
bool ChargerPoliceRessource(const QString &ANomRessource);
bool EnregistrerPoliceMemoire(const QByteArray &AOctets);

// The face name to give a font to draw the glyphs.
inline constexpr char16_t NomPoliceGlyvon[] = u"Glyvon";
