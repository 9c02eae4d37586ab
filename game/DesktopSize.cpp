#include "game/DesktopSize.h"

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"

namespace game {

SGameScreen AtDesktopSize(SGameScreen screen) {
    const d3d9::CComRef<IDirect3D9> direct3d(Direct3DCreate9(D3D_SDK_VERSION));
    if (!direct3d) return screen;
    D3DDISPLAYMODE desktop{};
    if (SUCCEEDED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) && desktop.Width > 0 &&
        desktop.Height > 0) {
        screen.width = static_cast<int>(desktop.Width);
        screen.height = static_cast<int>(desktop.Height);
    }
    return screen;
}

}  // namespace game
