#include "Platform/D3DX9/D3DX9File.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3DX9/XFileFailure.h"
#include "Platform/D3DX9/XFileParser.h"

namespace {

using xfile::CTemplateRegistry;
using xfile::CXFileDocument;
using xfile::SDataObject;

// Reference counting shared by the three objects; the last Release deletes.
template <class TInterface>
class CReferenceCounted : public TInterface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG remaining = --m_references;
        if (remaining == 0) delete this;
        return remaining;
    }

protected:
    virtual ~CReferenceCounted() = default;

private:
    ULONG m_references = 1;
};

class CXFile;

class CXFileEnumObject final : public CReferenceCounted<ID3DXFileEnumObject> {
public:
    CXFileEnumObject(ID3DXFile* file, std::unique_ptr<CXFileDocument> document) : m_document(std::move(document)) {
        m_file.Share(file);
    }

    const CXFileDocument& Document() const { return *m_document; }

    HRESULT GetFile(ID3DXFile** file) override {
        if (file == nullptr) return D3DXFERR_BADVALUE;
        m_file->AddRef();
        *file = m_file.Get();
        return S_OK;
    }
    HRESULT GetChildren(SIZE_T* count) override {
        if (count == nullptr) return D3DXFERR_BADVALUE;
        *count = m_document->topLevel.size();
        return S_OK;
    }
    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override;
    HRESULT GetDataObjectById(REFGUID id, ID3DXFileData** object) override;
    HRESULT GetDataObjectByName(LPCSTR name, ID3DXFileData** object) override;

    // A new data object for an entry of the document's object list.
    HRESULT MakeData(std::uint32_t index, ID3DXFileData** data);

private:
    ~CXFileEnumObject() override = default;

    d3d9::CComRef<ID3DXFile> m_file;
    std::unique_ptr<CXFileDocument> m_document;
};

class CXFileData final : public CReferenceCounted<ID3DXFileData> {
public:
    CXFileData(CXFileEnumObject* owner, std::uint32_t index) : m_index(index) { m_owner.Share(owner); }

    HRESULT GetEnum(ID3DXFileEnumObject** enumObject) override {
        if (enumObject == nullptr) return D3DXFERR_BADVALUE;
        m_owner->AddRef();
        *enumObject = m_owner.Get();
        return S_OK;
    }
    HRESULT GetName(LPSTR name, SIZE_T* size) override {
        if (size == nullptr) return D3DXFERR_BADVALUE;
        const std::string_view text = Document().NameOf(Object());
        const SIZE_T needed = text.size() + 1;
        if (name == nullptr) {
            *size = needed;
            return S_OK;
        }
        if (*size < needed) return D3DXFERR_BADVALUE;
        std::memcpy(name, text.data(), text.size());
        name[text.size()] = '\0';
        *size = needed;
        return S_OK;
    }
    HRESULT GetId(LPGUID id) override {
        if (id == nullptr) return D3DXFERR_BADVALUE;
        *id = Object().hasId ? Object().id : GUID{};
        return S_OK;
    }
    HRESULT Lock(SIZE_T* size, LPCVOID* data) override {
        if (size == nullptr || data == nullptr) return D3DXFERR_BADVALUE;
        *size = Object().dataSize;
        *data = Document().data.Data() + Object().dataOffset;
        ++m_locks;
        return S_OK;
    }
    HRESULT Unlock() override {
        if (m_locks == 0) return D3DXFERR_BADVALUE;
        --m_locks;
        return S_OK;
    }
    HRESULT GetType(GUID* type) override {
        if (type == nullptr) return D3DXFERR_BADVALUE;
        *type = Object().type;
        return S_OK;
    }
    BOOL IsReference() override { return Document().objects[m_index].isReference ? TRUE : FALSE; }
    HRESULT GetChildren(SIZE_T* count) override {
        if (count == nullptr) return D3DXFERR_BADVALUE;
        *count = Object().childCount;
        return S_OK;
    }
    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override {
        if (child == nullptr) return D3DXFERR_BADVALUE;
        *child = nullptr;
        if (index >= Object().childCount) return D3DXFERR_NOMOREOBJECTS;
        return m_owner->MakeData(Document().childLinks[Object().firstChild + index], child);
    }

private:
    ~CXFileData() override = default;

    const CXFileDocument& Document() const { return m_owner->Document(); }
    // What the object shows: for a reference, the object it names.
    const SDataObject& Object() const { return Document().Resolved(m_index); }

    d3d9::CComRef<CXFileEnumObject> m_owner;
    std::uint32_t m_index;
    unsigned m_locks = 0;
};

HRESULT CXFileEnumObject::MakeData(std::uint32_t index, ID3DXFileData** data) {
    *data = new (std::nothrow) CXFileData(this, index);
    return *data == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CXFileEnumObject::GetChild(SIZE_T index, ID3DXFileData** child) {
    if (child == nullptr) return D3DXFERR_BADVALUE;
    *child = nullptr;
    if (index >= m_document->topLevel.size()) return D3DXFERR_NOMOREOBJECTS;
    return MakeData(m_document->topLevel[index], child);
}

HRESULT CXFileEnumObject::GetDataObjectById(REFGUID id, ID3DXFileData** object) {
    if (object == nullptr) return D3DXFERR_BADVALUE;
    *object = nullptr;
    for (std::uint32_t i = 0; i < m_document->objects.size(); ++i) {
        const SDataObject& candidate = m_document->objects[i];
        if (!candidate.isReference && candidate.hasId && candidate.id == id) return MakeData(i, object);
    }
    return D3DXFERR_NOTFOUND;
}

HRESULT CXFileEnumObject::GetDataObjectByName(LPCSTR name, ID3DXFileData** object) {
    if (name == nullptr || object == nullptr) return D3DXFERR_BADVALUE;
    *object = nullptr;
    for (std::uint32_t i = 0; i < m_document->objects.size(); ++i) {
        const SDataObject& candidate = m_document->objects[i];
        if (!candidate.isReference && candidate.nameLength != 0 && m_document->NameOf(candidate) == name) return MakeData(i, object);
    }
    return D3DXFERR_NOTFOUND;
}

// A reason for failures that no error site explained: arguments, memory.
const char* GeneralReason(HRESULT result) {
    if (result == D3DXFERR_BADVALUE) return "invalid argument";
    if (result == E_OUTOFMEMORY) return "out of memory";
    return "the data cannot be read";
}

// Runs one call of the reader and keeps the reason for its failure, or none after a success.
template <class TCall>
HRESULT Reported(TCall call) {
    xfile::ClearLastFailure();
    xfile::ClearLastWarnings();
    const HRESULT result = call();
    if (SUCCEEDED(result)) {
        xfile::ClearLastFailure();  // reasons met on the way to a success were not the end of it
    } else if (xfile::LastFailure().empty()) {
        xfile::Refuse(result, GeneralReason(result));
    }
    return result;
}

class CXFile final : public CReferenceCounted<ID3DXFile> {
public:
    HRESULT CreateEnumObject(LPCVOID source, D3DXF_FILELOADOPTIONS options, ID3DXFileEnumObject** enumObject) override {
        return Reported([&] { return Enumerate(source, options, enumObject); });
    }

    HRESULT RegisterTemplates(LPCVOID data, SIZE_T size) override {
        return Reported([&] { return Register(data, size); });
    }

    HRESULT RegisterEnumTemplates(ID3DXFileEnumObject* enumObject) override {
        if (enumObject == nullptr) return D3DXFERR_BADVALUE;
        // Only enumerators of this subset exist, so the downcast is safe.
        const CXFileDocument& document = static_cast<CXFileEnumObject*>(enumObject)->Document();
        try {
            CTemplateRegistry updated = m_templates;
            if (const HRESULT result = updated.Import(document.templates, document.declaredTemplates); FAILED(result)) return result;
            m_templates = std::move(updated);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    HRESULT Enumerate(LPCVOID source, D3DXF_FILELOADOPTIONS options, ID3DXFileEnumObject** enumObject) {
        if (source == nullptr || enumObject == nullptr) return D3DXFERR_BADVALUE;
        *enumObject = nullptr;
        try {
            if (options != D3DXF_FILELOAD_FROMFILE && options != D3DXF_FILELOAD_FROMMEMORY) return D3DXFERR_BADVALUE;
            const auto* memory = static_cast<const D3DXF_FILELOADMEMORY*>(source);
            if (options == D3DXF_FILELOAD_FROMMEMORY && memory->lpMemory == nullptr && memory->dSize != 0) {
                return D3DXFERR_BADVALUE;
            }
            auto document = std::make_unique<CXFileDocument>();
            document->templates = m_templates;
            const HRESULT result =
                options == D3DXF_FILELOAD_FROMFILE
                    ? xfile::ParseFile(static_cast<const char*>(source), *document)
                    : xfile::ParseDocument(static_cast<const std::uint8_t*>(memory->lpMemory), memory->dSize, *document);
            if (FAILED(result)) return result;
            *enumObject = new CXFileEnumObject(this, std::move(document));
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT Register(LPCVOID data, SIZE_T size) {
        if (data == nullptr || size == 0) return D3DXFERR_BADVALUE;
        try {
            CXFileDocument document;
            document.templates = m_templates;
            const HRESULT result = xfile::ParseDocument(static_cast<const std::uint8_t*>(data), size, document);
            if (FAILED(result)) return result;
            m_templates = std::move(document.templates);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    CTemplateRegistry m_templates;
};

}  // namespace

HRESULT D3DXFileCreate(ID3DXFile** file) {
    if (file == nullptr) return E_POINTER;
    *file = new (std::nothrow) CXFile();
    return *file == nullptr ? E_OUTOFMEMORY : S_OK;
}
