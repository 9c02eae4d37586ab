#include "Platform/D3DX9/XFile/XFileBinaryLexer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace xfile {

namespace {

template <class T>
T Load(const std::uint8_t* pos) {
    T value;
    std::memcpy(&value, pos, sizeof(T));
    return value;
}

EPrimitive PrimitiveFromToken(std::uint16_t token) {
    switch (token) {
    case kTokenWord: return EPrimitive::Word;
    case kTokenDWord: return EPrimitive::DWord;
    case kTokenFloat: return EPrimitive::Float;
    case kTokenDouble: return EPrimitive::Double;
    case kTokenChar: return EPrimitive::Char;
    case kTokenUChar: return EPrimitive::UChar;
    case kTokenSWord: return EPrimitive::SWord;
    case kTokenSDWord: return EPrimitive::SDWord;
    case kTokenLPStr:
    case kTokenUnicode:
    case kTokenCString: return EPrimitive::String;
    case kTokenVoid: return EPrimitive::Unsupported;
    default: return EPrimitive::None;
    }
}

// A token number as a message shows it.
std::string DescribeCode(std::uint16_t code) {
    static constexpr const char* kPunctuation[] = {"{", "}", "(", ")", "[", "]", "<", ">", ".", ",", ";"};
    if (code >= kTokenOBrace && code <= kTokenSemicolon) return kPunctuation[code - kTokenOBrace];
    switch (code) {
    case kTokenName: return "a name";
    case kTokenString: return "a string";
    case kTokenInteger: return "an integer";
    case kTokenGuid: return "a GUID";
    case kTokenIntegerList: return "a list of integers";
    case kTokenFloatList: return "a list of numbers";
    case kTokenTemplate: return "template";
    case kTokenArray: return "array";
    default: break;
    }
    const EPrimitive primitive = PrimitiveFromToken(code);
    return primitive != EPrimitive::None ? KeywordOf(primitive) : "token " + std::to_string(code);
}

constexpr const char* kEndOfData = "unexpected end of data";

}  // namespace

HRESULT CBinaryLexer::Fail(const std::uint8_t* at, std::string reason) const {
    return Refuse(D3DXFERR_PARSEERROR, std::move(reason), static_cast<std::uint64_t>(at - m_begin));
}

HRESULT CBinaryLexer::EndOfValues() const {
    if (m_listRemaining == 0) return S_OK;
    return Fail(m_listPos, std::to_string(m_listRemaining) + " values more than the object's template holds");
}

bool CBinaryLexer::ReadWord(std::uint16_t& value) {
    if (BytesAfterList() < 2) return false;
    value = Load<std::uint16_t>(m_pos);
    m_pos += 2;
    return true;
}

bool CBinaryLexer::ReadDWord(std::uint32_t& value) {
    if (BytesAfterList() < 4) return false;
    value = Load<std::uint32_t>(m_pos);
    m_pos += 4;
    return true;
}

HRESULT CBinaryLexer::Next(SToken& token) {
    token = SToken{};
    if (m_listRemaining != 0) return EndOfValues();  // values left where structure belongs
    m_list = EList::None;
    m_tokenStart = m_pos;
    if (m_pos == m_end) {
        token.kind = EToken::End;
        return S_OK;
    }
    std::uint16_t code = 0;
    if (!ReadWord(code)) return Fail(m_tokenStart, kEndOfData);

    switch (code) {
    case kTokenName:
    case kTokenString: {
        std::uint32_t length = 0;
        if (!ReadDWord(length) || length > BytesAfterList()) {
            return Fail(m_tokenStart, std::string(kEndOfData) + " in " + DescribeCode(code));
        }
        token.kind = code == kTokenName ? EToken::Name : EToken::String;
        token.text = std::string_view(reinterpret_cast<const char*>(m_pos), length);
        m_pos += length;
        if (code == kTokenString) {
            // The terminator is documented as a DWORD but written as a WORD token by some
            // writers; take either.
            std::uint16_t terminator = 0;
            if (!ReadWord(terminator) || (terminator != kTokenSemicolon && terminator != kTokenComma)) {
                return Fail(m_tokenStart, "a string not followed by ; or ,");
            }
            if (BytesAfterList() >= 2 && Load<std::uint16_t>(m_pos) == 0) m_pos += 2;
        }
        return S_OK;
    }
    case kTokenInteger: {
        std::uint32_t value = 0;
        if (!ReadDWord(value)) return Fail(m_tokenStart, kEndOfData);
        token.kind = EToken::Integer;
        token.integer = value;
        return S_OK;
    }
    case kTokenGuid: {
        if (BytesAfterList() < 16) return Fail(m_tokenStart, kEndOfData);
        token.kind = EToken::Guid;
        token.guid.Data1 = Load<std::uint32_t>(m_pos);
        token.guid.Data2 = Load<std::uint16_t>(m_pos + 4);
        token.guid.Data3 = Load<std::uint16_t>(m_pos + 6);
        std::memcpy(token.guid.Data4, m_pos + 8, 8);
        m_pos += 16;
        return S_OK;
    }
    case kTokenIntegerList: {
        // A one-value list stands for an integer where structure wants one (array sizes).
        std::uint32_t count = 0;
        if (!ReadDWord(count) || BytesAfterList() < 4) return Fail(m_tokenStart, kEndOfData);
        if (count != 1) return Fail(m_tokenStart, "expected one integer, found a list of " + std::to_string(count));
        token.kind = EToken::Integer;
        token.integer = Load<std::uint32_t>(m_pos);
        m_pos += 4;
        return S_OK;
    }
    case kTokenOBrace: token.kind = EToken::OBrace; return S_OK;
    case kTokenCBrace: token.kind = EToken::CBrace; return S_OK;
    case kTokenOParen: token.kind = EToken::OParen; return S_OK;
    case kTokenCParen: token.kind = EToken::CParen; return S_OK;
    case kTokenOBracket: token.kind = EToken::OBracket; return S_OK;
    case kTokenCBracket: token.kind = EToken::CBracket; return S_OK;
    case kTokenOAngle: token.kind = EToken::OAngle; return S_OK;
    case kTokenCAngle: token.kind = EToken::CAngle; return S_OK;
    case kTokenDot: token.kind = EToken::Dot; return S_OK;
    case kTokenComma: token.kind = EToken::Comma; return S_OK;
    case kTokenSemicolon: token.kind = EToken::Semicolon; return S_OK;
    case kTokenTemplate: token.kind = EToken::Template; return S_OK;
    case kTokenArray: token.kind = EToken::Array; return S_OK;
    default: break;
    }
    const EPrimitive primitive = PrimitiveFromToken(code);
    if (primitive == EPrimitive::None) return Fail(m_tokenStart, "unexpected " + DescribeCode(code));
    token.kind = EToken::Type;
    token.primitive = primitive;
    return S_OK;
}

bool CBinaryLexer::TryGuid(GUID& guid) {
    if (m_listRemaining != 0 || BytesAfterList() < 18 || Load<std::uint16_t>(m_pos) != kTokenGuid) return false;
    SToken token;
    if (FAILED(Next(token))) return false;
    guid = token.guid;
    return true;
}

HRESULT CBinaryLexer::OpenList() {
    for (;;) {
        m_tokenStart = m_pos;
        std::uint16_t code = 0;
        if (!ReadWord(code)) {
            return Fail(m_tokenStart, m_pos == m_end ? "expected values, found end of data" : kEndOfData);
        }
        if (code == kTokenSemicolon || code == kTokenComma) continue;
        if (code == kTokenInteger) {
            if (BytesAfterList() < 4) return Fail(m_tokenStart, kEndOfData);
            m_list = EList::Integers;
            m_listPos = m_pos;
            m_listRemaining = 1;
            m_pos += 4;
            return S_OK;
        }
        if (code != kTokenIntegerList && code != kTokenFloatList) {
            return Fail(m_tokenStart, "expected values, found " + DescribeCode(code));
        }
        std::uint32_t count = 0;
        if (!ReadDWord(count)) return Fail(m_tokenStart, kEndOfData);
        const std::size_t itemBytes = code == kTokenIntegerList ? 4 : m_floatBytes;
        if (count > BytesAfterList() / itemBytes) {
            return Fail(m_tokenStart, "a list of " + std::to_string(count) + " values runs past the end of the data");
        }
        m_list = code == kTokenIntegerList ? EList::Integers : EList::Floats;
        m_listPos = m_pos;
        m_listRemaining = count;
        m_pos += count * itemBytes;
        if (count != 0) return S_OK;
    }
}

double CBinaryLexer::TakeFloat() {
    double value = 0;
    if (m_list == EList::Integers) {
        value = static_cast<double>(Load<std::int32_t>(m_listPos));
        m_listPos += 4;
    } else if (m_floatBytes == 8) {
        value = Load<double>(m_listPos);
        m_listPos += 8;
    } else {
        value = Load<float>(m_listPos);
        m_listPos += 4;
    }
    --m_listRemaining;
    return value;
}

HRESULT CBinaryLexer::ReadInteger(std::int64_t& value) {
    if (m_listRemaining == 0) {
        if (const HRESULT result = OpenList(); FAILED(result)) return result;
    }
    if (m_list != EList::Integers) return Fail(m_listPos, "expected an integer, found a floating-point value");
    m_tokenStart = m_listPos;
    value = Load<std::uint32_t>(m_listPos);
    m_listPos += 4;
    --m_listRemaining;
    return S_OK;
}

HRESULT CBinaryLexer::ReadFloat(double& value) {
    if (m_listRemaining == 0) {
        if (const HRESULT result = OpenList(); FAILED(result)) return result;
    }
    m_tokenStart = m_listPos;
    value = TakeFloat();
    return S_OK;
}

HRESULT CBinaryLexer::ReadString(std::string_view& value) {
    if (m_listRemaining != 0) return Fail(m_listPos, "expected a string, found a number");
    SToken token;
    do {
        if (const HRESULT result = Next(token); FAILED(result)) return result;
    } while (token.kind == EToken::Semicolon || token.kind == EToken::Comma);
    if (token.kind != EToken::String) return Fail(m_tokenStart, "expected a string, found " + DescribeToken(token));
    value = token.text;
    return S_OK;
}

HRESULT CBinaryLexer::ReadFloats(std::uint8_t* packed, std::size_t count) {
    while (count != 0) {
        if (m_listRemaining == 0) {
            if (const HRESULT result = OpenList(); FAILED(result)) return result;
        }
        const std::size_t take = std::min<std::size_t>(count, m_listRemaining);
        if (m_list == EList::Floats && m_floatBytes == 4) {
            std::memcpy(packed, m_listPos, take * 4);
            m_listPos += take * 4;
            m_listRemaining -= static_cast<std::uint32_t>(take);
        } else {
            for (std::size_t i = 0; i < take; ++i) {
                const float narrow = ToFloat(TakeFloat());
                std::memcpy(packed + 4 * i, &narrow, 4);
            }
        }
        packed += take * 4;
        count -= take;
    }
    return S_OK;
}

CBinaryLexer::SCountedRuns CBinaryLexer::TakeCountedRuns(std::uint64_t maxRuns) {
    SCountedRuns taken{m_listPos, 0, 0};
    if (m_list != EList::Integers) return taken;
    std::size_t values = 0;
    while (taken.runs < maxRuns && values < m_listRemaining) {
        const std::uint32_t count = Load<std::uint32_t>(m_listPos + 4 * values);
        if (count >= m_listRemaining - values) break;
        values += std::size_t{count} + 1;
        ++taken.runs;
    }
    taken.size = 4 * values;
    m_listPos += taken.size;
    m_listRemaining -= static_cast<std::uint32_t>(values);
    return taken;
}

HRESULT CBinaryLexer::ReadDWords(std::uint8_t* packed, std::size_t count) {
    while (count != 0) {
        if (m_listRemaining == 0) {
            if (const HRESULT result = OpenList(); FAILED(result)) return result;
        }
        if (m_list != EList::Integers) return Fail(m_listPos, "expected integers, found floating-point values");
        const std::size_t take = std::min<std::size_t>(count, m_listRemaining);
        std::memcpy(packed, m_listPos, take * 4);
        m_listPos += take * 4;
        m_listRemaining -= static_cast<std::uint32_t>(take);
        packed += take * 4;
        count -= take;
    }
    return S_OK;
}

}  // namespace xfile
