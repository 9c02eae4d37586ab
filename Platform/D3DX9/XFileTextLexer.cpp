#include "Platform/D3DX9/XFileTextLexer.h"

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
    : m_source(&source), m_window(windowBytes == 0 ? 1 : windowBytes) {
    m_pos = m_end = m_base = m_tokenStart = m_window.data();
}

HRESULT CTextLexer::Fail(const char* at, std::string reason) const {
    return Refuse(D3DXFERR_PARSEERROR, std::move(reason), OffsetOf(at));
}

std::string CTextLexer::Found(const char* at) const {
    if (at >= m_end) return "end of data";
    const char* end = at + 1;
    if (!IsDelimiter(*at)) {
        while (end < m_end && !IsDelimiter(*end)) ++end;
    }
    return Printable(std::string_view(at, static_cast<std::size_t>(end - at)));
}

// Runs one lexing step on the window. With a file behind it, a step that fails, or that ends so
// near the window's end that the bytes beyond could change its outcome, runs again on more input.
// Every round reads more or finds the end, so this ends.
template <class TStep>
HRESULT CTextLexer::Step(TStep step) {
    for (;;) {
        const char* start = m_pos;
        const HRESULT result = step();
        if (m_source == nullptr || m_source->AtEnd() || (SUCCEEDED(result) && m_end - m_pos >= kLookahead)) return result;
        m_pos = start;
        if (const HRESULT refilled = Refill(); FAILED(refilled)) return refilled;
    }
}

// Keeps the bytes from the reading position on, at the front of the window, and reads behind
// them; a window that holds nothing but those bytes doubles first.
HRESULT CTextLexer::Refill() {
    const auto kept = static_cast<std::size_t>(m_end - m_pos);
    m_discarded = OffsetOf(m_pos);
    if (kept == m_window.size()) {
        std::vector<char> larger(m_window.size() * 2);
        std::memcpy(larger.data(), m_pos, kept);
        m_window.swap(larger);
    } else {
        std::memmove(m_window.data(), m_pos, kept);
    }
    std::size_t read = 0;
    const HRESULT result = m_source->Read(m_window.data() + kept, m_window.size() - kept, read);
    m_pos = m_base = m_tokenStart = m_window.data();
    m_end = m_pos + kept + read;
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
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (IsBlank(c)) {
            ++m_pos;
        } else if (c == '#' || (c == '/' && m_pos + 1 < m_end && m_pos[1] == '/')) {
            while (m_pos < m_end && *m_pos != '\n') ++m_pos;
        } else {
            return;
        }
    }
}

void CTextLexer::SkipBlanksAndSeparators() {
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (IsBlankOrSeparator(c)) {
            ++m_pos;
        } else if (c == '#' || (c == '/' && m_pos + 1 < m_end && m_pos[1] == '/')) {
            while (m_pos < m_end && *m_pos != '\n') ++m_pos;
        } else {
            return;
        }
    }
}

HRESULT CTextLexer::NextInWindow(SToken& token) {
    SkipBlanks();
    token = SToken{};
    m_tokenStart = m_pos;
    if (m_pos == m_end) {
        token.kind = EToken::End;
        return S_OK;
    }
    switch (*m_pos) {
    case '{': token.kind = EToken::OBrace; break;
    case '}': token.kind = EToken::CBrace; break;
    case '[': token.kind = EToken::OBracket; break;
    case ']': token.kind = EToken::CBracket; break;
    case '(': token.kind = EToken::OParen; break;
    case ')': token.kind = EToken::CParen; break;
    case ',': token.kind = EToken::Comma; break;
    case ';': token.kind = EToken::Semicolon; break;
    case '>': return Fail(m_pos, "unexpected >");
    case '<': return ReadGuid(token);
    case '"':
        token.kind = EToken::String;
        return ReadQuoted(token.text);
    default: return ReadWord(token);
    }
    ++m_pos;
    return S_OK;
}

HRESULT CTextLexer::ReadGuid(SToken& token) {
    const char* close = m_pos + 1;
    while (close < m_end && *close != '>') ++close;
    if (close == m_end) return Fail(m_pos, "GUID without its closing >");
    const std::string_view text(m_pos + 1, static_cast<std::size_t>(close - m_pos - 1));
    if (!ParseGuidText(text, token.guid)) return Fail(m_pos, "malformed GUID <" + Printable(text) + ">");
    token.kind = EToken::Guid;
    m_pos = close + 1;
    return S_OK;
}

HRESULT CTextLexer::ReadQuoted(std::string_view& value) {
    const char* close = m_pos + 1;
    while (close < m_end && *close != '"') ++close;
    if (close == m_end) return Fail(m_pos, "string without its closing quote");
    value = std::string_view(m_pos + 1, static_cast<std::size_t>(close - m_pos - 1));
    m_pos = close + 1;
    return S_OK;
}

HRESULT CTextLexer::ReadWord(SToken& token) {
    const char* start = m_pos;
    while (m_pos < m_end && !IsDelimiter(*m_pos) && !(*m_pos == '/' && m_pos + 1 < m_end && m_pos[1] == '/')) ++m_pos;
    if (m_pos == start) return Fail(m_pos, "unexpected " + Found(m_pos));
    const std::string_view word(start, static_cast<std::size_t>(m_pos - start));
    token.text = word;

    if (word.find_first_not_of('.') == std::string_view::npos) {
        token.kind = EToken::Dot;  // "..." of an open template
        return S_OK;
    }
    if (StartsNumber(start, m_pos)) {
        const char* digits = *start == '+' ? start + 1 : start;
        std::int64_t integer = 0;
        if (auto [end, error] = std::from_chars(digits, m_pos, integer); error == std::errc{} && end == m_pos) {
            token.kind = EToken::Integer;
            token.integer = integer;
            return S_OK;
        }
        double number = 0;
        if (auto [end, error] = std::from_chars(digits, m_pos, number); error == std::errc{} && end == m_pos) {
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
    m_tokenStart = m_pos;
    if (m_pos == m_end || *m_pos != '<') return S_FALSE;
    SToken token;
    if (const HRESULT result = ReadGuid(token); FAILED(result)) return result;
    guid = token.guid;
    return S_OK;
}

template <class T>
HRESULT CTextLexer::ReadNumber(T& value) {
    SkipBlanksAndSeparators();
    m_tokenStart = m_pos;
    const char* digits = m_pos != m_end && *m_pos == '+' ? m_pos + 1 : m_pos;
    const auto [end, error] = std::from_chars(digits, m_end, value);
    if (m_pos == m_end || error != std::errc{} || ContinuesWord(end, m_end)) {
        return Fail(m_pos, std::string(std::is_integral_v<T> ? "expected an integer" : "expected a number") + ", found " +
                               Found(m_pos));
    }
    m_pos = end;
    return S_OK;
}

// Most values in exported files are short plain decimals ("12", "-0.250000"). These are read
// directly; a value is exact when its digits fit a double's mantissa and the power of ten is
// itself exact, so the result equals what from_chars gives. Anything else goes to from_chars.
bool CTextLexer::TryShortDecimal(bool allowFraction, SDecimal& decimal) {
    constexpr std::ptrdiff_t kMaxDigits = 15;
    // Where a run of at most room digits from p must end, so the loops test one bound per digit.
    auto runEnd = [this](const char* p, std::ptrdiff_t room) { return m_end - p > room ? p + room : m_end; };
    const char* p = m_pos;
    const bool negative = p < m_end && *p == '-';
    if (p < m_end && (*p == '-' || *p == '+')) ++p;
    std::uint64_t digits = 0;
    const char* start = p;
    for (const char* end = runEnd(p, kMaxDigits); p < end && IsDigit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    const std::ptrdiff_t integerDigits = p - start;
    int fractionDigits = 0;
    if (allowFraction && p < m_end && *p == '.') {
        const char* fraction = ++p;
        for (const char* end = runEnd(p, kMaxDigits - integerDigits); p < end && IsDigit(*p); ++p) {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        }
        fractionDigits = static_cast<int>(p - fraction);
    }
    if (integerDigits + fractionDigits == 0) return false;
    if (p < m_end && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return false;
    if (ContinuesWord(p, m_end)) return false;
    decimal = {digits, fractionDigits, negative};
    m_pos = p;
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
    m_tokenStart = m_pos;
    SDecimal decimal;
    if (TryShortDecimal(false, decimal)) {
        value = IntegerOf(decimal);
        return S_OK;
    }
    return ReadNumber(value);
}

HRESULT CTextLexer::ReadFloatInWindow(double& value) {
    SkipBlanksAndSeparators();
    m_tokenStart = m_pos;
    SDecimal decimal;
    if (TryShortDecimal(true, decimal)) {
        value = DoubleOf(decimal);
        return S_OK;
    }
    return ReadNumber(value);
}

HRESULT CTextLexer::ReadStringInWindow(std::string_view& value) {
    SkipBlanksAndSeparators();
    m_tokenStart = m_pos;
    if (m_pos == m_end || *m_pos != '"') return Fail(m_pos, "expected a string, found " + Found(m_pos));
    return ReadQuoted(value);
}

// Reads up to count values that are plain decimals of at most 15 digits (integers of at most 7),
// as TryShortDecimal reads them, while the window holds them whole; stops before any other text,
// which the value by value reading takes. store(i, decimal) keeps the i-th; how many were read.
template <class TStore>
std::size_t CTextLexer::ReadPlainRun(bool allowFraction, std::size_t count, TStore store) {
    std::size_t done = 0;
    const char* pos = m_pos;
    const char* valueStart = m_tokenStart;
    for (; done < count; ++done) {
        const char* p = pos;
        while (p < m_end && IsBlankOrSeparator(*p)) ++p;
        if (m_end - p < kPlainValueReach) break;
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
        if (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || ContinuesWord(p, m_end)) break;
        store(done, SDecimal{digits, fractionDigits, negative});
        valueStart = start;
        pos = p;
    }
    m_pos = pos;
    m_tokenStart = valueStart;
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
            return Fail(m_tokenStart, std::to_string(value) + " does not fit a DWORD");
        }
        const auto dword = static_cast<std::uint32_t>(value);
        std::memcpy(packed + 4 * i, &dword, 4);
    }
    return S_OK;
}

}  // namespace xfile
