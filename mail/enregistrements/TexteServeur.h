// A text a server sent, made fit to be one line of a message the user reads: a line break, a line
// or paragraph separator or a control character (C0, DEL, C1) would let the server choose what
// the next line of the box says, and half a surrogate pair is no character at all.
#pragma once
#include <QString>

// Each of those characters becomes a blank; the text is first cut, on a character's boundary,
// to ALongueurMax characters (none: no cut).
QString TexteServeurSurUneLigne(const QString &ATexte, qsizetype ALongueurMax = -1);
