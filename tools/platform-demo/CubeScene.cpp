#include "tools/platform-demo/CubeScene.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Vekt-Render/DirectX/DXUtility.h"

namespace platform_demo {

namespace {

using vekt::SMeshDataStruct;

constexpr std::uint32_t kGroup = 1;
constexpr UINT kTextureSize = 128;

const SMeshDataStruct kVertexLayout = {
    {vekt::kFloat3, vekt::kPosition0}, {vekt::kFloat3, vekt::kNormal}, {vekt::kFloat2, vekt::kTexCoord}};
const SMeshDataStruct kIndexLayout = {{vekt::kUShort1, vekt::kIndex}};

struct SVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

// 4 x 4 matrices for column vectors, stored column by column: element (row, column) is
// m[column * 4 + row], the layout the shaders' mat4 constants take.
struct SMatrix {
    float m[16] = {};
};

SMatrix Identity() {
    SMatrix result;
    for (int i = 0; i < 4; ++i) result.m[i * 5] = 1.0f;
    return result;
}

SMatrix operator*(const SMatrix& a, const SMatrix& b) {
    SMatrix result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

SMatrix RotationX(float angle) {
    SMatrix result = Identity();
    result.m[5] = std::cos(angle);
    result.m[6] = std::sin(angle);
    result.m[9] = -std::sin(angle);
    result.m[10] = std::cos(angle);
    return result;
}

SMatrix RotationY(float angle) {
    SMatrix result = Identity();
    result.m[0] = std::cos(angle);
    result.m[2] = -std::sin(angle);
    result.m[8] = std::sin(angle);
    result.m[10] = std::cos(angle);
    return result;
}

SMatrix Translation(float x, float y, float z) {
    SMatrix result = Identity();
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

// Left-handed perspective with depth 0 at the near plane and 1 at the far plane.
SMatrix Perspective(float fieldOfViewY, float aspectRatio, float nearZ, float farZ) {
    SMatrix result;
    const float yScale = 1.0f / std::tan(fieldOfViewY / 2.0f);
    result.m[0] = yScale / aspectRatio;
    result.m[5] = yScale;
    result.m[10] = farZ / (farZ - nearZ);
    result.m[11] = 1.0f;
    result.m[14] = -nearZ * farZ / (farZ - nearZ);
    return result;
}

// Six faces of a cube of the given half size, four vertices each: a face's corners lie along
// its two axes `right` and `up` around its centre at the normal.
void FillCube(SVertex* vertices, float half) {
    struct SFace {
        float normal[3];
        float right[3];
        float up[3];
    };
    static const SFace kFaces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    static const float kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int face = 0; face < 6; ++face) {
        const SFace& f = kFaces[face];
        for (int corner = 0; corner < 4; ++corner) {
            SVertex& vertex = vertices[face * 4 + corner];
            const float x = kCorners[corner][0];
            const float y = kCorners[corner][1];
            for (int axis = 0; axis < 3; ++axis) {
                vertex.position[axis] = half * (f.normal[axis] + x * f.right[axis] + y * f.up[axis]);
                vertex.normal[axis] = f.normal[axis];
            }
            vertex.uv[0] = (x + 1.0f) / 2.0f;
            vertex.uv[1] = (1.0f - y) / 2.0f;
        }
    }
}

void FillIndices(WORD* indices) {
    for (WORD face = 0; face < 6; ++face) {
        const WORD first = face * 4;
        const WORD quad[6] = {first, WORD(first + 1), WORD(first + 2), first, WORD(first + 2), WORD(first + 3)};
        std::memcpy(indices + face * 6, quad, sizeof quad);
    }
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// The first line of a compiler's messages, or nothing.
std::string FirstLine(ID3DXBuffer* messages) {
    if (messages == nullptr) return "";
    const std::string text(static_cast<const char*>(messages->GetBufferPointer()));
    return text.substr(0, text.find('\n'));
}

// The code of a shader file of the working directory, compiled for a profile. Throws what people
// need to know when it cannot be had: that the file is not in the working directory and where to
// start the program instead, or the compiler's first error line.
d3d9::CComRef<ID3DXBuffer> CompileShaderFile(const char* file, const char* profile, ID3DXConstantTable** constants) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw std::runtime_error(std::string(file) + " cannot be found in the working directory, " +
                                 std::filesystem::current_path(error).string() +
                                 ". platform-demo reads its shader files from there: start it from build/run, "
                                 "where the build puts it beside them (cd build/run && ./platform-demo).");
    }
    d3d9::CComRef<ID3DXBuffer> code;
    d3d9::CComRef<ID3DXBuffer> messages;
    const HRESULT result =
        D3DXCompileShaderFromFileA(file, nullptr, nullptr, "main", profile, 0, code.Out(), messages.Out(), constants);
    const std::string firstError = FirstLine(messages.Get());
    if (FAILED(result)) {
        throw std::runtime_error(std::string(file) + " cannot be compiled" + (firstError.empty() ? "" : ": " + firstError));
    }
    return code;
}

}  // namespace

CCubeScene::CCubeScene(IDirect3DDevice9* device, vekt::IBufferManager* buffers) : device_(device), buffers_(buffers) {
    Check(device != nullptr && buffers != nullptr, "The render device is not started");
    try {
        CreateBuffers();
        CreateTexture();
        CreateShaders();
    } catch (...) {
        DeleteBuffers();
        throw;
    }
}

CCubeScene::~CCubeScene() {
    DeleteBuffers();
}

// The buffers belong to the manager's group, which the scene empties when it goes.
void CCubeScene::DeleteBuffers() {
    if (buffers_ != nullptr) buffers_->DeleteGroupBuffers(kGroup);
    buffers_ = nullptr;
}

void CCubeScene::CreateBuffers() {
    using vekt::kOK;
    Check(buffers_->CreateBuffer(vekt::kWriteOnly, kVertexLayout, 24, kGroup, &bigVertices_) == kOK &&
              buffers_->CreateBuffer(vekt::kWriteOnly, kIndexLayout, 36, kGroup, &bigIndices_) == kOK &&
              buffers_->CreateBuffer(vekt::kWriteOnly, kVertexLayout, 24, kGroup, &smallVertices_) == kOK &&
              buffers_->CreateBuffer(vekt::kWriteOnly, kIndexLayout, 36, kGroup, &smallIndices_) == kOK,
          "The cube's buffers cannot be made");
    Check(buffers_->AllocateGroupResources(kGroup) == kOK, "The cube's buffers cannot be allocated");
    FillCube(static_cast<SVertex*>(bigVertices_->Lock(0, 24)), 1.0f);
    bigVertices_->Unlock();
    FillCube(static_cast<SVertex*>(smallVertices_->Lock(0, 24)), 0.3f);
    smallVertices_->Unlock();
    FillIndices(static_cast<WORD*>(bigIndices_->Lock(0, 36)));
    bigIndices_->Unlock();
    FillIndices(static_cast<WORD*>(smallIndices_->Lock(0, 36)));
    smallIndices_->Unlock();
}

// A checkerboard of warm and cool squares with a soft gradient, so that every face shows its
// orientation and the filtering.
void CCubeScene::CreateTexture() {
    Check(SUCCEEDED(device_->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                           texture_.Out(), nullptr)),
          "The texture cannot be made");
    D3DLOCKED_RECT locked{};
    Check(SUCCEEDED(texture_->LockRect(0, &locked, nullptr, 0)), "The texture cannot be locked");
    for (UINT y = 0; y < kTextureSize; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < kTextureSize; ++x) {
            const bool warm = ((x / 16) + (y / 16)) % 2 == 0;
            const unsigned shade = 96 + (x + y) * 159 / (2 * kTextureSize);
            row[x] = warm ? D3DCOLOR_XRGB(shade, shade / 2, 32) : D3DCOLOR_XRGB(32, shade / 2 + 40, shade);
        }
    }
    texture_->UnlockRect(0);
}

void CCubeScene::CreateShaders() {
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    Check(vekt::VertexDeclFromDataStruct(kVertexLayout, elements) &&
              SUCCEEDED(device_->CreateVertexDeclaration(elements, declaration_.Out())),
          "The vertex declaration cannot be made");
    d3d9::CComRef<ID3DXBuffer> code = CompileShaderFile("DiffuseTex.vsh", "vs_2_0", constants_.Out());
    HRESULT created =
        device_->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), vertexShader_.Out());
    Check(SUCCEEDED(created), "DiffuseTex.vsh cannot be compiled");
    code = CompileShaderFile("ColTex.psh", "ps_2_0", nullptr);
    created = device_->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), pixelShader_.Out());
    Check(SUCCEEDED(created), "ColTex.psh cannot be compiled");
}

void CCubeScene::Draw(float yaw, float pitch, float spin, float aspectRatio) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device_->SetVertexDeclaration(declaration_.Get());
    device_->SetVertexShader(vertexShader_.Get());
    device_->SetPixelShader(pixelShader_.Get());
    device_->SetTexture(0, texture_.Get());

    const SMatrix viewProjection = Perspective(0.9f, aspectRatio, 0.5f, 100.0f) * Translation(0.0f, 0.0f, 6.5f);
    constants_->SetFloatArray(device_, constants_->GetConstantByName(nullptr, "ViewProjMatrix"), viewProjection.m, 16);

    const SMatrix turned = RotationX(pitch) * RotationY(yaw);
    const SMatrix big = turned * RotationY(spin) * RotationX(spin * 0.5f);
    DrawCube(bigVertices_, bigIndices_, big.m);
    const SMatrix orbit = turned * RotationY(-spin * 1.5f) * Translation(2.0f, 0.0f, 0.0f) * RotationX(spin * 2.0f);
    DrawCube(smallVertices_, smallIndices_, orbit.m);
}

void CCubeScene::DrawCube(vekt::IBuffer* vertices, vekt::IBuffer* indices, const float* world) {
    constants_->SetFloatArray(device_, constants_->GetConstantByName(nullptr, "WorldMatrix"), world, 16);
    vertices->UseAsDataSource(0, vekt::kDefaultStride, 0);
    indices->UseAsDataSource(0, vekt::kDefaultStride, 0);
    // Sub-buffers share their roots: each starts at its root offset.
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(vertices->GetRootOffset()), 0, 24,
                                  indices->GetRootOffset(), 12);
}

}  // namespace platform_demo
