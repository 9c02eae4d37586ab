#include "BenchD3D9.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "Platform/Win32/Win32.h"

namespace bench {
namespace {

constexpr LPCSTR kWindowClass = "BenchDevice";

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

CBenchDevice::CBenchDevice(int width, int height) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, kWindowClass, "bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                              nullptr);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (window_ == nullptr || direct3d_ == nullptr) return;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window_;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                &device_) != D3D_OK) {
        device_ = nullptr;
    }
}

CBenchDevice::~CBenchDevice() {
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassA(kWindowClass, nullptr);
}

void PrepareOffscreen() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_MAX, 0);
}

int RunOffscreen(int argc, char** argv) {
    PrepareOffscreen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
