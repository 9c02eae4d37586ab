/*
 * Produces the binary and compressed .x encodings from text fixtures. TextToBinary scans the text
 * once and feeds a CWriter, which emits tokens and gathers runs of numbers into integer or float
 * lists. It writes each list's count when the list is closed. Compress takes any uncompressed
 * file, text or binary, and rewrites its body as blocks of raw deflate data. Each block is primed
 * with the bytes before it and framed by two size words and a CK signature.
 */
#include "XFileEncode.h"

#include <zlib.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace xfile_test {

namespace {

// Token codes of the binary encoding, each written as a two-byte value by CWriter::Token.
enum : std::uint16_t {
    kName = 1, kString = 2, kGuid = 5, kIntegerList = 6, kFloatList = 7,
    kOBrace = 10, kCBrace = 11, kOBracket = 14, kCBracket = 15, kDot = 18, kComma = 19, kSemicolon = 20,
    kTemplate = 31, kWord = 40, kDWord = 41, kFloat = 42, kDouble = 43, kChar = 44, kUChar = 45,
    kSWord = 46, kSDWord = 47, kLPStr = 49, kUnicode = 50, kCString = 51, kArray = 52,
};

// Builds the binary body in out_. A run of Integer or Float calls shares one list token whose
// four-byte count is written as zero and patched by Flush. Any other token, a switch between
// integer and float, or reaching maxListValues closes the run. For example, Integer(1),
// Integer(2), Integer(3) with maxListValues 2 give an integer list of count 2 holding 1 and 2,
// then one of count 1 holding 3.
class CWriter {
public:
    CWriter(unsigned floatBytes, std::uint32_t maxListValues) : floatBytes_(floatBytes), maxListValues_(maxListValues) {}

    // Flushing first gives any pending list its count before this token follows it.
    void Token(std::uint16_t token) {
        Flush();
        Put(token);
    }
    // Names are length-prefixed with no terminator.
    void Name(const std::string& name) {
        Token(kName);
        Put(static_cast<std::uint32_t>(name.size()));
        out_.insert(out_.end(), name.begin(), name.end());
    }
    // The length-prefixed text is followed by the semicolon code as a four-byte value, which is
    // why TextToBinary skips the separator written after a string.
    void String(const std::string& text) {
        Token(kString);
        Put(static_cast<std::uint32_t>(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
        Put(std::uint32_t{kSemicolon});
    }
    // Reads the GUID text at fixed offsets, as in 01234567-89AB-CDEF-0123-456789ABCDEF: eight hex
    // digits at 0, four at 9 and at 14, two at 19 and at 21, then six pairs from 24.
    void Guid(const std::string& text) {
        Token(kGuid);
        const auto hex = [&](std::size_t at, std::size_t digits) {
            unsigned long long value = 0;
            // from_chars leaves value at 0 when the characters are not hex digits, so a malformed
            // part is written as zero.
            std::from_chars(text.data() + at, text.data() + at + digits, value, 16);
            return value;
        };
        Put(static_cast<std::uint32_t>(hex(0, 8)));
        Put(static_cast<std::uint16_t>(hex(9, 4)));
        Put(static_cast<std::uint16_t>(hex(14, 4)));
        out_.push_back(static_cast<std::uint8_t>(hex(19, 2)));
        out_.push_back(static_cast<std::uint8_t>(hex(21, 2)));
        for (std::size_t i = 0; i < 6; ++i) out_.push_back(static_cast<std::uint8_t>(hex(24 + 2 * i, 2)));
    }
    void Integer(std::int64_t value) {
        Open(kIntegerList);
        // Values are truncated to 32 bits, so -1 is written as 0xFFFFFFFF.
        Put(static_cast<std::uint32_t>(value));
        ++listCount_;
    }
    void Float(double value) {
        Open(kFloatList);
        // floatBytes 8 writes doubles; any other value writes four-byte floats.
        if (floatBytes_ == 8) {
            Put(value);
        } else {
            Put(static_cast<float>(value));
        }
        ++listCount_;
    }
    // Closes the last pending list; moving out_ leaves the writer empty.
    Bytes Finish() {
        Flush();
        return std::move(out_);
    }

private:
    template <class T>
    void Put(T value) {
        // Copies the value's bytes in host order.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        out_.insert(out_.end(), bytes, bytes + sizeof(T));
    }
    void Open(std::uint16_t list) {
        // Continues the open list only when it is the same kind and still has room.
        if (list_ == list && listCount_ < maxListValues_) return;
        Flush();
        Put(list);
        // Remembers where the placeholder count goes, for Flush to fill in.
        countAt_ = out_.size();
        Put(std::uint32_t{0});
        list_ = list;
        listCount_ = 0;
    }
    void Flush() {
        // list_ is 0 when no list is open, since no list token is 0.
        if (list_ == 0) return;
        std::memcpy(out_.data() + countAt_, &listCount_, 4);
        list_ = 0;
    }

    unsigned floatBytes_;
    std::uint32_t maxListValues_;
    Bytes out_;
    // The token of the open list, or 0.
    std::uint16_t list_ = 0;
    std::size_t countAt_ = 0;
    // Values written to the open list so far.
    std::uint32_t listCount_ = 0;
};

// Case-insensitive lookup of primitive type words. BYTE shares UCHAR's code. Any other word gives
// 0, which callers read as "not a type".
std::uint16_t TypeToken(const std::string& word) {
    static const std::pair<const char*, std::uint16_t> kTypes[] = {
        {"WORD", kWord}, {"DWORD", kDWord}, {"FLOAT", kFloat}, {"DOUBLE", kDouble}, {"CHAR", kChar},
        {"UCHAR", kUChar}, {"BYTE", kUChar}, {"SWORD", kSWord}, {"SDWORD", kSDWord}, {"STRING", kLPStr},
        {"CSTRING", kCString}, {"UNICODE", kUnicode},
    };
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [name, token] : kTypes) {
        if (upper == name) return token;
    }
    return 0;
}

}  // namespace

Bytes TextToBinary(const std::string& text, unsigned floatBytes, std::uint32_t maxListValues) {
    // Only the first 12 header bytes are checked; starting at 16 skips the float size field, and
    // the output header takes its float size from floatBytes instead.
    if (text.compare(0, 12, "xof 0303txt ") != 0) throw std::invalid_argument("not a text .x file");
    CWriter writer(floatBytes, maxListValues);
    // 0 outside templates, -1 after the template word until its opening brace, then the brace
    // depth inside the definition.
    int templateDepth = 0;  // inside a template definition, separators are tokens
    std::size_t pos = 16;
    while (pos < text.size()) {
        const char c = text[pos];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
        } else if (c == '#' || text.compare(pos, 2, "//") == 0) {
            // A comment runs to the end of its line, or to the end of the text if no newline
            // follows.
            pos = text.find('\n', pos);
            if (pos == std::string::npos) pos = text.size();
        } else if (c == '{' || c == '}') {
            writer.Token(c == '{' ? kOBrace : kCBrace);
            // Nested braces change the depth, and the definition's closing brace brings it back to
            // 0.
            if (templateDepth > 0) templateDepth += c == '{' ? 1 : -1;
            ++pos;
        } else if (c == '[' || c == ']') {
            writer.Token(c == '[' ? kOBracket : kCBracket);
            ++pos;
        } else if (c == ',' || c == ';') {
            // Outside templates separators are dropped, since binary lists carry none.
            if (templateDepth > 0) writer.Token(c == ',' ? kComma : kSemicolon);
            ++pos;
        } else if (c == '<') {
            const std::size_t close = text.find('>', pos);
            std::string guid = text.substr(pos + 1, close - pos - 1);
            // Leading spaces are removed so the fixed offsets in Guid line up.
            guid.erase(0, guid.find_first_not_of(' '));
            writer.Guid(guid);
            pos = close + 1;
        } else if (c == '"') {
            const std::size_t close = text.find('"', pos + 1);
            writer.String(text.substr(pos + 1, close - pos - 1));
            pos = close + 1;
            // The string's own terminator replaces the separator that follows it.
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
            if (pos < text.size() && (text[pos] == ';' || text[pos] == ',')) ++pos;
        } else {
            std::size_t end = pos;
            // A word runs up to a blank or any punctuation the scanner treats on its own.
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
                   std::strchr("{}[],;<>\"", text[end]) == nullptr) {
                ++end;
            }
            const std::string word = text.substr(pos, end - pos);
            pos = end;
            // A word made only of dots becomes one dot token per dot.
            if (word.find_first_not_of('.') == std::string::npos) {
                for (std::size_t i = 0; i < word.size(); ++i) writer.Token(kDot);
            } else if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+' || word[0] == '.') {
                // A leading '+' is skipped because from_chars does not accept it; a '-' is read by
                // from_chars.
                const char* begin = word.data() + (word[0] == '+' ? 1 : 0);
                // A point or exponent makes a float, so "1e3" and "1." become floats and "007" the
                // integer 7.
                if (word.find_first_of(".eE") != std::string::npos) {
                    double value = 0;
                    std::from_chars(begin, word.data() + word.size(), value);
                    writer.Float(value);
                } else {
                    std::int64_t value = 0;
                    std::from_chars(begin, word.data() + word.size(), value);
                    writer.Integer(value);
                }
            } else if (word == "template") {
                writer.Token(kTemplate);
                templateDepth = 0;
                // The brace that opens the definition starts template mode.
                templateDepth = -1;
            } else if (word == "array") {
                writer.Token(kArray);
            } else if (templateDepth > 0 && TypeToken(word) != 0) {
                writer.Token(TypeToken(word));
            } else {
                writer.Name(word);
            }
            // Skipping the check below means only a '{' can switch template mode on.
            continue;
        }
        // After "template T {", the brace branch leaves -1 unchanged, this line sets 1, and the
        // matching '}' returns it to 0.
        if (templateDepth == -1 && c == '{') templateDepth = 1;
    }
    Bytes body = writer.Finish();
    // The float size in the output header comes from floatBytes.
    std::string header = "xof 0303bin " + std::string(floatBytes == 8 ? "0064" : "0032");
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes Compress(const Bytes& file, std::size_t blockBytes, int level) {
    // Copies the 16-byte header and then replaces its format field, so file must hold at least 16
    // bytes.
    Bytes out(file.begin(), file.begin() + 16);
    const bool binary = std::memcmp(file.data() + 8, "bin ", 4) == 0;
    std::memcpy(out.data() + 8, binary ? "bzip" : "tzip", 4);
    // The declared total is the whole uncompressed file, header included.
    const auto total = static_cast<std::uint32_t>(file.size());
    out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&total), reinterpret_cast<const std::uint8_t*>(&total) + 4);

    for (std::size_t start = 16; start < file.size(); start += blockBytes) {
        const std::size_t length = std::min(blockBytes, file.size() - start);
        z_stream stream{};
        // Negative window bits give raw deflate data with no zlib header or checksum.
        deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // Each block is its own deflate stream but is primed with up to 32768 preceding body
        // bytes, so matches reach back into earlier blocks. With blockBytes 200, the block at 216
        // gets the 200 bytes before it, and the first block gets none.
        const std::size_t history = std::min<std::size_t>(start - 16, 32768);
        if (history != 0) deflateSetDictionary(&stream, file.data() + start - history, static_cast<uInt>(history));
        // Room beyond deflateBound so that a single Z_FINISH call completes the block.
        Bytes block(deflateBound(&stream, length) + 16);
        stream.next_in = const_cast<Bytef*>(file.data() + start);
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = block.data();
        stream.avail_out = static_cast<uInt>(block.size());
        deflate(&stream, Z_FINISH);
        const std::size_t compressed = block.size() - stream.avail_out;
        deflateEnd(&stream);

        const auto decompressedWord = static_cast<std::uint16_t>(length);
        // Both sizes are 16-bit words; the compressed one counts the CK signature together with
        // the deflate data that follow it.
        const auto compressedWord = static_cast<std::uint16_t>(compressed + 2);
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&decompressedWord), reinterpret_cast<const std::uint8_t*>(&decompressedWord) + 2);
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&compressedWord), reinterpret_cast<const std::uint8_t*>(&compressedWord) + 2);
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(compressed));
    }
    return out;
}

}  // namespace xfile_test
