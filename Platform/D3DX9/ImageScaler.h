#pragma once
// Resampling of decoded images into a rectangle of another size, and conversion of 0xAARRGGBB
// pixels into the layouts of surface formats.

#include <cstdint>
#include <vector>

#include "Platform/D3DX9/ImageDecoder.h"

namespace d3dx9_image {

// Resamples the source rectangle of an image to width x height pixels. Shrinking averages every
// source pixel a destination pixel covers (box filter); enlarging interpolates between the nearest
// source pixel centres (bilinear); D3DX_FILTER_POINT takes the nearest pixel and
// D3DX_FILTER_NONE copies without scaling, cutting or leaving transparent black what does not fit.
// The source rectangle must lie inside the image.
void ResampleImage(const SImage& image, const RECT& source, UINT width, UINT height, DWORD filter,
                   std::vector<std::uint32_t>& out);

// Whether StorePixels can write a format.
bool CanStore(D3DFORMAT format);

// Writes width x height pixels into rows of pitch bytes in the given format.
void StorePixels(const std::uint32_t* pixels, UINT width, UINT height, D3DFORMAT format, std::uint8_t* rows, INT pitch);

}  // namespace d3dx9_image
