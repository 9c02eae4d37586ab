#pragma once
// A parsed .x file: every data object in one flat list, their packed data in one contiguous
// buffer, their names in one string, and the child lists as ranges of one index array. Nothing is
// allocated per value or per object beyond these few arrays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/D3DX9/XFile/XFileTemplateRegistry.h"

namespace xfile {

// A growable byte buffer for packed data and for file bytes. Pages never written stay
// unallocated, so reserving generously up front, to spare copies when growing, costs no memory.
class CByteArena {
public:
    CByteArena() = default;
    ~CByteArena();
    CByteArena(const CByteArena&) = delete;
    CByteArena& operator=(const CByteArena&) = delete;

    // Room for bytes more at the end; throws std::bad_alloc when memory runs out.
    std::uint8_t* Append(std::size_t bytes);
    void Reserve(std::size_t bytes);
    // Forgets the bytes from size on; the pages stay reserved.
    void Truncate(std::size_t size) { size_ = size < size_ ? size : size_; }
    std::size_t Size() const { return size_; }
    const std::uint8_t* Data() const { return data_; }
    std::uint8_t* Data() { return data_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

constexpr std::uint32_t kNoObject = UINT32_MAX;

struct SDataObject {
    GUID type{};
    GUID id{};
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;
    std::uint32_t nameOffset = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t firstChild = 0;
    std::uint32_t childCount = 0;
    std::uint32_t templateIndex = 0;  // for a reference: its parent's template, until resolved
    std::uint32_t target = kNoObject; // for a reference: the object it names
    bool isReference = false;
    bool hasId = false;
};

class CXFileDocument {
public:
    CTemplateRegistry templates;
    std::vector<std::uint32_t> declaredTemplates;  // indices of templates the file declares
    CByteArena data;
    std::string names;
    std::vector<SDataObject> objects;
    std::vector<std::uint32_t> childLinks;
    std::vector<std::uint32_t> topLevel;

    std::string_view NameOf(const SDataObject& object) const { return {names.data() + object.nameOffset, object.nameLength}; }
    // The object a reference leads to, or the object itself.
    const SDataObject& Resolved(std::uint32_t index) const {
        const SDataObject& object = objects[index];
        return object.isReference ? objects[object.target] : object;
    }

    // Links every reference to its object (by GUID, else by name) and checks it is allowed where
    // it stands; then rejects reference cycles and structures that, references followed, nest too
    // deeply or expand too far: to more objects than the larger of 2^20 and 4 times the file's, or
    // more data and name bytes than the larger of 64 MB and 4 times the file's. D3DXFERR_PARSEERROR
    // on any of these.
    HRESULT ResolveReferences();

    // An object as a message names it: its template and its name ("Frame Arm").
    std::string Label(const SDataObject& object) const;

private:
    HRESULT CheckExpandedStructure() const;
    // A reference as a file spells it ("{ Arm }").
    std::string ReferenceText(const SDataObject& reference) const;
};

}  // namespace xfile
