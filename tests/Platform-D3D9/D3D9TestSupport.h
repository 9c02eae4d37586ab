#pragma once
// What the Direct3D 9 tests share: a window, a device on it, shader pairs, and reading the
// picture back through the back buffer, the way tools take screenshots.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/ShaderCode.h"
#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Win32Types.h"

namespace d3d9_test {

// A vertex as the tests draw it: clip-space position and a D3DCOLOR.
struct SColourVertex {
    float x, y, z;
    D3DCOLOR colour;
};

struct STexturedVertex {
    float x, y, z;
    float u, v;
};

// A window the device can draw into; closed when the object goes.
class CTestWindow {
public:
    CTestWindow(int width, int height);
    ~CTestWindow();
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;
    HWND Handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// Clip-space x and y of a point given in Direct3D screen pixels of a width × height target.
float ClipX(float pixelX, int width);
float ClipY(float pixelY, int height);

template <class T>
void SafeRelease(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

std::vector<DWORD> Code(DWORD kind, const std::string& source);

extern const char* const kColourVertexShader;
extern const char* const kColourPixelShader;
extern const char* const kTexturedVertexShader;
extern const char* const kTexturedPixelShader;

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    DeviceTest() : DeviceTest(kWidth, kHeight) {}
    // A device on a window of another client size (DrawColourRect assumes the default one).
    DeviceTest(int width, int height) : window_(width, height) {}

    void SetUp() override;
    void TearDown() override;

    D3DPRESENT_PARAMETERS WindowedParameters() const;
    // The back buffer as 0xAARRGGBB values, top row first.
    std::vector<std::uint32_t> ReadBack();
    std::uint32_t Pixel(const std::vector<std::uint32_t>& picture, int x, int y) const;

    // Binds the colour shader pair and its declaration.
    void UseColourPipeline();
    // Draws an indexed list through new buffers; the first draw binds the colour pipeline, later
    // ones keep whatever shaders are bound.
    void DrawColourTriangles(const std::vector<SColourVertex>& vertices, const std::vector<WORD>& indices);
    // A rectangle of D3D screen pixels [x1, x2) × [y1, y2) at depth z.
    void DrawColourRect(float x1, float y1, float x2, float y2, float z, D3DCOLOR colour);
    // Binds the textured shader pair, its declaration and a quad over the whole target whose
    // texture coordinate (0, 0) is the top-left corner; culling off.
    void UseTexturedQuad();
    // Draws that quad in a scene with whatever texture and sampler states are set.
    void DrawTexturedQuad();
    void ReleasePipeline();

    CTestWindow window_;
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexShader9* colourVertexShader_ = nullptr;
    IDirect3DPixelShader9* colourPixelShader_ = nullptr;
    IDirect3DVertexDeclaration9* colourDeclaration_ = nullptr;
    IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
    IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
    IDirect3DVertexShader9* texturedVertexShader_ = nullptr;
    IDirect3DPixelShader9* texturedPixelShader_ = nullptr;
    IDirect3DVertexDeclaration9* texturedDeclaration_ = nullptr;
    IDirect3DVertexBuffer9* quadBuffer_ = nullptr;
};

}  // namespace d3d9_test
