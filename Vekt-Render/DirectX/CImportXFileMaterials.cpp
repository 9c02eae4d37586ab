// The importer: one list of distinct materials, their render state, and where their textures are.

#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "Platform/D3DX9/D3DX9Image.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "Vekt-Render/DirectX/XFileDataAccess.h"

namespace vekt {

using namespace xfile_access;

namespace {

// The hash of a material's fields, with +0 and -0 alike because they compare equal.
std::size_t MaterialHash(const CImportXFile::SXFileMaterial& material) {
    // The name and texture hashes are combined, then each float is folded in a fixed order. A
    // material holding a NaN never compares equal to anything, so each copy of it still becomes
    // its own global entry.
    std::size_t hash = std::hash<std::string>()(material.name) ^ (std::hash<std::string>()(material.textureFile) << 1);
    auto mix = [&hash](float value) { hash = hash * 1099511628211u + std::hash<float>()(value == 0.0f ? 0.0f : value); };
    for (float value : material.faceColour) mix(value);
    mix(material.power);
    for (float value : material.specular) mix(value);
    for (float value : material.emissive) mix(value);
    return hash;
}

// Texture names that choose how a textured material is drawn, tested in this order.
struct STextureKeyword {
    const char* keyword;
    unsigned cullMode;
    unsigned alphaTest;
    unsigned alphaRef;
    unsigned blendMode;
};
// The first keyword found wins. "vektmul2" comes before "vektmul" because any name containing
// "vektmul2" also contains "vektmul", so the reverse order could never choose it.
constexpr STextureKeyword kTextureKeywords[] = {
    {"vektdecal", 0, 1, 127, 0}, {"vektcutout", 2, 1, 127, 0}, {"vektadd", 2, 0, 0, 4},
    {"vektmul2", 2, 0, 0, 2},    {"vektmul", 2, 0, 0, 3},
};
// This entry is not part of the searched table; it is chosen only when no keyword matches and
// IsAlphaImage holds.
constexpr STextureKeyword kAlphaImage = {"", 2, 1, 16, 1};

}  // namespace

// Meshes and their local materials are visited in order, and a material equal to one already
// listed reuses its index. Example: mesh A has {red, white} and mesh B has {white, blue}; the
// globals become red 0, white 1, blue 2, with maps {0,1} for A and {1,2} for B.
void CImportXFile::MakeGlobalMaterialList() {
    VEKT_GUARD("vekt::CImportXFile::MakeGlobalMaterialList", [&] {
        std::unordered_multimap<std::size_t, std::uint32_t> byHash;
        for (SXFileMesh& mesh : meshes_) {
            mesh.materialMap.resize(mesh.materials.size());
            for (std::size_t local = 0; local < mesh.materials.size(); ++local) {
                const SXFileMaterial& material = mesh.materials[local];
                const std::size_t hash = MaterialHash(material);
                // kUnset means no match yet; it also ends the scan of same-hash candidates once
                // one matches.
                std::uint32_t global = kUnset;
                const auto [first, last] = byHash.equal_range(hash);
                for (auto entry = first; entry != last && global == kUnset; ++entry) {
                    if (materials_[entry->second] == material) global = entry->second;
                }
                if (global == kUnset) {
                    global = static_cast<std::uint32_t>(materials_.size());
                    materials_.push_back(material);
                    byHash.emplace(hash, global);
                }
                mesh.materialMap[local] = global;
            }
        }
    });
}

std::uint32_t CImportXFile::GetNumMaterials() const { return static_cast<std::uint32_t>(materials_.size()); }

void CImportXFile::GetMaterial(std::uint32_t index, SMaterial& material) const {
    VEKT_GUARD("vekt::CImportXFile::GetMaterial", [&] {
        // An index at or past GetNumMaterials is fatal.
        if (index >= materials_.size()) VEKT_FATAL("Invalid parameter");
        const SXFileMaterial& source = materials_[index];
        SRenderState& state = material.renderState;
        state.Clear();
        material.name = source.name;
        std::memcpy(material.diffuse, source.faceColour, sizeof(material.diffuse));
        material.specular[0] = source.specular[0];
        material.specular[1] = source.specular[1];
        material.specular[2] = source.specular[2];
        material.specular[3] = 0.0f;
        material.power = source.power;
        material.textureStages.clear();

        const float* colour = source.faceColour;
        // The white test uses IsEqual, but the alpha test is exact. (1,1,1,1) gives mode 0,
        // (0.5,0.5,0.5,1) gives 1, and (1,1,1,0.5) gives 2.
        const bool white = IsEqual(colour[0], 1.0f) && IsEqual(colour[1], 1.0f) && IsEqual(colour[2], 1.0f) &&
                           IsEqual(colour[3], 1.0f);
        state.SetDiffuseMode(white ? 0 : (colour[3] == 1.0f ? 1 : 2));
        const float* specular = source.specular;
        // A specular of (0.0005,0,0) squares to 2.5e-7, under the 0.000001 limit, so it gives mode
        // 0. Likewise a power below 0.000001, negative included, gives no power.
        const float specularSquared = specular[0] * specular[0] + specular[1] * specular[1] + specular[2] * specular[2];
        state.SetSpecularMode(specularSquared < 0.000001f ? 0 : 1);
        state.SetLighting(1);
        state.SetMaterialColours(1);
        state.SetHasPower(source.power < 0.000001f ? 0 : 1);
        state.SetFlatShading(0);
        state.SetFillMode(0);
        state.SetBlendExtra(0);

        // An untextured material leaves cull mode and alpha reference as Clear set them.
        if (source.textureFile.empty()) {
            state.SetNumTextures(0);
            state.SetBlendMode(0);
            state.SetAlphaTest(0);
            return;
        }
        state.SetNumTextures(1);
        const std::string& found = foundTextureFiles_[index];
        const std::string& textureFile = found.empty() ? source.textureFile : found;
        material.textureStages.push_back(STextureStage{textureFile, nullptr});
        state.SetStageTexCoordSet(0, 0);
        state.SetStageFlag(0, 0);
        state.SetStageColourOp(0, 2);

        const STextureKeyword* chosen = nullptr;
        for (const STextureKeyword& keyword : kTextureKeywords) {
            // Keywords are searched, case-sensitively, in the name as the file wrote it.
            // IsAlphaImage is given the name that was found. Example: "wall_vektcutout.png" gives
            // cull 2, alpha test 1 with reference 127, and blend 0.
            if (source.textureFile.find(keyword.keyword) != std::string::npos) {
                chosen = &keyword;
                break;
            }
        }
        if (chosen == nullptr && IsAlphaImage(textureFile)) chosen = &kAlphaImage;
        if (chosen == nullptr) return;
        state.SetCullMode(chosen->cullMode);
        state.SetAlphaTest(chosen->alphaTest);
        // The alpha reference is set only when alpha testing is on.
        if (chosen->alphaTest != 0) state.SetAlphaRef(chosen->alphaRef);
        state.SetBlendMode(chosen->blendMode);
    });
}

// Models made on other systems name their textures by paths of those systems, or in another
// letter case than the files have here. A texture not found as named is looked for by the last
// part of its name beside the model and in the resource folders, and the file found is the one the
// material loads; the log says which.
void CImportXFile::LocateTextureFiles(const std::string& path) {
    // Every material first gets an empty entry, so foundTextureFiles_ can be indexed even when the
    // resource manager is null.
    foundTextureFiles_.assign(materials_.size(), std::string());
    if (resourceManager_ == nullptr) return;
    const std::size_t separator = path.find_last_of("\\/");
    // The folder keeps its trailing separator: "models\tree.x" gives "models\". A bare file name
    // gives an empty folder.
    const std::string modelFolder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        const std::string& named = materials_[i].textureFile;
        // A material with no texture, or whose texture is found as named, keeps its empty entry.
        if (named.empty() || !resourceManager_->FindResourceFile("Texture", named).empty()) continue;
        foundTextureFiles_[i] = resourceManager_->FindModelFileElsewhere("Texture", named, modelFolder);
        if (foundTextureFiles_[i].empty()) continue;
        gLog.Warn(4, ("Texture " + named + " of X-File found as " + foundTextureFiles_[i]).c_str());
    }
}

bool CImportXFile::IsAlphaImage(const std::string& textureFile) const {
    if (resourceManager_ == nullptr) return false;
    const std::string path = resourceManager_->FindResourceFile("Texture", textureFile);
    if (path.empty()) return false;
    D3DXIMAGE_INFO info{};
    // Only D3DFMT_A8R8G8B8 counts. A file that is not found, or whose image info cannot be read,
    // gives false.
    return SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info)) && info.Format == D3DFMT_A8R8G8B8;
}

}  // namespace vekt
