#include "Vekt-Render/DirectX/NewRenderDeviceDX.h"

#include "Vekt-Render/DirectX/CRenderDeviceDX.h"

namespace vekt {

std::unique_ptr<IRenderDevice> NewRenderDeviceDX(const std::string& profilePath) {
    return std::make_unique<CRenderDeviceDX>(profilePath);
}

}  // namespace vekt
