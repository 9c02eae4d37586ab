#pragma once
// Inside the importer: an .x object's children, name and data, and what a malformed one reports.
// Only the importer's own sources include this header.

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/Log.h"
#include "Vekt-Render/DirectX/CComRef.h"
#include "Vekt-Render/DirectX/CImportXFile.h"

namespace vekt::xfile_access {

static_assert(sizeof(CVector3) == 12 && std::is_trivially_copyable_v<CVector3>, "positions are copied as stored");
static_assert(sizeof(CMatrix4x4) == 64 && std::is_trivially_copyable_v<CMatrix4x4>, "transforms are copied as stored");

inline constexpr const char* kParseError = "Error parsing data objects in X-File";
inline constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

inline CMatrix4x4 MakeIdentity() {
    CMatrix4x4 matrix;
    matrix.MakeIdentity();
    return matrix;
}

inline const CMatrix4x4& Identity() {
    static const CMatrix4x4 identity = MakeIdentity();
    return identity;
}

inline EResult Invalid(int level, const char* warning) {
    gLog.Warn(level, warning);
    return kInvalidFormat;
}

template <class TParent>
EResult GetXFileNumChildren(TParent* parent, SIZE_T& count) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileNumChildren", [&] {
        if (FAILED(parent->GetChildren(&count))) return Invalid(2, kParseError);
        return kOK;
    });
}

template <class TParent>
EResult GetXFileChild(TParent* parent, SIZE_T index, CComRef<ID3DXFileData>& child, GUID& type) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileChild", [&] {
        const HRESULT result = parent->GetChild(index, child.Out());
        if (result == D3DXFERR_NOMOREOBJECTS) VEKT_FATAL("Invalid child ID");
        if (FAILED(result)) return Invalid(2, kParseError);
        if (FAILED(child->GetType(&type))) VEKT_FATAL("Failure getting X-File GUID");
        return kOK;
    });
}

// Calls visit(child, type) for every child in order; the first result that is not kOK ends the walk.
template <class TParent, class Visit>
EResult ForEachChild(TParent* parent, Visit&& visit) {
    SIZE_T count = 0;
    EResult result = GetXFileNumChildren(parent, count);
    for (SIZE_T i = 0; result == kOK && i < count; ++i) {
        CComRef<ID3DXFileData> child;
        GUID type{};
        result = GetXFileChild(parent, i, child, type);
        if (result == kOK) result = visit(child.Get(), type);
    }
    return result;
}

// Appends the object's name to names; the name's length in length.
inline EResult AppendXFileDataName(ID3DXFileData* object, std::string& names, std::size_t& length) {
    return VEKT_GUARD("vekt::CImportXFile::GetXFileDataName", [&] {
        SIZE_T size = 0;
        if (FAILED(object->GetName(nullptr, &size))) VEKT_FATAL("Failure getting X-File name");
        length = 0;
        if (size <= 1) return kOK;
        const std::size_t start = names.size();
        try {
            names.resize(start + size);
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        }
        if (FAILED(object->GetName(names.data() + start, &size))) VEKT_FATAL("Failure getting X-File name");
        length = ::strnlen(names.data() + start, names.size() - start);
        names.resize(start + length);
        return kOK;
    });
}

inline EResult GetXFileDataName(ID3DXFileData* object, std::string& name) {
    name.clear();
    std::size_t length = 0;
    return AppendXFileDataName(object, name, length);
}

// An object's data locked for reading with a cursor that never passes its end; unlocked when it
// goes out of scope.
class CLockedData {
public:
    explicit CLockedData(ID3DXFileData* object) : object_(object) {
        VEKT_GUARD("vekt::CImportXFile::LockXFileData", [&] {
            SIZE_T size = 0;
            LPCVOID data = nullptr;
            if (FAILED(object_->Lock(&size, &data))) VEKT_FATAL("Unexpected failure in Lock");
            data_ = static_cast<const std::uint8_t*>(data);
            size_ = data_ == nullptr ? 0 : size;
            locked_ = true;
        });
    }
    ~CLockedData() { Unlock(); }
    CLockedData(const CLockedData&) = delete;
    CLockedData& operator=(const CLockedData&) = delete;

    void Unlock() {
        if (locked_) object_->Unlock();
        locked_ = false;
    }

    const void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::size_t Consumed() const { return position_; }
    // True when count elements of elementSize bytes remain.
    bool Fits(std::uint64_t count, std::size_t elementSize) const {
        return count <= (size_ - position_) / elementSize;
    }

    bool Read(void* out, std::size_t bytes) {
        if (bytes > size_ - position_) return false;
        if (bytes != 0) std::memcpy(out, data_ + position_, bytes);
        position_ += bytes;
        return true;
    }
    bool ReadUInt(std::uint32_t& value) { return Read(&value, sizeof(value)); }
    bool ReadUInt16(std::uint16_t& value) { return Read(&value, sizeof(value)); }
    // Reads count values of T into a list that it resizes.
    template <class TList>
    bool ReadList(std::uint64_t count, TList& list) {
        using T = typename TList::value_type;
        if (!Fits(count, sizeof(T))) return false;
        list.resize(count);
        return Read(list.data(), count * sizeof(T));
    }
    // The address of the next bytes, skipping them; null when fewer remain.
    const std::uint8_t* Take(std::size_t bytes) {
        if (bytes > size_ - position_) return nullptr;
        const std::uint8_t* at = data_ + position_;
        position_ += bytes;
        return at;
    }
    // An inline zero-terminated string.
    bool ReadString(std::string& text) {
        const void* end = position_ < size_ ? std::memchr(data_ + position_, 0, size_ - position_) : nullptr;
        if (end == nullptr) return false;
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (data_ + position_));
        text.assign(reinterpret_cast<const char*>(data_ + position_), length);
        position_ += length + 1;
        return true;
    }
    void Seek(std::size_t position) { position_ = position; }

private:
    ID3DXFileData* object_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool locked_ = false;
};

// Copies exactly `bytes` bytes of an object's data; data of another size is malformed.
inline EResult CopyXFileData(ID3DXFileData* object, void* out, std::size_t bytes) {
    return VEKT_GUARD("vekt::CImportXFile::CopyXFileData", [&] {
        CLockedData data(object);
        if (data.Size() != bytes) {
            data.Unlock();
            return Invalid(2, kParseError);
        }
        data.Read(out, bytes);
        return kOK;
    });
}

}  // namespace vekt::xfile_access
