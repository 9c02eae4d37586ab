#pragma once
// What the benchmarks on the Direct3D 9 layer itself share: a window with a device on it, and a
// main that runs them on SDL's offscreen driver.

#include "Platform/D3D9/D3D9.h"

namespace bench {

// A popup window of the given client size with a windowed device (X8R8G8B8, D24S8 depth, no
// vertical sync); Device() is null when none can be made.
class CBenchDevice {
public:
    CBenchDevice(int width, int height);
    ~CBenchDevice();
    CBenchDevice(const CBenchDevice&) = delete;
    CBenchDevice& operator=(const CBenchDevice&) = delete;

    IDirect3DDevice9* Device() const { return device_; }

private:
    HWND window_ = nullptr;
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

// Windows and devices made after this need no display. Freed memory stays with the process, as in
// a game that draws frame after frame: the software rasteriser allocates and frees its frame
// memory every frame, and with the default policy the allocator hands the top of the heap back to
// the kernel and faults it in again on the next frame, by an amount that depends on the heap the
// previous benchmark left (that cost once doubled whichever variant ran first).
void PrepareOffscreen();

// Runs the registered benchmarks after PrepareOffscreen.
int RunOffscreen(int argc, char** argv);

}  // namespace bench
