// DrawText: text laid out in a rectangle with the format flags of GDI (alignment, word break,
// prefixes, ellipses, tabs, clipping), where DT_CALCRECT answers exactly the rectangle that
// drawing fills; and the ink bounds of a text (the pixels its glyph outlines cover).
#pragma once
#include <cstdint>

#include <QString>

#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;

using UINT = uint32_t;
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_TABSTOP = 0x80;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_EXTERNALLEADING = 0x200;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_INTERNAL = 0x1000;
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_MODIFYSTRING = 0x10000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x80000;
constexpr UINT DT_HIDEPREFIX = 0x100000;
constexpr UINT DT_PREFIXONLY = 0x200000;

// Draws (or with DT_CALCRECT measures) AText in ARect with the canvas's font; a solid brush
// fills each line's cell first. With DT_CALCRECT, ARect keeps its left and top and receives the
// right and bottom of the laid-out text, the rectangle that drawing with the same flags fills.
// Lines are the font's cell height apart; DT_VCENTER and DT_BOTTOM act on a single line only.
// Without DT_EDITCONTROL, lines below the rectangle are clipped, not shortened; with it, the
// last line that fits takes the end ellipsis. Answers the height of the text (with DT_VCENTER
// or DT_BOTTOM, from ARect's top to the text's bottom); 0 when nothing can be laid out.
int DrawText(TCanvas &ACanvas, const QString &AText, TRect &ARect, UINT AFormat);
// The same on the canvas bound to a context; 0 when none is.
int DrawText(HDC ADC, const QString &AText, int ACount, TRect *ARect, UINT AFormat);

// The ink of AText drawn with TextOut at (0, 0) in the canvas's font: the bounds of the pixels
// inside its glyph outlines (where GDI would give a path's region). Empty for a text without
// ink (spaces, empty).
TRect EncreTexte(TCanvas &ACanvas, const QString &AText);
