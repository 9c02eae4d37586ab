// Device creation, reset, presentation, loss and reference counts.

#include "D3D9TestSupport.h"
#include "Platform/Win32/Win32Window.h"

namespace d3d9_test {
namespace {

using DeviceLifeTest = DeviceTest;

// Creates on adapter 0 with hardware vertex processing. The device type defaults to HAL so that a
// case can ask for REF.
HRESULT Create(IDirect3D9* direct3d, HWND window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device,
               D3DDEVTYPE type = D3DDEVTYPE_HAL) {
    return direct3d->CreateDevice(0, type, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, parameters, device);
}

// The fixture's device, made with size 0 and X8R8G8B8, must have a 64 × 48 back buffer. A second
// device asked for D3DFMT_UNKNOWN must take the desktop's format and write the chosen size and
// format back into its parameters.
TEST_F(DeviceLifeTest, WindowedDeviceTakesTheClientSizeAndTheDesktopFormat) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, static_cast<UINT>(kWidth));
    EXPECT_EQ(desc.Height, static_cast<UINT>(kHeight));
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(backBuffer->Release(), 0u);
    // With BackBufferCount 1 only index 0 exists, so index 1 is refused.
    EXPECT_EQ(device_->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3DERR_INVALIDCALL);

    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    IDirect3DDevice9* second = nullptr;
    // A second device on the same window is created while the fixture's device is still alive.
    ASSERT_EQ(Create(direct3d_, window_.Handle(), &parameters, &second), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, static_cast<UINT>(kWidth));
    EXPECT_EQ(parameters.BackBufferHeight, static_cast<UINT>(kHeight));
    D3DDISPLAYMODE desktop{};
    direct3d_->GetAdapterDisplayMode(0, &desktop);
    EXPECT_EQ(parameters.BackBufferFormat, desktop.Format);
    EXPECT_EQ(second->Release(), 0u);
}

// Each case changes one field of the windowed parameters and expects a refusal with the out
// pointer left null. Every case passes a null focus window, so in the no-window case neither
// window argument names one.
TEST_F(DeviceLifeTest, CreationRefusesWhatDirect3DRefuses) {
    struct SCase {
        const char* what;
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT expected;
    };
    const SCase cases[] = {
        {"unsupported depth format", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D32; },
         D3DERR_INVALIDCALL},
        {"multisampling", [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = D3DMULTISAMPLE_NONMASKABLE; },
         D3DERR_INVALIDCALL},
        {"interval two", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = D3DPRESENT_INTERVAL_TWO; },
         D3DERR_INVALIDCALL},
        {"no window", [](D3DPRESENT_PARAMETERS& p) { p.hDeviceWindow = nullptr; }, D3DERR_INVALIDCALL},
        {"fullscreen in no mode",
         [](D3DPRESENT_PARAMETERS& p) {
             p.Windowed = FALSE;
             // 1234 × 567 is not among the adapter's modes, so fullscreen has no mode to switch
             // to.
             p.BackBufferWidth = 1234;
             p.BackBufferHeight = 567;
         },
         D3DERR_INVALIDCALL},
    };
    for (const SCase& c : cases) {
        D3DPRESENT_PARAMETERS parameters = WindowedParameters();
        c.change(parameters);
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(Create(direct3d_, nullptr, &parameters, &device), c.expected) << c.what;
        EXPECT_EQ(device, nullptr) << c.what;
    }
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    IDirect3DDevice9* device = nullptr;
    // REF is refused as not available rather than as an invalid call. The following call names
    // neither vertex-processing flag.
    EXPECT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device, D3DDEVTYPE_REF), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_.Handle(), 0, &parameters, &device),
              D3DERR_INVALIDCALL);  // no vertex processing named
}

// Asking for more back buffers than the limit fails but lowers BackBufferCount to that limit, so a
// retry with the same parameters succeeds. By default, 4 becomes 3. After
// SetMaxBackBufferCount(2), 3 becomes 2, and the retry makes a device whose second back buffer can
// be fetched.
TEST_F(DeviceLifeTest, TooManyBackBuffersFailAndLowerTheCount) {
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.BackBufferCount = 4;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(parameters.BackBufferCount, 3u);

    d3d9_testing::SetMaxBackBufferCount(2);
    EXPECT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(parameters.BackBufferCount, 2u);
    ASSERT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), D3D_OK);
    IDirect3DSurface9* second = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &second), D3D_OK);
    second->Release();
    EXPECT_EQ(device->Release(), 0u);

    parameters.BackBufferCount = 0;  // counts as one
    ASSERT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), D3D_OK);
    // The value written back is the count the device really uses.
    EXPECT_EQ(parameters.BackBufferCount, 1u);
    EXPECT_EQ(device->Release(), 0u);
}

// Each injected failure comes back as is from the next CreateDevice, with no device written. The
// final creation shows that an injection affects only the one call.
TEST_F(DeviceLifeTest, InjectedCreationFailuresComeBackUnchanged) {
    for (HRESULT failure : {D3DERR_OUTOFVIDEOMEMORY, D3DERR_NOTAVAILABLE, D3DERR_INVALIDCALL}) {
        d3d9_testing::InjectFailure("IDirect3D9::CreateDevice", failure);
        D3DPRESENT_PARAMETERS parameters = WindowedParameters();
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), failure);
        EXPECT_EQ(device, nullptr);
    }
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(Create(direct3d_, window_.Handle(), &parameters, &device), D3D_OK);  // the failure fired once
    EXPECT_EQ(device->Release(), 0u);
}

// A Reset to 40 × 20 must resize both the back buffer and the viewport and return render states to
// their defaults: the cull mode set to NONE reads back as CCW.
TEST_F(DeviceLifeTest, ResetResizesTheBackBufferAndRestoresDefaults) {
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.BackBufferWidth = 40;
    parameters.BackBufferHeight = 20;
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 20u);
    D3DVIEWPORT9 viewport{};
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 40u);
    EXPECT_EQ(viewport.Height, 20u);
    DWORD cull = 0;
    device_->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));

    // Clearing and reading back at the new size checks that ReadBack follows the Reset: 40 × 20 =
    // 800 values, and the last one is the bottom-right pixel.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const auto picture = ReadBack();
    ASSERT_EQ(picture.size(), 40u * 20u);
    EXPECT_EQ(picture.back() & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Walks through device loss. A Present failing with DEVICELOST leaves the device lost for later
// Presents, and TestCooperativeLevel then reports NOTRESET. Failed Resets keep it there, and only
// a Reset that succeeds brings it back to OK.
TEST_F(DeviceLifeTest, LostDeviceRecoversThroughReset) {
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);  // still lost
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    d3d9_testing::InjectFailure("IDirect3DDevice9::Reset", D3DERR_DEVICELOST);
    // A Reset that fails with DEVICELOST or OUTOFVIDEOMEMORY leaves the device still waiting for a
    // Reset.
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_DEVICELOST);
    d3d9_testing::InjectFailure("IDirect3DDevice9::Reset", D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The injected DEVICELOST affects only this one query; the Reset after it still succeeds.
    d3d9_testing::InjectFailure("IDirect3DDevice9::TestCooperativeLevel", D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);

    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // A Present failure other than DEVICELOST does not lose the device, so TestCooperativeLevel
    // stays OK.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

// EndScene outside a scene and a second BeginScene inside one are both invalid.
TEST_F(DeviceLifeTest, ScenesDoNotNest) {
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

TEST_F(DeviceLifeTest, ClearAndViewportCheckTheirArguments) {
    // Refused in turn: depth 1.5, which is outside 0 to 1; no clear flags; and a rect count of 1
    // with no rects.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // Depth 0.0 is in range, and target, depth and stencil can be cleared together with the D24S8
    // buffer.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0.0f, 0), D3D_OK);
    // X 32 plus width 64 reaches 96, past the 64-pixel target; the next viewport's MaxZ of 2 is
    // outside 0 to 1.
    const D3DVIEWPORT9 outside{32, 0, 64, 10, 0.0f, 1.0f};
    EXPECT_EQ(device_->SetViewport(&outside), D3DERR_INVALIDCALL);
    const D3DVIEWPORT9 badDepth{0, 0, 10, 10, 0.0f, 2.0f};
    EXPECT_EQ(device_->SetViewport(&badDepth), D3DERR_INVALIDCALL);

    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.AutoDepthStencilFormat = D3DFMT_D16;  // no stencil
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    // Once the buffer has no stencil, the stencil flag is refused, while target and depth still
    // clear.
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

// Checks reference counts: a resource adds one to its device, a binding adds nothing to the
// resource, and Get methods add one for the caller.
TEST_F(DeviceLifeTest, ResourcesHoldTheDeviceAndBindingsDoNotCount) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    EXPECT_EQ(device_->AddRef(), 3u);  // the caller, the buffer, this AddRef
    EXPECT_EQ(device_->Release(), 2u);
    EXPECT_EQ(device_->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    EXPECT_EQ(buffer->AddRef(), 2u);  // binding is not counted
    EXPECT_EQ(buffer->Release(), 1u);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(buffer->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device_);
    EXPECT_EQ(owner->Release(), 2u);
    EXPECT_EQ(buffer->Release(), 0u);  // still bound: alive for the device, not for the caller
    // AddRef returning 2 shows the device was back at 1. The buffer gave up its device reference
    // when its own count reached 0, even though the binding still keeps the buffer.
    EXPECT_EQ(device_->AddRef(), 2u);
    EXPECT_EQ(device_->Release(), 1u);
    EXPECT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);  // now it goes

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Level count 0 on an 8 × 8 texture asks for the full chain, 8, 4, 2 and 1, which makes four
    // levels.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);  // the level shares the texture's count
    EXPECT_EQ(level->Release(), 2u);
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(texture->Release(), 0u);

    IDirect3D9* direct3d = nullptr;
    ASSERT_EQ(device_->GetDirect3D(&direct3d), D3D_OK);
    EXPECT_EQ(direct3d->Release(), 2u);  // the test's reference and the device's
}

// Each Set is read back through the matching Get, which adds a reference for the caller. An unset
// slot reads as null, and bad registers, stages or out pointers are refused.
TEST_F(DeviceLifeTest, BindingsAndConstantsReadBackAsTheyWereSet) {
    UseColourPipeline();
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    device_->SetStreamSource(2, buffer, 8, 16);
    device_->SetIndices(indices);
    device_->SetTexture(3, texture);
    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two vectors from register 10 take all eight floats into registers 10 and 11. The pixel
    // constant takes 5 to 8 into register 5.
    device_->SetVertexShaderConstantF(10, constants, 2);
    device_->SetPixelShaderConstantF(5, constants + 4, 1);

    IDirect3DVertexBuffer9* boundBuffer = nullptr;
    UINT offset = 0, stride = 0;
    ASSERT_EQ(device_->GetStreamSource(2, &boundBuffer, &offset, &stride), D3D_OK);
    EXPECT_EQ(boundBuffer, buffer);
    EXPECT_EQ(offset, 8u);
    EXPECT_EQ(stride, 16u);
    EXPECT_EQ(boundBuffer->Release(), 1u);  // Get added a reference for the caller
    ASSERT_EQ(device_->GetStreamSource(1, &boundBuffer, &offset, &stride), D3D_OK);
    // Stream 1 was never set, so it reads back null without failing.
    EXPECT_EQ(boundBuffer, nullptr);
    IDirect3DIndexBuffer9* boundIndices = nullptr;
    ASSERT_EQ(device_->GetIndices(&boundIndices), D3D_OK);
    EXPECT_EQ(boundIndices, indices);
    EXPECT_EQ(boundIndices->Release(), 1u);
    IDirect3DBaseTexture9* boundTexture = nullptr;
    ASSERT_EQ(device_->GetTexture(3, &boundTexture), D3D_OK);
    EXPECT_EQ(boundTexture, texture);
    EXPECT_EQ(boundTexture->Release(), 1u);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->GetVertexDeclaration(&declaration), D3D_OK);
    EXPECT_EQ(declaration, colourDeclaration_);
    declaration->Release();
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(device_->GetVertexShader(&vertexShader), D3D_OK);
    ASSERT_EQ(device_->GetPixelShader(&pixelShader), D3D_OK);
    EXPECT_EQ(vertexShader, colourVertexShader_);
    EXPECT_EQ(pixelShader, colourPixelShader_);
    vertexShader->Release();
    pixelShader->Release();
    float read[8] = {};
    ASSERT_EQ(device_->GetVertexShaderConstantF(10, read, 2), D3D_OK);
    EXPECT_EQ(std::vector<float>(read, read + 8), std::vector<float>(constants, constants + 8));
    ASSERT_EQ(device_->GetPixelShaderConstantF(5, read, 1), D3D_OK);
    EXPECT_EQ(read[0], 5.0f);
    // Two vectors from register 255, texture stage 16 and a null out pointer must each be refused.
    EXPECT_EQ(device_->GetVertexShaderConstantF(255, read, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetTexture(16, &boundTexture), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->GetIndices(nullptr), D3DERR_INVALIDCALL);

    device_->SetStreamSource(2, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    device_->SetTexture(3, nullptr);
    // With everything unbound, each last Release reaches 0, showing that no binding and no Get
    // left a reference behind.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(indices->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace
}  // namespace d3d9_test

namespace d3d9_test {
namespace {

// Has no fixture, so it can set the adapter's modes before the interface exists. ResetAll at both
// ends clears the testing layer's state around the test.
TEST(FullscreenTest, FullscreenDeviceInAChosenModeAndBackToWindowed) {
    d3d9_testing::ResetAll();
    // 640 × 480 is one of the two listed modes, so the fullscreen device can switch to it, and
    // GetDisplayMode must then report width 640.
    d3d9_testing::SetAdapterModes({{1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8}});
    CTestWindow window(320, 240);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window.Handle();
    parameters.Windowed = FALSE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    IDirect3DDevice9* device = nullptr;
    // Asks for software vertex processing, unlike the fixture's hardware flag.
    ASSERT_EQ(direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window.Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    parameters.Windowed = TRUE;
    // Going back to windowed with size 0 takes this window's 320 × 240 client size and writes it
    // back into the parameters.
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(parameters.BackBufferWidth, 320u);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(direct3d->Release(), 0u);
    d3d9_testing::ResetAll();
}

// The back buffer refuses LockRect until a Reset with the lockable flag. After that, a write
// through the lock shows up in a later ReadBack.
TEST_F(DeviceLifeTest, LockableBackBufferReadsAndWritesThePicture) {
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // not asked to be lockable
    backBuffer->Release();

    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
    auto* top = static_cast<std::uint32_t*>(locked.pBits);
    EXPECT_EQ(top[0] & 0xFFFFFF, 0x102030u);
    top[0] = 0xFFFFFFFF;  // the top-left pixel
    ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
    backBuffer->Release();
    const auto picture = ReadBack();
    // Only pixel (0, 0) was written, so (1, 0) still holds the clear colour.
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(picture, 1, 0), 0x102030u);
}

// A back buffer drawn straight into the window must give the picture a back buffer of its own
// gives; where the window's framebuffer cannot (another size or format, a back buffer locked or
// kept across Present), the device keeps one of its own. Every case draws, presents and reads.
TEST_F(DeviceLifeTest, BackBufferLiesInTheWindowOnlyWhereItDrawsTheSamePicture) {
    // Each case changes the window's own setup in one way, expects DrawsIntoWindow to match
    // inWindow, clears blue with a red 10 × 20 block at the top left, presents, and reads back.
    struct SCase {
        const char* what;
        void (*change)(D3DPRESENT_PARAMETERS&);
        bool inWindow;
    };
    const SCase cases[] = {
        {"the window's size and formats", [](D3DPRESENT_PARAMETERS&) {}, true},
        {"another size",
         [](D3DPRESENT_PARAMETERS& p) {
             p.BackBufferWidth = 40;
             p.BackBufferHeight = 20;
         },
         false},
        {"alpha the window lacks", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; }, false},
        {"16-bit colour", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_R5G6B5; }, false},
        {"16-bit depth", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D16; }, false},
        {"depth without stencil", [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_D24X8; }, false},
        {"no depth buffer", [](D3DPRESENT_PARAMETERS& p) { p.EnableAutoDepthStencil = FALSE; }, false},
        {"lockable", [](D3DPRESENT_PARAMETERS& p) { p.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER; }, false},
        {"kept across Present", [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = D3DSWAPEFFECT_COPY; }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        D3DPRESENT_PARAMETERS parameters = WindowedParameters();
        c.change(parameters);
        ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
        EXPECT_EQ(d3d9_testing::DrawsIntoWindow(device_), c.inWindow);
        const D3DRECT left{0, 0, 10, 20};
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device_->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        if (parameters.BackBufferFormat == D3DFMT_R5G6B5) continue;  // ReadBack reads 32-bit pixels
        // Screenshots are taken after Present.
        const auto picture = ReadBack();
        const int width = static_cast<int>(parameters.BackBufferWidth);
        const int height = static_cast<int>(parameters.BackBufferHeight);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // The width and height come from the parameters that Reset wrote back: 64 × 48 for cases
        // left at size 0, or 40 × 20.
        const auto at = [&](int x, int y) { return picture[static_cast<std::size_t>(y * width + x)]; };
        // (0, 0) and (9, 19) are the red block's first and last pixels, and (10, 0) lies just
        // right of it because the rect's right edge is exclusive.
        EXPECT_EQ(at(0, 0) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(at(9, 19) & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(at(10, 0) & 0xFFFFFFu, 0x0000FFu);
        EXPECT_EQ(at(width - 1, height - 1) & 0xFFFFFFu, 0x0000FFu);
    }
}

// The window changes size and the program has not reset the device yet: the frame goes to a back
// buffer of its own, shown scaled. After a Reset to the new size the picture is whole again
// (whether it is drawn in the window then depends on the window's framebuffer following the
// window's size, which an offscreen surface does not).
TEST_F(DeviceLifeTest, AWindowResizedBeforeTheResetStillShowsTheWholePicture) {
    ASSERT_TRUE(d3d9_testing::DrawsIntoWindow(device_));
    // Shrinking the window to 32 × 24 without a Reset must move drawing off the window while the
    // back buffer stays 64 × 48.
    ASSERT_TRUE(MoveWindow(window_.Handle(), 0, 0, 32, 24, FALSE));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    EXPECT_FALSE(d3d9_testing::DrawsIntoWindow(device_));
    // Red over the right half at depth 0.5, in front of the depth of 1.0 that the clear just set.
    DrawColourRect(kWidth / 2.0f, 0, kWidth, kHeight, 0.5f, 0xFFFF0000);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    auto picture = ReadBack();
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kWidth * kHeight));
    // Green at the bottom left and red at the bottom right show that the whole 64 × 48 picture was
    // kept, not a 32 × 24 part of it.
    EXPECT_EQ(Pixel(picture, 0, kHeight - 1), 0x00FF00u);
    EXPECT_EQ(Pixel(picture, kWidth - 1, kHeight - 1), 0xFF0000u);

    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    parameters.BackBufferWidth = parameters.BackBufferHeight = 0;  // the client size
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    // Size 0 now takes the new 32 × 24 client size.
    EXPECT_EQ(parameters.BackBufferWidth, 32u);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    picture = ReadBack();
    ASSERT_EQ(picture.size(), 32u * 24u);
    EXPECT_EQ(picture.front() & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(picture.back() & 0xFFFFFFu, 0x123456u);
}

// Parts of a picture drawn in the window are presented through a copy of their own, as GL cannot
// copy between overlapping parts of one framebuffer.
TEST_F(DeviceLifeTest, PresentingAPartOfAPictureDrawnInTheWindow) {
    ASSERT_TRUE(d3d9_testing::DrawsIntoWindow(device_));
    const D3DRECT left{0, 0, kWidth / 2, kHeight};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device_->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    const RECT source{0, 0, kWidth / 2, kHeight};
    const RECT destination{kWidth / 2, 0, kWidth, kHeight};
    // Presents the left half as the source into the right half of the window.
    ASSERT_EQ(device_->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    // On this layer's software rasteriser the window keeps what was presented: the left half
    // shown in the right half too.
    const auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth - 1, kHeight - 1), 0xFF0000u);
    // A 16 × 12 destination from a 32 × 48 source checks that a scaled part presents too.
    const RECT scaled{0, 0, kWidth / 4, kHeight / 4};
    EXPECT_EQ(device_->Present(&source, &scaled, nullptr, nullptr), D3D_OK);
}

}  // namespace
}  // namespace d3d9_test
