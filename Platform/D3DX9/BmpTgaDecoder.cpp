#include "Platform/D3DX9/BmpTgaDecoder.h"

#include <cstring>
#include <memory>
#include <new>

// stb_image, compiled here for the two formats it reads for us, its symbols private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace d3dx9_image {
namespace {

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::size_t kTgaHeader = 18;
constexpr std::uint32_t kBmpBitFields = 3;

std::uint32_t Read16(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }
std::uint32_t Read32(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

struct SLayout {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool alpha = false;
};

// The BMP's size and alpha, when its header is one the decoder reads and the file holds all the
// rows the header announces.
bool ReadBmpLayout(const std::uint8_t* data, std::size_t size, SLayout& layout) {
    if (size < kBmpFileHeader + 12) return false;
    const std::uint64_t pixelOffset = Read32(data + 10);
    const std::uint32_t headerSize = Read32(data + 14);
    std::uint32_t planes = 0, bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) {
        layout.width = Read16(data + 18);
        layout.height = Read16(data + 20);
        planes = Read16(data + 22);
        bitsPerPixel = Read16(data + 24);
    } else {
        const bool known = headerSize == 40 || headerSize == 56 || headerSize == 108 || headerSize == 124;
        if (!known || size < kBmpFileHeader + headerSize) return false;
        const auto width = static_cast<std::int32_t>(Read32(data + 18));
        const auto height = static_cast<std::int32_t>(Read32(data + 22));
        if (width <= 0 || height == 0 || height == INT32_MIN) return false;
        layout.width = static_cast<std::uint64_t>(width);
        layout.height = static_cast<std::uint64_t>(height < 0 ? -height : height);
        planes = Read16(data + 26);
        bitsPerPixel = Read16(data + 28);
        compression = Read32(data + 30);
        // Only bit-field files of 32 bits carry an alpha mask, after the colour masks of a V3+ header.
        if (compression == kBmpBitFields && bitsPerPixel == 32 && headerSize >= 56) layout.alpha = Read32(data + 66) != 0;
    }
    // Run-length and embedded JPEG or PNG pixels are not read; the rest are rows of whole DWORDs.
    const bool readable = compression == 0 || (compression == kBmpBitFields && (bitsPerPixel == 16 || bitsPerPixel == 32));
    const bool depth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
                       bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!readable || !depth || planes != 1 || layout.width == 0 || layout.height == 0) return false;
    const std::uint64_t stride = (layout.width * bitsPerPixel + 31) / 32 * 4;
    return pixelOffset <= size && stride * layout.height <= size - pixelOffset;
}

struct STgaHeader {
    std::uint32_t idLength, colourMapType, imageType, mapLength, mapEntryBits, width, height, bitsPerPixel;
    std::uint32_t alphaBits;
};

STgaHeader ParseTga(const std::uint8_t* data) {
    return STgaHeader{data[0],           data[1],  data[2],  Read16(data + 5), data[7], Read16(data + 12),
                      Read16(data + 14), data[16], data[17] & 0x0Fu};
}

bool TgaHeaderValid(const STgaHeader& h) {
    const auto oneOf = [](std::uint32_t value, std::initializer_list<std::uint32_t> allowed) {
        for (std::uint32_t candidate : allowed) {
            if (value == candidate) return true;
        }
        return false;
    };
    if (h.width == 0 || h.height == 0 || !oneOf(h.bitsPerPixel, {8, 15, 16, 24, 32})) return false;
    if (h.colourMapType == 1) {
        return oneOf(h.imageType, {1, 9}) && oneOf(h.bitsPerPixel, {8, 16}) && h.mapLength != 0 &&
               oneOf(h.mapEntryBits, {8, 15, 16, 24, 32});
    }
    return h.colourMapType == 0 && oneOf(h.imageType, {2, 3, 10, 11});
}

// Whether the run-length packets from offset hold `pixels` pixels of `bytes` bytes each.
bool TgaRunsComplete(const std::uint8_t* data, std::size_t size, std::uint64_t offset, std::uint64_t pixels,
                     std::uint64_t bytes) {
    std::uint64_t decoded = 0;
    while (decoded < pixels) {
        if (offset >= size) return false;
        const std::uint8_t packet = data[offset++];
        const std::uint64_t count = (packet & 0x7Fu) + 1;
        const std::uint64_t payload = (packet & 0x80u) != 0 ? bytes : count * bytes;
        if (payload > size - offset) return false;
        offset += payload;
        decoded += count;
    }
    return true;
}

bool ReadTgaLayout(const std::uint8_t* data, std::size_t size, SLayout& layout) {
    if (size < kTgaHeader) return false;
    const STgaHeader h = ParseTga(data);
    if (!TgaHeaderValid(h)) return false;
    const std::uint64_t mapBytes = h.colourMapType == 1 ? h.mapLength * ((h.mapEntryBits + 7) / 8) : 0;
    const std::uint64_t offset = kTgaHeader + h.idLength + mapBytes;
    const std::uint64_t bytes = (h.bitsPerPixel + 7) / 8;
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * h.height;
    if (offset > size) return false;
    const bool complete = h.imageType >= 9 ? TgaRunsComplete(data, size, offset, pixels, bytes)
                                           : pixels * bytes <= size - offset;
    if (!complete) return false;
    layout.width = h.width;
    layout.height = h.height;
    const bool fourChannels = h.bitsPerPixel == 32 || (h.colourMapType == 1 && h.mapEntryBits == 32);
    layout.alpha = fourChannels && h.alphaBits != 0;
    return true;
}

bool ReadLayout(const std::uint8_t* data, std::size_t size, SLayout& layout) {
    if (IsBmp(data, size)) return ReadBmpLayout(data, size, layout);
    return ReadTgaLayout(data, size, layout);
}

struct SStbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool IsBmp(const std::uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool IsTga(const std::uint8_t* data, std::size_t size) {
    return size >= kTgaHeader && TgaHeaderValid(ParseTga(data));
}

HRESULT ReadBmpTgaInfo(const std::uint8_t* data, std::size_t size, D3DXIMAGE_INFO& info) {
    SLayout layout;
    if (!ReadLayout(data, size, layout) || layout.width * layout.height > kMaxPixels) return D3DXERR_INVALIDDATA;
    info = {static_cast<UINT>(layout.width), static_cast<UINT>(layout.height), 1, 1,
            layout.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DRTYPE_TEXTURE,
            IsBmp(data, size) ? D3DXIFF_BMP : D3DXIFF_TGA};
    return S_OK;
}

HRESULT DecodeBmpTga(const std::uint8_t* data, std::size_t size, SImage& image) {
    SLayout layout;
    if (!ReadLayout(data, size, layout) || layout.width * layout.height > kMaxPixels ||
        size > static_cast<std::size_t>(INT32_MAX)) {
        return D3DXERR_INVALIDDATA;
    }
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, SStbFree> rgba(
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
    if (rgba == nullptr) return D3DXERR_INVALIDDATA;
    if (static_cast<std::uint64_t>(width) != layout.width || static_cast<std::uint64_t>(height) != layout.height) {
        return D3DXERR_INVALIDDATA;
    }
    try {
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    image.width = static_cast<UINT>(width);
    image.height = static_cast<UINT>(height);
    const std::uint32_t opaque = layout.alpha ? 0u : 0xFF000000u;
    const stbi_uc* texel = rgba.get();
    for (std::uint32_t& pixel : image.pixels) {
        pixel = (static_cast<std::uint32_t>(texel[3]) << 24 | texel[0] << 16 | texel[1] << 8 | texel[2]) | opaque;
        texel += 4;
    }
    return S_OK;
}

}  // namespace d3dx9_image
