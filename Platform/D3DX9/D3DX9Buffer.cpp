#include "Platform/D3DX9/D3DX9Buffer.h"

#include <new>
#include <vector>

namespace {

class CBuffer final : public ID3DXBuffer {
public:
    explicit CBuffer(DWORD size) : bytes_(size, 0) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (refs_ == 0) return 0;
        const ULONG remaining = --refs_;
        if (remaining == 0) delete this;
        return remaining;
    }
    LPVOID GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    ~CBuffer() = default;
    std::vector<BYTE> bytes_;
    ULONG refs_ = 1;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
    if (ppBuffer == nullptr) return D3DERR_INVALIDCALL;
    *ppBuffer = nullptr;
    try {
        *ppBuffer = new CBuffer(NumBytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}
