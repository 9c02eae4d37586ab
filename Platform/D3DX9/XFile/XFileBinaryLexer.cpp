/*
 * Turns the binary token stream into tokens for structure and values for data objects. Next reads
 * one WORD code and its record, moving pos_. The value reads draw instead from an open integer or
 * float list: pos_ has already skipped that list's bytes, and listPos_ and listRemaining_ walk
 * through them. A list opens on the first value read after structure. Next refuses while any of
 * its values remain, so structure and values must alternate as the template lays them out. Each
 * failure goes through Fail, which records the reason with a byte offset from begin_.
 */
#include "Platform/D3DX9/XFile/XFileBinaryLexer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace xfile {

namespace {

// Reading through memcpy lets values be taken from packed input at any alignment.
template <class T>
T Load(const std::uint8_t* pos) {
    T value;
    std::memcpy(&value, pos, sizeof(T));
    return value;
}

// The three string keywords all become String, void is known but Unsupported, and None marks a
// code that is no type keyword, which callers take as an unknown token.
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
    // The table needs the punctuation codes from kTokenOBrace to kTokenSemicolon to be consecutive
    // and in this order; kTokenOBrace + 2, for example, shows as "(".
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
    // Type keywords show as their keyword, and any other code as its number, such as "token 99".
    const EPrimitive primitive = PrimitiveFromToken(code);
    return primitive != EPrimitive::None ? KeywordOf(primitive) : "token " + std::to_string(code);
}

constexpr const char* kEndOfData = "unexpected end of data";

}  // namespace

HRESULT CBinaryLexer::Fail(const std::uint8_t* at, std::string reason) const {
    return Refuse(D3DXFERR_PARSEERROR, std::move(reason), static_cast<std::uint64_t>(at - begin_));
}

HRESULT CBinaryLexer::EndOfValues() const {
    if (listRemaining_ == 0) return S_OK;
    return Fail(listPos_, std::to_string(listRemaining_) + " values more than the object's template holds");
}

// On a short read both readers return false and leave pos_ where it was, so callers report the
// failure at tokenStart_.
bool CBinaryLexer::ReadWord(std::uint16_t& value) {
    if (BytesAfterList() < 2) return false;
    value = Load<std::uint16_t>(pos_);
    pos_ += 2;
    return true;
}

bool CBinaryLexer::ReadDWord(std::uint32_t& value) {
    if (BytesAfterList() < 4) return false;
    value = Load<std::uint32_t>(pos_);
    pos_ += 4;
    return true;
}

HRESULT CBinaryLexer::Next(SToken& token) {
    token = SToken{};
    // A list is dropped only once it is used up; five integers where the template takes three fail
    // here with "2 values more than the object's template holds".
    if (listRemaining_ != 0) return EndOfValues();  // values left where structure belongs
    list_ = EList::None;
    tokenStart_ = pos_;
    // Data that ends exactly at a token boundary gives an End token; a single leftover byte fails
    // in ReadWord below.
    if (pos_ == end_) {
        token.kind = EToken::End;
        return S_OK;
    }
    std::uint16_t code = 0;
    if (!ReadWord(code)) return Fail(tokenStart_, kEndOfData);

    switch (code) {
    case kTokenName:
    case kTokenString: {
        std::uint32_t length = 0;
        // The length is checked against the bytes left, so the view cannot run past end_. The text
        // points into the input, not into a copy.
        if (!ReadDWord(length) || length > BytesAfterList()) {
            return Fail(tokenStart_, std::string(kEndOfData) + " in " + DescribeCode(code));
        }
        token.kind = code == kTokenName ? EToken::Name : EToken::String;
        token.text = std::string_view(reinterpret_cast<const char*>(pos_), length);
        pos_ += length;
        if (code == kTokenString) {
            // The terminator is documented as a DWORD but written as a WORD token by some
            // writers; take either.
            std::uint16_t terminator = 0;
            if (!ReadWord(terminator) || (terminator != kTokenSemicolon && terminator != kTokenComma)) {
                return Fail(tokenStart_, "a string not followed by ; or ,");
            }
            // A zero WORD right after the terminator is skipped, so a terminator written as a
            // DWORD leaves nothing behind.
            if (BytesAfterList() >= 2 && Load<std::uint16_t>(pos_) == 0) pos_ += 2;
        }
        return S_OK;
    }
    case kTokenInteger: {
        std::uint32_t value = 0;
        if (!ReadDWord(value)) return Fail(tokenStart_, kEndOfData);
        token.kind = EToken::Integer;
        token.integer = value;
        return S_OK;
    }
    case kTokenGuid: {
        if (BytesAfterList() < 16) return Fail(tokenStart_, kEndOfData);
        token.kind = EToken::Guid;
        // Data1 takes 4 bytes, Data2 and Data3 2 each, and Data4 the last 8 as they stand.
        token.guid.Data1 = Load<std::uint32_t>(pos_);
        token.guid.Data2 = Load<std::uint16_t>(pos_ + 4);
        token.guid.Data3 = Load<std::uint16_t>(pos_ + 6);
        std::memcpy(token.guid.Data4, pos_ + 8, 8);
        pos_ += 16;
        return S_OK;
    }
    case kTokenIntegerList: {
        // A one-value list stands for an integer where structure wants one (array sizes).
        std::uint32_t count = 0;
        // The 4 bytes of the single value are checked before the count itself is judged.
        if (!ReadDWord(count) || BytesAfterList() < 4) return Fail(tokenStart_, kEndOfData);
        if (count != 1) return Fail(tokenStart_, "expected one integer, found a list of " + std::to_string(count));
        token.kind = EToken::Integer;
        token.integer = Load<std::uint32_t>(pos_);
        pos_ += 4;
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
    if (primitive == EPrimitive::None) return Fail(tokenStart_, "unexpected " + DescribeCode(code));
    token.kind = EToken::Type;
    token.primitive = primitive;
    return S_OK;
}

bool CBinaryLexer::TryGuid(GUID& guid) {
    // It only peeks: with values pending, fewer than 18 bytes left (a 2-byte code and a 16-byte
    // record) or another token next, nothing is consumed and false comes back.
    if (listRemaining_ != 0 || BytesAfterList() < 18 || Load<std::uint16_t>(pos_) != kTokenGuid) return false;
    SToken token;
    if (FAILED(Next(token))) return false;
    guid = token.guid;
    return true;
}

HRESULT CBinaryLexer::OpenList() {
    // Each pass consumes at least a 2-byte code, so skipping separators and empty lists always
    // ends.
    for (;;) {
        tokenStart_ = pos_;
        std::uint16_t code = 0;
        if (!ReadWord(code)) {
            // The message tells data that ends cleanly apart from one that stops inside a token.
            return Fail(tokenStart_, pos_ == end_ ? "expected values, found end of data" : kEndOfData);
        }
        if (code == kTokenSemicolon || code == kTokenComma) continue;
        // A lone integer token opens as a one-value integer list at its record.
        if (code == kTokenInteger) {
            if (BytesAfterList() < 4) return Fail(tokenStart_, kEndOfData);
            list_ = EList::Integers;
            listPos_ = pos_;
            listRemaining_ = 1;
            pos_ += 4;
            return S_OK;
        }
        if (code != kTokenIntegerList && code != kTokenFloatList) {
            return Fail(tokenStart_, "expected values, found " + DescribeCode(code));
        }
        std::uint32_t count = 0;
        if (!ReadDWord(count)) return Fail(tokenStart_, kEndOfData);
        const std::size_t itemBytes = code == kTokenIntegerList ? 4 : floatBytes_;
        // Dividing instead of multiplying means a huge count cannot overflow; with 4-byte items
        // and 100 bytes left, any count above 25 fails here.
        if (count > BytesAfterList() / itemBytes) {
            return Fail(tokenStart_, "a list of " + std::to_string(count) + " values runs past the end of the data");
        }
        list_ = code == kTokenIntegerList ? EList::Integers : EList::Floats;
        listPos_ = pos_;
        listRemaining_ = count;
        // pos_ skips the whole list at once; RemainingBytes adds its unread values back.
        pos_ += count * itemBytes;
        // An empty list opens nothing, and the loop moves on to the next token.
        if (count != 0) return S_OK;
    }
}

// Callers must leave at least one value in the list. Integers are read as signed and widened, so
// 0xFFFFFFFF in an integer list gives -1.0 for a float member.
double CBinaryLexer::TakeFloat() {
    double value = 0;
    if (list_ == EList::Integers) {
        value = static_cast<double>(Load<std::int32_t>(listPos_));
        listPos_ += 4;
    } else if (floatBytes_ == 8) {
        value = Load<double>(listPos_);
        listPos_ += 8;
    } else {
        value = Load<float>(listPos_);
        listPos_ += 4;
    }
    --listRemaining_;
    return value;
}

HRESULT CBinaryLexer::ReadInteger(std::int64_t& value) {
    if (listRemaining_ == 0) {
        if (const HRESULT result = OpenList(); FAILED(result)) return result;
    }
    // Integers are read unsigned here, so 0xFFFFFFFF gives 4294967295, unlike the -1.0 that
    // TakeFloat gives for the same bits.
    if (list_ != EList::Integers) return Fail(listPos_, "expected an integer, found a floating-point value");
    tokenStart_ = listPos_;
    value = Load<std::uint32_t>(listPos_);
    listPos_ += 4;
    --listRemaining_;
    return S_OK;
}

HRESULT CBinaryLexer::ReadFloat(double& value) {
    if (listRemaining_ == 0) {
        if (const HRESULT result = OpenList(); FAILED(result)) return result;
    }
    tokenStart_ = listPos_;
    value = TakeFloat();
    return S_OK;
}

HRESULT CBinaryLexer::ReadString(std::string_view& value) {
    // Strings are tokens, not list values, so none can start while a list still holds values;
    // separators before the string are skipped.
    if (listRemaining_ != 0) return Fail(listPos_, "expected a string, found a number");
    SToken token;
    do {
        if (const HRESULT result = Next(token); FAILED(result)) return result;
    } while (token.kind == EToken::Semicolon || token.kind == EToken::Comma);
    if (token.kind != EToken::String) return Fail(tokenStart_, "expected a string, found " + DescribeToken(token));
    value = token.text;
    return S_OK;
}

HRESULT CBinaryLexer::ReadFloats(std::uint8_t* packed, std::size_t count) {
    while (count != 0) {
        if (listRemaining_ == 0) {
            if (const HRESULT result = OpenList(); FAILED(result)) return result;
        }
        // A run of values may span lists. A count of 6 from a list with 4 left takes those 4, then
        // opens the next list for the other 2.
        const std::size_t take = std::min<std::size_t>(count, listRemaining_);
        // Only 4-byte floats are copied directly; integers and 8-byte doubles are converted one at
        // a time and narrowed by ToFloat.
        if (list_ == EList::Floats && floatBytes_ == 4) {
            std::memcpy(packed, listPos_, take * 4);
            listPos_ += take * 4;
            listRemaining_ -= static_cast<std::uint32_t>(take);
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
    SCountedRuns taken{listPos_, 0, 0};
    // With no integer list open, the result is empty and sits at listPos_.
    if (list_ != EList::Integers) return taken;
    std::size_t values = 0;
    while (taken.runs < maxRuns && values < listRemaining_) {
        const std::uint32_t count = Load<std::uint32_t>(listPos_ + 4 * values);
        // A run takes count + 1 values. In a list of 7 holding 3,a,b,c,2,d,e there are 2 runs; if
        // the second count were 3, 3 >= 3 stops the loop and leaves 3 values unread.
        if (count >= listRemaining_ - values) break;
        values += std::size_t{count} + 1;
        ++taken.runs;
    }
    taken.size = 4 * values;
    listPos_ += taken.size;
    listRemaining_ -= static_cast<std::uint32_t>(values);
    return taken;
}

// The raw integer bits are copied with no conversion, and a list may be continued by the next one,
// as in ReadFloats.
HRESULT CBinaryLexer::ReadDWords(std::uint8_t* packed, std::size_t count) {
    while (count != 0) {
        if (listRemaining_ == 0) {
            if (const HRESULT result = OpenList(); FAILED(result)) return result;
        }
        if (list_ != EList::Integers) return Fail(listPos_, "expected integers, found floating-point values");
        const std::size_t take = std::min<std::size_t>(count, listRemaining_);
        std::memcpy(packed, listPos_, take * 4);
        listPos_ += take * 4;
        listRemaining_ -= static_cast<std::uint32_t>(take);
        packed += take * 4;
        count -= take;
    }
    return S_OK;
}

}  // namespace xfile
