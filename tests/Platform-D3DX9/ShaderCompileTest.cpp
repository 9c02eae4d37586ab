// Shader compilation: the game's four shader files, their constant tables, and the failures.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "D3D9TestSupport.h"
#include "Platform/D3DX9/D3DX9Shader.h"

namespace {

using d3d9_test::SafeRelease;

std::string ShaderPath(const char* name) { return std::string(MORA_SHADER_DIR) + "/" + name; }

struct SCompiled {
    HRESULT result = E_FAIL;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ID3DXConstantTable* constants = nullptr;

    ~SCompiled() {
        SafeRelease(code);
        SafeRelease(errors);
        SafeRelease(constants);
    }
    std::string Errors() const { return errors != nullptr ? static_cast<const char*>(errors->GetBufferPointer()) : ""; }
};

void Compile(const std::string& path, const char* profile, SCompiled* out, const char* entry = "main") {
    out->result = D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, entry, profile, 0, &out->code,
                                             &out->errors, &out->constants);
}

// A source file in a fresh temporary folder, removed with the object.
class CTemporarySource {
public:
    explicit CTemporarySource(const std::string& text)
        : folder_(std::filesystem::temp_directory_path() /
                  ("mora-shader-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_))) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "shader.glsl") << text;
    }
    ~CTemporarySource() { std::filesystem::remove_all(folder_); }
    std::string Path() const { return (folder_ / "shader.glsl").string(); }
    std::string BackslashPath() const { return folder_.string() + "\\shader.glsl"; }

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
};

UINT RegisterOf(ID3DXConstantTable* table, const char* name, UINT* count = nullptr) {
    D3DXHANDLE handle = table->GetConstantByName(nullptr, name);
    EXPECT_NE(handle, nullptr) << name;
    D3DXCONSTANT_DESC desc{};
    UINT descriptions = 1;
    EXPECT_EQ(table->GetConstantDesc(handle, &desc, &descriptions), D3D_OK);
    if (count != nullptr) *count = desc.RegisterCount;
    return desc.RegisterIndex;
}

TEST(ShaderCompileTest, TheGameShadersCompileWithTheirConstants) {
    for (const char* name : {"Diffuse.vsh", "DiffuseTex.vsh"}) {
        SCompiled vertex;
        Compile(ShaderPath(name), "vs_2_0", &vertex);
        ASSERT_EQ(vertex.result, D3D_OK) << name << vertex.Errors();
        UINT count = 0;
        EXPECT_EQ(RegisterOf(vertex.constants, "ViewProjMatrix", &count), 0u);
        EXPECT_EQ(count, 4u);
        EXPECT_EQ(RegisterOf(vertex.constants, "WorldMatrix", &count), 4u);
        EXPECT_EQ(count, 4u);
    }
    SCompiled pixel;
    Compile(ShaderPath("ColTex.psh"), "ps_2_0", &pixel);
    ASSERT_EQ(pixel.result, D3D_OK) << pixel.Errors();
    EXPECT_EQ(pixel.constants->GetSamplerIndex(pixel.constants->GetConstantByName(nullptr, "Texture0")), 0u);
    D3DXCONSTANTTABLE_DESC desc{};
    ASSERT_EQ(pixel.constants->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Constants, 1u);
    SCompiled plain;
    Compile(ShaderPath("Col.psh"), "ps_2_0", &plain);
    EXPECT_EQ(plain.result, D3D_OK) << plain.Errors();
}

TEST(ShaderCompileTest, FailuresGiveInvalidDataWithAReason) {
    SCompiled missing;
    Compile("no/such/Diffuse.vsh", "vs_2_0", &missing);
    EXPECT_EQ(missing.result, D3DXERR_INVALIDDATA);
    EXPECT_EQ(missing.code, nullptr);
    EXPECT_NE(missing.Errors().find("cannot open"), std::string::npos) << missing.Errors();

    struct SCase {
        const char* what;
        const char* source;
        const char* profile;
    };
    const SCase cases[] = {
        {"no version", "void main() {}\n", "vs_2_0"},
        {"another version", "#version 450\nvoid main() {}\n", "vs_2_0"},
        {"no main", "#version 330 core\nvoid start() {}\n", "vs_2_0"},
        {"unbalanced", "#version 330 core\nvoid main() {\n", "vs_2_0"},
        {"uniform block", "#version 330 core\nuniform B { vec4 v; };\nvoid main() {}\n", "vs_2_0"},
        {"no colour output", "#version 330 core\nvoid main() {}\n", "ps_2_0"},
        {"unknown profile", "#version 330 core\nvoid main() {}\n", "gs_4_0"},
    };
    for (const SCase& c : cases) {
        CTemporarySource source(c.source);
        SCompiled compiled;
        Compile(source.Path(), c.profile, &compiled);
        EXPECT_EQ(compiled.result, D3DXERR_INVALIDDATA) << c.what;
        EXPECT_FALSE(compiled.Errors().empty()) << c.what;
    }
    SCompiled wrongEntry;
    Compile(ShaderPath("Col.psh"), "ps_2_0", &wrongEntry, "PixelMain");
    EXPECT_EQ(wrongEntry.result, D3DXERR_INVALIDDATA);
    EXPECT_EQ(D3DXCompileShaderFromFileA(nullptr, nullptr, nullptr, "main", "vs_2_0", 0, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

TEST(ShaderCompileTest, PathsMayUseBackslashesAndDefinesReachTheSource) {
    CTemporarySource source("#version 330 core\nout vec4 C;\nvoid main() { C = vec4(VALUE); }\n");
    const D3DXMACRO defines[] = {{"VALUE", "0.5"}, {nullptr, nullptr}};
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXCompileShaderFromFileA(source.BackslashPath().c_str(), defines, nullptr, "main", "ps_2_0", 0, &code,
                                         nullptr, nullptr),
              D3D_OK);
    const auto* words = static_cast<const DWORD*>(code->GetBufferPointer());
    std::string text;
    ASSERT_TRUE(ReadShaderCode(words, kShaderCodePixel, &text));
    EXPECT_NE(text.find("#define VALUE 0.5"), std::string::npos);
    EXPECT_EQ(code->Release(), 0u);
}

class ShaderDrawTest : public d3d9_test::DeviceTest {};

TEST_F(ShaderDrawTest, WithADeviceGLFindsTypeErrorsAtCompileTime) {
    CTemporarySource source("#version 330 core\nout vec4 C;\nvoid main() { C = vec3(1.0); }\n");
    SCompiled compiled;
    Compile(source.Path(), "ps_2_0", &compiled);
    EXPECT_EQ(compiled.result, D3DXERR_INVALIDDATA);
    EXPECT_FALSE(compiled.Errors().empty());
}

TEST_F(ShaderDrawTest, GameShadersDrawWithMatricesSetThroughTheConstantTable) {
    SCompiled vertex, pixel;
    Compile(ShaderPath("Diffuse.vsh"), "vs_2_0", &vertex);
    Compile(ShaderPath("Col.psh"), "ps_2_0", &pixel);
    ASSERT_EQ(vertex.result, D3D_OK) << vertex.Errors();
    ASSERT_EQ(pixel.result, D3D_OK) << pixel.Errors();
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(device_->CreateVertexShader(static_cast<const DWORD*>(vertex.code->GetBufferPointer()), &vertexShader),
              D3D_OK);
    ASSERT_EQ(device_->CreatePixelShader(static_cast<const DWORD*>(pixel.code->GetBufferPointer()), &pixelShader),
              D3D_OK);
    IDirect3DVertexShader9* wrongKind = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(static_cast<const DWORD*>(pixel.code->GetBufferPointer()), &wrongKind),
              D3DERR_INVALIDCALL);  // a pixel shader's code
    EXPECT_EQ(wrongKind, nullptr);

    // Column-major, column vectors: the world matrix moves the unit square right by 1 (half the
    // target) and the view-projection scales by 0.5.
    D3DXMATRIX world{}, viewProjection{};
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    world.m[3][0] = 1.0f;  // column 3 holds the position
    viewProjection.m[0][0] = viewProjection.m[1][1] = 0.5f;
    viewProjection.m[2][2] = viewProjection.m[3][3] = 1.0f;
    ASSERT_EQ(vertex.constants->SetMatrix(device_, "WorldMatrix", &world), D3D_OK);
    ASSERT_EQ(vertex.constants->SetMatrix(device_, "ViewProjMatrix", &viewProjection), D3D_OK);
    EXPECT_EQ(vertex.constants->SetMatrix(device_, "NoSuchMatrix", &world), D3DERR_INVALIDCALL);

    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    UseColourPipeline();
    device_->SetVertexShader(vertexShader);
    device_->SetPixelShader(pixelShader);
    // Square (-1..1) → world x 0..2 → clip x 0..1, y -0.5..0.5: the right half's middle band.
    DrawColourTriangles({{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}, {1, -1, 0.5f, 0xFFFF0000},
                         {-1, -1, 0.5f, 0xFFFF0000}},
                        {0, 1, 2, 0, 2, 3});
    const auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, kWidth * 3 / 4, kHeight / 2), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth / 4, kHeight / 2), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, kWidth * 3 / 4, 2), 0x0000FFu);

    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    EXPECT_EQ(vertexShader->Release(), 0u);
    EXPECT_EQ(pixelShader->Release(), 0u);
}

}  // namespace
