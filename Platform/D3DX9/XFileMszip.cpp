#include "Platform/D3DX9/XFileMszip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/D3DX9/D3DX9File.h"
#include "Platform/D3DX9/XFileFormat.h"

namespace xfile {

namespace {

constexpr std::size_t kMaxBlockBytes = 32768;

std::uint16_t LoadWord(const std::uint8_t* pos) { return static_cast<std::uint16_t>(pos[0] | (pos[1] << 8)); }

class CRawInflater {
public:
    CRawInflater() { m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~CRawInflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    CRawInflater(const CRawInflater&) = delete;
    CRawInflater& operator=(const CRawInflater&) = delete;

    bool Ready() const { return m_ready; }

    // Inflates one whole block into exactly outputSize bytes, with history as its dictionary.
    bool InflateBlock(const std::uint8_t* input, std::size_t inputSize, const std::uint8_t* history,
                      std::size_t historySize, std::uint8_t* output, std::size_t outputSize) {
        if (inflateReset(&m_stream) != Z_OK) return false;
        if (historySize != 0 && inflateSetDictionary(&m_stream, history, static_cast<uInt>(historySize)) != Z_OK) {
            return false;
        }
        m_stream.next_in = const_cast<Bytef*>(input);
        m_stream.avail_in = static_cast<uInt>(inputSize);
        m_stream.next_out = output;
        m_stream.avail_out = static_cast<uInt>(outputSize);
        const int result = inflate(&m_stream, Z_FINISH);
        return result == Z_STREAM_END && m_stream.avail_out == 0;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

HRESULT DecompressMszip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& output) {
    output.clear();
    if (size < 4) return D3DXFERR_BADFILE;
    std::uint32_t declared = 0;
    std::memcpy(&declared, data, 4);
    // The declared size counts the header too in files D3DX writes; treat it as an upper bound.
    // What it may be is bounded by the compressed size too, so that the work a file makes is in
    // proportion to what it could plausibly hold.
    const std::uint64_t limit =
        std::min<std::uint64_t>(kMaxDecompressedBytes, std::max<std::uint64_t>(kExpansionFloor, kMaxExpansion * size));
    if (declared > limit) return D3DXFERR_BADFILE;

    CRawInflater inflater;
    if (!inflater.Ready()) return E_OUTOFMEMORY;

    std::size_t pos = 4;
    try {
        output.reserve(std::min<std::size_t>(declared, size * 8));
        while (pos < size) {
            if (size - pos < 4) return D3DXFERR_BADFILE;
            const std::size_t blockBytes = LoadWord(data + pos);
            const std::size_t compressedBytes = LoadWord(data + pos + 2);
            pos += 4;
            if (blockBytes == 0 || blockBytes > kMaxBlockBytes || compressedBytes < 2 || compressedBytes > size - pos ||
                data[pos] != 'C' || data[pos + 1] != 'K' || output.size() + blockBytes > declared) {
                return D3DXFERR_BADFILE;
            }
            const std::size_t start = output.size();
            output.resize(start + blockBytes);
            const std::size_t historyBytes = std::min(start, kMaxBlockBytes);
            if (!inflater.InflateBlock(data + pos + 2, compressedBytes - 2, output.data() + start - historyBytes,
                                       historyBytes, output.data() + start, blockBytes)) {
                return D3DXFERR_BADFILE;
            }
            pos += compressedBytes;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

}  // namespace xfile
