#include "tools/meshview/ModelSurvey.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Vekt-Render/CResource.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "Vekt-Render/Interface/MeshData.h"
#include "tools/LogLines.h"
#include "tools/TextureFile.h"

namespace meshview {

namespace {

using namespace vekt;

using tools::CTextureFile;  // texture files are looked for beside the model

// Each node's matrix in the model's space: its own transform after those of the nodes above it.
// The root stands for the model itself, which meshview places.
std::vector<CMatrix4x4> NodeMatrices(const CImportXFile& importer) {
    std::vector<CMatrix4x4> matrices(importer.GetNumNodes(), kIdentityMatrix);
    for (std::uint32_t i = 1; i < importer.GetNumNodes(); ++i) {
        SMeshNode node;
        importer.GetNode(i, node);
        if (node.parent < i) matrices[i] = matrices[node.parent] * node.transform;
    }
    return matrices;
}

void Include(SExtent& extent, bool& first, const CVector4& point) {
    const float values[3] = {point.x, point.y, point.z};
    for (int axis = 0; axis < 3; ++axis) {
        extent.min[axis] = first ? values[axis] : std::min(extent.min[axis], values[axis]);
        extent.max[axis] = first ? values[axis] : std::max(extent.max[axis], values[axis]);
    }
    first = false;
}

bool Measure(const CImportXFile& importer, SExtent& extent) {
    const std::vector<CMatrix4x4> matrices = NodeMatrices(importer);
    bool first = true;
    for (std::uint32_t i = 0; i < importer.GetNumSubMeshes(); ++i) {
        SSubMesh subMesh;
        if (importer.GetSubMesh(i, subMesh) != kOK) return false;
        const CMatrix4x4& matrix = subMesh.node < matrices.size() ? matrices[subMesh.node] : kIdentityMatrix;
        const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
        for (std::uint32_t v = 0; v < subMesh.numVertices; ++v) {
            float xyz[3];
            std::memcpy(xyz, subMesh.vertexData.get() + std::size_t{v} * stride, sizeof(xyz));
            Include(extent, first, matrix.TransformPoint(CVector3(xyz[0], xyz[1], xyz[2])));
        }
    }
    return true;
}

std::string Colour(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof(number), "%s%g", i == 0 ? "" : " ", static_cast<double>(values[i]));
        text += number;
    }
    return text;
}

// What the core engines leave out of a material: its specular colour (they draw diffuse colour
// and light only) and the alpha of a material that is not blended.
void JudgeColours(const SMaterial& material, std::vector<std::string>& lines, const std::string& prefix) {
    const SRenderState& state = material.renderState;
    if (state.SpecularMode() != 0)
        lines.push_back(prefix + "specular colour " + Colour(material.specular, 3) + " is not drawn");
    if (state.DiffuseMode() == 2 && state.BlendMode() == 0 && state.AlphaTest() == 0)
        lines.push_back(prefix + "alpha " + Colour(material.diffuse + 3, 1) + " is drawn opaque: the material is not blended");
}

}  // namespace

SModelSurvey SurveyModel(const std::string& path, bool coreEngine) {
    SModelSurvey survey;
    CResourceManager resources(nullptr);
    resources.RegisterResourceType<CTextureFile>("Texture", "");
    const std::string folder = std::filesystem::path(path).parent_path().string();
    resources.AddFolder(folder.empty() ? std::string(".") : folder, "");
    CImportXFile importer(&resources);
    tools::CLogLines log;
    if (importer.ImportFile(path) != kOK || !Measure(importer, survey.extent)) return survey;
    survey.imported = true;
    survey.importNotes = log.lines;
    for (std::uint32_t i = 0; i < importer.GetNumMaterials(); ++i) {
        SMaterial material;
        importer.GetMaterial(i, material);
        const std::string prefix = "material \"" + material.name + "\": ";
        for (const STextureStage& stage : material.textureStages) {
            if (resources.FindResourceFile("Texture", stage.textureFile).empty())
                survey.notHonoured.push_back(prefix + "texture \"" + stage.textureFile + "\" is not found");
        }
        if (coreEngine) JudgeColours(material, survey.notHonoured, prefix);
    }
    return survey;
}

void ReportNotHonoured(std::ostream& out, const std::string& file, const SModelSurvey& survey) {
    for (const std::string& line : survey.notHonoured) out << "meshview: " << file << ": " << line << "\n";
}

void ReportImportNotes(std::ostream& out, const std::string& file, const SModelSurvey& survey) {
    for (const std::string& line : survey.importNotes) out << "meshview: " << file << ": " << line << "\n";
}

}  // namespace meshview
