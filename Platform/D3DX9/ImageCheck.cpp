#include "Platform/D3DX9/ImageCheck.h"

#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/ImageFailure.h"

namespace d3dx9_image {

// Describing an image checks all of it, as a texture load would read it, and keeps the reason
// when it refuses: the explanation is that reason.
std::string ExplainImageFailure(const std::string& path) {
    D3DXIMAGE_INFO info{};
    if (SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info))) return "";
    return LastFailure().empty() ? "the image cannot be decoded" : LastFailure();
}

}  // namespace d3dx9_image
