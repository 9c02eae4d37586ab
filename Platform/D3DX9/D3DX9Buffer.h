#pragma once
// ID3DXBuffer: a reference-counted block of bytes, as D3DX functions hand out compiled code and
// error messages.

#include "Platform/D3DX9/D3DX9Types.h"

struct ID3DXBuffer : IUnknown {
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A buffer of NumBytes zero bytes, with one reference for the caller.
HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer);
