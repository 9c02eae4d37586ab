#include "Platform/D3DX9/D3DX9File.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/D3DX9/XFile/XFileParser.h"

namespace {

using xfile::CTemplateRegistry;
using xfile::CXFileDocument;
using xfile::SDataObject;

// Reference counting shared by the three objects; the last Release deletes.
template <class TInterface>
class CReferenceCounted : public TInterface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG remaining = --references_;
        if (remaining == 0) delete this;
        return remaining;
    }

protected:
    virtual ~CReferenceCounted() = default;

private:
    ULONG references_ = 1;
};

class CXFile;

class CXFileEnumObject final : public CReferenceCounted<ID3DXFileEnumObject> {
public:
    CXFileEnumObject(ID3DXFile* file, std::unique_ptr<CXFileDocument> document) : file_(file), document_(std::move(document)) {
        file_->AddRef();
    }

    const CXFileDocument& Document() const { return *document_; }

    HRESULT GetFile(ID3DXFile** file) override {
        if (file == nullptr) return D3DXFERR_BADVALUE;
        file_->AddRef();
        *file = file_;
        return S_OK;
    }
    HRESULT GetChildren(SIZE_T* count) override {
        if (count == nullptr) return D3DXFERR_BADVALUE;
        *count = document_->topLevel.size();
        return S_OK;
    }
    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override;
    HRESULT GetDataObjectById(REFGUID id, ID3DXFileData** object) override;
    HRESULT GetDataObjectByName(LPCSTR name, ID3DXFileData** object) override;

    // A new data object for an entry of the document's object list.
    HRESULT MakeData(std::uint32_t index, ID3DXFileData** data);

private:
    ~CXFileEnumObject() override { file_->Release(); }

    ID3DXFile* file_;
    std::unique_ptr<CXFileDocument> document_;
};

class CXFileData final : public CReferenceCounted<ID3DXFileData> {
public:
    CXFileData(CXFileEnumObject* owner, std::uint32_t index) : owner_(owner), index_(index) { owner_->AddRef(); }

    HRESULT GetEnum(ID3DXFileEnumObject** enumObject) override {
        if (enumObject == nullptr) return D3DXFERR_BADVALUE;
        owner_->AddRef();
        *enumObject = owner_;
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
        ++locks_;
        return S_OK;
    }
    HRESULT Unlock() override {
        if (locks_ == 0) return D3DXFERR_BADVALUE;
        --locks_;
        return S_OK;
    }
    HRESULT GetType(GUID* type) override {
        if (type == nullptr) return D3DXFERR_BADVALUE;
        *type = Object().type;
        return S_OK;
    }
    BOOL IsReference() override { return Document().objects[index_].isReference ? TRUE : FALSE; }
    HRESULT GetChildren(SIZE_T* count) override {
        if (count == nullptr) return D3DXFERR_BADVALUE;
        *count = Object().childCount;
        return S_OK;
    }
    HRESULT GetChild(SIZE_T index, ID3DXFileData** child) override {
        if (child == nullptr) return D3DXFERR_BADVALUE;
        *child = nullptr;
        if (index >= Object().childCount) return D3DXFERR_NOMOREOBJECTS;
        return owner_->MakeData(Document().childLinks[Object().firstChild + index], child);
    }

private:
    ~CXFileData() override { owner_->Release(); }

    const CXFileDocument& Document() const { return owner_->Document(); }
    // What the object shows: for a reference, the object it names.
    const SDataObject& Object() const { return Document().Resolved(index_); }

    CXFileEnumObject* owner_;
    std::uint32_t index_;
    unsigned locks_ = 0;
};

HRESULT CXFileEnumObject::MakeData(std::uint32_t index, ID3DXFileData** data) {
    *data = new (std::nothrow) CXFileData(this, index);
    return *data == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT CXFileEnumObject::GetChild(SIZE_T index, ID3DXFileData** child) {
    if (child == nullptr) return D3DXFERR_BADVALUE;
    *child = nullptr;
    if (index >= document_->topLevel.size()) return D3DXFERR_NOMOREOBJECTS;
    return MakeData(document_->topLevel[index], child);
}

HRESULT CXFileEnumObject::GetDataObjectById(REFGUID id, ID3DXFileData** object) {
    if (object == nullptr) return D3DXFERR_BADVALUE;
    *object = nullptr;
    for (std::uint32_t i = 0; i < document_->objects.size(); ++i) {
        const SDataObject& candidate = document_->objects[i];
        if (!candidate.isReference && candidate.hasId && candidate.id == id) return MakeData(i, object);
    }
    return D3DXFERR_NOTFOUND;
}

HRESULT CXFileEnumObject::GetDataObjectByName(LPCSTR name, ID3DXFileData** object) {
    if (name == nullptr || object == nullptr) return D3DXFERR_BADVALUE;
    *object = nullptr;
    for (std::uint32_t i = 0; i < document_->objects.size(); ++i) {
        const SDataObject& candidate = document_->objects[i];
        if (!candidate.isReference && candidate.nameLength != 0 && document_->NameOf(candidate) == name) return MakeData(i, object);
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
            CTemplateRegistry updated = templates_;
            if (const HRESULT result = updated.Import(document.templates, document.declaredTemplates); FAILED(result)) return result;
            templates_ = std::move(updated);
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
            document->templates = templates_;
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
            document.templates = templates_;
            const HRESULT result = xfile::ParseDocument(static_cast<const std::uint8_t*>(data), size, document);
            if (FAILED(result)) return result;
            templates_ = std::move(document.templates);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    CTemplateRegistry templates_;
};

}  // namespace

HRESULT D3DXFileCreate(ID3DXFile** file) {
    if (file == nullptr) return E_POINTER;
    *file = new (std::nothrow) CXFile();
    return *file == nullptr ? E_OUTOFMEMORY : S_OK;
}
