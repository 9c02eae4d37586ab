#include "Vekt-Render/DirectX/CGenericProcessDX.h"

#include <fstream>
#include <iostream>
#include <string>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/DXUtility.h"
#include "Vekt-Render/FileSystemPath.h"
#include "Vekt-Render/Interface/IBuffer.h"

namespace vekt {

namespace {

// The Direct3D value of a field; a field value outside the table is fatal.
template <std::size_t N>
DWORD Translate(const DWORD (&table)[N], unsigned value) {
    if (value >= N) VEKT_FATAL("Invalid parameter");
    return table[value];
}

constexpr DWORD kCullModes[] = {D3DCULL_CCW, D3DCULL_CW, D3DCULL_NONE};
constexpr DWORD kFillModes[] = {D3DFILL_SOLID, D3DFILL_WIREFRAME, D3DFILL_POINT};
constexpr DWORD kAlphaFunctions[] = {D3DCMP_ALWAYS, D3DCMP_GREATER, D3DCMP_LESS};

struct SBlend {
    DWORD source;
    DWORD destination;
};
// Mode 0 draws without blending; the factors of the others.
constexpr SBlend kBlends[] = {
    {D3DBLEND_ONE, D3DBLEND_ZERO},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_ONE, D3DBLEND_ONE},
};

struct SDepth {
    DWORD enable;
    DWORD write;
    DWORD function;
};
constexpr SDepth kDepths[] = {
    {D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL},
    {D3DZB_TRUE, TRUE, D3DCMP_ALWAYS},
    {D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL},
    {D3DZB_FALSE, FALSE, D3DCMP_LESSEQUAL},
};

std::string FirstLine(ID3DXBuffer* errors) {
    if (errors == nullptr) return "Shader compile error";
    const std::string text(static_cast<const char*>(errors->GetBufferPointer()));
    return text.substr(0, text.find('\n'));
}

// Compiles a shader file of the working directory with its constant table.
void CompileShaderFile(const char* file, const char* profile, d3d9::CComRef<ID3DXBuffer>& code,
                       d3d9::CComRef<ID3DXConstantTable>& constants) {
    if (!std::ifstream(FileSystemPath(file))) {
        std::cout << "Can't find/load shader: " << file << std::endl;
        throw CErrorException(kFileError);
    }
    d3d9::CComRef<ID3DXBuffer> errors;
    if (FAILED(D3DXCompileShaderFromFileA(file, nullptr, nullptr, "main", profile, 0, code.Out(), errors.Out(),
                                          constants.Out()))) {
        gLog.Warn(2, FirstLine(errors.Get()).c_str());
        throw CErrorException(kInvalidFormat);
    }
}

// The first register of a 4 x 4 matrix constant: its 16 floats go there as stored, a column per
// register. None when the shader has no such constant.
UINT MatrixRegister(ID3DXConstantTable* constants, const char* name) {
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    const D3DXHANDLE handle = constants->GetConstantByName(nullptr, name);
    if (handle == nullptr || FAILED(constants->GetConstantDesc(handle, &desc, &count))) return CGenericProcessDX::kNoRegister;
    if (desc.RegisterSet != D3DXRS_FLOAT4 || desc.RegisterCount != 4 || desc.Rows != 4 || desc.Columns != 4)
        return CGenericProcessDX::kNoRegister;
    return desc.RegisterIndex;
}

// The register of a constant that fits one register (a float or a vector of up to four); none
// when the shader has no such constant.
UINT VectorRegister(ID3DXConstantTable* constants, const char* name) {
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    const D3DXHANDLE handle = constants->GetConstantByName(nullptr, name);
    if (handle == nullptr || FAILED(constants->GetConstantDesc(handle, &desc, &count))) return CGenericProcessDX::kNoRegister;
    if (desc.RegisterSet != D3DXRS_FLOAT4 || desc.RegisterCount != 1) return CGenericProcessDX::kNoRegister;
    return desc.RegisterIndex;
}

// Towards the light in the camera's own axes (x right, y up, z ahead): from above and behind the
// viewer's right shoulder, so that what faces the viewer is lit and the shape shows in the shade
// of the sides turned away.
constexpr float kLightFromCamera[3] = {0.35f, 0.55f, -0.76f};

void ShaderNotCreated(const char* file) {
    gLog.Warn(2, (std::string("Can't create shader ") + file).c_str());
    throw CErrorException(kInvalidFormat);
}

}  // namespace

CGenericProcessDX::CGenericProcessDX(IDirect3DDevice9* device, const SRenderProcessSpec& spec,
                                     const SRenderBucketDesc& desc)
    : device_(device), spec_(spec) {
    VEKT_GUARD("vekt::CGenericProcessDX::CGenericProcessDX", [&] {
        if (device_ == nullptr || desc.numBuffers == 0 || desc.buffers[0] == nullptr) VEKT_FATAL("Invalid parameter");
        CreateDeclaration(desc);
        CreateShaders(desc.numTextures > 0);
    });
}

CGenericProcessDX::~CGenericProcessDX() = default;

void CGenericProcessDX::CreateDeclaration(const SRenderBucketDesc& desc) {
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    // A layout the device cannot read could only draw nothing.
    if (!VertexDeclFromDataStruct(desc.buffers[0]->GetDataStruct(), elements) ||
        FAILED(device_->CreateVertexDeclaration(elements, declaration_.Out()))) {
        throw CErrorException(kInvalidFormat);
    }
}

void CGenericProcessDX::CreateShaders(bool textured) {
    const char* vertexFile = textured ? kTexturedVertexShaderFile : kVertexShaderFile;
    const char* pixelFile = textured ? kTexturedPixelShaderFile : kPixelShaderFile;
    d3d9::CComRef<ID3DXBuffer> code;
    CompileShaderFile(vertexFile, "vs_2_0", code, vertexConstants_);
    if (FAILED(device_->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), vertexShader_.Out())))
        ShaderNotCreated(vertexFile);
    CompileShaderFile(pixelFile, "ps_2_0", code, pixelConstants_);
    if (FAILED(device_->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), pixelShader_.Out())))
        ShaderNotCreated(pixelFile);
    viewProjRegister_ = MatrixRegister(vertexConstants_.Get(), "ViewProjMatrix");
    worldRegister_ = MatrixRegister(vertexConstants_.Get(), "WorldMatrix");
    materialColourRegister_ = VectorRegister(vertexConstants_.Get(), "MaterialColour");
    lightDirectionRegister_ = VectorRegister(vertexConstants_.Get(), "LightDirection");
    shadingRegister_ = VectorRegister(vertexConstants_.Get(), "Shading");
}

bool CGenericProcessDX::TakesVertexColour() const { return spec_.DiffuseSource() != 0; }

void CGenericProcessDX::SetShading(const SRenderContext& context) const {
    // Vertex colours are a mesh's own final colours; without them the material's colour shows,
    // lit where the lighting state is on and normals say which way the surface faces.
    const bool lit = !TakesVertexColour() && spec_.renderState.Lighting() != 0 && spec_.HasNormal() != 0;
    if (shadingRegister_ != kNoRegister) {
        const float shading[4] = {TakesVertexColour() ? 0.0f : 1.0f, lit ? 1.0f : 0.0f, 0.0f, 0.0f};
        device_->SetVertexShaderConstantF(shadingRegister_, shading, 1);
    }
    if (lightDirectionRegister_ != kNoRegister) {
        // The camera matrix's first three columns are the camera's axes in the world.
        const float* axes = context.cameraMatrix.e;
        float towardsLight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int row = 0; row < 3; ++row) {
            for (int axis = 0; axis < 3; ++axis) towardsLight[row] += axes[4 * axis + row] * kLightFromCamera[axis];
        }
        device_->SetVertexShaderConstantF(lightDirectionRegister_, towardsLight, 1);
    }
}

void CGenericProcessDX::Start(const SRenderContext& context) {
    VEKT_GUARD("vekt::CGenericProcessDX::Start", [&] {
        SetRasterStates();
        SetAlphaStates();
        SetDepthStates();
        device_->SetVertexDeclaration(declaration_.Get());
        device_->SetVertexShader(vertexShader_.Get());
        device_->SetPixelShader(pixelShader_.Get());
        if (viewProjRegister_ != kNoRegister)
            device_->SetVertexShaderConstantF(viewProjRegister_, context.viewProjMatrix.e, 4);
        SetShading(context);
    });
}

void CGenericProcessDX::SetRasterStates() const {
    const SRenderState& state = spec_.renderState;
    device_->SetRenderState(D3DRS_LIGHTING, state.Lighting());
    device_->SetRenderState(D3DRS_CULLMODE, Translate(kCullModes, state.CullMode()));
    device_->SetRenderState(D3DRS_FILLMODE, Translate(kFillModes, state.FillMode()));
    device_->SetRenderState(D3DRS_SHADEMODE, state.FlatShading() != 0 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
}

void CGenericProcessDX::SetAlphaStates() const {
    const SRenderState& state = spec_.renderState;
    const DWORD alphaFunction = Translate(kAlphaFunctions, state.AlphaTest());
    if (state.AlphaTest() == 0) {
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    } else {
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHAFUNC, alphaFunction);
        device_->SetRenderState(D3DRS_ALPHAREF, state.AlphaRef());
    }
    if (state.BlendMode() >= std::size(kBlends)) VEKT_FATAL("Invalid parameter");
    if (state.BlendMode() == 0) {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    } else {
        const SBlend& blend = kBlends[state.BlendMode()];
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, blend.source);
        device_->SetRenderState(D3DRS_DESTBLEND, blend.destination);
    }
}

void CGenericProcessDX::SetDepthStates() const {
    const SDepth& depth = kDepths[spec_.DepthMode()];
    device_->SetRenderState(D3DRS_ZENABLE, depth.enable);
    if (depth.enable == D3DZB_FALSE) return;
    device_->SetRenderState(D3DRS_ZWRITEENABLE, depth.write);
    device_->SetRenderState(D3DRS_ZFUNC, depth.function);
}

void CGenericProcessDX::SetPrimitiveData(NodeMatrixHolder matrices, const SRenderRecord& record) {
    VEKT_GUARD("vekt::CGenericProcessDX::SetPrimitiveData", [&] {
        if (matrices == nullptr || *matrices == nullptr) VEKT_FATAL("Invalid parameter");
        if (worldRegister_ != kNoRegister)
            device_->SetVertexShaderConstantF(worldRegister_, (*matrices)[record.nodeIndex].e, 4);
        // The material's colour is the primitive's, not the process's: primitives of materials
        // that differ only in colour share the process and its bucket.
        if (materialColourRegister_ != kNoRegister && !TakesVertexColour())
            device_->SetVertexShaderConstantF(materialColourRegister_, record.materialColour, 1);
    });
}

}  // namespace vekt
