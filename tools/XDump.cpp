/*
 * Imports a .x file through the engine's importer and turns what it holds into text, or into a
 * reason when it will not import. CImport does the whole import in its constructor: it registers a
 * texture resource type, adds the model's folder, clears the reader's last failure, imports, then
 * either looks for the failure's reason or checks that each named texture found beside the model
 * can be read. Dump prints nodes, sub-meshes and materials only when that result is kOK, and
 * always ends with the result, the reason and every logged line. ExplainImportFailure and
 * TextureFiles each build their own CImport and read only part of it.
 */
#include "tools/XDump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "Platform/D3DX9/D3DX9Image.h"
#include "Platform/D3DX9/ImageFailure.h"
#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Vekt-Common/Interface/LogStream.h"
#include "Vekt-Common/Interface/Result.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "tools/LogLines.h"
#include "tools/TextureFile.h"

namespace xdump {

namespace {

using namespace vekt;

using tools::CLogLines;

using tools::CTextureFile;  // texture files are looked for beside the model

// %.7g keeps up to seven significant digits and drops trailing zeros: 0.5f prints as 0.5,
// 12345678.0f as 1.234568e+07.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    return text;
}

std::string Floats(const float* values, std::size_t count) {
    std::string text;
    // Values are joined by single spaces with none before the first or after the last, so {1, 0.5}
    // gives "1 0.5".
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + Number(values[i]);
    return text;
}

const char* TypeName(EMeshDataType type) {
    switch (type) {
        case kFloat1: return "Float1";
        case kFloat2: return "Float2";
        case kFloat3: return "Float3";
        case kFloat4: return "Float4";
        default: return "Other";
    }
}

const char* UsageName(EMeshDataUsage usage) {
    switch (usage) {
        case kPosition0: return "Position0";
        case kNormal: return "Normal";
        case kTexCoord: return "TexCoord";
        case kDiffuse: return "Diffuse";
        default: return "Other";
    }
}

void DumpNodes(const CImportXFile& importer, std::ostream& out) {
    out << "nodes " << importer.GetNumNodes() << "\n";
    for (std::uint32_t i = 0; i < importer.GetNumNodes(); ++i) {
        SMeshNode node;
        importer.GetNode(i, node);
        out << "  node " << i << " \"" << node.name << "\" depth " << node.depth << " parent " << node.parent
            << " children " << node.numChildren << "\n";
        // The 16 matrix elements are printed in the order they are stored in e.
        out << "    transform " << Floats(node.transform.e, 16) << "\n";
    }
}

EResult DumpSubMeshes(const CImportXFile& importer, bool vertices, std::ostream& out) {
    out << "sub-meshes " << importer.GetNumSubMeshes() << "\n";
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        SSubMesh subMesh;
        const EResult result = importer.GetSubMesh(i, subMesh);
        // A sub-mesh that cannot be read ends the dump there; the lines already written stay, and
        // the failing result reaches Dump.
        if (result != kOK) return result;
        const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
        out << "  sub-mesh " << i << " node " << subMesh.node << " layout";
        for (const SMeshDataType& element : subMesh.vertexLayout) {
            out << " " << TypeName(element.type) << ":" << UsageName(element.usage);
        }
        out << " stride " << stride << " vertices " << subMesh.numVertices << " triangles " << subMesh.faces.size()
            << "\n";
        // Triangles are tallied per material index; the ordered map prints materials in ascending
        // index order, and only those that at least one face uses.
        std::map<std::uint32_t, std::size_t> use;
        for (const SMeshFace& face : subMesh.faces) ++use[face.material];
        for (const auto& [material, count] : use) out << "    material " << material << " triangles " << count << "\n";
        if (!vertices) continue;
        std::vector<float> values(stride / sizeof(float));
        for (std::uint32_t v = 0; v < subMesh.numVertices; ++v) {
            // Each vertex's stride bytes are copied from offset v * stride in the interleaved
            // buffer, computed in size_t so the product cannot wrap in 32 bits, and printed as
            // floats.
            std::memcpy(values.data(), subMesh.vertexData.get() + std::size_t{v} * stride, stride);
            out << "    v " << v << ": " << Floats(values.data(), values.size()) << "\n";
        }
        for (std::size_t f = 0; f < subMesh.faces.size(); ++f) {
            const SMeshFace& face = subMesh.faces[f];
            out << "    f " << f << ": " << face.vertices[0] << " " << face.vertices[1] << " " << face.vertices[2]
                << " material " << face.material << "\n";
        }
    }
    return kOK;
}

void DumpMaterials(const CImportXFile& importer, std::ostream& out) {
    out << "materials " << importer.GetNumMaterials() << "\n";
    for (std::uint32_t i = 0; i < importer.GetNumMaterials(); ++i) {
        SMaterial material;
        importer.GetMaterial(i, material);
        out << "  material " << i << " \"" << material.name << "\" diffuse " << Floats(material.diffuse, 4)
            << " specular " << Floats(material.specular, 4) << " power " << Number(material.power) << "\n";
        for (const STextureStage& stage : material.textureStages) out << "    texture \"" << stage.textureFile << "\"\n";
        // Each value is one byte, so two hex digits and the terminator fill the four chars.
        char hex[4];
        out << "    state";
        for (std::uint8_t byte : material.renderState.bytes) {
            std::snprintf(hex, sizeof(hex), "%02x", byte);
            out << " " << hex;
        }
        out << "\n";
    }
}

// Why a file the importer refused without consulting the reader is not an .x file.
std::string NotAnXFileReason(const std::string& path) {
    // The error_code overload keeps is_directory from throwing; an error counts as not a folder.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return "a folder, not a file";
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string("the file cannot be opened: ") + std::strerror(errno);
    char signature[4] = {};
    // Reaching the last line means the file opened and holds at least four bytes; those bytes are
    // not compared, and the importer's refusal is taken as the sign that the signature is absent.
    if (!file.read(signature, sizeof(signature))) return "the file is shorter than the 4 bytes of \"xof \"";
    return "not an .x file: it does not begin with \"xof \"";
}

// The reason behind a failed import: what the reader found wrong with the file, else the
// importer's last warning that ends an import (levels 1 and 2; higher levels only note things).
std::string FailureReason(const std::string& path, EResult result, const std::vector<std::string>& log) {
    // A reason the reader recorded comes first; CImport clears it just before importing, so it
    // belongs to this file.
    if (!xfile::LastFailure().empty()) return xfile::LastFailure();
    // The log is scanned from its end so the latest ending warning wins; rfind at position 0 tests
    // only for the prefix, which is then cut off.
    for (auto line = log.rbegin(); line != log.rend(); ++line) {
        for (const char* level : {"Warning level 1: ", "Warning level 2: "}) {
            if (line->rfind(level, 0) == 0) return line->substr(std::strlen(level));
        }
    }
    // With no reader failure and no such warning, a file error is explained from the file itself.
    if (result == kFileError) return NotAnXFileReason(path);
    return "";
}

// The engine gives every material its texture while importing, and a texture file that cannot be
// loaded fails the import. The files found beside the model are checked the same way; one that is
// not there may still be in the media folders of a program that uses the model.
EResult CheckTextures(const CImportXFile& importer, CResourceManager& resources, std::string& reason) {
    for (std::uint32_t i = 0; i < importer.GetNumMaterials(); ++i) {
        SMaterial material;
        importer.GetMaterial(i, material);
        for (const STextureStage& stage : material.textureStages) {
            // An empty path means the manager found no file of that name in its folders, and that
            // texture is not checked.
            const std::string path = resources.FindResourceFile("Texture", stage.textureFile);
            D3DXIMAGE_INFO info{};
            // Only a texture that is found but whose image information cannot be read fails; the
            // first one stops the check with kFileError and its reason.
            if (path.empty() || SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info))) continue;
            reason = "texture \"" + stage.textureFile + "\" cannot be loaded: " + d3dx9_image::LastFailure();
            return kFileError;
        }
    }
    return kOK;
}

// One import of a file as the engine makes it, with the lines logged and the reason for a
// failure.
class CImport {
public:
    // The importer is handed the address of resources_, which is declared before it and so is
    // already constructed.
    explicit CImport(const std::string& path) : resources_(nullptr), importer_(&resources_) {
        resources_.RegisterResourceType<CTextureFile>("Texture", "");
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // A bare file name has no parent folder, so no folder is added.
        if (!folder.empty()) resources_.AddFolder(folder, "");
        xfile::ClearLastFailure();  // a reason recorded now belongs to this file
        result_ = importer_.ImportFile(path);
        // Recorded before the texture check, so a failing texture still leaves the file counted as
        // imported.
        fileImported_ = result_ == kOK;
        if (result_ != kOK) {
            // log_ was alive through ImportFile, so its lines already hold what the import logged.
            reason_ = FailureReason(path, result_, log_.lines);
        } else {
            result_ = CheckTextures(importer_, resources_, reason_);
        }
    }

    // The file itself was read, whatever its textures turned out to be.
    bool FileImported() const { return fileImported_; }
    const CImportXFile& Importer() const { return importer_; }
    EResult Result() const { return result_; }
    const std::string& Reason() const { return reason_; }
    const std::vector<std::string>& Log() const { return log_.lines; }

private:
    // Declared first, so it is constructed before the resource manager and importer and exists
    // before anything is imported.
    CLogLines log_;
    CResourceManager resources_;
    CImportXFile importer_;
    EResult result_ = kOK;
    bool fileImported_ = false;
    std::string reason_;
};

void PrintResult(EResult result, const std::string& reason, std::ostream& out) {
    out << "result " << DescribeResult(result) << "\n";
    if (!reason.empty()) out << "reason: " << reason << "\n";
}

}  // namespace

int Dump(const std::string& path, bool vertices, std::ostream& out) {
    const CImport import(path);
    EResult result = import.Result();
    if (result == kOK) {
        DumpNodes(import.Importer(), out);
        // A sub-mesh failure replaces the kOK result, but the materials are still printed.
        result = DumpSubMeshes(import.Importer(), vertices, out);
        DumpMaterials(import.Importer(), out);
    }
    PrintResult(result, import.Reason(), out);
    for (const std::string& line : import.Log()) out << "log " << line << "\n";
    return result;
}

std::string ExplainImportFailure(const std::string& path) {
    const CImport import(path);
    // Success, including every found texture being readable, gives an empty string.
    if (import.Result() == kOK) return "";
    std::string explanation = DescribeResult(import.Result());
    if (!import.Reason().empty()) explanation += "\n" + import.Reason();
    return explanation;
}

std::vector<std::string> TextureFiles(const std::string& path) {
    const CImport import(path);
    std::vector<std::string> files;
    // Only the file's own import matters here: textures that fail to load are still listed, but a
    // file that does not import gives an empty list.
    if (!import.FileImported()) return files;
    for (std::uint32_t i = 0; i < import.Importer().GetNumMaterials(); ++i) {
        SMaterial material;
        import.Importer().GetMaterial(i, material);
        for (const STextureStage& stage : material.textureStages) {
            // A linear search keeps each name once, at the place where it first appears across
            // materials and stages.
            if (std::find(files.begin(), files.end(), stage.textureFile) == files.end()) files.push_back(stage.textureFile);
        }
    }
    return files;
}

}  // namespace xdump
