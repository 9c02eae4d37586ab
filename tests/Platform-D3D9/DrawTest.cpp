// Pictures drawn through the layer and read back: where Direct3D 9 would put them.

#include <algorithm>
#include <cstring>

#include "D3D9TestSupport.h"

namespace d3d9_test {
namespace {

// Draws through the device under test and reads the render target back, checking single pixels
// against where and how Direct3D 9 would have put them. Each test clears, sets render or sampler
// state, draws through the DrawColourRect, DrawColourTriangles or DrawTexturedQuad helpers, then
// calls ReadBack and inspects the result with Pixel. Pixel yields 0xRRGGBB with alpha dropped, so
// kBlue reads back as 0x0000FF. State set in a test stays in force for its later draws, and
// several checks rely on the colour or depth an earlier draw left behind, so the order of steps
// inside a test matters.
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;

using DrawTest = DeviceTest;

// With no rectangles and the full-target viewport, Clear fills every pixel, so both opposite
// corners are checked.
TEST_F(DrawTest, ClearFillsTheViewportOrTheRectanglesInIt) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
    auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 0, 0), 0x336699u);
    EXPECT_EQ(Pixel(picture, kWidth - 1, kHeight - 1), 0x336699u);

    // The fields are X, Y, Width, Height, MinZ and MaxZ, so the viewport spans columns 16 to 31
    // and rows 8 to 23.
    const D3DVIEWPORT9 viewport{16, 8, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    const D3DRECT rect{0, 0, 20, 12};  // cut to the viewport: x 16..19, y 8..11
    ASSERT_EQ(device_->Clear(1, &rect, D3DCLEAR_TARGET, kRed, 1.0f, 0), D3D_OK);
    picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 8), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 19, 11), 0xFF0000u);
    // These three sit just outside the cut rectangle: one column to the right, one row below, and
    // one column left of the viewport, even though the rectangle itself starts at x 0.
    EXPECT_EQ(Pixel(picture, 20, 11), 0x336699u);
    EXPECT_EQ(Pixel(picture, 16, 12), 0x336699u);
    EXPECT_EQ(Pixel(picture, 15, 8), 0x336699u);
}

TEST_F(DrawTest, IndexedTriangleListLandsOnDirect3DPixels) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    // Direct3D 9 samples pixel (i, j) at (i, j), not at the centre (i + 0.5, j + 0.5): a rectangle
    // from 8.25 to 24.25 covers columns 9 to 24, where a GL-style rasteriser would cover 8 to 23.
    DrawColourRect(8.25f, 4.25f, 24.25f, 12.25f, 0.5f, kRed);
    const auto picture = ReadBack();
    // Column 8 lies left of 8.25 and is not covered, while column 9 is; on the right, 24 is not
    // past 24.25 and is covered, but 25 is not.
    EXPECT_EQ(Pixel(picture, 8, 8), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, 9, 8), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 24, 8), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 25, 8), 0x0000FFu);
    // The same rule holds on rows: row 4 is sampled before 4.25 and missed, and row 12 is covered
    // because 12 is below 12.25.
    EXPECT_EQ(Pixel(picture, 16, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, 16, 5), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 16, 12), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 16, 13), 0x0000FFu);
}

TEST_F(DrawTest, ViewportOriginIsTheTopLeftCorner) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    const D3DVIEWPORT9 viewport{0, 0, kWidth / 2, kHeight / 2, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
    // Corners at ±1 fill the whole half-size viewport, and the vertex with y 1 ends up on row 0,
    // so clip-space up is the top of the screen.
    DrawColourTriangles({{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {1, -1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}},
                        {0, 1, 2, 0, 2, 3});
    const auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth / 2 - 1, kHeight / 2 - 1), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth / 2, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, 0, kHeight / 2), 0x0000FFu);
}

TEST_F(DrawTest, CullModesDropTheWindingDirect3DDrops) {
    struct SCase {
        DWORD cullMode;
        bool clockwise;  // winding on screen
        bool visible;
    };
    // D3DCULL_CCW drops counter-clockwise triangles and D3DCULL_CW drops clockwise ones, so in
    // each pair the other winding survives; D3DCULL_NONE keeps both.
    const SCase cases[] = {
        {D3DCULL_CCW, true, true},  {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true},  {D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true},
    };
    for (const SCase& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        device_->SetRenderState(D3DRS_CULLMODE, c.cullMode);
        const SColourVertex topLeft{-1, 1, 0.5f, kRed}, topRight{1, 1, 0.5f, kRed}, bottomLeft{-1, -1, 0.5f, kRed};
        // top-left, top-right, bottom-left runs clockwise on a screen whose y grows downwards.
        DrawColourTriangles({topLeft, topRight, bottomLeft}, c.clockwise ? std::vector<WORD>{0, 1, 2}
                                                                         : std::vector<WORD>{0, 2, 1});
        const auto picture = ReadBack();
        // Pixel (2, 2) lies inside the triangle, which covers the upper-left half of the target;
        // the streamed text names the failing case.
        EXPECT_EQ(Pixel(picture, 2, 2), c.visible ? 0xFF0000u : 0x0000FFu)
            << "cull " << c.cullMode << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(DrawTest, DepthTestKeepsTheNearerSurfaceAndDepthRunsFromZeroToOne) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    // The clear leaves depth 1.0, so red at 0.2 passes and stores 0.2; the green draw at 0.8 then
    // fails against it.
    DrawColourRect(0, 0, 32, 32, 0.2f, kRed);
    DrawColourRect(0, 0, 32, 32, 0.8f, kGreen);  // behind: hidden
    DrawColourRect(32, 0, 64, 32, -0.5f, kGreen);  // in front of the near plane: clipped
    // Depth 0.0 is kept and -0.5 is dropped, which places the near plane at 0 as in Direct3D; a -1
    // to 1 range would have drawn both.
    DrawColourRect(0, 32, 32, 48, 0.0f, kGreen);   // on the near plane: drawn
    auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 16), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, 48, 16), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, 16, 40), 0x00FF00u);

    // Under greater-than, the 0.8 rectangle beats the stored 0.2, so it draws green and leaves 0.8
    // in the depth buffer.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    DrawColourRect(0, 0, 32, 32, 0.8f, kGreen);  // now the farther one passes
    picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 16), 0x00FF00u);

    // With depth off, the red rectangle at 0.9 lands even though 0.9 is farther than the stored
    // 0.8.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    DrawColourRect(0, 0, 32, 32, 0.9f, kRed);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    DrawColourRect(0, 0, 32, 32, 0.85f, kBlue);  // depth still 0.8 from the green one: fails
    picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 16), 0xFF0000u);
}

TEST_F(DrawTest, BlendModesMixWithTheBackBuffer) {
    struct SCase {
        DWORD source, destination;
        D3DCOLOR colour;
        std::uint32_t expected;
    };
    // Worked against the blue clear 0x0000FF. Alpha 0x80 is about one half, so red 0xFF becomes
    // 0x80 and the blue, kept at about half, also becomes 0x80. Adding 0x404000 to 0x0000FF gives
    // 0x4040FF. Multiplying by grey 0x80 leaves 0x80 in blue only.
    const SCase cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80FF0000, 0x800080},  // alpha blend
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404000, 0x4040FF},               // additive
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF808080, 0x000080},        // modulate
    };
    for (const SCase& c : cases) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, c.source);
        device_->SetRenderState(D3DRS_DESTBLEND, c.destination);
        DrawColourRect(0, 0, kWidth, kHeight, 0.5f, c.colour);
        const std::uint32_t pixel = Pixel(ReadBack(), 10, 10);
        // Shifts 0, 8 and 16 pick blue, green and red; a tolerance of one step absorbs rounding of
        // factors such as 0x80/0xFF.
        for (int shift : {0, 8, 16}) {
            const int got = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((c.expected >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 1) << "blend " << c.source << "/" << c.destination << " channel " << shift;
        }
    }
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The loop's last draw left depth 0.5 here, so this draw at the same depth is expected to
    // pass, as it would under Direct3D 9's default less-or-equal depth compare.
    DrawColourRect(0, 0, kWidth, kHeight, 0.5f, 0x10FF0000);
    EXPECT_EQ(Pixel(ReadBack(), 10, 10), 0xFF0000u);
}

TEST_F(DrawTest, AlphaTestDiscardsFailingPixelsUntilTurnedOff) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    DrawColourRect(0, 0, 32, kHeight, 0.5f, 0x80FF0000);   // 0x80 is not greater: discarded
    DrawColourRect(32, 0, 64, kHeight, 0.5f, 0x81FF0000);  // passes
    auto picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 16), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, 48, 16), 0xFF0000u);

    // The left half still holds the blue clear at depth 1.0, since its red draw was discarded; the
    // right half holds red at depth 0.5.
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
    DrawColourRect(0, 0, 32, kHeight, 0.4f, 0x40FFFF00);
    DrawColourRect(32, 0, 64, kHeight, 0.4f, 0xF000FF00);  // not less: discarded
    picture = ReadBack();
    EXPECT_EQ(Pixel(picture, 16, 16), 0xFFFF00u);
    EXPECT_EQ(Pixel(picture, 48, 16), 0xFF0000u);

    // Turned off, the same kind of draw lands again.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Depth 0.3 stays in front of the red stored at 0.5 on this half, so the earlier discard came
    // from the alpha test alone.
    DrawColourRect(32, 0, 64, kHeight, 0.3f, 0xF000FF00);
    EXPECT_EQ(Pixel(ReadBack(), 48, 16), 0x00FF00u);
}

TEST_F(DrawTest, FillModeWireframeDrawsOnlyEdges) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    // Only an interior pixel is checked: it must keep the blue clear, where a filled rectangle
    // would have made it red.
    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    DrawColourRect(8, 8, 40, 40, 0.5f, kRed);
    EXPECT_EQ(Pixel(ReadBack(), 30, 14), 0x0000FFu);  // inside, away from every edge
}

TEST_F(DrawTest, TextureFilledThroughLockRectIsSampledTopRowFirst) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const std::uint32_t top[2] = {0xFFFF0000, 0xFF00FF00}, bottom[2] = {0xFF0000FF, 0xFFFFFFFF};
    std::memcpy(locked.pBits, top, 8);
    // The second row starts Pitch bytes after the first rather than 8 bytes, because a locked row
    // may be padded.
    std::memcpy(static_cast<BYTE*>(locked.pBits) + locked.Pitch, bottom, 8);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    UseTexturedQuad();
    device_->SetTexture(0, texture);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 1.0f, 0);
    DrawTexturedQuad();
    const auto picture = ReadBack();
    // Stretched over the target, each quarter shows one texel; red at the top left shows that the
    // first locked row maps to the top of the picture.
    EXPECT_EQ(Pixel(picture, 4, 4), 0xFF0000u);
    EXPECT_EQ(Pixel(picture, kWidth - 4, 4), 0x00FF00u);
    EXPECT_EQ(Pixel(picture, 4, kHeight - 4), 0x0000FFu);
    EXPECT_EQ(Pixel(picture, kWidth - 4, kHeight - 4), 0xFFFFFFu);

    // Linear filtering between the two top texels gives their mix in the middle column.
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    DrawTexturedQuad();
    const std::uint32_t middle = Pixel(ReadBack(), kWidth / 2, 0);
    // Shift 16 is red and shift 8 is green; halfway between 0xFF and 0 is about 128, with 8 of
    // slack for filter precision.
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 128, 8);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 128, 8);

    device_->SetTexture(0, nullptr);
    EXPECT_EQ(texture->Release(), 0u);
}

// Every texel of level 0 set to one colour through LockRect.
void FillTexture(IDirect3DTexture9* texture, UINT width, UINT height, std::uint32_t colour) {
    // ASSERT_EQ in a void helper returns only from the helper, so a failed lock ends the fill but
    // not the calling test.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        // Rows are Pitch bytes apart, and each row gets width 32-bit texels, so the helper expects
        // a 4-byte format such as A8R8G8B8.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        std::fill(row, row + width, colour);
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
}

TEST_F(DrawTest, LockedTexelsReachTheirOwnTextureWhateverIsBoundForDrawing) {
    UseTexturedQuad();
    // Binds the given texture, redraws over a fresh clear and returns the centre pixel, so each
    // call shows only that texture.
    auto drawWith = [&](IDirect3DTexture9* texture) {
        device_->SetTexture(0, texture);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 1.0f, 0);
        DrawTexturedQuad();
        return Pixel(ReadBack(), kWidth / 2, kHeight / 2);
    };

    // The drawn texture stays bound while another one, made after it, is changed.
    IDirect3DTexture9* drawn = nullptr;
    IDirect3DTexture9* changed = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &drawn, nullptr), D3D_OK);
    FillTexture(drawn, 4, 4, 0xFFFF0000);
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &changed, nullptr), D3D_OK);
    FillTexture(changed, 4, 4, 0xFF0000FF);
    EXPECT_EQ(drawWith(drawn), 0xFF0000u);
    // Refilling the second texture after the first has been drawn must not reach the first one,
    // which still reads red.
    FillTexture(changed, 4, 4, 0xFF00FF00);
    EXPECT_EQ(drawWith(drawn), 0xFF0000u);
    EXPECT_EQ(drawWith(changed), 0x00FF00u);

    device_->SetTexture(0, nullptr);
    EXPECT_EQ(drawn->Release(), 0u);
    EXPECT_EQ(changed->Release(), 0u);
}

TEST_F(DrawTest, PixelShaderConstantsReachUniformsByRegister) {
    const char* tinted = R"(#version 330 core
in vec4 vColour;
uniform float Unused;      // register 0
uniform vec4 Tint;         // register 1
out vec4 FragColour;
void main() { FragColour = vColour * Tint + Unused; }
)";
    IDirect3DPixelShader9* shader = nullptr;
    ASSERT_EQ(device_->CreatePixelShader(Code(kShaderCodePixel, tinted).data(), &shader), D3D_OK);
    const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Tint becomes (0, 1, 0, 1), and white times that is green; Unused is never set and must add 0
    // for the pixel to read exactly 0x00FF00.
    ASSERT_EQ(device_->SetPixelShaderConstantF(1, tint, 1), D3D_OK);
    // Register 224 is one past the 224 float constants, 0 to 223, of Direct3D 9 shader model 3.0
    // pixel shaders.
    EXPECT_EQ(device_->SetPixelShaderConstantF(224, tint, 1), D3DERR_INVALIDCALL);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
    UseColourPipeline();
    device_->SetPixelShader(shader);
    DrawColourTriangles({{-1, 1, 0.5f, 0xFFFFFFFF}, {1, 1, 0.5f, 0xFFFFFFFF}, {-1, -1, 0.5f, 0xFFFFFFFF}}, {0, 1, 2});
    EXPECT_EQ(Pixel(ReadBack(), 2, 2), 0x00FF00u);
    device_->SetPixelShader(nullptr);
    EXPECT_EQ(shader->Release(), 0u);
}

TEST_F(DrawTest, DrawsAreRefusedWhenTheyWouldReadWhatIsNotThere) {
    UseColourPipeline();
    DrawColourRect(0, 0, 8, 8, 0.5f, kRed);  // 4 vertices, 6 indices
    device_->BeginScene();
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 3), D3DERR_INVALIDCALL);  // 9 indices
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL);  // vertex 4
    // Start index 3 with one triangle reads indices 3 to 5, the last three of six, so the call is
    // accepted and draws.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1), D3D_OK);
    // Start vertex 2 with one triangle needs vertices 2 to 4, but only 0 to 3 exist.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3DERR_INVALIDCALL);
    // Direct3D 9 primitive types run from 1 to 6, so 9 names none of them.
    EXPECT_EQ(device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), 0, 1), D3DERR_INVALIDCALL);
    device_->SetPixelShader(nullptr);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no fixed function
    device_->EndScene();
    UseColourPipeline();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // outside a scene
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d9_testing::DrawCallCount(), 2u);  // the rectangle and the one draw that drew
}

}  // namespace
}  // namespace d3d9_test
