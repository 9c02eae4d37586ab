// The text-to-binary converter of the writer: it reads a text .x file token by token, without
// knowing its templates, so any text fixture (hand-written, malformed on purpose or not) can be
// had in the binary form too.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "tools/XFileTokens.h"
#include "tools/XFileWriter.h"

namespace xwriter {

namespace {

using namespace tokens;

// Collects binary tokens in out_, merging consecutive integers, and consecutive floats, into one
// list token whose count is filled in when the list ends. Every other token flushes the open list
// first, so a list never spans a brace, name or separator.
class CTokenStream {
public:
    // floatBytes chooses 8-byte doubles or 4-byte floats for float lists; maxListValues caps how
    // many values one list holds.
    CTokenStream(unsigned floatBytes, std::uint32_t maxListValues)
        : floatBytes_(floatBytes), maxListValues_(maxListValues) {}

    void Token(std::uint16_t token) {
        Flush();
        Put(token);
    }
    void Name(const std::string& name) {
        Token(kName);
        Put(static_cast<std::uint32_t>(name.size()));
        out_ += name;
    }
    void String(const std::string& text) {
        Token(kString);
        Put(static_cast<std::uint32_t>(text.size()));
        out_ += text;
        // The terminator is written as a 32-bit value right after the characters.
        Put(std::uint32_t{kSemicolon});
    }
    // text must lay the GUID out as 8-4-4-4-12 hex digits with dashes at offsets 8, 13, 18 and 23;
    // the first three groups are written as one 32-bit and two 16-bit values, the last two groups
    // as eight single bytes.
    void Guid(const std::string& text) {
        Token(kGuid);
        const auto hex = [&](std::size_t at, std::size_t digits) {
            unsigned long long value = 0;
            std::from_chars(text.data() + at, text.data() + at + digits, value, 16);
            return value;
        };
        Put(static_cast<std::uint32_t>(hex(0, 8)));
        Put(static_cast<std::uint16_t>(hex(9, 4)));
        Put(static_cast<std::uint16_t>(hex(14, 4)));
        out_.push_back(static_cast<char>(hex(19, 2)));
        out_.push_back(static_cast<char>(hex(21, 2)));
        for (std::size_t i = 0; i < 6; ++i) out_.push_back(static_cast<char>(hex(24 + 2 * i, 2)));
    }
    void Integer(std::int64_t value) {
        Open(kIntegerList);
        // Conversion to 32 bits keeps the low bits, so -1 is written as 0xFFFFFFFF.
        Put(static_cast<std::uint32_t>(value));
        ++listCount_;
    }
    void Float(double value) {
        Open(kFloatList);
        if (floatBytes_ == 8) {
            Put(value);
        } else {
            Put(static_cast<float>(value));
        }
        ++listCount_;
    }
    std::string Finish() {
        Flush();
        return std::move(out_);
    }

private:
    template <class T>
    void Put(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out_.append(bytes, sizeof(T));
    }
    void Open(std::uint16_t list) {
        // An open list of the same kind continues until it holds maxListValues; with a cap of 2,
        // integers 1, 2, 3 give a list of 2 and a list of 1.
        if (list_ == list && listCount_ < maxListValues_) return;
        Flush();
        Put(list);
        // The count's place is remembered and zero written there for Flush to patch.
        countAt_ = out_.size();
        Put(std::uint32_t{0});
        list_ = list;
        listCount_ = 0;
    }
    void Flush() {
        if (list_ == 0) return;
        std::memcpy(out_.data() + countAt_, &listCount_, 4);
        list_ = 0;
    }

    unsigned floatBytes_;
    std::uint32_t maxListValues_;
    std::string out_;
    std::uint16_t list_ = 0;
    std::size_t countAt_ = 0;
    std::uint32_t listCount_ = 0;
};

// Maps a template member type word to its token, ignoring case; BYTE shares UCHAR's token, and 0
// means the word is not a type.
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

// Reads the text after the header one token at a time into the token stream.
class CTextConverter {
public:
    CTextConverter(const std::string& text, unsigned floatBytes, std::uint32_t maxListValues)
        : text_(text), stream_(floatBytes, maxListValues) {}

    std::string Convert() {
        while (pos_ < text_.size()) Next();
        return stream_.Finish();
    }

private:
    void Next() {
        const char c = text_[pos_];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos_;
        } else if (c == '#' || text_.compare(pos_, 2, "//") == 0) {
            pos_ = std::min(text_.find('\n', pos_), text_.size());
        } else if (c == '{' || c == '}') {
            Brace(c);
        } else if (c == '[' || c == ']') {
            stream_.Token(c == '[' ? kOpenBracket : kCloseBracket);
            ++pos_;
        } else if (c == ',' || c == ';') {
            // Outside template definitions separators are dropped, as the counted list tokens
            // already delimit the data.
            if (templateDepth_ > 0) stream_.Token(c == ',' ? kComma : kSemicolon);
            ++pos_;
        } else if (c == '<') {
            Guid();
        } else if (c == '"') {
            String();
        } else {
            Word();
        }
    }

    void Brace(char c) {
        stream_.Token(c == '{' ? kOpenBrace : kCloseBrace);
        // Inside a template the depth follows nested braces, so its closing brace brings it back
        // to 0 and ends template mode.
        if (templateDepth_ > 0) templateDepth_ += c == '{' ? 1 : -1;
        // The brace that opens a template's definition starts template mode.
        if (templateDepth_ == -1 && c == '{') templateDepth_ = 1;
        ++pos_;
    }

    void Guid() {
        // The GUID text is taken between '<' and the next '>', with leading spaces trimmed.
        const std::size_t close = text_.find('>', pos_);
        std::string guid = text_.substr(pos_ + 1, close - pos_ - 1);
        guid.erase(0, guid.find_first_not_of(' '));
        stream_.Guid(guid);
        pos_ = close + 1;
    }

    void String() {
        const std::size_t close = text_.find('"', pos_ + 1);
        stream_.String(text_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
        // The string's own terminator replaces the separator that follows it.
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // Only one separator is consumed.
        if (pos_ < text_.size() && (text_[pos_] == ';' || text_[pos_] == ',')) ++pos_;
    }

    void Word() {
        std::size_t end = pos_;
        while (end < text_.size() && !std::isspace(static_cast<unsigned char>(text_[end])) &&
               std::strchr("{}[],;<>\"", text_[end]) == nullptr) {
            ++end;
        }
        const std::string word = text_.substr(pos_, end - pos_);
        pos_ = end;
        // A word made only of dots, such as the ... of an open template restriction, becomes one
        // dot token per dot.
        if (word.find_first_not_of('.') == std::string::npos) {
            for (std::size_t i = 0; i < word.size(); ++i) stream_.Token(kDot);
        } else if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '+' ||
                   word[0] == '.') {
            Number(word);
        } else if (word == "template") {
            stream_.Token(kTemplate);
            templateDepth_ = -1;
        } else if (word == "array") {
            stream_.Token(kArray);
        } else if (templateDepth_ > 0 && TypeToken(word) != 0) {
            stream_.Token(TypeToken(word));
        } else {
            stream_.Name(word);
        }
    }

    // A decimal point or an exponent makes a float, anything else an integer.
    void Number(const std::string& word) {
        // A leading '+' is skipped because from_chars does not accept one.
        const char* begin = word.data() + (word[0] == '+' ? 1 : 0);
        // So 1e3 becomes the float 1000 and -7 the integer -7.
        if (word.find_first_of(".eE") != std::string::npos) {
            double value = 0;
            std::from_chars(begin, word.data() + word.size(), value);
            stream_.Float(value);
        } else {
            std::int64_t value = 0;
            std::from_chars(begin, word.data() + word.size(), value);
            stream_.Integer(value);
        }
    }

    const std::string& text_;
    CTokenStream stream_;
    // The text header "xof 0303txt 0032" is 16 characters long.
    std::size_t pos_ = 16;  // after the header
    // 0 outside templates, -1 after the word template until its opening brace, then the brace
    // depth inside it.
    int templateDepth_ = 0;  // inside a template definition, separators are tokens
};

}  // namespace

// Only the first 12 header characters are checked; the float size comes from floatBytes, 8 giving
// the 0064 header and anything else 0032.
std::string TextToBinary(const std::string& text, unsigned floatBytes, std::uint32_t maxListValues) {
    if (text.compare(0, 12, "xof 0303txt ") != 0) throw std::invalid_argument("not a text .x file");
    const std::string header = "xof 0303bin " + std::string(floatBytes == 8 ? "0064" : "0032");
    return header + CTextConverter(text, floatBytes, maxListValues).Convert();
}

}  // namespace xwriter
