// AlphaBlend: a bitmap's pixels blended onto a context, with a constant alpha and, with
// AC_SRC_ALPHA, the source's own premultiplied alpha, as GDI blends them.
#pragma once
#include <cstdint>

#include "platform/vcl/graphique/ContexteGdi.h"

struct BLENDFUNCTION {
  uint8_t BlendOp = 0;
  uint8_t BlendFlags = 0;
  uint8_t SourceConstantAlpha = 255;
  uint8_t AlphaFormat = 0;
};
constexpr uint8_t AC_SRC_OVER = 0x00;
constexpr uint8_t AC_SRC_ALPHA = 0x01;

// The source must be a bitmap's context; the source rectangle is stretched to the
// destination's. False when a context is missing or a rectangle is empty or outside the source.
bool AlphaBlend(HDC ADest, int AXDest, int AYDest, int ALargeurDest, int AHauteurDest, HDC ASource,
                int AXSource, int AYSource, int ALargeurSource, int AHauteurSource,
                BLENDFUNCTION AFonction);
