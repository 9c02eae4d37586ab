#pragma once
// Writes models as DirectX .x files in each of the format's forms: text, binary (token stream),
// and either of them MSZIP-compressed; and turns text .x files into the other forms. Tests and
// benchmarks use it to get the same model in every form without committing binary files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xwriter {

struct SMaterial {
    std::string name;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    float power = 20.0f;
    std::array<float, 3> specular{};
    std::array<float, 3> emissive{};
    std::string textureFile;  // empty: no TextureFilename
};

struct SMesh {
    std::string name;
    std::vector<std::array<float, 3>> positions;
    // Polygons as stored in the file: a corner count, then that many indices, polygon after polygon.
    std::vector<std::uint32_t> faces;
    std::uint32_t numFaces = 0;
    std::vector<std::array<float, 3>> normals;  // empty: no MeshNormals
    std::vector<std::uint32_t> normalFaces;     // laid out like faces
    std::vector<std::array<float, 2>> uvs;      // empty: no MeshTextureCoords
    std::vector<std::array<float, 4>> colours;  // r, g, b, a per position; empty: no MeshVertexColors
    std::vector<SMaterial> materials;           // empty: no MeshMaterialList
    std::vector<std::uint32_t> faceMaterials;   // one per polygon
};

struct SFrame {
    std::string name;
    bool hasTransform = false;
    std::array<float, 16> transform{};
    std::vector<SFrame> frames;
    std::vector<SMesh> meshes;
};

struct SModel {
    std::vector<SFrame> frames;
    std::vector<SMesh> meshes;  // at the top level
};

enum class EFormat { kText, kBinary, kCompressedText, kCompressedBinary };

// The whole file, header included.
std::string Write(const SModel& model, EFormat format);

// A text .x file (with its "xof 0303txt " header) in the binary form, converted token by token
// without knowing its templates: numbers with a decimal point or an exponent become float lists of
// floatBytes (4 or 8) bytes per value, other numbers integer lists, each list split after
// maxListValues values. Throws std::invalid_argument for a file not in the text form.
std::string TextToBinary(const std::string& text, unsigned floatBytes = 4, std::uint32_t maxListValues = UINT32_MAX);

// An uncompressed .x file (text or binary, header included) in its MSZIP form ("tzip" or "bzip"),
// in blocks of blockBytes decompressed bytes (1 to 32768), at a zlib compression level (1 fast to
// 9 small).
std::string Compress(const std::string& file, std::size_t blockBytes = 32768, int level = 9);

// A square grid of (cells + 1)² vertices with normals, texture coordinates, one quad per cell and
// a list of two materials used in alternating rows.
SModel Grid(std::uint32_t cells);

// Shapes of hostile files, for the tests and benchmarks of the reader's and importer's bounds.

// Text: frames F0 to F<levels>, each at the top level, F<i> referring to F<i + 1> fanout times;
// the last holds a one-triangle mesh when withMesh is set. With references followed, F0 alone
// holds fanout^levels copies of the last frame.
std::string ReferenceTree(unsigned levels, unsigned fanout, bool withMesh);

// Text: count empty frames side by side at the top level.
std::string SiblingFrames(std::uint32_t count);

// A piece of a compressed file's body, repeated.
struct SRun {
    std::string piece;  // 1 to 32768 bytes
    std::uint64_t repeats = 1;
};

// A compressed text file ("tzip") whose body is the runs one after the other, each piece its own
// block compressed once and repeated: a body of a gigabyte in a file of a few megabytes.
std::string CompressedRuns(const std::vector<SRun>& runs);

}  // namespace xwriter
