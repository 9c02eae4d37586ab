/*
 * Undoes MSZIP compression block by block with zlib's raw inflate. DecompressMszip first bounds
 * the declared size, then walks the blocks: BlockFault vets each four-byte head, the output vector
 * grows by the block's size, and CRawInflater inflates the block straight into that new tail,
 * using up to the last 32768 bytes already produced as its dictionary. One inflater is reset and
 * reused for every block, and the output vector is the only state carried between blocks.
 */
#include "Platform/D3DX9/XFile/XFileMszip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "Platform/D3DX9/D3DX9File.h"
#include "Platform/D3DX9/XFile/XFileFormat.h"

namespace xfile {

namespace {

constexpr std::size_t kMaxBlockBytes = 32768;

// Little-endian 16-bit value: bytes 00 80 give 0x8000, that is 32768.
std::uint16_t LoadWord(const std::uint8_t* pos) { return static_cast<std::uint16_t>(pos[0] | (pos[1] << 8)); }

class CRawInflater {
public:
    // A negative window size selects raw deflate with no zlib header; Ready stays false when setup
    // fails, and only then is inflateEnd skipped.
    CRawInflater() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
    ~CRawInflater() {
        if (ready_) inflateEnd(&stream_);
    }
    CRawInflater(const CRawInflater&) = delete;
    CRawInflater& operator=(const CRawInflater&) = delete;

    bool Ready() const { return ready_; }

    // Inflates one whole block into exactly outputSize bytes, with history as its dictionary.
    bool InflateBlock(const std::uint8_t* input, std::size_t inputSize, const std::uint8_t* history,
                      std::size_t historySize, std::uint8_t* output, std::size_t outputSize) {
        if (inflateReset(&stream_) != Z_OK) return false;
        if (historySize != 0 && inflateSetDictionary(&stream_, history, static_cast<uInt>(historySize)) != Z_OK) {
            return false;
        }
        stream_.next_in = const_cast<Bytef*>(input);
        stream_.avail_in = static_cast<uInt>(inputSize);
        stream_.next_out = output;
        stream_.avail_out = static_cast<uInt>(outputSize);
        const int result = inflate(&stream_, Z_FINISH);
        // Succeeds only when the stream ends and fills outputSize exactly, so a block that
        // inflates to fewer or more bytes than its head states counts as corrupt.
        return result == Z_STREAM_END && stream_.avail_out == 0;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

constexpr const char* kEndOfStream = "unexpected end of data in the compressed stream";

// What is wrong with a block's head, read at `at` with `left` bytes from there on; null if
// nothing. Said after "block N".
const char* BlockFault(std::size_t blockBytes, std::size_t compressedBytes, const std::uint8_t* at, std::size_t left,
                       std::size_t decompressedSoFar, std::size_t declared) {
    // Checked first so a block running past the data reads as truncation; it also ensures the two
    // signature bytes exist before they are read.
    if (compressedBytes > left) return kEndOfStream;
    if (blockBytes == 0 || blockBytes > kMaxBlockBytes) return " of the compressed stream has a size outside 1 to 32768";
    if (compressedBytes < 2 || at[0] != 'C' || at[1] != 'K') return " of the compressed stream lacks its CK signature";
    if (decompressedSoFar + blockBytes > declared) return " of the compressed stream expands past the size it declares";
    return nullptr;
}

}  // namespace

HRESULT DecompressMszip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& output) {
    output.clear();
    if (size < 4) return Refuse(D3DXFERR_BADFILE, kEndOfStream);
    std::uint32_t declared = 0;
    std::memcpy(&declared, data, 4);
    // The declared size counts the header too in files D3DX writes; treat it as an upper bound.
    if (declared > kMaxDecompressedBytes) {
        return Refuse(D3DXFERR_BADFILE, "the compressed stream declares " + std::to_string(declared) +
                                            " bytes, more than the reader accepts");
    }
    // What it may be is bounded by the compressed size too, so that the work a file makes is in
    // proportion to what it could plausibly hold.
    if (declared > std::max<std::uint64_t>(kExpansionFloor, kMaxExpansion * size)) {
        return Refuse(D3DXFERR_BADFILE, "the compressed stream declares " + std::to_string(declared) +
                                            " bytes, more than " + std::to_string(kMaxExpansion) +
                                            " times its own size");
    }

    CRawInflater inflater;
    if (!inflater.Ready()) return Refuse(E_OUTOFMEMORY, "out of memory");

    std::size_t pos = 4;
    try {
        // Capped at eight times the input, so a large declared size alone commits no memory.
        output.reserve(std::min<std::size_t>(declared, size * 8));
        // Blocks run until the data is used up; the output may stay short of the declared size,
        // which only caps it.
        for (unsigned block = 1; pos < size; ++block) {
            if (size - pos < 4) return Refuse(D3DXFERR_BADFILE, kEndOfStream);
            const std::size_t blockBytes = LoadWord(data + pos);
            const std::size_t compressedBytes = LoadWord(data + pos + 2);
            pos += 4;
            const char* fault = BlockFault(blockBytes, compressedBytes, data + pos, size - pos, output.size(), declared);
            // Compared by pointer: only the truncation message goes out without a block number.
            if (fault == kEndOfStream) return Refuse(D3DXFERR_BADFILE, fault);
            if (fault != nullptr) return Refuse(D3DXFERR_BADFILE, "block " + std::to_string(block) + fault);
            const std::size_t start = output.size();
            // Resized before any pointer into output is taken, since growing may move the buffer.
            output.resize(start + blockBytes);
            // For example, after one 5000-byte block all 5000 bytes are the dictionary; after
            // 70000 bytes, only the last 32768.
            const std::size_t historyBytes = std::min(start, kMaxBlockBytes);
            if (!inflater.InflateBlock(data + pos + 2, compressedBytes - 2, output.data() + start - historyBytes,
                                       historyBytes, output.data() + start, blockBytes)) {
                return Refuse(D3DXFERR_BADFILE,
                              "block " + std::to_string(block) + " of the compressed stream is corrupt");
            }
            // compressedBytes counts the CK signature too, so pos lands on the next head.
            pos += compressedBytes;
        }
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "out of memory");
    }
    return S_OK;
}

}  // namespace xfile
