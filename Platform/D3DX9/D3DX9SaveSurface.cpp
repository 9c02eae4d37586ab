// D3DXSaveSurfaceToFileA for PNG files, through libpng: what tools use to save a picture of the
// back buffer. Surfaces of 32 bits per pixel are written; X8R8G8B8 as RGB, A8R8G8B8 with alpha.

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/Win32/Path.h"

namespace {

struct SFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The rows of the rectangle as bytes for libpng: R, G, B (and A) per pixel.
std::vector<std::uint8_t> PngRows(const D3DLOCKED_RECT& locked, UINT width, UINT height, bool alpha) {
    const std::size_t channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> rows(std::size_t(width) * height * channels);
    std::uint8_t* out = rows.data();
    for (UINT y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) +
                                                                 std::size_t(y) * locked.Pitch);
        for (UINT x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            *out++ = static_cast<std::uint8_t>(pixel >> 16);
            *out++ = static_cast<std::uint8_t>(pixel >> 8);
            *out++ = static_cast<std::uint8_t>(pixel);
            if (alpha) *out++ = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    return rows;
}

bool WritePng(std::FILE* file, const std::vector<std::uint8_t>& rows, UINT width, UINT height, bool alpha) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(width) * (alpha ? 4 : 3);
    for (UINT y = 0; y < height; ++y) png_write_row(png, rows.data() + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileA(LPCSTR destFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* sourceSurface,
                               const PALETTEENTRY*, const RECT* sourceRect) {
    if (destFile == nullptr || sourceSurface == nullptr || format != D3DXIFF_PNG) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    if (const HRESULT result = sourceSurface->GetDesc(&desc); FAILED(result)) return result;
    if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    const RECT rect = sourceRect != nullptr ? *sourceRect
                                            : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        static_cast<UINT>(rect.right) > desc.Width || static_cast<UINT>(rect.bottom) > desc.Height) {
        return D3DERR_INVALIDCALL;
    }
    const auto width = static_cast<UINT>(rect.right - rect.left);
    const auto height = static_cast<UINT>(rect.bottom - rect.top);

    D3DLOCKED_RECT locked{};
    if (const HRESULT result = sourceSurface->LockRect(&locked, &rect, D3DLOCK_READONLY); FAILED(result)) return result;
    const bool alpha = desc.Format == D3DFMT_A8R8G8B8;
    const std::vector<std::uint8_t> rows = PngRows(locked, width, height, alpha);
    sourceSurface->UnlockRect();

    const std::string path = platform_paths::NativePath(destFile);
    std::unique_ptr<std::FILE, SFileCloser> file(std::fopen(path.c_str(), "wb"));
    if (file == nullptr) return D3DERR_INVALIDCALL;
    return WritePng(file.get(), rows, width, height, alpha) ? S_OK : D3DERR_INVALIDCALL;
}
