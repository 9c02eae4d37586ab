#pragma once
// Why an image file cannot serve as a texture, for people: the D3DX image functions answer with
// result codes only, and a program that must name the damaged file wants the reader's words.

#include <string>

namespace d3dx9_image {

// Empty when the file reads whole as a JPEG, PNG, BMP or TGA image. Otherwise the reason: that it
// cannot be read, that it is no image of those kinds, or what the image's reader found wrong with
// it ("Premature end of JPEG file").
std::string ExplainImageFailure(const std::string& path);

}  // namespace d3dx9_image
