// The HTML source debugger's text rules: the source re-indented one tag per line, the text
// turned into a source-code string literal, and the placing of the debug windows.
#pragma once
#include <QString>

#include "platform/vcl/Geometrie.h"

class TQvCustomForm;

// One tag per line: tabs removed, a line break after each ">" and before each "<" and "</",
// lines trimmed with their runs of spaces made one, empty lines dropped; then two spaces per
// level, an opening tag raising the level, a closing tag lowering it, a self-closing tag (its
// last-but-one character "/") keeping it. Lines are separated by CR LF.
QString IndenterSourceHtml(const QString &ASource);
// The lines as a string literal: "  '<first>'", then CR LF "+ '<next>'" per line, then ";".
QString ConvertirEnLitteral(const QString &ATexte);
// With a width or a height in ARect, AForm takes its size and its top-left corner; otherwise it
// is centred on the main form at 800 x 600 scaled to the screen's DPI.
void PlacerFicheDebug(TRect &ARect, TQvCustomForm *AForm);
