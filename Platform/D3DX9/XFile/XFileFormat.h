#pragma once
// Internal pieces of the .x reader shared by its lexers and parser: the file header, the token
// kinds both encodings are read into, and the primitive member types of templates.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/D3DX9/D3DX9File.h"
#include "Platform/D3DX9/XFile/XFileFailure.h"

namespace xfile {

constexpr std::size_t kHeaderBytes = 16;

// Limits that keep hostile files from exhausting the stack or memory.
constexpr unsigned kMaxObjectNesting = 256;     // data objects inside data objects
constexpr unsigned kMaxTemplateNesting = 32;    // templates used as members of templates
constexpr std::uint64_t kMaxDecompressedBytes = 1ull << 30;
// Compressed files that exporters write expand 2 to 8 times. One that claims to expand more than
// kMaxExpansion times its compressed bytes (and to more than kExpansionFloor) is refused as
// corrupt: a few kilobytes of repeated blocks would otherwise become a gigabyte to parse.
constexpr std::uint64_t kMaxExpansion = 32;
constexpr std::uint64_t kExpansionFloor = 4ull << 20;

enum class EEncoding : std::uint8_t { Text, Binary };

struct SHeader {
    EEncoding encoding = EEncoding::Text;
    bool compressed = false;
    unsigned floatBytes = 4;
};

// Reads the 16-byte header ("xof 0303txt 0032" and its variants).
HRESULT ReadHeader(const std::uint8_t* data, std::size_t size, SHeader& header);

// Member types a template may declare. The format's three string types (STRING, also spelt LPSTR,
// CSTRING and UNICODE) are one String: each is written as a quoted string in text and a string
// token in binary, and packs inline and zero-terminated, as the file spells it. Unsupported ones
// (ULONGLONG, BINARY, ...) may be declared but data using them cannot be read.
enum class EPrimitive : std::uint8_t {
    None,  // the member is a template
    Word,
    DWord,
    Float,
    Double,
    Char,
    UChar,
    Byte,
    SWord,
    SDWord,
    String,
    Unsupported,
};

// Whether two words are the same but for the letter case of A to Z.
bool SameWordIgnoringCase(std::string_view a, std::string_view b);

// The primitive a text keyword names (case-insensitive), or None.
EPrimitive PrimitiveFromKeyword(std::string_view word);
// The keyword of a primitive ("WORD"); for Unsupported, the first of those keywords.
const char* KeywordOf(EPrimitive primitive);

// Bytes a primitive occupies in packed data (strings: variable, reported as 0).
constexpr unsigned PackedSize(EPrimitive primitive) {
    switch (primitive) {
    case EPrimitive::Word:
    case EPrimitive::SWord: return 2;
    case EPrimitive::DWord:
    case EPrimitive::SDWord:
    case EPrimitive::Float: return 4;
    case EPrimitive::Double: return 8;
    case EPrimitive::Char:
    case EPrimitive::UChar:
    case EPrimitive::Byte: return 1;
    default: return 0;
    }
}

enum class EToken : std::uint8_t {
    End,
    Name,
    String,
    Integer,
    Float,
    Guid,
    OBrace,
    CBrace,
    OBracket,
    CBracket,
    OParen,
    CParen,
    OAngle,
    CAngle,
    Dot,
    Comma,
    Semicolon,
    Template,
    Array,
    Type,
};

struct SToken {
    EToken kind = EToken::End;
    std::string_view text;  // Name, String; the spelling of a text Integer or Float
    std::int64_t integer = 0;
    GUID guid{};
    EPrimitive primitive = EPrimitive::None;  // Type
};

// How a token reads in a message: its text or punctuation, "end of data" at the end.
std::string DescribeToken(const SToken& token);
// What a token of a kind is called in a message ("{", "a name").
const char* DescribeKind(EToken kind);
// Text of a file made fit for a message: zero bytes and other control characters shown as
// escapes, anything longer than a few dozen characters cut short.
std::string Printable(std::string_view text);
// A GUID as text files spell it: "01234567-89AB-CDEF-0123-456789ABCDEF".
std::string GuidText(const GUID& guid);

// Binary token numbers (little-endian WORDs).
enum EBinaryToken : std::uint16_t {
    kTokenName = 1,
    kTokenString = 2,
    kTokenInteger = 3,
    kTokenGuid = 5,
    kTokenIntegerList = 6,
    kTokenFloatList = 7,
    kTokenOBrace = 10,
    kTokenCBrace = 11,
    kTokenOParen = 12,
    kTokenCParen = 13,
    kTokenOBracket = 14,
    kTokenCBracket = 15,
    kTokenOAngle = 16,
    kTokenCAngle = 17,
    kTokenDot = 18,
    kTokenComma = 19,
    kTokenSemicolon = 20,
    kTokenTemplate = 31,
    kTokenWord = 40,
    kTokenDWord = 41,
    kTokenFloat = 42,
    kTokenDouble = 43,
    kTokenChar = 44,
    kTokenUChar = 45,
    kTokenSWord = 46,
    kTokenSDWord = 47,
    kTokenVoid = 48,
    kTokenLPStr = 49,
    kTokenUnicode = 50,
    kTokenCString = 51,
    kTokenArray = 52,
};

}  // namespace xfile

namespace xfile {

// Narrows to FLOAT; values beyond its range become infinities rather than undefined behaviour.
inline float ToFloat(double value) {
    constexpr double kMax = 3.4028234663852886e38;
    if (value > kMax) return __builtin_huge_valf();
    if (value < -kMax) return -__builtin_huge_valf();
    return static_cast<float>(value);
}

}  // namespace xfile
