// The .x reader on bytes from memory: parse with the standard templates, then use every
// operation of every object it hands out. Any result is fine; a crash, a sanitizer finding or an
// inconsistency between the operations is not.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"


namespace {

// How many objects the walk visits at most: the reader bounds what references expand to, and a
// walk beyond this would only spend the fuzzer's time.
constexpr int kMaxVisits = 20000;

void Walk(ID3DXFileData* object, ID3DXFileEnumObject* enumObject, int& visits);

void WalkChildren(ID3DXFileData* object, ID3DXFileEnumObject* enumObject, int& visits) {
    SIZE_T count = 0;
    FUZZ_CHECK(object->GetChildren(&count) == S_OK);
    for (SIZE_T i = 0; i < count && visits < kMaxVisits; ++i) {
        ID3DXFileData* child = nullptr;
        FUZZ_CHECK(object->GetChild(i, &child) == S_OK && child != nullptr);
        Walk(child, enumObject, visits);
        child->Release();
    }
    ID3DXFileData* none = nullptr;
    FUZZ_CHECK(object->GetChild(count, &none) == D3DXFERR_NOMOREOBJECTS);
}

void Walk(ID3DXFileData* object, ID3DXFileEnumObject* enumObject, int& visits) {
    ++visits;
    GUID type{};
    GUID id{};
    FUZZ_CHECK(object->GetType(&type) == S_OK);
    FUZZ_CHECK(object->GetId(&id) == S_OK);
    object->IsReference();

    SIZE_T nameSize = 0;
    FUZZ_CHECK(object->GetName(nullptr, &nameSize) == S_OK && nameSize >= 1);
    std::string name(nameSize, '\x7F');
    FUZZ_CHECK(object->GetName(name.data(), &nameSize) == S_OK && nameSize == name.size() && name.back() == '\0');
    FUZZ_CHECK(std::strlen(name.c_str()) == nameSize - 1);
    if (nameSize > 1) {
        SIZE_T small = nameSize - 1;
        FUZZ_CHECK(object->GetName(name.data(), &small) == D3DXFERR_BADVALUE);
        ID3DXFileData* named = nullptr;
        FUZZ_CHECK(enumObject->GetDataObjectByName(name.c_str(), &named) == S_OK);
        named->Release();
    }

    SIZE_T size = 0;
    LPCVOID data = nullptr;
    FUZZ_CHECK(object->Lock(&size, &data) == S_OK);
    fuzz::Touch(data, size);
    FUZZ_CHECK(object->Unlock() == S_OK);

    ID3DXFileEnumObject* owner = nullptr;
    FUZZ_CHECK(object->GetEnum(&owner) == S_OK && owner == enumObject);
    owner->Release();

    WalkChildren(object, enumObject, visits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ID3DXFile* const reader = fuzz::MakeStandardReader();
    D3DXF_FILELOADMEMORY memory{data, size};
    ID3DXFileEnumObject* enumObject = nullptr;
    if (reader->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &enumObject) != S_OK) {
        FUZZ_CHECK(enumObject == nullptr);
        return 0;
    }
    SIZE_T count = 0;
    FUZZ_CHECK(enumObject->GetChildren(&count) == S_OK);
    int visits = 0;
    for (SIZE_T i = 0; i < count && visits < kMaxVisits; ++i) {
        ID3DXFileData* object = nullptr;
        FUZZ_CHECK(enumObject->GetChild(i, &object) == S_OK);
        Walk(object, enumObject, visits);
        object->Release();
    }
    ID3DXFileData* none = nullptr;
    FUZZ_CHECK(enumObject->GetChild(count, &none) == D3DXFERR_NOMOREOBJECTS);
    ID3DXFileData* missing = nullptr;
    if (enumObject->GetDataObjectByName("", &missing) == S_OK) missing->Release();

    // The templates the file declared register with another reader (which may refuse them, lacking
    // the standard templates they build on).
    ID3DXFile* registering = nullptr;
    FUZZ_CHECK(D3DXFileCreate(&registering) == S_OK);
    registering->RegisterEnumTemplates(enumObject);
    registering->Release();

    enumObject->Release();
    return 0;
}
