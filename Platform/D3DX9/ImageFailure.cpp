#include "Platform/D3DX9/ImageFailure.h"

#include <utility>

namespace d3dx9_image {

namespace {

// One record per thread, as with GetLastError: loads on different threads do not mix.
thread_local std::string tLastFailure;

}  // namespace

const std::string& LastFailure() { return tLastFailure; }

HRESULT Refuse(HRESULT code, std::string reason) {
    tLastFailure = std::move(reason);
    return code;
}

void ClearLastFailure() { tLastFailure.clear(); }

}  // namespace d3dx9_image
