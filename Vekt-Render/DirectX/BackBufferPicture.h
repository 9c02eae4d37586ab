#pragma once
// The picture in a device's back buffer, read back through system memory: what tools save as a
// screenshot and what tests look at. The back buffer keeps the last frame after it is presented.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"

namespace vekt {

struct SPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows from the top

    std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
};

// False when the device gives no back buffer or it cannot be copied.
bool ReadBackBuffer(IDirect3DDevice9* device, SPicture* picture);
// Saves the back buffer as a PNG file; false when it cannot be read or the file cannot be written.
bool SaveBackBuffer(IDirect3DDevice9* device, const std::string& pngFile);

}  // namespace vekt
