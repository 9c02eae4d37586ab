#include "Platform/D3D9/Testing.h"

#include <algorithm>
#include <map>

#include "Platform/D3D9/D3D9Caps.h"
#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace {

struct SInjected {
    HRESULT result;
    int remaining;
};

std::map<std::string, SInjected, std::less<>>& Injected() {
    static std::map<std::string, SInjected, std::less<>> injected;
    return injected;
}

std::vector<D3DDISPLAYMODE>& Modes() {
    static std::vector<D3DDISPLAYMODE> modes;
    return modes;
}

UINT g_maxBackBuffers = D3DPRESENT_BACK_BUFFERS_MAX;
d3d9_testing::STextureLimits g_textureLimits;
unsigned long g_drawCalls = 0;
bool g_nearestMipLevels = false;
bool g_backBufferApart = false;

}  // namespace

namespace d3d9_testing {

void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes) { Modes() = modes; }

void SetTextureLimits(const STextureLimits& limits) { g_textureLimits = limits; }

void InjectFailure(const std::string& call, HRESULT result, int times) {
    if (times > 0) Injected()[call] = SInjected{result, times};
}

void ClearInjectedFailures() { Injected().clear(); }

void SetMaxBackBufferCount(UINT count) { g_maxBackBuffers = count; }

unsigned long DrawCallCount() { return g_drawCalls; }

void SetNearestMipLevels(bool nearest) { g_nearestMipLevels = nearest; }

void SetBackBufferApart(bool apart) { g_backBufferApart = apart; }

bool DrawsIntoWindow(IDirect3DDevice9* device) { return static_cast<d3d9::CDevice*>(device)->DrawsIntoWindow(); }

void ResetAll() {
    Modes().clear();
    ClearInjectedFailures();
    g_maxBackBuffers = D3DPRESENT_BACK_BUFFERS_MAX;
    g_textureLimits = STextureLimits{};
    g_drawCalls = 0;
    g_nearestMipLevels = false;
    g_backBufferApart = false;
}

}  // namespace d3d9_testing

namespace d3d9 {

HRESULT InjectedFailure(const char* call) {
    auto& injected = Injected();
    if (injected.empty()) return D3D_OK;
    const auto found = injected.find(std::string_view(call));
    if (found == injected.end()) return D3D_OK;
    const HRESULT result = found->second.result;
    if (--found->second.remaining == 0) injected.erase(found);
    return result;
}

const std::vector<D3DDISPLAYMODE>& ChosenAdapterModes() { return Modes(); }

UINT MaxBackBufferCount() { return g_maxBackBuffers; }

void CountDrawCall() { ++g_drawCalls; }

bool NearestMipLevels() { return g_nearestMipLevels; }

bool BackBufferApart() { return g_backBufferApart; }

STextureRules TextureRules(UINT glMaxSize) {
    const auto limit = [&](UINT chosen) { return chosen != 0 ? std::min(chosen, glMaxSize) : glMaxSize; };
    return STextureRules{(g_textureLimits.textureCaps & D3DPTEXTURECAPS_POW2) != 0,
                         (g_textureLimits.textureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0,
                         limit(g_textureLimits.maxWidth), limit(g_textureLimits.maxHeight)};
}

}  // namespace d3d9
