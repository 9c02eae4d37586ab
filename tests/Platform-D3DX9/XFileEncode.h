#pragma once
// Test-side writers of the other .x encodings, so fixtures are kept as text only: a lexical
// text-to-binary converter (numbers with a decimal point become float lists, others integer
// lists) and an MSZIP compressor.

#include <cstdint>
#include <string>
#include <vector>

namespace xfile_test {

using Bytes = std::vector<std::uint8_t>;

// Converts a text .x file (with its "xof 0303txt 0032" header) to the binary encoding, floats of
// floatBytes (4 or 8) bytes, a list of values split into lists of at most maxListValues.
Bytes TextToBinary(const std::string& text, unsigned floatBytes = 4, std::uint32_t maxListValues = UINT32_MAX);

// Compresses an uncompressed .x file (text or binary) into its "tzip" or "bzip" form, in blocks of
// blockBytes decompressed bytes (at most 32768), at a zlib compression level (1 fast to 9 small).
Bytes Compress(const Bytes& file, std::size_t blockBytes = 32768, int level = 9);

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace xfile_test
