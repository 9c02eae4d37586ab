#include "Platform/D3DX9/ImageScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx9_image {

namespace {

// Contributions of source pixels to one destination pixel along one axis.
struct STap {
    UINT source;
    float weight;
};

struct SAxis {
    std::vector<std::size_t> first;  // first tap of each destination pixel; one extra at the end
    std::vector<STap> taps;
};

// Box weights when shrinking (coverage of each source pixel), bilinear when enlarging or equal.
SAxis MakeAxis(UINT sourceOffset, UINT sourceSize, UINT destSize) {
    SAxis axis;
    axis.first.reserve(destSize + 1);
    const double scale = static_cast<double>(sourceSize) / destSize;
    for (UINT d = 0; d < destSize; ++d) {
        axis.first.push_back(axis.taps.size());
        if (scale > 1.0) {
            const double begin = d * scale, end = (d + 1) * scale;
            for (auto s = static_cast<UINT>(begin); s < sourceSize && s < end; ++s) {
                const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                if (covered > 0) axis.taps.push_back({sourceOffset + s, static_cast<float>(covered / scale)});
            }
        } else {
            const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(sourceSize - 1));
            const auto left = static_cast<UINT>(centre);
            const UINT right = std::min(left + 1, sourceSize - 1);
            const auto fraction = static_cast<float>(centre - left);
            axis.taps.push_back({sourceOffset + left, 1.0f - fraction});
            if (right != left && fraction > 0) axis.taps.push_back({sourceOffset + right, fraction});
        }
    }
    axis.first.push_back(axis.taps.size());
    return axis;
}

std::uint32_t Pack(const float channel[4]) {
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(channel[c]), 0l, 255l));
        pixel |= value << (8 * c);
    }
    return pixel;
}

void Filter(const SImage& image, const RECT& source, UINT width, UINT height, std::vector<std::uint32_t>& out) {
    const auto sourceWidth = static_cast<UINT>(source.right - source.left);
    const auto sourceHeight = static_cast<UINT>(source.bottom - source.top);
    const SAxis across = MakeAxis(static_cast<UINT>(source.left), sourceWidth, width);
    const SAxis down = MakeAxis(static_cast<UINT>(source.top), sourceHeight, height);

    // Horizontal pass over the source rows the vertical pass needs, channels as floats.
    std::vector<float> rows(static_cast<std::size_t>(sourceHeight) * width * 4, 0.0f);
    for (UINT y = 0; y < sourceHeight; ++y) {
        const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(source.top + y) * image.width;
        float* target = rows.data() + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x) {
            for (std::size_t t = across.first[x]; t < across.first[x + 1]; ++t) {
                const std::uint32_t pixel = row[across.taps[t].source];
                for (int c = 0; c < 4; ++c) target[x * 4 + c] += across.taps[t].weight * ((pixel >> (8 * c)) & 0xFF);
            }
        }
    }
    out.assign(static_cast<std::size_t>(width) * height, 0);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            float channel[4] = {0, 0, 0, 0};
            for (std::size_t t = down.first[y]; t < down.first[y + 1]; ++t) {
                const float* from = rows.data() + (static_cast<std::size_t>(down.taps[t].source - source.top) * width + x) * 4;
                for (int c = 0; c < 4; ++c) channel[c] += down.taps[t].weight * from[c];
            }
            out[static_cast<std::size_t>(y) * width + x] = Pack(channel);
        }
    }
}

void Point(const SImage& image, const RECT& source, UINT width, UINT height, std::vector<std::uint32_t>& out) {
    const auto sourceWidth = static_cast<std::uint64_t>(source.right - source.left);
    const auto sourceHeight = static_cast<std::uint64_t>(source.bottom - source.top);
    out.assign(static_cast<std::size_t>(width) * height, 0);
    for (UINT y = 0; y < height; ++y) {
        const std::uint64_t sy = source.top + (y * sourceHeight) / height;
        for (UINT x = 0; x < width; ++x) {
            const std::uint64_t sx = source.left + (x * sourceWidth) / width;
            out[static_cast<std::size_t>(y) * width + x] = image.pixels[sy * image.width + sx];
        }
    }
}

void Copy(const SImage& image, const RECT& source, UINT width, UINT height, std::vector<std::uint32_t>& out) {
    out.assign(static_cast<std::size_t>(width) * height, 0);
    const UINT copyWidth = std::min<UINT>(width, static_cast<UINT>(source.right - source.left));
    const UINT copyHeight = std::min<UINT>(height, static_cast<UINT>(source.bottom - source.top));
    for (UINT y = 0; y < copyHeight; ++y) {
        const std::uint32_t* from = image.pixels.data() + static_cast<std::size_t>(source.top + y) * image.width + source.left;
        std::copy(from, from + copyWidth, out.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
}

std::uint32_t Channel(std::uint32_t pixel, int shift, int bits) { return ((pixel >> shift) & 0xFF) >> (8 - bits); }

}  // namespace

void ResampleImage(const SImage& image, const RECT& source, UINT width, UINT height, DWORD filter,
                   std::vector<std::uint32_t>& out) {
    const bool sameSize = static_cast<UINT>(source.right - source.left) == width &&
                          static_cast<UINT>(source.bottom - source.top) == height;
    const DWORD kind = filter & 0xFF;  // the high bits carry dithering and wrapping options
    if (sameSize || kind == D3DX_FILTER_NONE) {
        Copy(image, source, width, height, out);
    } else if (kind == D3DX_FILTER_POINT) {
        Point(image, source, width, height, out);
    } else {
        Filter(image, source, width, height, out);
    }
}

bool CanStore(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return true;
    default: return false;
    }
}

void StorePixels(const std::uint32_t* pixels, UINT width, UINT height, D3DFORMAT format, std::uint8_t* rows, INT pitch) {
    for (UINT y = 0; y < height; ++y) {
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint32_t* from = pixels + static_cast<std::size_t>(y) * width;
        for (UINT x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            std::uint32_t value = 0;
            unsigned bytes = 2;
            switch (format) {
            case D3DFMT_A8R8G8B8: value = p; bytes = 4; break;
            case D3DFMT_X8R8G8B8: value = p | 0xFF000000u; bytes = 4; break;
            case D3DFMT_R5G6B5: value = Channel(p, 16, 5) << 11 | Channel(p, 8, 6) << 5 | Channel(p, 0, 5); break;
            case D3DFMT_X1R5G5B5: value = 0x8000u | Channel(p, 16, 5) << 10 | Channel(p, 8, 5) << 5 | Channel(p, 0, 5); break;
            case D3DFMT_A1R5G5B5: value = Channel(p, 24, 1) << 15 | Channel(p, 16, 5) << 10 | Channel(p, 8, 5) << 5 | Channel(p, 0, 5); break;
            case D3DFMT_A4R4G4B4: value = Channel(p, 24, 4) << 12 | Channel(p, 16, 4) << 8 | Channel(p, 8, 4) << 4 | Channel(p, 0, 4); break;
            default: return;
            }
            std::memcpy(row + static_cast<std::size_t>(x) * bytes, &value, bytes);  // little-endian
        }
    }
}

}  // namespace d3dx9_image
