#pragma once
// Whether the platform's .x reader parses files yet; import tests skip while it does not.

#include <string>

#include "Platform/D3DX9/D3DX9File.h"

namespace testing_support {

inline bool XFileReaderAvailable() {
    static const bool available = [] {
        ID3DXFile* file = nullptr;
        if (FAILED(D3DXFileCreate(&file))) return false;
        const std::string path = std::string(MORA_TEST_DATA_DIR) + "/import/frames.x";
        ID3DXFileEnumObject* enumObject = nullptr;
        const HRESULT result = file->CreateEnumObject(path.c_str(), D3DXF_FILELOAD_FROMFILE, &enumObject);
        if (enumObject != nullptr) enumObject->Release();
        file->Release();
        return result != E_NOTIMPL;
    }();
    return available;
}

}  // namespace testing_support

#define SKIP_WITHOUT_XFILE_READER()                                                       \
    if (!::testing_support::XFileReaderAvailable()) GTEST_SKIP() << "the .x reader is not available yet"
