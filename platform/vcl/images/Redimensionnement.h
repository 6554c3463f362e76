// The cubic scaler: an image resampled with a cubic convolution kernel (a = -0.5), on
// premultiplied pixels so that transparent edges take no colour from what they hide.
#pragma once

#include <QImage>

class TBitmap;

// AImage at ALargeur x AHauteur (ARGB32 with the source's alpha, RGB32 without); a null image
// for an empty size.
QImage RedimensionnerCubique(const QImage &AImage, int ALargeur, int AHauteur);
// The same on bitmaps: ADest receives the scaled pixels in ASource's pixel format.
void RedimensionnerBitmap(const TBitmap &ASource, TBitmap &ADest, int ALargeur, int AHauteur);
