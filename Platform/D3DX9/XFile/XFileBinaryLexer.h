#pragma once
// Reads the binary form of .x files: a stream of little-endian WORD tokens, some followed by a
// record (names, strings, integers, GUIDs, and lists of integers or floats that carry the data
// values of objects, possibly across member and element boundaries).

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/D3DX9/XFile/XFileFormat.h"

namespace xfile {

class CBinaryLexer {
public:
    // Bytes one value takes at least: an integer or a 32-bit float in a list.
    static constexpr std::size_t kMinimumValueBytes = 4;

    CBinaryLexer(const std::uint8_t* begin, const std::uint8_t* end, unsigned floatBytes)
        : pos_(begin), end_(end), floatBytes_(floatBytes), begin_(begin), tokenStart_(begin) {}

    HRESULT Next(SToken& token);
    bool TryGuid(GUID& guid);

    HRESULT ReadInteger(std::int64_t& value);
    HRESULT ReadFloat(double& value);
    HRESULT ReadString(std::string_view& value);
    // Bulk reads into packed data (any alignment).
    HRESULT ReadFloats(std::uint8_t* packed, std::size_t count);
    HRESULT ReadDWords(std::uint8_t* packed, std::size_t count);

    // Counted runs of DWORDs (a count, then that many values: the faces of a mesh) lying wholly
    // in the open integer list, as packed data needs them, which is as they stand in the list.
    struct SCountedRuns {
        const std::uint8_t* bytes;
        std::size_t size;
        std::uint64_t runs;
    };
    // Takes up to maxRuns such runs; none when no integer list is open or its next run does not
    // end inside it.
    SCountedRuns TakeCountedRuns(std::uint64_t maxRuns);
    // D3DXFERR_PARSEERROR when a list still holds values the object's template has no room for.
    HRESULT EndOfValues() const;

    // Input not yet consumed, including values left in the open list.
    std::size_t RemainingBytes() const {
        const std::size_t itemBytes = list_ == EList::Floats ? floatBytes_ : 4;
        return static_cast<std::size_t>(end_ - pos_) + std::size_t{listRemaining_} * itemBytes;
    }
    // Where the last token or value read begins, in bytes from the start of the data.
    std::uint64_t TokenOffset() const { return static_cast<std::uint64_t>(tokenStart_ - begin_); }

private:
    enum class EList : std::uint8_t { None, Integers, Floats };

    std::size_t BytesAfterList() const { return static_cast<std::size_t>(end_ - pos_); }
    bool ReadWord(std::uint16_t& value);
    bool ReadDWord(std::uint32_t& value);
    // Opens the next list (or single integer) for values, skipping stray separators.
    HRESULT OpenList();
    double TakeFloat();
    // Records why the data at `at` cannot be read.
    HRESULT Fail(const std::uint8_t* at, std::string reason) const;

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    unsigned floatBytes_;
    EList list_ = EList::None;
    const std::uint8_t* listPos_ = nullptr;
    std::uint32_t listRemaining_ = 0;
    const std::uint8_t* begin_;
    const std::uint8_t* tokenStart_;
};

}  // namespace xfile
