#include "game/MeshFailure.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3DX9/D3DX9Shader.h"
#include "Platform/D3DX9/ImageCheck.h"
#include "Platform/Win32/Path.h"
#include "tools/XDump.h"

namespace game {

namespace {

namespace fs = std::filesystem;

struct SShader {
    const char* file;
    const char* profile;
};
// The pair that draws textured faces, and the pair for the others.
constexpr SShader kTexturedShaders[] = {{"DiffuseTex.vsh", "vs_2_0"}, {"ColTex.psh", "ps_2_0"}};
constexpr SShader kPlainShaders[] = {{"Diffuse.vsh", "vs_2_0"}, {"Col.psh", "ps_2_0"}};

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// File names in the media may use either separator, as the engine accepts both.
fs::path InFolder(const std::string& folder, std::string file) {
    return fs::path(folder) / platform_paths::NativePath(std::move(file));
}

std::string WorkingDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

// The reader's reason, without the result code that heads the explanation.
std::string ImportReason(const std::string& path) {
    const std::string explanation = xdump::ExplainImportFailure(path);
    const std::size_t newline = explanation.find('\n');
    return newline == std::string::npos ? explanation : explanation.substr(newline + 1);
}

std::string TextureProblem(const std::string& mediaFolder, const std::vector<std::string>& textures) {
    for (const std::string& texture : textures) {
        const fs::path path = InFolder(mediaFolder, texture);
        if (!Exists(path)) return "its texture " + texture + " is missing from " + mediaFolder;
        const std::string reason = d3dx9_image::ExplainImageFailure(path.string());
        if (!reason.empty()) return "its texture " + texture + " is damaged: " + reason;
    }
    return "";
}

std::string CompileError(const SShader& shader) {
    d3d9::CComRef<ID3DXBuffer> code;
    d3d9::CComRef<ID3DXBuffer> errors;
    const HRESULT result = D3DXCompileShaderFromFileA(shader.file, nullptr, nullptr, "main", shader.profile, 0,
                                                      code.Out(), errors.Out(), nullptr);
    std::string firstLine;
    if (errors) {
        const std::string text(static_cast<const char*>(errors->GetBufferPointer()));
        firstLine = text.substr(0, text.find('\n'));
    }
    if (SUCCEEDED(result)) return "";
    return firstLine.empty() ? "the compiler gives no reason" : firstLine;
}

std::string ShaderProblem(bool textured) {
    std::vector<SShader> shaders(std::begin(kPlainShaders), std::end(kPlainShaders));
    // A textured mesh reaches its own pair first, as the engine does.
    shaders.insert(textured ? shaders.begin() : shaders.end(), std::begin(kTexturedShaders), std::end(kTexturedShaders));
    for (const SShader& shader : shaders) {
        if (!Exists(shader.file)) {
            return std::string("the shader ") + shader.file + " is missing from the working directory, " +
                   WorkingDirectory();
        }
        const std::string error = CompileError(shader);
        if (!error.empty()) return std::string("the shader ") + shader.file + " does not compile: " + error;
    }
    return "";
}

std::string Problem(const std::string& fileName, const std::string& mediaFolder) {
    const fs::path path = InFolder(mediaFolder, fileName);
    if (!Exists(path)) return "the file is missing from " + mediaFolder;
    // A model that reads whole names its textures; they are looked at first, as a texture that
    // cannot be loaded also fails the model's import.
    const std::vector<std::string> textures = xdump::TextureFiles(path.string());
    if (std::string problem = TextureProblem(mediaFolder, textures); !problem.empty()) return problem;
    const std::string importReason = ImportReason(path.string());
    if (!importReason.empty()) return "the file is damaged: " + importReason;
    return ShaderProblem(!textures.empty());
}

// Started away from the run folder: no media folder here, or none of the shader files.
bool StartedElsewhere(const std::string& mediaFolder) {
    std::error_code error;
    if (!fs::is_directory(mediaFolder, error)) return true;
    const auto present = [](const SShader& shader) { return Exists(shader.file); };
    return std::none_of(std::begin(kPlainShaders), std::end(kPlainShaders), present) &&
           std::none_of(std::begin(kTexturedShaders), std::end(kTexturedShaders), present);
}

}  // namespace

std::string ExplainMeshFailure(const std::string& fileName, const std::string& mediaFolder) {
    const std::string problem = Problem(fileName, mediaFolder);
    std::string text = problem.empty() ? "Cannot load " + fileName + " from " + mediaFolder
                                       : "Cannot load " + fileName + ": " + problem;
    if (StartedElsewhere(mediaFolder)) {
        text += "\nStart the game in the run folder (build/run), where its media and shaders are.";
    }
    return text;
}

}  // namespace game
