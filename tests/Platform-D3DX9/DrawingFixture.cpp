/*
 * Gives the font and sprite tests a drawing fixture that clears the target, finds the bounding box
 * of the pixels in a read-back picture that differ from a background, and checks that drawing
 * leaves device state untouched. SetDistinctStates binds a texture, a vertex buffer, the colour
 * shaders, a shader constant and a set of render and sampler states. After the test draws,
 * ExpectDistinctStates reads each of them back and compares. The texture and buffer it creates
 * stay in the fixture until TearDown unbinds and releases them.
 */
#include "DrawingFixture.h"

#include <algorithm>
#include <utility>

namespace d3dx9_test {
namespace {

// SetDistinctStates sets each pair and ExpectDistinctStates reads it back, so a pair added here is
// checked in both.
const std::pair<D3DRENDERSTATETYPE, DWORD> kDistinctRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_TRUE},          {D3DRS_ZWRITEENABLE, TRUE},        {D3DRS_CULLMODE, D3DCULL_CW},
    {D3DRS_ALPHABLENDENABLE, FALSE},      {D3DRS_SRCBLEND, D3DBLEND_ONE},    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_ALPHATESTENABLE, FALSE},       {D3DRS_ALPHAREF, 77},              {D3DRS_ALPHAFUNC, D3DCMP_LESS},
    {D3DRS_FILLMODE, D3DFILL_WIREFRAME},  {D3DRS_COLORWRITEENABLE, 0x7},     {D3DRS_BLENDOP, D3DBLENDOP_MAX},
};
const std::pair<D3DSAMPLERSTATETYPE, DWORD> kDistinctSamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC}, {D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR},    {D3DSAMP_ADDRESSV, D3DTADDRESS_BORDER},
};
// Written as one four-float vector to vertex shader constant register 0.
constexpr float kDistinctConstant[4] = {9, 8, 7, 6};

}  // namespace

// Unbinding first drops the device's own references, so the fixture's objects are freed before the
// base device is torn down.
void DrawingTest::TearDown() {
    if (device_ != nullptr) {
        device_->SetTexture(0, nullptr);
        device_->SetStreamSource(0, nullptr, 0, 0);
    }
    d3d9_test::SafeRelease(distinctTexture_);
    d3d9_test::SafeRelease(distinctBuffer_);
    DeviceTest::TearDown();
}

void DrawingTest::ClearTarget(D3DCOLOR colour) {
    // Depth is cleared to 1.0 as well, because SetDistinctStates turns depth testing and writing
    // on.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0), D3D_OK);
}

// Only the background's RGB bits are compared, so alpha never counts as ink. For example,
// differing pixels at (5,7) and then (3,9) give the box {3,7,6,10} with count 2.
SInk DrawingTest::InkOf(const std::vector<std::uint32_t>& picture, D3DCOLOR background, RECT area) const {
    SInk ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (Pixel(picture, x, y) == (background & 0x00FFFFFFu)) continue;
            // The first ink pixel replaces the zeroed box outright instead of widening it from
            // (0,0).
            if (ink.count++ == 0) {
                ink = {x, y, x + 1, y + 1, 1};
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

void DrawingTest::SetDistinctStates() {
    // This must come first, because ExpectDistinctStates compares the bound shaders and
    // declaration with the colour pipeline's.
    UseColourPipeline();
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &distinctTexture_, nullptr), D3D_OK);
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &distinctBuffer_, nullptr), D3D_OK);
    device_->SetTexture(0, distinctTexture_);
    // ExpectDistinctStates checks offset 4 and stride 12.
    device_->SetStreamSource(0, distinctBuffer_, 4, 12);
    for (const auto& [state, value] : kDistinctRenderStates) device_->SetRenderState(state, value);
    for (const auto& [state, value] : kDistinctSamplerStates) device_->SetSamplerState(0, state, value);
    device_->SetVertexShaderConstantF(0, kDistinctConstant, 1);
}

void DrawingTest::ExpectDistinctStates() {
    for (const auto& [state, value] : kDistinctRenderStates) {
        DWORD now = 0;
        device_->GetRenderState(state, &now);
        EXPECT_EQ(now, value) << "render state " << state;
    }
    for (const auto& [state, value] : kDistinctSamplerStates) {
        DWORD now = 0;
        device_->GetSamplerState(0, state, &now);
        EXPECT_EQ(now, value) << "sampler state " << state;
    }
    // Each getter adds a reference to what it returns, so every result is released at the end.
    IDirect3DBaseTexture9* texture = nullptr;
    device_->GetTexture(0, &texture);
    EXPECT_EQ(texture, distinctTexture_);
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0, stride = 0;
    device_->GetStreamSource(0, &buffer, &offset, &stride);
    EXPECT_EQ(buffer, distinctBuffer_);
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(stride, 12u);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    device_->GetVertexShader(&vertexShader);
    device_->GetPixelShader(&pixelShader);
    device_->GetVertexDeclaration(&declaration);
    device_->GetIndices(&indices);
    EXPECT_EQ(vertexShader, colourVertexShader_);
    EXPECT_EQ(pixelShader, colourPixelShader_);
    EXPECT_EQ(declaration, colourDeclaration_);
    // SetDistinctStates binds no index buffer, so none may be left bound after drawing.
    EXPECT_EQ(indices, nullptr);
    float constant[4] = {};
    device_->GetVertexShaderConstantF(0, constant, 1);
    EXPECT_TRUE(std::equal(constant, constant + 4, kDistinctConstant));
    d3d9_test::SafeRelease(texture);
    d3d9_test::SafeRelease(buffer);
    d3d9_test::SafeRelease(vertexShader);
    d3d9_test::SafeRelease(pixelShader);
    d3d9_test::SafeRelease(declaration);
    d3d9_test::SafeRelease(indices);
}

}  // namespace d3dx9_test
