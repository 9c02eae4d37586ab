#pragma once
// Shared helpers of the .x reader tests: a reader with the standard templates registered, parsing
// from memory, and a canonical dump of everything an enumerator shows.

#include <string>

#include "Platform/D3DX9/D3DX9File.h"
#include "tools/XFileWriter.h"

namespace xfile_test {

// A file's bytes, as the writer makes them; fixtures are kept as text only and turned into the
// other forms by the writer.
using Bytes = std::string;
using xwriter::Compress;
using xwriter::TextToBinary;

// Releases a COM-style object at the end of a scope.
template <class T>
class CReleaser {
public:
    explicit CReleaser(T* object = nullptr) : object_(object) {}
    ~CReleaser() {
        if (object_ != nullptr) object_->Release();
    }
    CReleaser(const CReleaser&) = delete;
    CReleaser& operator=(const CReleaser&) = delete;
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    T** Out() { return &object_; }

private:
    T* object_;
};

// A reader with the three standard template sets registered.
ID3DXFile* MakeStandardReader();

// Parses bytes from memory with a standard reader.
HRESULT ParseBytes(const Bytes& bytes, ID3DXFileEnumObject** enumObject);

// One line per object, depth-indented: type GUID, name, reference mark, data size and bytes.
std::string Dump(ID3DXFileEnumObject* enumObject);

std::string ReadTextFile(const std::string& path);

}  // namespace xfile_test
