#pragma once
// Reads the text form of .x files: tokens for templates and object structure, and the values of
// data members. Commas and semicolons between values are separators the reader does not insist on,
// since exporters place them loosely; "//" and "#" start comments.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3DX9/XFile/XFileFormat.h"
#include "Platform/D3DX9/XFile/XFileInput.h"

namespace xfile {

class CTextLexer {
public:
    // Bytes one value takes at least (bounds element counts against the data left).
    static constexpr std::size_t kMinimumValueBytes = 1;

    // Reads text held whole in memory.
    CTextLexer(const char* begin, const char* end) : pos_(begin), end_(end), base_(begin), tokenStart_(begin) {}
    // Reads the rest of a file through a window of windowBytes, refilled as reading reaches its
    // end; it grows only for a token longer than itself. The texts of tokens stay valid until the
    // next call.
    CTextLexer(CFileSource& source, std::size_t windowBytes);
    CTextLexer(const CTextLexer&) = delete;
    CTextLexer& operator=(const CTextLexer&) = delete;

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

    std::size_t RemainingBytes() const {
        return static_cast<std::size_t>(end_ - pos_) + (source_ != nullptr ? source_->Unread() : 0);
    }
    // Where the last token or value read begins, in bytes from the start of the text.
    std::uint64_t TokenOffset() const { return OffsetOf(tokenStart_); }

private:
    // A step that ends this near the window's end may have been cut short by it: the steps below
    // look at most two bytes past where they stop.
    static constexpr std::ptrdiff_t kLookahead = 4;

    template <class TStep>
    HRESULT Step(TStep step);
    HRESULT Refill();
    std::uint64_t OffsetOf(const char* at) const { return discarded_ + static_cast<std::uint64_t>(at - base_); }
    // Records why the text at `at` cannot be read.
    HRESULT Fail(const char* at, std::string reason) const;
    // What stands at `at`, for a message: a word, a character or the end of data.
    std::string Found(const char* at) const;
    HRESULT NextInWindow(SToken& token);
    HRESULT TryGuidInWindow(GUID& guid);
    HRESULT ReadIntegerInWindow(std::int64_t& value);
    HRESULT ReadFloatInWindow(double& value);
    HRESULT ReadStringInWindow(std::string_view& value);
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
    static std::int64_t IntegerOf(const SDecimal& decimal);
    static double DoubleOf(const SDecimal& decimal);
    template <class TStore>
    std::size_t ReadPlainRun(bool allowFraction, std::size_t count, TStore store);

    const char* pos_;
    const char* end_;
    CFileSource* source_ = nullptr;
    std::vector<char> window_;
    // Offsets: base_ stands at discarded_ bytes into the text (the bytes before it are gone
    // from a window).
    const char* base_;
    std::uint64_t discarded_ = 0;
    const char* tokenStart_;
};

}  // namespace xfile
