#include "Platform/D3DX9/XFileFormat.h"

#include <array>
#include <cstring>
#include <utility>

namespace xfile {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, SHeader& header) {
    if (size < 4 || std::memcmp(data, "xof ", 4) != 0) return size < 4 ? D3DXFERR_BADFILE : D3DXFERR_BADFILETYPE;
    if (size < kHeaderBytes) return D3DXFERR_BADFILE;
    // Version: major "03", any two-digit minor (0302 and 0303 are both in use).
    if (data[4] != '0' || data[5] != '3' || !IsDigit(data[6]) || !IsDigit(data[7])) return D3DXFERR_BADFILEVERSION;

    const std::string_view format(reinterpret_cast<const char*>(data + 8), 4);
    if (format == "txt ") {
        header = {EEncoding::Text, false, 4};
    } else if (format == "bin ") {
        header = {EEncoding::Binary, false, 4};
    } else if (format == "tzip") {
        header = {EEncoding::Text, true, 4};
    } else if (format == "bzip") {
        header = {EEncoding::Binary, true, 4};
    } else {
        return D3DXFERR_BADFILETYPE;
    }

    const std::string_view floats(reinterpret_cast<const char*>(data + 12), 4);
    if (floats == "0032") {
        header.floatBytes = 4;
    } else if (floats == "0064") {
        header.floatBytes = 8;
    } else {
        return D3DXFERR_BADFILEFLOATSIZE;
    }
    return S_OK;
}

EPrimitive PrimitiveFromKeyword(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, EPrimitive>, 17> kKeywords{{
        {"WORD", EPrimitive::Word},
        {"DWORD", EPrimitive::DWord},
        {"FLOAT", EPrimitive::Float},
        {"DOUBLE", EPrimitive::Double},
        {"CHAR", EPrimitive::Char},
        {"UCHAR", EPrimitive::UChar},
        {"BYTE", EPrimitive::Byte},
        {"SWORD", EPrimitive::SWord},
        {"SDWORD", EPrimitive::SDWord},
        {"STRING", EPrimitive::String},
        {"LPSTR", EPrimitive::String},
        {"UNICODE", EPrimitive::Unsupported},
        {"CSTRING", EPrimitive::Unsupported},
        {"ULONGLONG", EPrimitive::Unsupported},
        {"BINARY", EPrimitive::Unsupported},
        {"BINARY_RESOURCE", EPrimitive::Unsupported},
        {"VOID", EPrimitive::Unsupported},
    }};
    for (const auto& [keyword, primitive] : kKeywords) {
        if (EqualsIgnoringCase(word, keyword)) return primitive;
    }
    return EPrimitive::None;
}

}  // namespace xfile
