/*
 * Reads image files into memory and recognises JPEG, PNG, BMP and TGA by their opening bytes. It
 * then does one of three things: reads only the header (ReadImageInfo), checks the whole file
 * cheaply (CheckImageData), or decodes it into 32-bit BGRA pixels (DecodeImage). JPEG goes through
 * TurboJPEG and PNG through libpng's simplified reader, each wrapped so that its handle is
 * released on every return; BMP and TGA go to the separate decoder. Every refusal passes a
 * readable reason to Refuse along with its result code.
 */
#include "Platform/D3DX9/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <new>
#include <string>

#include "Platform/D3DX9/BmpTgaDecoder.h"
#include "Platform/D3DX9/FileBytes.h"
#include "Platform/D3DX9/ImageFailure.h"

namespace d3dx9_image {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const std::uint8_t* data, std::size_t size) { return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0; }
// This is the start-of-image marker FF D8 followed by the FF of the next marker.
bool IsJpeg(const std::uint8_t* data, std::size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// The product is computed in 64 bits, so two large 32-bit sides cannot wrap below the limit. A
// zero side is refused.
bool SizeAccepted(std::uint64_t width, std::uint64_t height) {
    return width != 0 && height != 0 && width * height <= kMaxPixels;
}

void Describe(D3DXIMAGE_INFO& info, UINT width, UINT height, D3DFORMAT format, D3DXIMAGE_FILEFORMAT fileFormat) {
    // Depth 1 and one mip level: every image is described as a single 2D texture.
    info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, fileFormat};
}

// A TurboJPEG decompressor released on every path.
class CJpegDecompressor {
public:
    // tjInitDecompress may give null; JpegHeader reports that as out of memory before the handle
    // is used.
    CJpegDecompressor() : handle_(tjInitDecompress()) {}
    ~CJpegDecompressor() {
        if (handle_ != nullptr) tjDestroy(handle_);
    }
    CJpegDecompressor(const CJpegDecompressor&) = delete;
    CJpegDecompressor& operator=(const CJpegDecompressor&) = delete;
    tjhandle Get() const { return handle_; }

private:
    tjhandle handle_;
};

std::string JpegReason(tjhandle handle) { return std::string("JPEG: ") + tjGetErrorStr2(handle); }

HRESULT JpegHeader(tjhandle handle, const std::uint8_t* data, std::size_t size, int& width, int& height) {
    int subsampling = 0, colorspace = 0;
    if (handle == nullptr) return Refuse(E_OUTOFMEMORY, "JPEG: no memory for a decompressor");
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) != 0) {
        return Refuse(D3DXERR_INVALIDDATA, JpegReason(handle));
    }
    if (!SizeAccepted(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
        return Refuse(D3DXERR_INVALIDDATA, "JPEG: the image is empty or larger than images are allowed to be");
    }
    return S_OK;
}

// Decodes every byte of the scans at an eighth of the image's size, so that a file cut short or
// damaged is found at a small part of a full decode's cost. Warnings (a truncated scan, corrupt
// data skipped) count as failures: half an image is no image.
HRESULT CheckJpegScans(tjhandle handle, const std::uint8_t* data, std::size_t size, int width, int height) {
    const tjscalingfactor eighth{1, 8};
    // TJSCALED rounds up, so 1000 × 750 decodes to 125 × 94, a 35,250-byte RGB buffer. The pitch
    // of 0 below means rows packed at that width.
    const int scaledWidth = TJSCALED(width, eighth), scaledHeight = TJSCALED(height, eighth);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(scaledWidth) * static_cast<std::size_t>(scaledHeight) *
                                      3);
    // FASTDCT trades accuracy for speed, which costs nothing here because these pixels are thrown
    // away.
    if (tjDecompress2(handle, data, static_cast<unsigned long>(size), pixels.data(), scaledWidth, 0, scaledHeight,
                      TJPF_RGB, TJFLAG_STOPONWARNING | TJFLAG_FASTDCT) != 0) {
        return Refuse(D3DXERR_INVALIDDATA, JpegReason(handle));
    }
    return S_OK;
}

// Whether the chunks after the signature run whole up to the IEND chunk that ends every PNG: the
// simplified reader stops after the image data and would take a file cut after it for whole.
bool PngChunksComplete(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kChunkFrame = 12;  // length, type and CRC around the chunk's data
    std::size_t offset = sizeof(kPngSignature);
    // Each chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC. The
    // length check keeps offset at or below size, so the subtraction never wraps. For example, an
    // IHDR of length 13 at offset 8 moves the next chunk to offset 33.
    while (size - offset >= kChunkFrame) {
        const std::uint64_t length = std::uint64_t{data[offset]} << 24 | std::uint64_t{data[offset + 1]} << 16 |
                                     std::uint64_t{data[offset + 2]} << 8 | data[offset + 3];
        if (length > size - offset - kChunkFrame) return false;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) return true;
        offset += kChunkFrame + static_cast<std::size_t>(length);
    }
    return false;
}

// The simplified libpng reader; it handles libpng's errors itself and frees on every path.
class CPngReader {
public:
    CPngReader() {
        // The simplified API expects a zeroed structure with its version set before any read.
        std::memset(&image_, 0, sizeof(image_));
        image_.version = PNG_IMAGE_VERSION;
    }
    // Frees libpng's state whether reading finished, failed or never began.
    ~CPngReader() { png_image_free(&image_); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    HRESULT Begin(const std::uint8_t* data, std::size_t size) {
        if (png_image_begin_read_from_memory(&image_, data, size) == 0) return Refuse(D3DXERR_INVALIDDATA, Reason());
        if (!SizeAccepted(image_.width, image_.height)) {
            return Refuse(D3DXERR_INVALIDDATA, "PNG: the image is empty or larger than images are allowed to be");
        }
        // This runs after the header has been accepted, so a bad signature or header reports
        // libpng's own message instead.
        if (!PngChunksComplete(data, size)) {
            return Refuse(D3DXERR_INVALIDDATA, "PNG: the file ends before its IEND chunk");
        }
        return S_OK;
    }
    // Decodes the pixels into BGRA words, at least width × height of them.
    HRESULT Finish(std::uint32_t* pixels) {
        image_.format = PNG_FORMAT_BGRA;
        // A row stride of 0 lets libpng use width × 4 bytes per row, which matches the packed
        // buffer the caller sized.
        if (png_image_finish_read(&image_, nullptr, pixels, 0, nullptr) == 0) {
            return Refuse(D3DXERR_INVALIDDATA, Reason());
        }
        return S_OK;
    }
    png_image& Image() { return image_; }

private:
    std::string Reason() const { return std::string("PNG: ") + image_.message; }

    png_image image_;
};

HRESULT BmpTgaFailure(const std::uint8_t* data, std::size_t size) {
    // This is called only when the bytes are BMP or TGA, so anything that is not BMP is named TGA.
    // The decoder's own result code is replaced by D3DXERR_INVALIDDATA.
    return Refuse(D3DXERR_INVALIDDATA, std::string(IsBmp(data, size) ? "BMP" : "TGA") +
                                           ": the header is broken or the file holds fewer pixels than it announces");
}

HRESULT UnknownKind() { return Refuse(D3DXERR_INVALIDDATA, "not a JPEG, PNG, BMP or TGA file"); }

}  // namespace

HRESULT ReadFileBytes(const char* path, std::vector<std::uint8_t>& bytes) {
    if (path == nullptr) return D3DERR_INVALIDCALL;
    // CannotOpen and ReadError both come back as D3DERR_INVALIDCALL, with the same reason.
    switch (d3dx9_detail::ReadWholeFile(path, bytes)) {
    case d3dx9_detail::EReadResult::Ok: return S_OK;
    case d3dx9_detail::EReadResult::OutOfMemory: return Refuse(E_OUTOFMEMORY, "no memory to read the file");
    default: return Refuse(D3DERR_INVALIDCALL, "the file cannot be read");
    }
}

HRESULT ReadImageInfo(const std::uint8_t* data, std::size_t size, D3DXIMAGE_INFO& info) {
    if (IsJpeg(data, size)) {
        CJpegDecompressor decompressor;
        int width = 0, height = 0;
        if (const HRESULT result = JpegHeader(decompressor.Get(), data, size, width, height); FAILED(result)) return result;
        // JPEG carries no alpha, so it is always described as X8R8G8B8.
        Describe(info, static_cast<UINT>(width), static_cast<UINT>(height), D3DFMT_X8R8G8B8, D3DXIFF_JPG);
        return S_OK;
    }
    if (IsPng(data, size)) {
        CPngReader reader;
        if (const HRESULT result = reader.Begin(data, size); FAILED(result)) return result;
        // Alpha comes from libpng's reading of the header, before any pixels are decoded.
        const bool alpha = (reader.Image().format & PNG_FORMAT_FLAG_ALPHA) != 0;
        Describe(info, reader.Image().width, reader.Image().height, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DXIFF_PNG);
        return S_OK;
    }
    if (IsBmp(data, size) || IsTga(data, size)) {
        const HRESULT result = ReadBmpTgaInfo(data, size, info);
        return FAILED(result) ? BmpTgaFailure(data, size) : result;
    }
    return UnknownKind();
}

HRESULT CheckImageData(const std::uint8_t* data, std::size_t size) {
    try {
        // The depth of the check depends on the kind. JPEG gets its header read, then every scan
        // decoded at an eighth of its size. PNG gets a full decode, because damage in the
        // compressed data shows only then. BMP and TGA get their header read and nothing more.
        if (IsJpeg(data, size)) {
            CJpegDecompressor decompressor;
            int width = 0, height = 0;
            if (const HRESULT result = JpegHeader(decompressor.Get(), data, size, width, height); FAILED(result)) return result;
            return CheckJpegScans(decompressor.Get(), data, size, width, height);
        }
        if (IsPng(data, size)) {
            // Only inflating the image data finds damage in it.
            SImage image;
            return DecodeImage(data, size, image);
        }
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "no memory to check the image");
    }
    // A BMP or TGA whose header reads holds every pixel: there is nothing more to check.
    D3DXIMAGE_INFO info{};
    return ReadImageInfo(data, size, info);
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
                return Refuse(D3DXERR_INVALIDDATA, JpegReason(decompressor.Get()));
            }
            return S_OK;
        }
        if (IsPng(data, size)) {
            CPngReader reader;
            if (const HRESULT result = reader.Begin(data, size); FAILED(result)) return result;
            image.width = reader.Image().width;
            image.height = reader.Image().height;
            // The pixel vector is sized before Finish, which writes width × height words into it.
            image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
            return reader.Finish(image.pixels.data());
        }
        if (IsBmp(data, size) || IsTga(data, size)) {
            const HRESULT result = DecodeBmpTga(data, size, image);
            // Running out of memory keeps its own code and reason instead of being reported as a
            // damaged file.
            if (result == E_OUTOFMEMORY) return Refuse(result, "no memory to decode the image");
            return FAILED(result) ? BmpTgaFailure(data, size) : result;
        }
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "no memory to decode the image");
    }
    // Reached when no signature matched.
    return UnknownKind();
}

}  // namespace d3dx9_image
