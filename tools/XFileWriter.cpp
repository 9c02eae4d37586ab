/*
 * Builds .x files for the tools: a model of frames and meshes written in text or binary form,
 * MSZIP compression of either, and generators of test models and texts. CModelWalk fixes the order
 * of objects once and calls back into CTextWriter or CBinaryWriter for each piece, so both forms
 * hold the same objects in the same order. Write picks the writer and, for compressed formats,
 * passes its output through Compress, which cuts the body into blocks and deflates each with up to
 * 32 KB of the preceding body as dictionary. CompressedRuns builds a compressed text file directly
 * from repeated blocks.
 */
#include "tools/XFileWriter.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "tools/XFileTokens.h"

namespace xwriter {

namespace {

using namespace tokens;

// The order in which both forms write a model's objects; TForm writes each piece in its own form
// (Open, Close, Transform, FloatArray, FaceArray, MaterialList).
template <class TForm>
class CModelWalk {
protected:
    // Frames with their whole subtrees come first, then the meshes that belong to no frame.
    void Objects(const SModel& model) {
        for (const SFrame& frame : model.frames) Frame(frame);
        for (const SMesh& mesh : model.meshes) Mesh(mesh);
    }

private:
    // Each form's pieces are reached through a static cast to TForm, which is why both writers
    // befriend CModelWalk.
    TForm& Form() { return static_cast<TForm&>(*this); }

    void Frame(const SFrame& frame) {
        Form().Open("Frame", frame.name);
        // The transform is written before child frames and meshes, as the frame's first member
        // object.
        if (frame.hasTransform) Form().Transform(frame.transform);
        for (const SFrame& child : frame.frames) Frame(child);
        for (const SMesh& mesh : frame.meshes) Mesh(mesh);
        Form().Close();
    }

    void Mesh(const SMesh& mesh) {
        Form().Open("Mesh", mesh.name);
        Form().FloatArray(mesh.positions);
        // Positions then faces make the Mesh's own data; optional parts follow as nested objects
        // in the fixed order normals, texture coordinates, colours, materials.
        Form().FaceArray(mesh.numFaces, mesh.faces);
        if (!mesh.normals.empty()) {
            Form().Open("MeshNormals", "");
            Form().FloatArray(mesh.normals);
            // Normals carry their own face list, which must describe numFaces faces like the
            // mesh's.
            Form().FaceArray(mesh.numFaces, mesh.normalFaces);
            Form().Close();
        }
        if (!mesh.uvs.empty()) {
            Form().Open("MeshTextureCoords", "");
            Form().FloatArray(mesh.uvs);
            Form().Close();
        }
        if (!mesh.colours.empty()) {
            Form().Open("MeshVertexColors", "");
            Form().IndexedColours(mesh.colours);
            Form().Close();
        }
        if (!mesh.materials.empty()) Form().MaterialList(mesh);
        Form().Close();
    }
};

// Text form: numbers written with the shortest text that reads back to the same value.
class CTextWriter : public CModelWalk<CTextWriter> {
public:
    // Hands out the text and leaves out_ moved-from; Model assigns it afresh.
    std::string Finish() { return std::move(out_); }

    void Model(const SModel& model) {
        out_ = "xof 0303txt 0032\n";
        Objects(model);
    }

private:
    friend class CModelWalk<CTextWriter>;
    void Open(const char* type, const std::string& name) {
        out_ += type;
        if (!name.empty()) out_ += " " + name;
        out_ += " {\n";
    }
    void Close() { out_ += "}\n"; }

    void Number(float value) {
        char buffer[32];
        // to_chars without a precision gives the shortest text that reads back to the same float,
        // so 0.1f prints as 0.1.
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
    }
    void Number(std::uint32_t value) {
        char buffer[16];
        out_.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
    }
    // A member that is a structure of floats: each value ends with ';'.
    template <std::size_t N>
    void Floats(const std::array<float, N>& values) {
        for (float value : values) {
            Number(value);
            out_ += ';';
        }
    }
    template <std::size_t N>
    void FloatArray(const std::vector<std::array<float, N>>& values) {
        Number(static_cast<std::uint32_t>(values.size()));
        out_ += ";\n";
        for (std::size_t i = 0; i < values.size(); ++i) {
            Floats(values[i]);
            out_ += i + 1 < values.size() ? ",\n" : ";\n";
        }
        // An empty array still needs the closing ';' after its count.
        if (values.empty()) out_ += ";\n";
    }
    // Each colour as an IndexedColor: its position's index, then the four components.
    void IndexedColours(const std::vector<std::array<float, 4>>& colours) {
        Number(static_cast<std::uint32_t>(colours.size()));
        out_ += ";\n";
        for (std::size_t i = 0; i < colours.size(); ++i) {
            Number(static_cast<std::uint32_t>(i));
            out_ += ';';
            Floats(colours[i]);
            // The extra ';' closes the IndexedColor structure, whose four floats each already
            // ended with ';'.
            out_ += i + 1 < colours.size() ? ";,\n" : ";;\n";
        }
    }
    // faces is flat: for each face its corner count, then that many indices, so a quad is 4, a, b,
    // c, d and prints as 4;a,b,c,d; it must hold count faces.
    void FaceArray(std::uint32_t count, const std::vector<std::uint32_t>& faces) {
        Number(count);
        out_ += ";\n";
        std::size_t at = 0;
        for (std::uint32_t face = 0; face < count; ++face) {
            const std::uint32_t corners = faces[at++];
            Number(corners);
            out_ += ';';
            for (std::uint32_t k = 0; k < corners; ++k) {
                Number(faces[at++]);
                out_ += k + 1 < corners ? "," : ";";
            }
            out_ += face + 1 < count ? ",\n" : ";\n";
        }
        if (count == 0) out_ += ";\n";
    }

    void Transform(const std::array<float, 16>& transform) {
        Open("FrameTransformMatrix", "");
        for (std::size_t i = 0; i < 16; ++i) {
            Number(transform[i]);
            // The 16 values are comma separated and closed by ';;', ending both the array and the
            // matrix structure.
            out_ += i < 15 ? "," : ";;\n";
        }
        Close();
    }

    void MaterialList(const SMesh& mesh) {
        Open("MeshMaterialList", "");
        Number(static_cast<std::uint32_t>(mesh.materials.size()));
        out_ += ";\n";
        Number(static_cast<std::uint32_t>(mesh.faceMaterials.size()));
        out_ += ";\n";
        // One material index per face, after the material count and the face count.
        for (std::size_t i = 0; i < mesh.faceMaterials.size(); ++i) {
            Number(mesh.faceMaterials[i]);
            out_ += i + 1 < mesh.faceMaterials.size() ? ",\n" : ";\n";
        }
        if (mesh.faceMaterials.empty()) out_ += ";\n";
        for (const SMaterial& material : mesh.materials) {
            Open("Material", material.name);
            Floats(material.colour);
            // This ';' follows Floats' own, closing the colour structure with ';;'; the same holds
            // after specular and emissive.
            out_ += ";\n";
            Number(material.power);
            out_ += ";\n";
            Floats(material.specular);
            out_ += ";\n";
            Floats(material.emissive);
            out_ += ";\n";
            if (!material.textureFile.empty()) {
                // The file name is a quoted string in an inline TextureFilename object, closed by
                // the Close that follows.
                out_ += "TextureFilename {\n\"" + material.textureFile + "\";\n";
                Close();
            }
            Close();
        }
        Close();
    }

    std::string out_;
};

// Binary form: a stream of 16-bit tokens with their payloads, little-endian.
class CBinaryWriter : public CModelWalk<CBinaryWriter> {
public:
    std::string Finish() { return std::move(out_); }

    void Model(const SModel& model) {
        // The trailing 0032 marks the 4-byte floats this writer puts in its float lists.
        out_ = "xof 0303bin 0032";
        Objects(model);
    }

private:
    friend class CModelWalk<CBinaryWriter>;

    template <class T>
    void Raw(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out_.append(bytes, sizeof(T));
    }
    void Token(std::uint16_t token) { Raw(token); }
    void Name(const std::string& name) {
        Token(kName);
        Raw(static_cast<std::uint32_t>(name.size()));
        out_ += name;
    }
    // The object's type is written as a name token, then its own name if it has one, then the
    // opening brace.
    void Open(const char* type, const std::string& name) {
        Name(type);
        if (!name.empty()) Name(name);
        Token(kOpenBrace);
    }
    void Close() { Token(kCloseBrace); }

    void Integers(const std::vector<std::uint32_t>& values) {
        Token(kIntegerList);
        Raw(static_cast<std::uint32_t>(values.size()));
        // The values' bytes are appended as they lie in memory.
        out_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(std::uint32_t));
    }
    void Floats(const float* values, std::size_t count) {
        Token(kFloatList);
        Raw(static_cast<std::uint32_t>(count));
        out_.append(reinterpret_cast<const char*>(values), count * sizeof(float));
    }
    template <std::size_t N>
    void FloatArray(const std::vector<std::array<float, N>>& values) {
        Integers({static_cast<std::uint32_t>(values.size())});
        // All elements go into one float list of size * N values; an empty array writes only its
        // count.
        if (!values.empty()) Floats(values[0].data(), values.size() * N);
    }
    void IndexedColours(const std::vector<std::array<float, 4>>& colours) {
        Integers({static_cast<std::uint32_t>(colours.size())});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            Integers({static_cast<std::uint32_t>(i)});
            Floats(colours[i].data(), 4);
        }
    }
    // Count and flattened faces share one integer list: the count, then each face's corner count
    // and indices.
    void FaceArray(std::uint32_t count, const std::vector<std::uint32_t>& faces) {
        std::vector<std::uint32_t> list;
        list.reserve(faces.size() + 1);
        list.push_back(count);
        list.insert(list.end(), faces.begin(), faces.end());
        Integers(list);
    }

    void Transform(const std::array<float, 16>& transform) {
        Open("FrameTransformMatrix", "");
        Floats(transform.data(), 16);
        Close();
    }

    void MaterialList(const SMesh& mesh) {
        Open("MeshMaterialList", "");
        std::vector<std::uint32_t> list = {static_cast<std::uint32_t>(mesh.materials.size()),
                                           static_cast<std::uint32_t>(mesh.faceMaterials.size())};
        list.insert(list.end(), mesh.faceMaterials.begin(), mesh.faceMaterials.end());
        Integers(list);
        for (const SMaterial& material : mesh.materials) {
            Open("Material", material.name);
            // Colour (4), power (1), specular (3) and emissive (3) are packed into one 11-float
            // list, so specular starts at index 5 and emissive at 8.
            float values[11];
            std::memcpy(values, material.colour.data(), 16);
            values[4] = material.power;
            std::memcpy(values + 5, material.specular.data(), 12);
            std::memcpy(values + 8, material.emissive.data(), 12);
            Floats(values, 11);
            if (!material.textureFile.empty()) {
                Open("TextureFilename", "");
                Token(kString);
                Raw(static_cast<std::uint32_t>(material.textureFile.size()));
                out_ += material.textureFile;
                // A semicolon token follows the string as its terminator.
                Token(kSemicolon);
                Close();
            }
            Close();
        }
        Close();
    }

    std::string out_;
};

// Both the largest uncompressed block and the most history a block may refer back into.
constexpr std::size_t kMszipBlock = 32768;

// One MSZIP block: the sizes, "CK" and a raw deflate stream of bytes, which may refer back into
// the history that precedes it.
void AppendMszipBlock(std::string& out, const char* bytes, std::size_t size, const char* history,
                      std::size_t historySize, int level) {
    z_stream stream{};
    // Negative window bits give a raw deflate stream, with no zlib header or checksum, which is
    // what follows "CK".
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound for the input plus slack gives a single Z_FINISH call room to end the stream;
    // any other outcome throws.
    std::vector<unsigned char> buffer(deflateBound(&stream, static_cast<uLong>(size)) + 16);
    if (historySize != 0) {
        // The history becomes the dictionary, so matches can reach back into bytes a reader has
        // already decompressed.
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(history), static_cast<uInt>(historySize));
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t compressed = buffer.size() - stream.avail_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    const auto blockBytes = static_cast<std::uint16_t>(size);
    // The stored size counts the two "CK" bytes with the compressed data; both sizes fit 16 bits
    // because a block holds at most 32768 input bytes.
    const auto storedBytes = static_cast<std::uint16_t>(compressed + 2);
    out.append(reinterpret_cast<const char*>(&blockBytes), 2);
    out.append(reinterpret_cast<const char*>(&storedBytes), 2);
    out += "CK";
    out.append(reinterpret_cast<const char*>(buffer.data()), compressed);
}

// The header and the DWORD that counts the decompressed file, header included.
std::string MszipStart(const char* header, std::uint64_t fileBytes) {
    // The declared size is a DWORD, so a larger file is refused rather than truncated.
    if (fileBytes > UINT32_MAX) throw std::length_error("MSZIP file of more than 4 GB");
    std::string out(header, 16);
    const auto declared = static_cast<std::uint32_t>(fileBytes);
    out.append(reinterpret_cast<const char*>(&declared), 4);
    return out;
}

}  // namespace

// MSZIP: blocks of at most 32 KB, each a raw deflate stream behind "CK" that may refer back into
// the 32 KB before it.
std::string Compress(const std::string& file, std::size_t blockBytes, int level) {
    // The body starts after the 16-byte header; a file of exactly 16 bytes gives the header, the
    // size and no blocks.
    if (file.size() < 16 || file.compare(0, 4, "xof ") != 0) throw std::invalid_argument("Compress: not an .x file");
    if (blockBytes == 0 || blockBytes > kMszipBlock) throw std::invalid_argument("Compress: blocks of 1 to 32768 bytes");
    std::string header = file.substr(0, 16);
    // Bytes 8 to 11 hold the format: "bin " becomes "bzip" and anything else "tzip", so "xof
    // 0303txt 0032" becomes "xof 0303tzip0032".
    header.replace(8, 4, file.compare(8, 4, "bin ") == 0 ? "bzip" : "tzip");
    std::string out = MszipStart(header.c_str(), file.size());
    for (std::size_t at = 16; at < file.size(); at += blockBytes) {
        // History is at most the 32768 body bytes before the block, never the header: with
        // 10000-byte blocks the block at 16 gets none, the one at 10016 gets 10000, and from 40016
        // on each gets 32768.
        const std::size_t history = std::min(kMszipBlock, at - 16);
        AppendMszipBlock(out, file.data() + at, std::min(blockBytes, file.size() - at), file.data() + at - history,
                         history, level);
    }
    return out;
}

std::string Write(const SModel& model, EFormat format) {
    if (format == EFormat::kText || format == EFormat::kCompressedText) {
        CTextWriter writer;
        writer.Model(model);
        std::string text = writer.Finish();
        // Compressed forms use full 32768-byte blocks at the fastest level.
        return format == EFormat::kText ? text : Compress(text, kMszipBlock, Z_BEST_SPEED);
    }
    CBinaryWriter writer;
    writer.Model(model);
    std::string binary = writer.Finish();
    return format == EFormat::kBinary ? binary : Compress(binary, kMszipBlock, Z_BEST_SPEED);
}

SModel Grid(std::uint32_t cells) {
    SMesh mesh;
    mesh.name = "Grid";
    const std::uint32_t side = cells + 1;
    mesh.positions.reserve(std::size_t{side} * side);
    mesh.uvs.reserve(std::size_t{side} * side);
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const float u = static_cast<float>(column) / static_cast<float>(cells);
            const float v = static_cast<float>(row) / static_cast<float>(cells);
            // x runs from -50 to 50 and z from 0 to 100 across the grid; heights step by 0.25 with
            // (row + column) % 7, from 0 to 1.5.
            mesh.positions.push_back({u * 100.0f - 50.0f, 0.25f * static_cast<float>((row + column) % 7), v * 100.0f});
            mesh.uvs.push_back({u, v});
        }
    }
    mesh.numFaces = cells * cells;
    mesh.faces.reserve(std::size_t{mesh.numFaces} * 5);
    mesh.normalFaces.reserve(std::size_t{mesh.numFaces} * 5);
    mesh.faceMaterials.reserve(mesh.numFaces);
    for (std::uint32_t row = 0; row < cells; ++row) {
        for (std::uint32_t column = 0; column < cells; ++column) {
            // Each quad is corner, the one below it, its right neighbour, then corner + 1: with
            // cells 2 (side 3) the first quad is 4;0,3,4,1 and the last 4;4,7,8,5.
            const std::uint32_t corner = row * side + column;
            mesh.faces.insert(mesh.faces.end(), {4, corner, corner + side, corner + side + 1, corner + 1});
            // Even rows use material 0 (Ground), odd rows material 1 (Path).
            mesh.faceMaterials.push_back(row % 2);
        }
    }
    // Only Ground names a texture, so only the first material gets a TextureFilename object.
    mesh.materials = {SMaterial{"Ground", {0.4f, 0.6f, 0.3f, 1.0f}, 12.0f, {0.1f, 0.1f, 0.1f}, {}, "grass.jpg"},
                      SMaterial{"Path", {0.7f, 0.6f, 0.5f, 1.0f}, 12.0f, {}, {}, ""}};
    // Smooth normals indexed like the positions: one normal per position.
    mesh.normals.reserve(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        mesh.normals.push_back(i % 2 == 0 ? std::array<float, 3>{0.0f, 1.0f, 0.0f}
                                          : std::array<float, 3>{0.0f, 0.8f, 0.6f});
    }
    // Copying faces works because there is one normal per position.
    mesh.normalFaces = mesh.faces;
    SModel model;
    model.meshes.push_back(std::move(mesh));
    return model;
}

// Builds text whose frames refer to earlier definitions by name: F<levels> is defined first,
// optionally with a one-triangle mesh, then each lower level holds fanout references to the level
// above. With levels 2 and fanout 2 it defines F2, then F1 with two { F2 }, then F0 with two { F1
// }, so F0 reaches 2^2 = 4 copies of F2.
std::string ReferenceTree(unsigned levels, unsigned fanout, bool withMesh) {
    const std::string last = "F" + std::to_string(levels);
    std::string text = "xof 0303txt 0032\nFrame " + last + " {";
    if (withMesh) text += " Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    text += " }\n";
    // level-- > 0 counts from levels - 1 down to 0 without the unsigned counter wrapping below
    // zero.
    for (unsigned level = levels; level-- > 0;) {
        const std::string next = "{ F" + std::to_string(level + 1) + " } ";
        text += "Frame F" + std::to_string(level) + " { ";
        for (unsigned i = 0; i < fanout; ++i) text += next;
        text += "}\n";
    }
    return text;
}

std::string SiblingFrames(std::uint32_t count) {
    std::string text = "xof 0303txt 0032\n";
    // About 16 characters per frame are reserved; longer names only cause regrowth.
    text.reserve(text.size() + std::size_t{count} * 16);
    for (std::uint32_t i = 0; i < count; ++i) text += "Frame F" + std::to_string(i) + " { }\n";
    return text;
}

// Builds a compressed text file whose body is each run's piece repeated run.repeats times, without
// building that body. Each piece is deflated once with no history, so its block stands alone and
// can be appended repeatedly; the declared size is 16 plus the sum of piece sizes times repeats.
std::string CompressedRuns(const std::vector<SRun>& runs) {
    std::uint64_t bodyBytes = 0;
    for (const SRun& run : runs) {
        // Each piece must fit in one MSZIP block.
        if (run.piece.empty() || run.piece.size() > kMszipBlock) {
            throw std::invalid_argument("CompressedRuns: pieces of 1 to 32768 bytes");
        }
        bodyBytes += run.piece.size() * run.repeats;
    }
    std::string out = MszipStart("xof 0303tzip0032", 16 + bodyBytes);
    for (const SRun& run : runs) {
        std::string block;
        AppendMszipBlock(block, run.piece.data(), run.piece.size(), nullptr, 0, Z_BEST_SPEED);
        for (std::uint64_t i = 0; i < run.repeats; ++i) out += block;
    }
    return out;
}

}  // namespace xwriter
