/*
 * Creates .x readers with the standard template sets registered, parses in-memory bytes through
 * one, and turns what an enumerator yields into text so tests can compare parses as plain strings.
 * Dump walks the top-level objects and DumpObject recurses into each object's children, indenting
 * two spaces per level. Every reader call is checked with EXPECT_EQ, so a failing call marks the
 * test failed while the walk still goes on.
 */
#include "XFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Platform/D3DX9/XFile/XFileTemplates.h"

namespace xfile_test {

namespace {

// GetName is called twice: once with no buffer to learn the size, which counts the terminating
// null, then to fill the string, after which that null is cut off. The data is locked only while
// its bytes are printed and unlocked before the children are visited.
void DumpObject(ID3DXFileData* data, int depth, std::ostringstream& out) {
    GUID type{};
    EXPECT_EQ(S_OK, data->GetType(&type));
    SIZE_T nameSize = 0;
    EXPECT_EQ(S_OK, data->GetName(nullptr, &nameSize));
    std::string name(nameSize, '\0');
    EXPECT_EQ(S_OK, data->GetName(name.data(), &nameSize));
    name.resize(nameSize - 1);

    SIZE_T size = 0;
    const void* bytes = nullptr;
    EXPECT_EQ(S_OK, data->Lock(&size, &bytes));
    char guid[40];
    // Only the first four groups of the GUID are printed; the last six bytes of Data4 are left
    // out.
    std::snprintf(guid, sizeof(guid), "%08X-%04X-%04X-%02X%02X", type.Data1, type.Data2, type.Data3, type.Data4[0], type.Data4[1]);
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << guid << " '" << name << "'"
        << (data->IsReference() ? " ref" : "") << " " << size << ":";
    for (SIZE_T i = 0; i < size; ++i) {
        char hex[4];
        // Each byte becomes two lowercase hex digits, so the bytes 0x01 and 0xAB print as "01ab".
        std::snprintf(hex, sizeof(hex), "%02x", static_cast<const unsigned char*>(bytes)[i]);
        out << hex;
    }
    out << "\n";
    EXPECT_EQ(S_OK, data->Unlock());

    SIZE_T children = 0;
    EXPECT_EQ(S_OK, data->GetChildren(&children));
    for (SIZE_T i = 0; i < children; ++i) {
        CReleaser<ID3DXFileData> child;
        EXPECT_EQ(S_OK, data->GetChild(i, child.Out()));
        DumpObject(child.Get(), depth + 1, out);
    }
}

}  // namespace

ID3DXFile* MakeStandardReader() {
    ID3DXFile* file = nullptr;
    EXPECT_EQ(S_OK, D3DXFileCreate(&file));
    EXPECT_EQ(S_OK, file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES));
    EXPECT_EQ(S_OK, file->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES));
    EXPECT_EQ(S_OK, file->RegisterTemplates(XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES));
    return file;
}

HRESULT ParseBytes(const Bytes& bytes, ID3DXFileEnumObject** enumObject) {
    // The reader is released when this returns, while the enumerator goes to the caller, who must
    // release it.
    CReleaser<ID3DXFile> file(MakeStandardReader());
    D3DXF_FILELOADMEMORY memory{bytes.data(), bytes.size()};
    return file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumObject);
}

std::string Dump(ID3DXFileEnumObject* enumObject) {
    std::ostringstream out;
    SIZE_T count = 0;
    EXPECT_EQ(S_OK, enumObject->GetChildren(&count));
    for (SIZE_T i = 0; i < count; ++i) {
        CReleaser<ID3DXFileData> data;
        EXPECT_EQ(S_OK, enumObject->GetChild(i, data.Out()));
        DumpObject(data.Get(), 0, out);
    }
    return out.str();
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace xfile_test
