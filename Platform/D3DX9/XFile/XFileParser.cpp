#include "Platform/D3DX9/XFile/XFileParser.h"

#include <new>
#include <string>
#include <vector>

#include "Platform/D3DX9/XFile/XFileGrammar.h"
#include "Platform/D3DX9/XFile/XFileInput.h"
#include "Platform/D3DX9/XFile/XFileMszip.h"
#include "Platform/D3DX9/XFile/XFileTextLexer.h"

namespace xfile {

namespace {

// Text files are read in windows of this size: small enough to stay in the processor's caches,
// large enough that refilling costs nothing.
constexpr std::size_t kTextWindowBytes = std::size_t{256} << 10;

// Parses a text body read through a window, after a header read from the file.
HRESULT ParseTextFile(CFileSource& file, std::size_t windowBytes, CXFileDocument& document) {
    // Text packs into fewer bytes than it takes, mostly: room for that spares copies as it grows.
    document.data.Reserve(file.Unread() + 64);
    CTextLexer lexer(file, windowBytes);
    return ParseBody(lexer, document);
}

// Where a failure found in a decompressed body is: in the file as it reads once decompressed.
std::string AfterDecompression(const SHeader& header) {
    if (!header.compressed) return "";
    return header.encoding == EEncoding::Text ? " of the decompressed text" : " of the decompressed data";
}

// Leads the recorded failure with its place: a line and column in text, a byte in binary data,
// counted from the start of the file with its header.
void PlaceFailureInBody(const SHeader& header, const std::uint8_t* headerBytes, const std::uint8_t* body,
                        std::size_t bodySize) {
    const std::uint64_t offset = FailureOffset();
    if (offset == kNowhere) return;
    if (header.encoding == EEncoding::Binary) {
        PlaceFailure("byte " + std::to_string(kHeaderBytes + offset) + AfterDecompression(header));
        return;
    }
    CTextPlace place(kHeaderBytes + offset);
    if (!place.Feed(reinterpret_cast<const char*>(headerBytes), kHeaderBytes)) {
        place.Feed(reinterpret_cast<const char*>(body), bodySize);
    }
    PlaceFailure(place.Describe() + AfterDecompression(header));
}

// The same for a text file read through a window: the text before the failure is read again.
void PlaceFailureInTextFile(const char* path) {
    const std::uint64_t offset = FailureOffset();
    if (offset == kNowhere) return;
    CTextPlace place(kHeaderBytes + offset);
    CFileSource file;
    if (FAILED(file.Open(path))) return;
    std::vector<char> chunk(std::size_t{64} << 10);
    std::size_t read = 0;
    while (SUCCEEDED(file.Read(chunk.data(), chunk.size(), read)) && read != 0 && !place.Feed(chunk.data(), read)) {
    }
    PlaceFailure(place.Describe());
}

}  // namespace

HRESULT ParseDocument(const std::uint8_t* data, std::size_t size, CXFileDocument& document) {
    if (size == 0) return Refuse(D3DXFERR_BADFILE, "the file is empty");
    if (data == nullptr) return Refuse(D3DXFERR_BADVALUE, "no data to read");
    SHeader header;
    XFILE_TRY(ReadHeader(data, size, header));

    try {
        std::vector<std::uint8_t> decompressed;
        const std::uint8_t* body = data + kHeaderBytes;
        std::size_t bodySize = size - kHeaderBytes;
        if (header.compressed) {
            XFILE_TRY(DecompressMszip(body, bodySize, decompressed));
            body = decompressed.data();
            bodySize = decompressed.size();
        }
        // Packed data is never larger than a binary body; text packs smaller still, mostly.
        document.data.Reserve(bodySize + 64);
        HRESULT result = S_OK;
        if (header.encoding == EEncoding::Text) {
            const auto* text = reinterpret_cast<const char*>(body);
            CTextLexer lexer(text, text + bodySize);
            result = ParseBody(lexer, document);
        } else {
            CBinaryLexer lexer(body, body + bodySize, header.floatBytes);
            result = ParseBody(lexer, document);
        }
        if (FAILED(result)) PlaceFailureInBody(header, data, body, bodySize);
        return result;
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "out of memory");
    }
}

HRESULT ParseFile(const char* path, CXFileDocument& document, std::size_t textWindowBytes) {
    try {
        CFileSource file;
        XFILE_TRY(file.Open(path));
        CByteArena bytes;
        std::size_t read = 0;
        XFILE_TRY(file.Read(bytes.Append(kHeaderBytes), kHeaderBytes, read));
        bytes.Truncate(read);
        SHeader header;
        if (file.SizeKnown() && read == kHeaderBytes && SUCCEEDED(ReadHeader(bytes.Data(), read, header)) &&
            header.encoding == EEncoding::Text && !header.compressed) {
            const HRESULT result = ParseTextFile(file, textWindowBytes, document);
            if (FAILED(result)) PlaceFailureInTextFile(path);
            return result;
        }
        XFILE_TRY(file.ReadRest(bytes));
        return ParseDocument(bytes.Data(), bytes.Size(), document);
    } catch (const std::bad_alloc&) {
        return Refuse(E_OUTOFMEMORY, "out of memory");
    }
}

HRESULT ParseFile(const char* path, CXFileDocument& document) { return ParseFile(path, document, kTextWindowBytes); }

}  // namespace xfile