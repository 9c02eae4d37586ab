#include "Vekt-Render/Vekt-Render.h"

#include <cstdlib>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/DirectX/NewRenderDeviceDX.h"

namespace vekt {

namespace {

[[noreturn]] void EndWith(CFatalException& fatal) {
    fatal.AddToCallStack("vekt::CreateRenderDevice", std::string_view(), true);
    fatal.Display();
    std::exit(1);
}

}  // namespace

IRenderDevice* CreateRenderDevice(int api) {
    try {
        if (api != kAPIDirect3D9) VEKT_FATAL("Unsupported API");
        return NewRenderDeviceDX(std::string()).release();  // no system profile file
    } catch (CFatalException& fatal) {
        EndWith(fatal);
    } catch (...) {
        CFatalException fatal("Unknown Exception", __FILE__, __LINE__);
        EndWith(fatal);
    }
}

}  // namespace vekt
