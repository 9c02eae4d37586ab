/*
 * Gives the Direct3D 9 tests a popup window, a device created on it for each test, helpers that
 * turn pixel rectangles into clip space and draw them through a colour shader pair, a textured
 * quad over the whole target, and a copy of the back buffer in memory for checking pixels.
 * DeviceTest::SetUp resets the testing layer, then creates the interface and a HAL device on the
 * window. TearDown releases the pipeline objects the helpers made and expects the device and the
 * interface each to drop to zero references. Pipeline objects are made on first use and kept in
 * fields until ReleasePipeline, so one test can draw many times through them. GLSL sources become
 * shader code through Code before CreateVertexShader or CreatePixelShader sees them.
 */
#include "D3D9TestSupport.h"

#include <cstring>

#include "Platform/Win32/Win32.h"

namespace d3d9_test {

namespace {

// Every message goes to the default handling: the tests need a window handle, not any message
// processing.
LRESULT TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The same name is used to register the class and to create each window from it.
constexpr LPCSTR kTestWindowClass = "D3D9TestWindow";

}  // namespace

CTestWindow::CTestWindow(int width, int height) {
    // A function-local static registers the class once per process, and later windows reuse the
    // stored atom; a failed registration (atom 0) stays failed for every later window.
    static const ATOM registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = TestWindowProcedure;
        windowClass.lpszClassName = kTestWindowClass;
        return RegisterClassExA(&windowClass);
    }();
    // Without a class no window is made and handle_ stays null, so the handle assertion in
    // DeviceTest::SetUp stops the test.
    if (registered == 0) return;
    // A popup has no frame: its client area is the size asked for.
    handle_ = CreateWindowExA(0, kTestWindowClass, "d3d9 test", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                              nullptr, nullptr);
}

CTestWindow::~CTestWindow() {
    if (handle_ != nullptr) DestroyWindow(handle_);
}

// Maps pixel x in [0, width] onto clip x in [-1, 1]: with width 64, pixel 32 gives 32 / 64 × 2 − 1
// = 0, and pixel 64 gives 1.
float ClipX(float pixelX, int width) { return pixelX / static_cast<float>(width) * 2.0f - 1.0f; }
// Flips the axis because screen rows grow downward while clip y grows upward: with height 48,
// pixel 0 gives 1, pixel 12 gives 1 − 0.5 = 0.5, and pixel 48 gives −1.
float ClipY(float pixelY, int height) { return 1.0f - pixelY / static_cast<float>(height) * 2.0f; }

// Returns a vector, so callers can pass .data() of a temporary; the temporary lives until the end
// of the full expression, which covers the Create call it is passed to.
std::vector<DWORD> Code(DWORD kind, const std::string& source) { return MakeShaderCode(kind, source); }

// Passes the position through unchanged, so the vertices must already be in clip space, and hands
// the vertex colour on to the pixel shader.
const char* const kColourVertexShader = R"(#version 330 core
layout(location = 0) in vec3 Position;
layout(location = 4) in vec4 Colour;
out vec4 vColour;
void main() {
    gl_Position = vec4(Position, 1.0);
    vColour = Colour;
}
)";

const char* const kColourPixelShader = R"(#version 330 core
in vec4 vColour;
out vec4 FragColour;
void main() { FragColour = vColour; }
)";

// Passes the position through as clip space and hands the texture coordinate on, for the quad
// built in UseTexturedQuad.
const char* const kTexturedVertexShader = R"(#version 330 core
layout(location = 0) in vec3 Position;
layout(location = 8) in vec2 TexCoord;
out vec2 vTexCoord;
void main() {
    gl_Position = vec4(Position, 1.0);
    vTexCoord = TexCoord;
}
)";

// Samples Texture at the interpolated coordinate; the texture and sampler states that apply are
// whatever the test has set on the device.
const char* const kTexturedPixelShader = R"(#version 330 core
uniform sampler2D Texture;
in vec2 vTexCoord;
out vec4 FragColour;
void main() { FragColour = texture(Texture, vTexCoord); }
)";

// Resetting first keeps failures injected or limits set by an earlier test out of this one; each
// ASSERT stops the test before a null window, interface or device is used.
void DeviceTest::SetUp() {
    d3d9_testing::ResetAll();
    ASSERT_NE(window_.Handle(), nullptr);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.Handle(),
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
              D3D_OK);
}

// Pipeline objects go first because each holds a device reference; once they are gone, a Release
// result of 0 shows the test left no other reference on the device or the interface.
void DeviceTest::TearDown() {
    ReleasePipeline();
    if (device_ != nullptr) {
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) {
        EXPECT_EQ(direct3d_->Release(), 0u);
    }
    d3d9_testing::ResetAll();
}

// BackBufferWidth and BackBufferHeight stay 0, so the device takes the window's client size (64 ×
// 48 by default). Tests copy this and change fields for Reset or for a second CreateDevice.
D3DPRESENT_PARAMETERS DeviceTest::WindowedParameters() const {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window_.Handle();
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return parameters;
}

// Copies through GetRenderTargetData into a system-memory surface because the back buffer refuses
// LockRect unless the device was reset with the lockable flag. The rows are then packed into Width
// × Height values.
std::vector<std::uint32_t> DeviceTest::ReadBack() {
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr),
              D3D_OK);
    EXPECT_EQ(device_->GetRenderTargetData(backBuffer, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Rows are copied one at a time because Pitch can exceed Width × 4. Each row takes four bytes
    // per pixel, so only 32-bit formats read back correctly.
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT row = 0; row < desc.Height; ++row) {
        std::memcpy(picture.data() + static_cast<std::size_t>(row) * desc.Width,
                    static_cast<const BYTE*>(locked.pBits) + static_cast<std::size_t>(row) * locked.Pitch,
                    desc.Width * 4);
    }
    copy->UnlockRect();
    copy->Release();
    backBuffer->Release();
    return picture;
}

// Asks for the back buffer's width on every call, so the index stays right after a Reset to
// another size; picture must come from a ReadBack taken at that same size. The index is y × Width
// + x: (1, 0) is element 1 and (0, 1) is element Width.
std::uint32_t DeviceTest::Pixel(const std::vector<std::uint32_t>& picture, int x, int y) const {
    IDirect3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    // X8R8G8B8 leaves the top byte undefined: compare colours only.
    return picture[static_cast<std::size_t>(y) * desc.Width + static_cast<std::size_t>(x)] & 0x00FFFFFFu;
}

void DeviceTest::UseColourPipeline() {
    // The shaders and the declaration are made only on the first call. Later calls just bind them
    // again, which lets a test return to this pipeline after UseTexturedQuad.
    if (colourVertexShader_ == nullptr) {
        ASSERT_EQ(device_->CreateVertexShader(Code(kShaderCodeVertex, kColourVertexShader).data(), &colourVertexShader_),
                  D3D_OK);
        ASSERT_EQ(device_->CreatePixelShader(Code(kShaderCodePixel, kColourPixelShader).data(), &colourPixelShader_),
                  D3D_OK);
        // A FLOAT3 position at offset 0 and a D3DCOLOR at offset 12 match SColourVertex: three
        // 4-byte floats, then the colour.
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
            D3DDECL_END(),
        };
        ASSERT_EQ(device_->CreateVertexDeclaration(elements, &colourDeclaration_), D3D_OK);
    }
    device_->SetVertexShader(colourVertexShader_);
    device_->SetPixelShader(colourPixelShader_);
    device_->SetVertexDeclaration(colourDeclaration_);
}

void DeviceTest::DrawColourTriangles(const std::vector<SColourVertex>& vertices, const std::vector<WORD>& indices) {
    if (colourVertexShader_ == nullptr) UseColourPipeline();
    // Each call releases the previous pair of buffers and makes new ones sized to its inputs, so
    // at most one pair is alive; the stream and index bindings are replaced below. The draw sits
    // in a scene of its own, and there is no clear or present.
    if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
    if (indexBuffer_ != nullptr) indexBuffer_->Release();
    const UINT vertexBytes = static_cast<UINT>(vertices.size() * sizeof(SColourVertex));
    const UINT indexBytes = static_cast<UINT>(indices.size() * sizeof(WORD));
    ASSERT_EQ(device_->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertexBuffer_, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &indexBuffer_, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vertexBuffer_->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(data, vertices.data(), vertexBytes);
    ASSERT_EQ(vertexBuffer_->Unlock(), D3D_OK);
    ASSERT_EQ(indexBuffer_->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memcpy(data, indices.data(), indexBytes);
    ASSERT_EQ(indexBuffer_->Unlock(), D3D_OK);
    device_->SetStreamSource(0, vertexBuffer_, 0, sizeof(SColourVertex));
    device_->SetIndices(indexBuffer_);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // The primitive count is the index count divided by 3 in whole numbers: six indices draw two
    // triangles, and a trailing partial triangle is dropped.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertices.size()), 0,
                                            static_cast<UINT>(indices.size() / 3)),
              D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

// On the default 64 × 48 target, DrawColourRect(32, 0, 64, 48, …) covers clip x from 0 to 1 and
// clip y from 1 to −1, which is the right half.
void DeviceTest::DrawColourRect(float x1, float y1, float x2, float y2, float z, D3DCOLOR colour) {
    const float left = ClipX(x1, kWidth), right = ClipX(x2, kWidth);
    const float top = ClipY(y1, kHeight), bottom = ClipY(y2, kHeight);
    // Clockwise on screen: Direct3D's front faces.
    DrawColourTriangles({{left, top, z, colour}, {right, top, z, colour}, {right, bottom, z, colour},
                         {left, bottom, z, colour}},
                        {0, 1, 2, 0, 2, 3});
}

// Made once, like the colour pipeline. The quad's four vertices cover clip space from −1 to 1 at
// depth 0.5.
void DeviceTest::UseTexturedQuad() {
    if (texturedVertexShader_ == nullptr) {
        ASSERT_EQ(device_->CreateVertexShader(Code(kShaderCodeVertex, kTexturedVertexShader).data(),
                                              &texturedVertexShader_),
                  D3D_OK);
        ASSERT_EQ(device_->CreatePixelShader(Code(kShaderCodePixel, kTexturedPixelShader).data(), &texturedPixelShader_),
                  D3D_OK);
        const D3DVERTEXELEMENT9 elements[] = {
            {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
            {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
            D3DDECL_END(),
        };
        ASSERT_EQ(device_->CreateVertexDeclaration(elements, &texturedDeclaration_), D3D_OK);
        // The strip order is top-left, top-right, bottom-left, bottom-right. A strip alternates
        // winding between its two triangles, which is why culling is turned off below.
        const STexturedVertex quad[4] = {
            {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        ASSERT_EQ(device_->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &quadBuffer_, nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(quadBuffer_->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof(quad));
        ASSERT_EQ(quadBuffer_->Unlock(), D3D_OK);
    }
    device_->SetVertexShader(texturedVertexShader_);
    device_->SetPixelShader(texturedPixelShader_);
    device_->SetVertexDeclaration(texturedDeclaration_);
    device_->SetStreamSource(0, quadBuffer_, 0, sizeof(STexturedVertex));
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void DeviceTest::DrawTexturedQuad() {
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    // Two triangles from vertex 0 of the strip cover the whole target.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
}

// Unbinds stream 0, the indices and texture stage 0 first, so device bindings do not keep the
// objects alive after their Release. The device check lets TearDown call this when SetUp failed
// before making a device, and SafeRelease nulls each field, so a second call does nothing.
void DeviceTest::ReleasePipeline() {
    if (device_ != nullptr) {
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
        device_->SetTexture(0, nullptr);
    }
    SafeRelease(quadBuffer_);
    SafeRelease(texturedDeclaration_);
    SafeRelease(texturedVertexShader_);
    SafeRelease(texturedPixelShader_);
    SafeRelease(vertexBuffer_);
    SafeRelease(indexBuffer_);
    SafeRelease(colourDeclaration_);
    SafeRelease(colourVertexShader_);
    SafeRelease(colourPixelShader_);
}

}  // namespace d3d9_test
