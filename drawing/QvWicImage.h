// Scaling of decoded images with the cubic scaler (or, where the platform's scaler is not
// usable, by stretching them on a bitmap), and the names of the imaging errors it reports.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Png.h"

// The interpolation modes of the scaler.
constexpr uint8_t WICBitmapInterpolationModeNearestNeighbor = 0;
constexpr uint8_t WICBitmapInterpolationModeLinear = 1;
constexpr uint8_t WICBitmapInterpolationModeCubic = 2;
constexpr uint8_t WICBitmapInterpolationModeFant = 3;
constexpr uint8_t WICBitmapInterpolationModeHighQualityCubic = 4;

// The name of an imaging error code, "Unknown WinCodec Error" for a code it does not name.
QString NomErreurWIC(uint32_t AHResult);
// "Erreur lors de l'utilisation de windowscodecs.dll (ERR %s)" with the code's name.
QString TexteErreurWIC(uint32_t AHResult);

// Resizes AImage to AWidth x AHeight with AMode; false when there is nothing to do or when the
// stretching fallback was used. An unknown mode raises Exception with TexteErreurWIC.
bool RedimensionnerWIC(TWICImage *AImage, int AWidth, int AHeight, uint8_t AMode);
// A new image holding the PNG's bytes, when the target size is worth a scaling.
bool PngVersWIC(TWICImage *&AWic, const TPngImage *APng, int AWidth, int AHeight);
// The PNG resized (cubic); left as it is when it cannot be converted.
void RedimensionnerPng(TPngImage *APng, int AWidth, int AHeight);
