#pragma once
// The 16-bit tokens of the binary .x form that the writers emit.

#include <cstdint>

namespace xwriter::tokens {

enum : std::uint16_t {
    kName = 1, kString = 2, kGuid = 5, kIntegerList = 6, kFloatList = 7,
    kOpenBrace = 10, kCloseBrace = 11, kOpenBracket = 14, kCloseBracket = 15, kDot = 18, kComma = 19, kSemicolon = 20,
    kTemplate = 31, kWord = 40, kDWord = 41, kFloat = 42, kDouble = 43, kChar = 44, kUChar = 45,
    kSWord = 46, kSDWord = 47, kLPStr = 49, kUnicode = 50, kCString = 51, kArray = 52,
};

}  // namespace xwriter::tokens
