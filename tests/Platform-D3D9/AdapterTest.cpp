// The Direct3D object and adapter 0: modes, identifier, format checks and capabilities.

#include <cstring>

#include "D3D9TestSupport.h"

namespace d3d9_test {
namespace {

class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override { d3d9_testing::ResetAll(); }
    void TearDown() override { d3d9_testing::ResetAll(); }
};

TEST_F(AdapterTest, CreateNeedsTheSdkVersionAndCountsReferences) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    EXPECT_EQ(direct3d->AddRef(), 2u);
    EXPECT_EQ(direct3d->Release(), 1u);
    EXPECT_EQ(direct3d->GetAdapterCount(), 1u);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(AdapterTest, ReportsTheChosenDisplayModesByFormat) {
    d3d9_testing::SetAdapterModes({{1024, 768, 60, D3DFMT_X8R8G8B8},
                                   {800, 600, 75, D3DFMT_X8R8G8B8},
                                   {800, 600, 60, D3DFMT_X8R8G8B8},
                                   {640, 480, 60, D3DFMT_R5G6B5}});
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
    EXPECT_EQ(direct3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(direct3d->GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 0u);

    D3DDISPLAYMODE mode{};
    ASSERT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3D_OK);  // smallest first
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    ASSERT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, &mode), D3DERR_INVALIDCALL);
    d3d9_testing::InjectFailure("IDirect3D9::EnumAdapterModes", D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), D3DERR_NOTAVAILABLE);

    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &mode), D3D_OK);  // the first chosen mode is current
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(AdapterTest, SdlModesAlwaysIncludeTheDesktop) {
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(direct3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_GT(desktop.Width, 0u);
    EXPECT_GT(desktop.RefreshRate, 0u);
    EXPECT_GE(direct3d->GetAdapterModeCount(0, desktop.Format), 1u);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(AdapterTest, IdentifierNamesTheRendererWithAStableDeviceIdentifier) {
    IDirect3D9* first = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3D9* second = Direct3DCreate9(D3D_SDK_VERSION);
    D3DADAPTER_IDENTIFIER9 a{}, b{};
    ASSERT_EQ(first->GetAdapterIdentifier(0, 0, &a), D3D_OK);
    ASSERT_EQ(second->GetAdapterIdentifier(0, 0, &b), D3D_OK);
    EXPECT_GT(std::strlen(a.Description), 0u);
    EXPECT_GT(std::strlen(a.Driver), 0u);
    EXPECT_TRUE(a.DeviceIdentifier == b.DeviceIdentifier);
    EXPECT_FALSE(a.DeviceIdentifier == GUID{});
    EXPECT_EQ(first->GetAdapterIdentifier(1, 0, &a), D3DERR_INVALIDCALL);
    d3d9_testing::InjectFailure("IDirect3D9::GetAdapterIdentifier", D3DERR_INVALIDCALL);
    EXPECT_EQ(first->GetAdapterIdentifier(0, 0, &a), D3DERR_INVALIDCALL);
    first->Release();
    second->Release();
}

TEST_F(AdapterTest, FormatChecksAnswerAsADirect3DHardwareAdapter) {
    IDirect3D9* d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d, nullptr);
    D3DDISPLAYMODE desktop{};
    d->GetAdapterDisplayMode(0, &desktop);
    const D3DFORMAT x8 = D3DFMT_X8R8G8B8;
    EXPECT_EQ(d->CheckDeviceType(0, D3DDEVTYPE_HAL, x8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d->CheckDeviceType(0, D3DDEVTYPE_HAL, x8, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d->CheckDeviceType(0, D3DDEVTYPE_REF, x8, x8, TRUE), D3DERR_NOTAVAILABLE);

    struct SCase {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    const SCase cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_X1R5G5B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, x8, c.usage, c.type, c.format), c.expected)
            << "format " << c.format << " usage " << c.usage;
    }
    EXPECT_EQ(d->CheckDeviceFormat(0, D3DDEVTYPE_REF, x8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, x8, x8, D3DFMT_D24S8), D3D_OK);
    EXPECT_EQ(d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, x8, x8, D3DFMT_D32), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d->Release(), 0u);
}

TEST_F(AdapterTest, CapsOfTheHardwareDevice) {
    IDirect3D9* d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DCAPS9 caps{};
    ASSERT_EQ(d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxTextureWidth, caps.MaxTextureHeight);
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY), 0u);
    EXPECT_NE(caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE, 0u);
    EXPECT_NE(caps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE, 0u);
    EXPECT_NE(caps.RasterCaps & D3DPRASTERCAPS_DITHER, 0u);
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_EQ(d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    d3d9_testing::InjectFailure("IDirect3D9::GetDeviceCaps", D3DERR_INVALIDCALL);
    EXPECT_EQ(d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
    EXPECT_EQ(d->Release(), 0u);
}

}  // namespace
}  // namespace d3d9_test
