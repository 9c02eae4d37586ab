/*
 * Provides the Direct3D 9 root object on top of SDL video, with exactly one adapter.
 * Direct3DCreate9 checks the SDK version and calls Create, which starts the SDL video subsystem,
 * opens the adapter and detaches the object from its CComRef for the caller. Each query forwards
 * to adapter_ once Adapter is 0. CreateDevice builds a CDevice for a device type that
 * CheckDeviceTypeAvailable accepts. The destructor quits SDL video to balance the init in Create.
 */
#include "Platform/D3D9/GL/CDirect3D9.h"

#include <SDL.h>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

CDirect3D9* CDirect3D9::Create() {
    // If SDL video cannot start, no object is made, so no destructor runs SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    CComRef<CDirect3D9> direct3d(new CDirect3D9());
    // A failed Open returns null and leaves the object to its CComRef instead of detaching it.
    if (!direct3d->adapter_.Open()) return nullptr;
    return direct3d.Detach();
}

CDirect3D9::~CDirect3D9() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

ULONG CDirect3D9::AddRef() { return ++refs_; }

ULONG CDirect3D9::Release() {
    // A Release on a count that is already zero returns 0 and deletes nothing.
    if (refs_ == 0) return 0;
    const ULONG remaining = --refs_;
    if (remaining == 0) delete this;
    return remaining;
}

UINT CDirect3D9::GetAdapterCount() { return 1; }

HRESULT CDirect3D9::GetAdapterIdentifier(UINT Adapter, DWORD /*Flags*/, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (const HRESULT injected = InjectedFailure("IDirect3D9::GetAdapterIdentifier")) return injected;
    if (Adapter != 0 || pIdentifier == nullptr) return D3DERR_INVALIDCALL;
    adapter_.Identifier(pIdentifier);
    return D3D_OK;
}

UINT CDirect3D9::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    // Mode counts cannot report an error, so any adapter other than 0 simply has no modes.
    return Adapter == 0 ? adapter_.ModeCount(Format) : 0;
}

HRESULT CDirect3D9::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    if (const HRESULT injected = InjectedFailure("IDirect3D9::EnumAdapterModes")) return injected;
    if (Adapter != 0 || pMode == nullptr) return D3DERR_INVALIDCALL;
    // Mode reports whether the index exists for the format. An index past the end becomes
    // D3DERR_INVALIDCALL.
    return adapter_.Mode(Format, Mode, pMode) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDirect3D9::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || pMode == nullptr) return D3DERR_INVALIDCALL;
    *pMode = adapter_.CurrentMode();
    return D3D_OK;
}

HRESULT CDirect3D9::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                    D3DFORMAT BackBufferFormat, BOOL bWindowed) {
    if (Adapter != 0) return D3DERR_INVALIDCALL;
    return adapter_.CheckDeviceType(DevType, AdapterFormat, BackBufferFormat, bWindowed);
}

HRESULT CDirect3D9::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                      D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (Adapter != 0) return D3DERR_INVALIDCALL;
    return adapter_.CheckDeviceFormat(DeviceType, AdapterFormat, Usage, RType, CheckFormat);
}

HRESULT CDirect3D9::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                           D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) {
    if (Adapter != 0) return D3DERR_INVALIDCALL;
    return adapter_.CheckDepthStencilMatch(DeviceType, AdapterFormat, RenderTargetFormat, DepthStencilFormat);
}

HRESULT CDirect3D9::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    if (const HRESULT injected = InjectedFailure("IDirect3D9::GetDeviceCaps")) return injected;
    if (Adapter != 0 || pCaps == nullptr) return D3DERR_INVALIDCALL;
    // Capabilities are only reported for device types that CheckDeviceTypeAvailable accepts. Its
    // own error code is passed through unchanged.
    if (const HRESULT available = CheckDeviceTypeAvailable(DeviceType); available != D3D_OK) return available;
    adapter_.Caps(pCaps);
    return D3D_OK;
}

HRESULT CDirect3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) {
    if (ppReturnedDeviceInterface == nullptr) return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (const HRESULT injected = InjectedFailure("IDirect3D9::CreateDevice")) return injected;
    if (Adapter != 0 || pPresentationParameters == nullptr) return D3DERR_INVALIDCALL;
    if (const HRESULT available = CheckDeviceTypeAvailable(DeviceType); available != D3D_OK) return available;
    CDevice* device = nullptr;
    // CDevice::Create gets this object, the focus window, the behaviour flags and the caller's
    // presentation parameters. It returns the device through a local, which is only published on
    // success.
    const HRESULT result = CDevice::Create(this, hFocusWindow, BehaviorFlags, pPresentationParameters, &device);
    if (FAILED(result)) return result;
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
}

}  // namespace d3d9

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
    // Any other SDK version yields null before SDL is touched.
    if (SDKVersion != D3D_SDK_VERSION) return nullptr;
    return d3d9::CDirect3D9::Create();
}
