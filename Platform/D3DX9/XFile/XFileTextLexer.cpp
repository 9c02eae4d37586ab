#include "Platform/D3DX9/XFile/XFileTextLexer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace xfile {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Character classes looked up in tables, since every value asks.
constexpr std::array<bool, 256> CharacterTable(std::string_view members) {
    std::array<bool, 256> table{};
    for (const char c : members) table[static_cast<unsigned char>(c)] = true;
    return table;
}
// Characters that end a word.
constexpr std::array<bool, 256> kDelimiters = CharacterTable(" \t\r\n\f\v{}[]()<>,;\"#");
// What may stand between values.
constexpr std::array<bool, 256> kBlanksAndSeparators = CharacterTable(" \t\r\n\f\v,;");

bool IsDelimiter(char c) { return kDelimiters[static_cast<unsigned char>(c)]; }
bool IsBlankOrSeparator(char c) { return kBlanksAndSeparators[static_cast<unsigned char>(c)]; }

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// After a number, a word character means the text was not a number at all ("1abc", "1.5.2").
bool ContinuesWord(const char* pos, const char* end) { return pos < end && !IsDelimiter(*pos) && *pos != '/'; }

bool StartsNumber(const char* pos, const char* end) {
    const char c = *pos;
    if (c >= '0' && c <= '9') return true;
    if ((c == '-' || c == '+' || c == '.') && pos + 1 < end) {
        const char d = pos[1];
        return (d >= '0' && d <= '9') || (d == '.' && c != '.');
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses "8-4-4-4-12" hexadecimal digits (blanks around it allowed).
bool ParseGuidText(std::string_view text, GUID& guid) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
    std::uint8_t bytes[16];
    std::size_t digit = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        const int value = HexDigit(text[i]);
        if (value < 0) return false;
        if (digit % 2 == 0) {
            bytes[digit / 2] = static_cast<std::uint8_t>(value << 4);
        } else {
            bytes[digit / 2] = static_cast<std::uint8_t>(bytes[digit / 2] | value);
        }
        ++digit;
    }
    guid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return true;
}

// The powers of ten a short decimal divides by; each is exact in a double.
constexpr double kExactPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// What the digits read so far are multiplied by when a run of n more digits follows them.
constexpr std::uint64_t kRunScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Long lists of values are read eight characters at a time. The text of one plain value never
// reaches this far past its start, so where the window holds this much more, nothing is checked
// against its end.
constexpr std::ptrdiff_t kPlainValueReach = 48;

std::uint64_t LoadEight(const char* at) {
    static_assert(std::endian::native == std::endian::little, "the first character is the lowest byte");
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, at, sizeof(chunk));
    return chunk;
}

// How many of the eight characters, from the first, are digits.
int DigitRunLength(std::uint64_t chunk) {
    const std::uint64_t offset = chunk ^ 0x3030303030303030u;  // digits become 0 to 9
    // A byte's top bit ends up set when it is 10 or more, without carries between bytes.
    const std::uint64_t notDigit = (((offset & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | offset) & 0x8080808080808080u;
    return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
}

// The value of the first length (1 to 8) digits of chunk: they are moved to its top, behind
// zeros, and the pairs, fours and eights of digits are combined.
std::uint64_t DigitRunValue(std::uint64_t chunk, int length) {
    std::uint64_t digits = (chunk & 0x0F0F0F0F0F0F0F0Fu) << (8 * (8 - length));
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
    return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFu;
}

bool EqualsIgnoringCase(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return true;
}

}  // namespace

CTextLexer::CTextLexer(CFileSource& source, std::size_t windowBytes)
    : source_(&source), window_(windowBytes == 0 ? 1 : windowBytes) {
    pos_ = end_ = base_ = tokenStart_ = window_.data();
}

HRESULT CTextLexer::Fail(const char* at, std::string reason) const {
    return Refuse(D3DXFERR_PARSEERROR, std::move(reason), OffsetOf(at));
}

std::string CTextLexer::Found(const char* at) const {
    if (at >= end_) return "end of data";
    const char* end = at + 1;
    if (!IsDelimiter(*at)) {
        while (end < end_ && !IsDelimiter(*end)) ++end;
    }
    return Printable(std::string_view(at, static_cast<std::size_t>(end - at)));
}

// Runs one lexing step on the window. With a file behind it, a step that fails, or that ends so
// near the window's end that the bytes beyond could change its outcome, runs again on more input.
// Every round reads more or finds the end, so this ends.
template <class TStep>
HRESULT CTextLexer::Step(TStep step) {
    for (;;) {
        const char* start = pos_;
        const HRESULT result = step();
        if (source_ == nullptr || source_->AtEnd() || (SUCCEEDED(result) && end_ - pos_ >= kLookahead)) return result;
        pos_ = start;
        if (const HRESULT refilled = Refill(); FAILED(refilled)) return refilled;
    }
}

// Keeps the bytes from the reading position on, at the front of the window, and reads behind
// them; a window that holds nothing but those bytes doubles first.
HRESULT CTextLexer::Refill() {
    const auto kept = static_cast<std::size_t>(end_ - pos_);
    discarded_ = OffsetOf(pos_);
    if (kept == window_.size()) {
        std::vector<char> larger(window_.size() * 2);
        std::memcpy(larger.data(), pos_, kept);
        window_.swap(larger);
    } else {
        std::memmove(window_.data(), pos_, kept);
    }
    std::size_t read = 0;
    const HRESULT result = source_->Read(window_.data() + kept, window_.size() - kept, read);
    pos_ = base_ = tokenStart_ = window_.data();
    end_ = pos_ + kept + read;
    return result;
}

HRESULT CTextLexer::Next(SToken& token) {
    return Step([&] { return NextInWindow(token); });
}

bool CTextLexer::TryGuid(GUID& guid) {
    return Step([&] { return TryGuidInWindow(guid); }) == S_OK;
}

HRESULT CTextLexer::ReadInteger(std::int64_t& value) {
    if (ReadPlainRun(false, 1, [&](std::size_t, const SDecimal& decimal) { value = IntegerOf(decimal); }) == 1) return S_OK;
    return Step([&] { return ReadIntegerInWindow(value); });
}

HRESULT CTextLexer::ReadFloat(double& value) {
    if (ReadPlainRun(true, 1, [&](std::size_t, const SDecimal& decimal) { value = DoubleOf(decimal); }) == 1) return S_OK;
    return Step([&] { return ReadFloatInWindow(value); });
}

HRESULT CTextLexer::ReadString(std::string_view& value) {
    return Step([&] { return ReadStringInWindow(value); });
}

void CTextLexer::SkipBlanks() {
    while (pos_ < end_) {
        const char c = *pos_;
        if (IsBlank(c)) {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < end_ && pos_[1] == '/')) {
            while (pos_ < end_ && *pos_ != '\n') ++pos_;
        } else {
            return;
        }
    }
}

void CTextLexer::SkipBlanksAndSeparators() {
    while (pos_ < end_) {
        const char c = *pos_;
        if (IsBlankOrSeparator(c)) {
            ++pos_;
        } else if (c == '#' || (c == '/' && pos_ + 1 < end_ && pos_[1] == '/')) {
            while (pos_ < end_ && *pos_ != '\n') ++pos_;
        } else {
            return;
        }
    }
}

HRESULT CTextLexer::NextInWindow(SToken& token) {
    SkipBlanks();
    token = SToken{};
    tokenStart_ = pos_;
    if (pos_ == end_) {
        token.kind = EToken::End;
        return S_OK;
    }
    switch (*pos_) {
    case '{': token.kind = EToken::OBrace; break;
    case '}': token.kind = EToken::CBrace; break;
    case '[': token.kind = EToken::OBracket; break;
    case ']': token.kind = EToken::CBracket; break;
    case '(': token.kind = EToken::OParen; break;
    case ')': token.kind = EToken::CParen; break;
    case ',': token.kind = EToken::Comma; break;
    case ';': token.kind = EToken::Semicolon; break;
    case '>': return Fail(pos_, "unexpected >");
    case '<': return ReadGuid(token);
    case '"':
        token.kind = EToken::String;
        return ReadQuoted(token.text);
    default: return ReadWord(token);
    }
    ++pos_;
    return S_OK;
}

HRESULT CTextLexer::ReadGuid(SToken& token) {
    const char* close = pos_ + 1;
    while (close < end_ && *close != '>') ++close;
    if (close == end_) return Fail(pos_, "GUID without its closing >");
    const std::string_view text(pos_ + 1, static_cast<std::size_t>(close - pos_ - 1));
    if (!ParseGuidText(text, token.guid)) return Fail(pos_, "malformed GUID <" + Printable(text) + ">");
    token.kind = EToken::Guid;
    pos_ = close + 1;
    return S_OK;
}

HRESULT CTextLexer::ReadQuoted(std::string_view& value) {
    const char* close = pos_ + 1;
    while (close < end_ && *close != '"') ++close;
    if (close == end_) return Fail(pos_, "string without its closing quote");
    value = std::string_view(pos_ + 1, static_cast<std::size_t>(close - pos_ - 1));
    pos_ = close + 1;
    return S_OK;
}

HRESULT CTextLexer::ReadWord(SToken& token) {
    const char* start = pos_;
    while (pos_ < end_ && !IsDelimiter(*pos_) && !(*pos_ == '/' && pos_ + 1 < end_ && pos_[1] == '/')) ++pos_;
    if (pos_ == start) return Fail(pos_, "unexpected " + Found(pos_));
    const std::string_view word(start, static_cast<std::size_t>(pos_ - start));
    token.text = word;

    if (word.find_first_not_of('.') == std::string_view::npos) {
        token.kind = EToken::Dot;  // "..." of an open template
        return S_OK;
    }
    if (StartsNumber(start, pos_)) {
        const char* digits = *start == '+' ? start + 1 : start;
        std::int64_t integer = 0;
        if (auto [end, error] = std::from_chars(digits, pos_, integer); error == std::errc{} && end == pos_) {
            token.kind = EToken::Integer;
            token.integer = integer;
            return S_OK;
        }
        double number = 0;
        if (auto [end, error] = std::from_chars(digits, pos_, number); error == std::errc{} && end == pos_) {
            token.kind = EToken::Float;
            return S_OK;
        }
    }
    if (EqualsIgnoringCase(word, "template")) {
        token.kind = EToken::Template;
    } else if (EqualsIgnoringCase(word, "array")) {
        token.kind = EToken::Array;
    } else if (const EPrimitive primitive = PrimitiveFromKeyword(word); primitive != EPrimitive::None) {
        token.kind = EToken::Type;
        token.primitive = primitive;
    } else {
        token.kind = EToken::Name;
    }
    return S_OK;
}

// S_FALSE when no GUID comes next; a failure when "<" starts something else.
HRESULT CTextLexer::TryGuidInWindow(GUID& guid) {
    SkipBlanks();
    tokenStart_ = pos_;
    if (pos_ == end_ || *pos_ != '<') return S_FALSE;
    SToken token;
    if (const HRESULT result = ReadGuid(token); FAILED(result)) return result;
    guid = token.guid;
    return S_OK;
}

template <class T>
HRESULT CTextLexer::ReadNumber(T& value) {
    SkipBlanksAndSeparators();
    tokenStart_ = pos_;
    const char* digits = pos_ != end_ && *pos_ == '+' ? pos_ + 1 : pos_;
    const auto [end, error] = std::from_chars(digits, end_, value);
    if (pos_ == end_ || error != std::errc{} || ContinuesWord(end, end_)) {
        return Fail(pos_, std::string(std::is_integral_v<T> ? "expected an integer" : "expected a number") + ", found " +
                               Found(pos_));
    }
    pos_ = end;
    return S_OK;
}

// Most values in exported files are short plain decimals ("12", "-0.250000"). These are read
// directly; a value is exact when its digits fit a double's mantissa and the power of ten is
// itself exact, so the result equals what from_chars gives. Anything else goes to from_chars.
bool CTextLexer::TryShortDecimal(bool allowFraction, SDecimal& decimal) {
    constexpr std::ptrdiff_t kMaxDigits = 15;
    // Where a run of at most room digits from p must end, so the loops test one bound per digit.
    auto runEnd = [this](const char* p, std::ptrdiff_t room) { return end_ - p > room ? p + room : end_; };
    const char* p = pos_;
    const bool negative = p < end_ && *p == '-';
    if (p < end_ && (*p == '-' || *p == '+')) ++p;
    std::uint64_t digits = 0;
    const char* start = p;
    for (const char* end = runEnd(p, kMaxDigits); p < end && IsDigit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    const std::ptrdiff_t integerDigits = p - start;
    int fractionDigits = 0;
    if (allowFraction && p < end_ && *p == '.') {
        const char* fraction = ++p;
        for (const char* end = runEnd(p, kMaxDigits - integerDigits); p < end && IsDigit(*p); ++p) {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        }
        fractionDigits = static_cast<int>(p - fraction);
    }
    if (integerDigits + fractionDigits == 0) return false;
    if (p < end_ && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
    if (ContinuesWord(p, end_)) return false;
    decimal = {digits, fractionDigits, negative};
    pos_ = p;
    return true;
}

inline std::int64_t CTextLexer::IntegerOf(const SDecimal& decimal) {
    const auto magnitude = static_cast<std::int64_t>(decimal.digits);
    return decimal.negative ? -magnitude : magnitude;
}

inline double CTextLexer::DoubleOf(const SDecimal& decimal) {
    const double magnitude = static_cast<double>(decimal.digits) / kExactPowersOfTen[decimal.fractionDigits];
    return decimal.negative ? -magnitude : magnitude;
}

HRESULT CTextLexer::ReadIntegerInWindow(std::int64_t& value) {
    SkipBlanksAndSeparators();
    tokenStart_ = pos_;
    SDecimal decimal;
    if (TryShortDecimal(false, decimal)) {
        value = IntegerOf(decimal);
        return S_OK;
    }
    return ReadNumber(value);
}

HRESULT CTextLexer::ReadFloatInWindow(double& value) {
    SkipBlanksAndSeparators();
    tokenStart_ = pos_;
    SDecimal decimal;
    if (TryShortDecimal(true, decimal)) {
        value = DoubleOf(decimal);
        return S_OK;
    }
    return ReadNumber(value);
}

HRESULT CTextLexer::ReadStringInWindow(std::string_view& value) {
    SkipBlanksAndSeparators();
    tokenStart_ = pos_;
    if (pos_ == end_ || *pos_ != '"') return Fail(pos_, "expected a string, found " + Found(pos_));
    return ReadQuoted(value);
}

// Reads up to count values that are plain decimals of at most 15 digits (integers of at most 7),
// as TryShortDecimal reads them, while the window holds them whole; stops before any other text,
// which the value by value reading takes. store(i, decimal) keeps the i-th; how many were read.
template <class TStore>
std::size_t CTextLexer::ReadPlainRun(bool allowFraction, std::size_t count, TStore store) {
    std::size_t done = 0;
    const char* pos = pos_;
    const char* valueStart = tokenStart_;
    for (; done < count; ++done) {
        const char* p = pos;
        while (p < end_ && IsBlankOrSeparator(*p)) ++p;
        if (end_ - p < kPlainValueReach) break;
        const char* start = p;
        const bool negative = *p == '-';
        p += negative || *p == '+' ? 1 : 0;
        const int integerDigits = DigitRunLength(LoadEight(p));
        if (integerDigits == 8) break;
        std::uint64_t digits = integerDigits == 0 ? 0 : DigitRunValue(LoadEight(p), integerDigits);
        p += integerDigits;
        int fractionDigits = 0;
        if (allowFraction && *p == '.') {
            ++p;
            for (int run = 8; run == 8 && fractionDigits < 16; fractionDigits += run, p += run) {
                run = DigitRunLength(LoadEight(p));
                if (run != 0) digits = digits * kRunScales[run] + DigitRunValue(LoadEight(p), run);
            }
        }
        if (integerDigits + fractionDigits == 0 || integerDigits + fractionDigits > 15) break;
        if (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || ContinuesWord(p, end_)) break;
        store(done, SDecimal{digits, fractionDigits, negative});
        valueStart = start;
        pos = p;
    }
    pos_ = pos;
    tokenStart_ = valueStart;
    return done;
}

HRESULT CTextLexer::ReadFloats(std::uint8_t* packed, std::size_t count) {
    auto storeFloat = [](std::uint8_t* at, double value) {
        const float narrow = ToFloat(value);
        std::memcpy(at, &narrow, 4);
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* run = packed + 4 * i;
        i += ReadPlainRun(true, count - i, [&](std::size_t k, const SDecimal& decimal) { storeFloat(run + 4 * k, DoubleOf(decimal)); });
        if (i == count) break;
        double value = 0;
        if (const HRESULT result = Step([&] { return ReadFloatInWindow(value); }); FAILED(result)) return result;
        storeFloat(packed + 4 * i, value);
    }
    return S_OK;
}

HRESULT CTextLexer::ReadDWords(std::uint8_t* packed, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* run = packed + 4 * i;
        i += ReadPlainRun(false, count - i, [&](std::size_t k, const SDecimal& decimal) {
            const auto magnitude = static_cast<std::uint32_t>(decimal.digits);
            const std::uint32_t dword = decimal.negative ? 0u - magnitude : magnitude;
            std::memcpy(run + 4 * k, &dword, 4);
        });
        if (i == count) break;
        std::int64_t value = 0;
        if (const HRESULT result = Step([&] { return ReadIntegerInWindow(value); }); FAILED(result)) return result;
        if (value < INT32_MIN || value > UINT32_MAX) {
            return Fail(tokenStart_, std::to_string(value) + " does not fit a DWORD");
        }
        const auto dword = static_cast<std::uint32_t>(value);
        std::memcpy(packed + 4 * i, &dword, 4);
    }
    return S_OK;
}

}  // namespace xfile
