#include "Platform/D3DX9/D3DX9File.h"

#include <new>

namespace {

// Placeholder reader until the parser lands: it registers nothing and parses nothing.
class CPendingXFile final : public ID3DXFile {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG remaining = --m_references;
        if (remaining == 0) delete this;
        return remaining;
    }
    HRESULT CreateEnumObject(LPCVOID source, D3DXF_FILELOADOPTIONS, ID3DXFileEnumObject** enumObject) override {
        if (source == nullptr || enumObject == nullptr) return D3DXFERR_BADVALUE;
        *enumObject = nullptr;
        return E_NOTIMPL;
    }
    HRESULT RegisterTemplates(LPCVOID data, SIZE_T size) override {
        return data == nullptr || size == 0 ? D3DXFERR_BADVALUE : S_OK;
    }
    HRESULT RegisterEnumTemplates(ID3DXFileEnumObject* enumObject) override {
        return enumObject == nullptr ? D3DXFERR_BADVALUE : S_OK;
    }

private:
    ULONG m_references = 1;
};

}  // namespace

HRESULT D3DXFileCreate(ID3DXFile** file) {
    if (file == nullptr) return E_POINTER;
    *file = new (std::nothrow) CPendingXFile();
    return *file == nullptr ? E_OUTOFMEMORY : S_OK;
}
