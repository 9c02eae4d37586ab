#pragma once
// The device. One class, its work split by concern over four files: presentation and reset
// (CDevicePresent.cpp), resource creation (CDeviceResources.cpp), state setting
// (CDeviceState.cpp) and drawing (CDeviceDraw.cpp). State calls only record the Direct3D state
// and mark what changed; a draw applies the changed parts once, through the GL state cache.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/GL/CConstantRegisters.h"
#include "Platform/D3D9/GL/CGLState.h"
#include "Platform/D3D9/GL/CRenderTarget.h"

struct SDL_Window;

namespace d3d9 {

class CDirect3D9;
class CAdapter;
class CGLTexture;
class CIndexBuffer;
class CPixelShader;
class CShaderProgram;
class CSurface;
class CVertexBuffer;
class CVertexDeclaration;
class CVertexShader;

class CDevice final : public IDirect3DDevice9 {
public:
    static constexpr UINT kMaxStreams = 16;
    static constexpr UINT kMaxStages = 16;

    static HRESULT Create(CDirect3D9* direct3d, HWND focusWindow, DWORD behaviour,
                          D3DPRESENT_PARAMETERS* parameters, CDevice** device);

    ULONG AddRef() override;
    ULONG Release() override;

    // Presentation and reset
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    BOOL ShowCursor(BOOL bShow) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;

    // Resources
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, void** pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, void** pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, void** pSharedHandle) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;

    // State
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;

    // Drawing
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT startIndex, UINT primCount) override;

    // For the device's objects.
    CGLState& GL() { return gl_; }
    const CAdapter& Adapter() const;
    bool HasClipControl() const;
    // Makes this device's context current if another one is.
    void MakeCurrent();
    CRenderTarget& BackBufferTarget() { return renderTarget_; }
    bool DrawsIntoWindow() const { return renderTarget_.IsWindow(); }
    bool BackBufferLockable() const { return (parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0; }
    std::uint32_t NextShaderSerial() { return ++shaderSerial_; }
    void ForgetShader(std::uint32_t serial);

private:
    enum EDirty : std::uint32_t {
        kDirtyProgram = 1u << 0,
        kDirtyVertexInput = 1u << 1,
        kDirtyIndices = 1u << 2,
        kDirtyViewport = 1u << 3,
    };
    // Programs are linked per shader pair, with or without the alpha test.
    struct SProgramKey {
        std::uint32_t vertexSerial;
        std::uint32_t pixelSerial;
        bool alphaTest;
        bool operator==(const SProgramKey&) const = default;
    };
    struct SProgramKeyHash {
        std::size_t operator()(const SProgramKey& key) const noexcept {
            const std::uint64_t pair = (static_cast<std::uint64_t>(key.vertexSerial) << 32) | key.pixelSerial;
            return std::hash<std::uint64_t>()(pair) ^ static_cast<std::size_t>(key.alphaTest);
        }
    };
    // What the window's own framebuffer holds, in bits per pixel; usable false when GL could not
    // tell.
    struct SWindowFormat {
        GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, sampleBuffers = 0;
        bool usable = false;
    };
    struct SStream {
        CVertexBuffer* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    CDevice(CDirect3D9* direct3d, SDL_Window* window, HWND windowHandle, DWORD behaviour);
    ~CDevice();

    // CDevicePresent.cpp
    static HRESULT CompletePresentParameters(const CAdapter& adapter, HWND window,
                                             D3DPRESENT_PARAMETERS* parameters);
    HRESULT ApplyPresentParameters(const D3DPRESENT_PARAMETERS& parameters);
    HRESULT CreateContext();
    static SWindowFormat QueryWindowFormat();
    bool WindowServes(const D3DPRESENT_PARAMETERS& parameters) const;
    bool WindowHasSize(UINT width, UINT height) const;
    HRESULT MakeTarget(const D3DPRESENT_PARAMETERS& parameters, bool inWindow);
    void FitTarget();
    void PresentPart(const GLint source[4], const GLint destination[4]);
    void ResetState();
    void UnbindAll();

    // CDeviceState.cpp
    void ApplyRenderStates();
    void ApplyViewport();
    void ApplySamplers();
    void BindTextures();

    // CDeviceDraw.cpp
    HRESULT PrepareDraw();
    bool AlphaTestEnabled() const;
    HRESULT BindProgram();
    HRESULT BindVertexInput();
    bool IndicesWithinVertices(INT baseVertex, UINT startIndex, UINT count);

    ULONG refs_ = 1;
    CDirect3D9* direct3d_;
    SDL_Window* window_;
    HWND windowHandle_;
    DWORD behaviour_;
    void* context_ = nullptr;
    D3DPRESENT_PARAMETERS parameters_{};
    bool lost_ = false;
    bool inScene_ = false;
    bool cursorVisible_ = false;

    CGLState gl_;
    SWindowFormat windowFormat_;
    CRenderTarget renderTarget_;
    std::unique_ptr<CSurface> backBuffer_;
    GLuint vertexArray_ = 0;
    std::array<GLuint, kMaxStages> samplers_{};

    // Direct3D state and what changed since the last draw.
    std::array<DWORD, D3DRS_COUNT> renderStates_{};
    std::array<std::array<DWORD, D3DSAMP_COUNT>, kMaxStages> samplerStates_{};
    D3DVIEWPORT9 viewport_{};
    std::uint32_t dirty_ = 0;
    std::uint32_t dirtyGroups_ = 0;
    std::uint32_t dirtyTextures_ = 0;
    std::uint32_t dirtySamplers_ = 0;

    // Bound objects, each holding a private reference.
    std::array<CGLTexture*, kMaxStages> textures_{};
    std::array<SStream, kMaxStreams> streams_{};
    CIndexBuffer* indices_ = nullptr;
    CVertexDeclaration* declaration_ = nullptr;
    CVertexShader* vertexShader_ = nullptr;
    CPixelShader* pixelShader_ = nullptr;

    CConstantRegisters vertexConstants_;
    CConstantRegisters pixelConstants_;
    std::unordered_map<SProgramKey, std::unique_ptr<CShaderProgram>, SProgramKeyHash> programs_;
    CShaderProgram* program_ = nullptr;
    bool programAlphaTest_ = false;
    std::uint32_t shaderSerial_ = 0;
    UINT availableVertices_ = 0;
    float pixelOffset_[2] = {0.0f, 0.0f};
};

}  // namespace d3d9
