/*
 * Checks the 16-byte header of an .x file and turns tokens, primitive types and raw file text into
 * the words that failure messages use. ReadHeader tests the magic, the version, the encoding and
 * the float size, in that order, and refuses through Refuse with the D3DXFERR code for the first
 * field that is wrong. One keyword table serves both directions: PrimitiveFromKeyword searches it
 * regardless of letter case, and KeywordOf returns the first entry for a primitive. Printable and
 * GuidText render file bytes and GUIDs for those messages.
 */
#include "Platform/D3DX9/XFile/XFileFormat.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace xfile {

namespace {

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only the ASCII letters a to z are folded, so bytes of 0x80 and above must match exactly and the
// locale plays no part; words of different lengths differ at once.
bool SameWordIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, SHeader& header) {
    constexpr const char* kShortHeader = "the file ends inside its 16-byte header";
    // A file shorter than the magic is reported as short before its type is judged, while a
    // 10-byte file that does begin with "xof " passes the magic test and is refused as short
    // below.
    if (size < 4) return Refuse(D3DXFERR_BADFILE, kShortHeader);
    if (std::memcmp(data, "xof ", 4) != 0) {
        return Refuse(D3DXFERR_BADFILETYPE, "not an .x file: it does not begin with \"xof \"");
    }
    if (size < kHeaderBytes) return Refuse(D3DXFERR_BADFILE, kShortHeader);
    // Shows a 4-byte header field through Printable, so control or zero bytes in a broken header
    // appear as escapes in the message.
    const auto field = [data](std::size_t at) {
        return Printable(std::string_view(reinterpret_cast<const char*>(data + at), 4));
    };
    // Version: major "03", any two-digit minor (0302 and 0303 are both in use).
    if (data[4] != '0' || data[5] != '3' || !IsDigit(data[6]) || !IsDigit(data[7])) {
        return Refuse(D3DXFERR_BADFILEVERSION, "unknown format version " + field(4));
    }

    const std::string_view format(reinterpret_cast<const char*>(data + 8), 4);
    if (format == "txt ") {
        // The float size set here is provisional: the check of the last field below overwrites it.
        header = {EEncoding::Text, false, 4};
    } else if (format == "bin ") {
        header = {EEncoding::Binary, false, 4};
    } else if (format == "tzip") {
        header = {EEncoding::Text, true, 4};
    } else if (format == "bzip") {
        header = {EEncoding::Binary, true, 4};
    } else {
        return Refuse(D3DXFERR_BADFILETYPE, "unknown encoding \"" + field(8) + "\" (txt, bin, tzip or bzip)");
    }

    const std::string_view floats(reinterpret_cast<const char*>(data + 12), 4);
    if (floats == "0032") {
        header.floatBytes = 4;
    } else if (floats == "0064") {
        header.floatBytes = 8;
    } else {
        return Refuse(D3DXFERR_BADFILEFLOATSIZE, "unknown float size " + field(12) + " (0032 or 0064)");
    }
    return S_OK;
}

namespace {

// Order matters: KeywordOf returns the first entry for a primitive, which gives STRING for all
// four string spellings and ULONGLONG for the unsupported ones. The count 17 must equal the number
// of entries.
constexpr std::array<std::pair<std::string_view, EPrimitive>, 17> kKeywords{{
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
        {"CSTRING", EPrimitive::String},
        {"UNICODE", EPrimitive::String},
        {"ULONGLONG", EPrimitive::Unsupported},
        {"BINARY", EPrimitive::Unsupported},
        {"BINARY_RESOURCE", EPrimitive::Unsupported},
        {"VOID", EPrimitive::Unsupported},
}};

}  // namespace

// A linear scan, so "dword" gives DWord. An unknown word gives None, the same value that marks a
// member whose type is a template.
EPrimitive PrimitiveFromKeyword(std::string_view word) {
    for (const auto& [keyword, primitive] : kKeywords) {
        if (SameWordIgnoringCase(word, keyword)) return primitive;
    }
    return EPrimitive::None;
}

// The string_views were built from literals, so data() points at a zero-terminated keyword. None
// has no entry, so it falls through to "template".
const char* KeywordOf(EPrimitive primitive) {
    for (const auto& [keyword, named] : kKeywords) {
        if (named == primitive) return keyword.data();
    }
    return "template";
}

// Every enumerator has a case, so the last return is reached only for a value outside the enum.
const char* DescribeKind(EToken kind) {
    switch (kind) {
    case EToken::End: return "end of data";
    case EToken::Name: return "a name";
    case EToken::String: return "a string";
    case EToken::Integer: return "an integer";
    case EToken::Float: return "a number";
    case EToken::Guid: return "a GUID";
    case EToken::OBrace: return "{";
    case EToken::CBrace: return "}";
    case EToken::OBracket: return "[";
    case EToken::CBracket: return "]";
    case EToken::OParen: return "(";
    case EToken::CParen: return ")";
    case EToken::OAngle: return "<";
    case EToken::CAngle: return ">";
    case EToken::Dot: return ".";
    case EToken::Comma: return ",";
    case EToken::Semicolon: return ";";
    case EToken::Template: return "template";
    case EToken::Array: return "array";
    case EToken::Type: return "a type";
    }
    return "a token";
}

// A token's own spelling is preferred. An Integer with no text is printed from its value, and a
// Type with no text by its keyword.
std::string DescribeToken(const SToken& token) {
    switch (token.kind) {
    case EToken::Name:
    case EToken::Float: return Printable(token.text);
    case EToken::String: return "\"" + Printable(token.text) + "\"";
    case EToken::Integer: return token.text.empty() ? std::to_string(token.integer) : Printable(token.text);
    case EToken::Type: return token.text.empty() ? KeywordOf(token.primitive) : Printable(token.text);
    default: return DescribeKind(token.kind);
    }
}

// The 40-character limit counts input bytes, not output: a 45-byte name gives its first 40 bytes,
// each control byte widened to a 4-character escape, followed by "...". Bytes of 0x80 and above
// are copied unchanged.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMaxCharacters = 40;
    std::string printable;
    for (std::size_t i = 0; i < text.size() && i < kMaxCharacters; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            printable += "\\0";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            // "\xHH" needs 4 characters plus the terminator, which fits the 8-byte buffer.
            std::snprintf(escape, sizeof(escape), "\\x%02X", c);
            printable += escape;
        } else {
            printable += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxCharacters) printable += "...";
    return printable;
}

std::string GuidText(const GUID& guid) {
    char text[40];
    // The 36 characters of the 8-4-4-4-12 form plus the terminator fit in 40. Data1 is cast so
    // that its type matches %08X.
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

}  // namespace xfile
