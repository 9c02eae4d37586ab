#include "game/DesktopSize.h"

#include "Platform/D3D9/D3D9.h"

namespace game {

SGameScreen AtDesktopSize(SGameScreen screen) {
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr) return screen;
    D3DDISPLAYMODE desktop{};
    if (SUCCEEDED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) && desktop.Width > 0 &&
        desktop.Height > 0) {
        screen.width = static_cast<int>(desktop.Width);
        screen.height = static_cast<int>(desktop.Height);
    }
    direct3d->Release();
    return screen;
}

}  // namespace game
