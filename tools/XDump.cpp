#include "tools/XDump.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "Vekt-Common/Interface/LogStream.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"

namespace xdump {

namespace {

using namespace vekt;

// Keeps the lines the engine logs during the import.
class CLogLines : public CLogStream {
public:
    CLogLines() : CLogStream(&gLog) {}
    void Write(const char* text, int count) override { current_.append(text, static_cast<std::size_t>(count)); }
    void NewLine() override {
        lines.push_back(current_);
        current_.clear();
    }
    void Flush() override {}

    std::vector<std::string> lines;

private:
    std::string current_;
};

// Texture files are looked for the way the engine looks for them, here beside the model.
class CTextureFile : public CResource {
public:
    CTextureFile(IRenderDevice*, const SResourceSpec& description) : CResource(description) {}
};

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
    return text;
}

std::string Floats(const float* values, std::size_t count) {
    std::string text;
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
        out << "    transform " << Floats(node.transform.e, 16) << "\n";
    }
}

EResult DumpSubMeshes(const CImportXFile& importer, bool vertices, std::ostream& out) {
    out << "sub-meshes " << importer.GetNumSubMeshes() << "\n";
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        SSubMesh subMesh;
        const EResult result = importer.GetSubMesh(i, subMesh);
        if (result != kOK) return result;
        const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
        out << "  sub-mesh " << i << " node " << subMesh.node << " layout";
        for (const SMeshDataType& element : subMesh.vertexLayout) {
            out << " " << TypeName(element.type) << ":" << UsageName(element.usage);
        }
        out << " stride " << stride << " vertices " << subMesh.numVertices << " triangles " << subMesh.faces.size()
            << "\n";
        std::map<std::uint32_t, std::size_t> use;
        for (const SMeshFace& face : subMesh.faces) ++use[face.material];
        for (const auto& [material, count] : use) out << "    material " << material << " triangles " << count << "\n";
        if (!vertices) continue;
        std::vector<float> values(stride / sizeof(float));
        for (std::uint32_t v = 0; v < subMesh.numVertices; ++v) {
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
        char hex[4];
        out << "    state";
        for (std::uint8_t byte : material.renderState.bytes) {
            std::snprintf(hex, sizeof(hex), "%02x", byte);
            out << " " << hex;
        }
        out << "\n";
    }
}

}  // namespace

int Dump(const std::string& path, bool vertices, std::ostream& out) {
    CLogLines log;
    CResourceManager resources(nullptr);
    resources.RegisterResourceType<CTextureFile>("Texture", "");
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) resources.AddFolder(folder, "");

    CImportXFile importer(&resources);
    EResult result = importer.ImportFile(path);
    if (result == kOK) {
        DumpNodes(importer, out);
        result = DumpSubMeshes(importer, vertices, out);
        DumpMaterials(importer, out);
    }
    out << "result " << result << "\n";
    for (const std::string& line : log.lines) out << "log " << line << "\n";
    return result;
}

}  // namespace xdump
