#include "Platform/D3DX9/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <new>

#include "Platform/D3DX9/BmpTgaDecoder.h"
#include "Platform/D3DX9/FileBytes.h"

namespace d3dx9_image {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const std::uint8_t* data, std::size_t size) { return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0; }
bool IsJpeg(const std::uint8_t* data, std::size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

bool SizeAccepted(std::uint64_t width, std::uint64_t height) {
    return width != 0 && height != 0 && width * height <= kMaxPixels;
}

void Describe(D3DXIMAGE_INFO& info, UINT width, UINT height, D3DFORMAT format, D3DXIMAGE_FILEFORMAT fileFormat) {
    info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, fileFormat};
}

// A TurboJPEG decompressor released on every path.
class CJpegDecompressor {
public:
    CJpegDecompressor() : m_handle(tjInitDecompress()) {}
    ~CJpegDecompressor() {
        if (m_handle != nullptr) tjDestroy(m_handle);
    }
    CJpegDecompressor(const CJpegDecompressor&) = delete;
    CJpegDecompressor& operator=(const CJpegDecompressor&) = delete;
    tjhandle Get() const { return m_handle; }

private:
    tjhandle m_handle;
};

HRESULT JpegHeader(tjhandle handle, const std::uint8_t* data, std::size_t size, int& width, int& height) {
    int subsampling = 0, colorspace = 0;
    if (handle == nullptr) return E_OUTOFMEMORY;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling, &colorspace) != 0 ||
        !SizeAccepted(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

// The simplified libpng reader; it handles libpng's errors itself and frees on every path.
class CPngReader {
public:
    CPngReader() {
        std::memset(&m_image, 0, sizeof(m_image));
        m_image.version = PNG_IMAGE_VERSION;
    }
    ~CPngReader() { png_image_free(&m_image); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    bool Begin(const std::uint8_t* data, std::size_t size) {
        return png_image_begin_read_from_memory(&m_image, data, size) != 0 && SizeAccepted(m_image.width, m_image.height);
    }
    png_image& Image() { return m_image; }

private:
    png_image m_image;
};

}  // namespace

HRESULT ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes) {
    if (path == nullptr) return D3DERR_INVALIDCALL;
    switch (d3dx9_detail::ReadWholeFile(path, bytes)) {
    case d3dx9_detail::EReadResult::Ok: return S_OK;
    case d3dx9_detail::EReadResult::OutOfMemory: return E_OUTOFMEMORY;
    default: return D3DERR_INVALIDCALL;
    }
}

HRESULT ReadImageInfo(const std::uint8_t* data, std::size_t size, D3DXIMAGE_INFO& info) {
    if (IsJpeg(data, size)) {
        CJpegDecompressor decompressor;
        int width = 0, height = 0;
        if (const HRESULT result = JpegHeader(decompressor.Get(), data, size, width, height); FAILED(result)) return result;
        Describe(info, static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_X8R8G8B8, D3DXIFF_JPG);
        return S_OK;
    }
    if (IsPng(data, size)) {
        CPngReader reader;
        if (!reader.Begin(data, size)) return D3DXERR_INVALIDDATA;
        const bool alpha = (reader.Image().format & PNG_FORMAT_FLAG_ALPHA) != 0;
        Describe(info, reader.Image().width, reader.Image().height, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DXIFF_PNG);
        return S_OK;
    }
    if (IsBmp(data, size) || IsTga(data, size)) return ReadBmpTgaInfo(data, size, info);
    return D3DXERR_INVALIDDATA;
}

HRESULT DecodeImage(const std::uint8_t* data, std::size_t size, SImage& image) {
    try {
        if (IsJpeg(data, size)) {
            CJpegDecompressor decompressor;
            int width = 0, height = 0;
            if (const HRESULT result = JpegHeader(decompressor.Get(), data, size, width, height); FAILED(result)) return result;
            image.width = static_cast<UINT>(width);
            image.height = static_cast<UINT>(height);
            image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            // BGRA in memory is 0xAARRGGBB read as a little-endian DWORD; alpha comes out 0xFF.
            // Warnings (a truncated scan) count as failures: half an image is no image.
            if (tjDecompress2(decompressor.Get(), data, static_cast<unsigned long>(size),
                              reinterpret_cast<unsigned char*>(image.pixels.data()), width, width * 4, height, TJPF_BGRA,
                              TJFLAG_STOPONWARNING) != 0) {
                return D3DXERR_INVALIDDATA;
            }
            return S_OK;
        }
        if (IsPng(data, size)) {
            CPngReader reader;
            if (!reader.Begin(data, size)) return D3DXERR_INVALIDDATA;
            png_image& png = reader.Image();
            png.format = PNG_FORMAT_BGRA;
            image.width = png.width;
            image.height = png.height;
            image.pixels.assign(static_cast<std::size_t>(png.width) * png.height, 0);
            if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) return D3DXERR_INVALIDDATA;
            return S_OK;
        }
        if (IsBmp(data, size) || IsTga(data, size)) return DecodeBmpTga(data, size, image);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3DXERR_INVALIDDATA;
}

}  // namespace d3dx9_image
