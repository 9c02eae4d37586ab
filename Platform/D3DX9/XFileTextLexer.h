#pragma once
// Reads the text form of .x files: tokens for templates and object structure, and the values of
// data members. Commas and semicolons between values are separators the reader does not insist on,
// since exporters place them loosely; "//" and "#" start comments.

#include <cstddef>
#include <cstdint>

#include "Platform/D3DX9/XFileFormat.h"

namespace xfile {

class CTextLexer {
public:
    // Bytes one value takes at least (bounds element counts against the data left).
    static constexpr std::size_t kMinimumValueBytes = 1;

    CTextLexer(const char* begin, const char* end) : m_pos(begin), m_end(end) {}

    // The next structural token; D3DXFERR_PARSEERROR for text that forms none.
    HRESULT Next(SToken& token);
    // Consumes a GUID if one comes next.
    bool TryGuid(GUID& guid);

    HRESULT ReadInteger(std::int64_t& value);
    HRESULT ReadFloat(double& value);
    HRESULT ReadString(std::string_view& value);
    // Bulk reads into packed data (any alignment).
    HRESULT ReadFloats(std::uint8_t* packed, std::size_t count);
    HRESULT ReadDWords(std::uint8_t* packed, std::size_t count);
    // Values of an object are complete: nothing to check in text.
    HRESULT EndOfValues() { return S_OK; }

    // The first byte not read yet.
    const std::uint8_t* Position() const { return reinterpret_cast<const std::uint8_t*>(m_pos); }
    std::size_t RemainingBytes() const { return static_cast<std::size_t>(m_end - m_pos); }

private:
    void SkipBlanks();
    void SkipBlanksAndSeparators();
    HRESULT ReadWord(SToken& token);
    HRESULT ReadGuid(SToken& token);
    HRESULT ReadQuoted(std::string_view& value);
    template <class T>
    HRESULT ReadNumber(T& value);
    struct SDecimal {
        std::uint64_t digits = 0;  // all digits, fraction included, at most 15
        int fractionDigits = 0;
        bool negative = false;
    };
    bool TryShortDecimal(bool allowFraction, SDecimal& decimal);

    const char* m_pos;
    const char* m_end;
};

}  // namespace xfile
