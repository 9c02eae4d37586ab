/*
 * Tests the .x reader through its D3DX9 interfaces and, for windowed reading, through the parser
 * entry points directly. Most cases start from the text scene fixture and derive binary,
 * 64-bit-float and compressed forms with TextToBinary and Compress, then demand the same dump,
 * packed bytes, names and references from each. Malformed inputs are checked for both their error
 * code and the exact reason left in xfile::LastFailure, with places counted from the header line.
 * The later tests feed truncated, corrupted, deeply nested, self-multiplying and over-expanding
 * inputs and expect a refusal code rather than a crash or runaway work.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/D3DX9/D3DX9File.h"
#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/D3DX9/XFile/XFileParser.h"
#include "Platform/D3DX9/XFile/XFileTemplateCheck.h"
#include "Platform/D3DX9/XFile/XFileTemplates.h"
#include "XFileDocumentSupport.h"
#include "XFileTestSupport.h"

using namespace xfile_test;

namespace {

// MORA_TEST_DATA_DIR is a string literal macro joined to the relative path by literal
// concatenation.
const std::string kScenePath = MORA_TEST_DATA_DIR "/xfile/scene.x";
const std::string kTextHeader = "xof 0303txt 0032\n";

std::string SceneText() { return ReadTextFile(kScenePath); }

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Only the result code is returned; the enumerator is released on return, and callers read the
// reason through xfile::LastFailure.
HRESULT ParseText(const std::string& text) {
    CReleaser<ID3DXFileEnumObject> enumObject;
    return ParseBytes(text, enumObject.Out());
}

// Reads a value at any byte offset of packed data; memcpy avoids assuming the offset is aligned
// for T.
template <class T>
T At(const void* data, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::uint8_t*>(data) + offset, sizeof(T));
    return value;
}

// Uses the two-call name protocol: the first call reports the size including the terminator, the
// second fills the buffer, and the resize drops the terminator, so an unnamed object (size 1)
// yields "".
std::string NameOf(ID3DXFileData* data) {
    SIZE_T size = 0;
    EXPECT_EQ(S_OK, data->GetName(nullptr, &size));
    std::string name(size, '\0');
    EXPECT_EQ(S_OK, data->GetName(name.data(), &size));
    name.resize(size - 1);
    return name;
}

GUID TypeOf(ID3DXFileData* data) {
    GUID type{};
    EXPECT_EQ(S_OK, data->GetType(&type));
    return type;
}

// One malformed input: a label for messages, the bytes, the HRESULT the reader must return and the
// exact failure text.
struct SMalformed {
    const char* what;
    std::string text;
    HRESULT code;
    std::string reason;  // what the reader says is wrong, and where
};

// Malformed text, the code it fails with and the reason the reader gives, whatever the way it is
// read. Text is placed by line and column counted from the start of the file, header included.
std::vector<SMalformed> MalformedTexts() {
    const std::string h = kTextHeader;
    // A well-formed GUID used where template declarations need one, so their failures come from
    // what follows it.
    const std::string id = "<01234567-89AB-CDEF-0123-456789ABCDEF>";
    return {
        {"empty", "", D3DXFERR_BADFILE, "the file is empty"},
        {"header cut short", "xof 0303txt", D3DXFERR_BADFILE, "the file ends inside its 16-byte header"},
        {"not an .x file", "abc 0303txt 0032", D3DXFERR_BADFILETYPE, "not an .x file: it does not begin with \"xof \""},
        {"unknown format", "xof 0303zip 0032", D3DXFERR_BADFILETYPE, "unknown encoding \"zip \" (txt, bin, tzip or bzip)"},
        {"unknown version", "xof 0203txt 0032", D3DXFERR_BADFILEVERSION, "unknown format version 0203"},
        {"unknown float size", "xof 0303txt 0016", D3DXFERR_BADFILEFLOATSIZE, "unknown float size 0016 (0032 or 0064)"},
        {"bad token", h + "Frame A { > }", D3DXFERR_PARSEERROR, "line 2, column 11: unexpected >"},
        {"stray character", h + "Frame A { } )", D3DXFERR_PARSEERROR,
         "line 2, column 13: expected a template or a data object, found )"},
        {"unterminated block", h + "Frame A { Frame B { }", D3DXFERR_PARSEERROR,
         "line 2, column 22: expected a data object, a reference or } in Frame A, found end of data"},
        {"unterminated block over lines", h + "Frame A {\n  Frame B { }\n", D3DXFERR_PARSEERROR,
         "line 4, column 1: expected a data object, a reference or } in Frame A, found end of data"},
        {"unterminated string", h + "TextureFilename { \"abc; }", D3DXFERR_PARSEERROR,
         "line 2, column 19: string without its closing quote"},
        {"bad guid", h + "Frame A { <1234> }", D3DXFERR_PARSEERROR, "line 2, column 11: malformed GUID <1234>"},
        {"unknown template", h + "Gizmo A { }", D3DXFERR_PARSEERROR, "line 2, column 1: unknown template Gizmo"},
        {"unknown template inside", h + "Frame A {\n\tGizmo B { }\n}", D3DXFERR_PARSEERROR, "line 3, column 2: unknown template Gizmo"},
        {"array larger than the data", h + "Mesh { 1000000; 0.0;0.0;0.0;; 0;; }", D3DXFERR_PARSEERROR,
         "line 2, column 8: array vertices of 1000000 elements is longer than the rest of the data"},
        {"huge count", h + "MeshFace { 4294967295; 1; }", D3DXFERR_PARSEERROR,
         "line 2, column 12: array faceVertexIndices of 4294967295 elements is longer than the rest of the data"},
        {"too few values", h + "Vector { 1.0; 2.0; }", D3DXFERR_PARSEERROR, "line 2, column 20: expected a number, found }"},
        {"too many values", h + "Vector { 1.0; 2.0; 3.0; 4.0; }", D3DXFERR_PARSEERROR,
         "line 2, column 25: expected a data object, a reference or } in Vector, found 4.0"},
        {"float for an integer", h + "MeshFace { 1.5; 0; }", D3DXFERR_PARSEERROR, "line 2, column 12: expected an integer, found 1.5"},
        {"WORD out of range", h + "Header { 70000; 0; 0; }", D3DXFERR_PARSEERROR, "line 2, column 10: 70000 does not fit WORD major"},
        {"number glued to a word", h + "Vector { 1.0x; 2.0; 3.0; }", D3DXFERR_PARSEERROR,
         "line 2, column 10: expected a number, found 1.0x"},
        {"zero byte in a name", h + std::string("Frame A\0B { }", 13), D3DXFERR_PARSEERROR,
         "line 2, column 7: expected { after Frame, found A\\0B"},
        {"zero byte in a string", h + std::string("TextureFilename { \"a\0b\"; }", 26), D3DXFERR_PARSEERROR,
         "line 2, column 19: string filename holds a zero byte"},
        {"reference to nothing", h + "Frame A { { B } }", D3DXFERR_PARSEERROR, "reference { B } names no object"},
        {"reference to an unknown GUID", h + "Frame A { { <00000000-0000-0000-0000-000000000001> } }", D3DXFERR_PARSEERROR,
         "reference { <00000000-0000-0000-0000-000000000001> } names no object"},
        {"empty reference", h + "Frame A { { } }", D3DXFERR_PARSEERROR, "line 2, column 13: a reference { } that names nothing"},
        {"reference at top level", h + "{ A }", D3DXFERR_PARSEERROR,
         "line 2, column 1: expected a template or a data object, found {"},
        {"reference to itself", h + "Frame A { { A } }", D3DXFERR_PARSEERROR, "references form a cycle through Frame A"},
        {"reference cycle", h + "Frame A { Frame B { { A } } }", D3DXFERR_PARSEERROR, "references form a cycle through Frame A"},
        {"cycle between siblings", h + "Frame A { { B } } Frame B { { A } }", D3DXFERR_PARSEERROR,
         "references form a cycle through Frame A"},
        {"child of a closed template", h + "Vector { 1.0; 2.0; 3.0; Frame X { } }", D3DXFERR_PARSEERROR,
         "line 2, column 25: Frame is not allowed inside Vector"},
        {"child a restricted template refuses", h + "MeshMaterialList { 0; 0; Frame X { } }", D3DXFERR_PARSEERROR,
         "line 2, column 26: Frame is not allowed inside MeshMaterialList"},
        {"refused reference", h + "Frame F { } MeshMaterialList { 0; 0; { F } }", D3DXFERR_PARSEERROR,
         "reference { F } leads to Frame F, which is not allowed inside MeshMaterialList"},
        {"template without GUID", h + "template T { DWORD a; }", D3DXFERR_PARSEERROR,
         "line 2, column 14: expected a GUID, found DWORD"},
        {"template of unknown type", h + "template T { " + id + " Gizmo g; }", D3DXFERR_PARSEERROR,
         "line 2, column 53: unknown template Gizmo as a member type"},
        {"array sized by nothing", h + "template T { " + id + " array DWORD a[n]; }", D3DXFERR_PARSEERROR,
         "line 2, column 67: array size n names no earlier member of template T"},
        {"array sized by a float", h + "template T { " + id + " FLOAT n; array DWORD a[n]; }", D3DXFERR_PARSEERROR,
         "line 2, column 76: array size n is not a single integer member"},
        {"unsupported member type used", h + "template T { " + id + " ULONGLONG u; } T { 1; }", D3DXFERR_PARSEERROR,
         "line 2, column 72: member u is of a type the reader cannot read"},
        {"nesting too deep", h + "Frame {\n" + Repeated(" Frame {", 256) + " }", D3DXFERR_PARSEERROR,
         "line 3, column 2042: nesting deeper than 256"},
    };
}

// Parses the scene once per test; a failed parse stops the test in SetUp.
class XFileScene : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(S_OK, ParseBytes(SceneText(), enum_.Out())); }

    // Callers hand the returned pointer to a CReleaser; on failure the EXPECT records it and the
    // null pointer is returned.
    ID3DXFileData* Named(const char* name) {
        ID3DXFileData* data = nullptr;
        EXPECT_EQ(S_OK, enum_->GetDataObjectByName(name, &data));
        return data;
    }

    CReleaser<ID3DXFileEnumObject> enum_;
};

}  // namespace

TEST(XFileReader, EveryEncodingReadsToTheSamePackedData) {
    const std::string text = SceneText();
    CReleaser<ID3DXFileEnumObject> reference;
    ASSERT_EQ(S_OK, ParseBytes(text, reference.Out()));
    // The dump of the text parse is the reference every other encoding must reproduce exactly.
    const std::string expected = Dump(reference.Get());
    // Guards against a dump that matches only because both sides came out empty.
    ASSERT_NE(expected.find("'Quad'"), std::string::npos);

    std::string text64 = text;
    // Bytes 12 to 15 of the header hold the float size, so this turns "0032" into "0064" while the
    // body stays text.
    text64.replace(12, 4, "0064");
    const Bytes binary = TextToBinary(text);
    const struct {
        const char* form;
        Bytes bytes;
    } forms[] = {
        {"text with 64-bit floats", text64},
        {"binary", binary},
        {"binary with 64-bit floats", TextToBinary(text, 8)},
        {"tzip", Compress(text)},
        {"tzip in small blocks", Compress(text, 200)},
        {"bzip", Compress(binary)},
        {"bzip in small blocks with 64-bit floats", Compress(TextToBinary(text, 8), 100)},
    };
    // Each form gets its own enumerator; the form label tells which one differed.
    for (const auto& [form, bytes] : forms) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, ParseBytes(bytes, enumObject.Out())) << form;
        EXPECT_EQ(expected, Dump(enumObject.Get())) << form;
    }
    // Binary lists cut short anywhere, so that values of one member or element (a face's count and
    // its indices) run on from one list into the next.
    for (std::uint32_t listValues = 1; listValues <= 6; ++listValues) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, ParseBytes(TextToBinary(text, 4, listValues), enumObject.Out())) << listValues;
        EXPECT_EQ(expected, Dump(enumObject.Get())) << "lists of " << listValues << " values";
    }
}

TEST(XFileReader, TemplateSetsRegisterInEveryEncoding) {
    const Bytes scene = SceneText();
    CReleaser<ID3DXFileEnumObject> reference;
    ASSERT_EQ(S_OK, ParseBytes(scene, reference.Out()));
    const std::string expected = Dump(reference.Get());

    // Runs once with each set registered as plain binary and once compressed in 1000-byte blocks,
    // with a fresh ID3DXFile each time so no set is left over from the previous round.
    for (const bool compressed : {false, true}) {
        CReleaser<ID3DXFile> file;
        ASSERT_EQ(S_OK, D3DXFileCreate(file.Out()));
        // The sets are registered in this order; the last line of the test shows that the skinning
        // set fails when the Retained-Mode set is not already registered.
        for (const char* set : {D3DRM_XTEMPLATES, XSKINEXP_TEMPLATES, XEXTENSIONS_TEMPLATES}) {
            const Bytes binary = compressed ? Compress(TextToBinary(set), 1000) : TextToBinary(set);
            ASSERT_EQ(S_OK, file->RegisterTemplates(binary.data(), binary.size()));
        }
        // The scene itself is read from its text bytes; only the template sets differ in encoding.
        D3DXF_FILELOADMEMORY memory{scene.data(), scene.size()};
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumObject.Out()));
        EXPECT_EQ(expected, Dump(enumObject.Get()));
    }
    // The skinning set builds on the Retained-Mode one and cannot stand alone.
    CReleaser<ID3DXFile> alone;
    ASSERT_EQ(S_OK, D3DXFileCreate(alone.Out()));
    EXPECT_EQ(D3DXFERR_PARSEERROR, alone->RegisterTemplates(XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES));
}

// Offsets below follow the packed layout with no padding.
TEST_F(XFileScene, StandardObjectsPackAsTheirTemplatesLayThemOut) {
    CReleaser<ID3DXFileData> material(Named("Shiny"));
    SIZE_T size = 0;
    const void* data = nullptr;
    ASSERT_EQ(S_OK, material->Lock(&size, &data));
    // Material packs a four-float colour, a float power and two three-float colours: 16 + 4 + 12 +
    // 12 = 44 bytes.
    EXPECT_EQ(44u, size);
    EXPECT_EQ(0.25f, At<float>(data, 8));
    EXPECT_EQ(20.0f, At<float>(data, 16));
    EXPECT_EQ(0.3f, At<float>(data, 28));
    EXPECT_EQ(S_OK, material->Unlock());

    CReleaser<ID3DXFileData> texture;
    ASSERT_EQ(S_OK, material->GetChild(0, texture.Out()));
    EXPECT_TRUE(TypeOf(texture.Get()) == TID_D3DRMTextureFilename);
    ASSERT_EQ(S_OK, texture->Lock(&size, &data));
    // Strings pack inline with their terminator: "shiny.jpg" is 9 characters plus 1.
    EXPECT_EQ(10u, size);
    EXPECT_STREQ("shiny.jpg", static_cast<const char*>(data));
    texture->Unlock();

    CReleaser<ID3DXFileData> mesh(Named("Quad"));
    EXPECT_TRUE(TypeOf(mesh.Get()) == TID_D3DRMMesh);
    ASSERT_EQ(S_OK, mesh->Lock(&size, &data));
    // nVertices, 4 vectors, nFaces, a 4-corner face, a 3-corner face.
    ASSERT_EQ(4u + 48 + 4 + 20 + 16, size);
    // Offsets trace the layout: 4 vertices × 12 bytes end at 52, where nFaces sits; the first face
    // count is at 56, its four indices run to 76 where the second face's count 3 sits, and 84 is
    // that face's second index.
    EXPECT_EQ(4u, At<DWORD>(data, 0));
    EXPECT_EQ(-1.0f, At<float>(data, 4));
    EXPECT_EQ(2u, At<DWORD>(data, 52));
    EXPECT_EQ(4u, At<DWORD>(data, 56));
    EXPECT_EQ(3u, At<DWORD>(data, 76));
    EXPECT_EQ(2u, At<DWORD>(data, 84));
    mesh->Unlock();

    SIZE_T children = 0;
    ASSERT_EQ(S_OK, mesh->GetChildren(&children));
    ASSERT_EQ(4u, children);
    const struct {
        GUID type;
        SIZE_T size;
    } expectedChildren[] = {
        {TID_D3DRMMeshNormals, 4 + 12 + 4 + 20 + 16},
        {TID_D3DRMMeshTextureCoords, 4 + 4 * 8},
        {TID_D3DRMMeshVertexColors, 4 + 2 * 20},
        {TID_D3DRMMeshMaterialList, 4 + 4 + 2 * 4},
    };
    for (SIZE_T i = 0; i < children; ++i) {
        CReleaser<ID3DXFileData> child;
        ASSERT_EQ(S_OK, mesh->GetChild(i, child.Out()));
        EXPECT_TRUE(TypeOf(child.Get()) == expectedChildren[i].type) << i;
        ASSERT_EQ(S_OK, child->Lock(&size, &data));
        EXPECT_EQ(expectedChildren[i].size, size) << i;
        child->Unlock();
    }
}

// Builds the expected bytes member by member and compares them whole, so any extra or missing
// padding fails on the size or the memcmp.
TEST_F(XFileScene, EveryPrimitiveTypeAndArraySizedByMembersPacks) {
    CReleaser<ID3DXFileData> all(Named("all"));
    SIZE_T size = 0;
    const void* data = nullptr;
    ASSERT_EQ(S_OK, all->Lock(&size, &data));
    std::vector<std::uint8_t> expected;
    // Appends a value's raw bytes in host order, the order the packed data is compared in.
    auto put = [&](auto value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        expected.insert(expected.end(), bytes, bytes + sizeof(value));
    };
    // Strings are expected inline with their terminator, including the UTF-8 bytes of the unicode
    // member.
    auto putString = [&](const char* text) { expected.insert(expected.end(), text, text + std::strlen(text) + 1); };
    put(std::uint16_t{65535});
    put(std::uint32_t{4294967295u});
    put(-1.5f);
    put(2.25);
    put(std::int8_t{-128});
    put(std::uint8_t{255});
    put(std::int16_t{-32768});
    put(std::int32_t{INT32_MIN});
    putString("a string with spaces");
    putString("a C string");
    putString("unicode \xc3\xa9t\xc3\xa9");
    // The two counts 2 and 3 size the arrays that follow: six WORDs, then two strings, then six
    // floats.
    put(std::uint32_t{2});
    put(std::uint32_t{3});
    for (std::uint16_t v = 1; v <= 6; ++v) put(v);
    putString("first");
    putString("second");
    for (int v = 1; v <= 6; ++v) put(static_cast<float>(v));
    ASSERT_EQ(expected.size(), size);
    EXPECT_EQ(0, std::memcmp(expected.data(), data, size));
    all->Unlock();
}

TEST_F(XFileScene, NamesIdsReferencesAndChildren) {
    SIZE_T count = 0;
    ASSERT_EQ(S_OK, enum_->GetChildren(&count));
    // GetChild(4) is one past the last of these and must return D3DXFERR_NOMOREOBJECTS and leave
    // the out pointer null.
    ASSERT_EQ(4u, count);  // Header, Shiny, all, Root
    CReleaser<ID3DXFileData> none;
    EXPECT_EQ(D3DXFERR_NOMOREOBJECTS, enum_->GetChild(4, none.Out()));
    EXPECT_EQ(nullptr, none.Get());

    CReleaser<ID3DXFileData> root;
    ASSERT_EQ(S_OK, enum_->GetChild(3, root.Out()));
    EXPECT_TRUE(TypeOf(root.Get()) == TID_D3DRMFrame);
    EXPECT_FALSE(root->IsReference());

    // The name protocol: size with the terminator, a buffer too small is refused.
    SIZE_T size = 0;
    ASSERT_EQ(S_OK, root->GetName(nullptr, &size));
    // "Root" is 4 characters, so the size reported with the terminator is 5.
    EXPECT_EQ(5u, size);
    // Four bytes cannot hold "Root" and its terminator, so the call is refused rather than
    // truncating.
    char small[4];
    size = sizeof(small);
    EXPECT_EQ(D3DXFERR_BADVALUE, root->GetName(small, &size));
    EXPECT_EQ(D3DXFERR_BADVALUE, root->GetName(nullptr, nullptr));

    CReleaser<ID3DXFileData> transform;
    ASSERT_EQ(S_OK, root->GetChild(0, transform.Out()));
    EXPECT_TRUE(TypeOf(transform.Get()) == TID_D3DRMFrameTransformMatrix);
    EXPECT_EQ("", NameOf(transform.Get()));
    size = 0;
    transform->GetName(nullptr, &size);
    // An unnamed object still reports 1, room for the terminator alone.
    EXPECT_EQ(1u, size);
    const void* data = nullptr;
    ASSERT_EQ(S_OK, transform->Lock(&size, &data));
    // Sixteen floats; element 13 (offset 52) is checked as 20.0.
    EXPECT_EQ(64u, size);
    EXPECT_EQ(20.0f, At<float>(data, 13 * 4));
    transform->Unlock();
    CReleaser<ID3DXFileData> pastEnd;
    // Root has three children, so index 3 is past the end.
    EXPECT_EQ(D3DXFERR_NOMOREOBJECTS, root->GetChild(3, pastEnd.Out()));

    // A reference by GUID shows the referenced object.
    CReleaser<ID3DXFileData> other;
    // Root's third child is the frame named Other, whose first child is a reference.
    ASSERT_EQ(S_OK, root->GetChild(2, other.Out()));
    EXPECT_EQ("Other", NameOf(other.Get()));
    CReleaser<ID3DXFileData> byGuid;
    ASSERT_EQ(S_OK, other->GetChild(0, byGuid.Out()));
    // The reference reports itself as one but answers for the material it points to: its name,
    // type, id and children.
    EXPECT_TRUE(byGuid->IsReference());
    EXPECT_EQ("Shiny", NameOf(byGuid.Get()));
    EXPECT_TRUE(TypeOf(byGuid.Get()) == TID_D3DRMMaterial);
    GUID id{};
    ASSERT_EQ(S_OK, byGuid->GetId(&id));
    EXPECT_EQ(0xAAAAAAAAu, id.Data1);
    SIZE_T children = 0;
    byGuid->GetChildren(&children);
    EXPECT_EQ(1u, children);  // the material's TextureFilename

    CReleaser<ID3DXFileData> byId;
    // GetDataObjectById finds the same material by the id read through the reference.
    ASSERT_EQ(S_OK, enum_->GetDataObjectById(id, byId.Out()));
    EXPECT_EQ("Shiny", NameOf(byId.Get()));
    CReleaser<ID3DXFileData> missing;
    EXPECT_EQ(D3DXFERR_NOTFOUND, enum_->GetDataObjectByName("Nowhere", missing.Out()));

    // A reference by name inside the material list.
    CReleaser<ID3DXFileData> list;
    CReleaser<ID3DXFileData> mesh(Named("Quad"));
    // The material list is Quad's fourth child; its first child is a reference by name and its
    // second an object written in place.
    ASSERT_EQ(S_OK, mesh->GetChild(3, list.Out()));
    CReleaser<ID3DXFileData> byName;
    CReleaser<ID3DXFileData> dull;
    ASSERT_EQ(S_OK, list->GetChild(0, byName.Out()));
    ASSERT_EQ(S_OK, list->GetChild(1, dull.Out()));
    EXPECT_TRUE(byName->IsReference());
    EXPECT_EQ("Shiny", NameOf(byName.Get()));
    EXPECT_FALSE(dull->IsReference());
    EXPECT_EQ("Dull", NameOf(dull.Get()));
}

// Uses raw pointers so that each AddRef and Release count can be checked.
TEST(XFileReader, ObjectsAreReferenceCountedAndOutliveTheirEnumerator) {
    ID3DXFile* file = MakeStandardReader();
    ID3DXFileEnumObject* enumObject = nullptr;
    const Bytes bytes = SceneText();
    D3DXF_FILELOADMEMORY memory{bytes.data(), bytes.size()};
    ASSERT_EQ(S_OK, file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, &enumObject));
    ID3DXFileData* header = nullptr;
    ASSERT_EQ(S_OK, enumObject->GetChild(0, &header));

    // The enumerator returned header with one reference, so AddRef gives 2 and Release brings it
    // back to 1.
    EXPECT_EQ(2u, header->AddRef());
    EXPECT_EQ(1u, header->Release());
    EXPECT_EQ(1u, file->Release());        // the enumerator still holds the file
    EXPECT_EQ(1u, enumObject->Release());  // the data object still holds the enumerator

    SIZE_T size = 0;
    const void* data = nullptr;
    ASSERT_EQ(S_OK, header->Lock(&size, &data));
    EXPECT_EQ(8u, size);  // WORD major, WORD minor, DWORD flags
    EXPECT_EQ(1u, At<WORD>(data, 0));
    EXPECT_EQ(1u, At<DWORD>(data, 4));
    EXPECT_EQ(S_OK, header->Unlock());
    // The last release of the data object drops it and with it the chain of objects it kept alive.
    EXPECT_EQ(0u, header->Release());
}

TEST(XFileReader, ReadsFilesByPathWithEitherSeparator) {
    CReleaser<ID3DXFile> file(MakeStandardReader());
    std::string path = kScenePath;
    // Turns the last path separator into a backslash; the file must still be found.
    const std::size_t lastSlash = path.rfind('/');
    path[lastSlash] = '\\';
    CReleaser<ID3DXFileEnumObject> enumObject;
    EXPECT_EQ(S_OK, file->CreateEnumObject(path.c_str(), D3DXF_FILELOAD_FROMFILE, enumObject.Out()));
    CReleaser<ID3DXFileEnumObject> missing;
    EXPECT_EQ(D3DXFERR_FILENOTFOUND, file->CreateEnumObject(MORA_TEST_DATA_DIR "/xfile/none.x", D3DXF_FILELOAD_FROMFILE, missing.Out()));
}

namespace {

// A mesh of many distinct vertices and faces: text of some megabytes whose every value tells
// where it stands, so that bytes read wrongly or lost show up in the packed data.
std::string LargeMeshText(const std::string& name, std::uint32_t vertices) {
    // Each vertex carries its index in its values, as in "5.5;5.25;-5;" for index 5, with i % 977
    // keeping the middle value varied but short, so a misread or shifted byte changes packed data.
    std::string text = "Mesh " + name + " {\n" + std::to_string(vertices) + ";\n";
    for (std::uint32_t i = 0; i < vertices; ++i) {
        text += std::to_string(i) + ".5;" + std::to_string(i % 977) + ".25;-" + std::to_string(i) + ";" +
                (i + 1 < vertices ? ",\n" : ";\n");
    }
    // One triangle per vertex after the first two, so callers pass at least 2 vertices.
    const std::uint32_t faces = vertices - 2;
    text += std::to_string(faces) + ";\n";
    for (std::uint32_t i = 0; i < faces; ++i) {
        // The last face ends with ";;" and the others with ";,", closing the face list.
        text += "3;" + std::to_string(i) + "," + std::to_string(i + 1) + "," + std::to_string(i + 2) +
                (i + 1 < faces ? ";,\n" : ";;\n");
    }
    return text + "}\n";
}

// Lists of floats and DWORDs in every shape a value takes, with blanks, separators and comments
// between them and a long comment behind, so that in memory they are read as long runs are and
// through a small window value by value.
std::string NumbersText(const std::vector<std::string>& floats, const std::vector<std::string>& dwords) {
    // Separators cycle by value index, so value 4 is followed by " # note\n" and value 6 by ",,
    // ;", and every separator sits after every kind of shape over a long enough list.
    const char* separators[] = {";", ",\n", " ", ";,\t", " # note\n", "; // note\n", ",,  ;"};
    auto list = [&](const std::vector<std::string>& values) {
        // Each list begins with its count, the value the template's array size member reads.
        std::string text = std::to_string(values.size()) + ";";
        for (std::size_t i = 0; i < values.size(); ++i) text += values[i] + separators[i % std::size(separators)];
        return text;
    };
    return kTextHeader + "template Numbers { <01234567-89AB-CDEF-0123-456789ABCDEF> DWORD nf; array FLOAT f[nf]; "
                         "DWORD nd; array DWORD d[nd]; }\nNumbers {\n" +
           list(floats) + "\n" + list(dwords) + "\n}\n# " + std::string(100, '-') + "\n";
}

// Spellings that stress number reading: signs, a missing whole or fractional part, exponents, more
// digits than a float holds, and 16777217, which a float cannot hold exactly.
const std::vector<std::string> kFloatShapes = {
    "0", "-0", "+7", "1.", ".5", "-.25", "7654321", "12345678", "1234567.5", "-12.0000000000001", "0.00000000000001",
    "0.000000000000001", "3.1415926535897932", "1e3", "2.5E-3", "-123456.123456789", "0.12345678", "0.1234567890123456",
    "99999999.5", "0.30000001", "16777217", "-0.000001",
};
// Integer spellings up to the DWORD limit, with a sign and with leading zeros.
const std::vector<std::string> kDWordShapes = {"0", "-0", "+5", "1234567", "12345678", "4294967295", "-2147483648", "007"};

// The reader's two ways in, from memory and from a file through a window, each with its failure
// record cleared first.
HRESULT ParseInMemory(const std::string& text, xfile::CXFileDocument& document) {
    // Clearing first means LastFailure afterwards describes this parse and nothing earlier.
    xfile::ClearLastFailure();
    return xfile::ParseDocument(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), document);
}

HRESULT ParseThroughWindow(const std::filesystem::path& path, std::size_t window, xfile::CXFileDocument& document) {
    xfile::ClearLastFailure();
    // window is the number of bytes the parser reads from the file at a time.
    return xfile::ParseFile(path.c_str(), document, window);
}

// The top-level objects of both enumerators have equal types, names and packed data.
void ExpectSameTopLevelObjects(ID3DXFileEnumObject* expected, ID3DXFileEnumObject* actual) {
    SIZE_T count = 0;
    SIZE_T actualCount = 0;
    ASSERT_EQ(S_OK, expected->GetChildren(&count));
    ASSERT_EQ(S_OK, actual->GetChildren(&actualCount));
    // Counts must match before children are paired by index.
    ASSERT_EQ(count, actualCount);
    for (SIZE_T i = 0; i < count; ++i) {
        CReleaser<ID3DXFileData> left;
        CReleaser<ID3DXFileData> right;
        ASSERT_EQ(S_OK, expected->GetChild(i, left.Out()));
        ASSERT_EQ(S_OK, actual->GetChild(i, right.Out()));
        EXPECT_EQ(TypeOf(left.Get()), TypeOf(right.Get()));
        EXPECT_EQ(NameOf(left.Get()), NameOf(right.Get()));
        SIZE_T leftSize = 0;
        SIZE_T rightSize = 0;
        const void* leftBytes = nullptr;
        const void* rightBytes = nullptr;
        ASSERT_EQ(S_OK, left->Lock(&leftSize, &leftBytes));
        ASSERT_EQ(S_OK, right->Lock(&rightSize, &rightBytes));
        // Sizes must match before memcmp compares that many bytes of each.
        ASSERT_EQ(leftSize, rightSize);
        EXPECT_EQ(0, std::memcmp(leftBytes, rightBytes, leftSize)) << NameOf(left.Get());
        EXPECT_EQ(S_OK, left->Unlock());
        EXPECT_EQ(S_OK, right->Unlock());
    }
}

}  // namespace

// Text files are read through a window that is refilled as parsing goes; binary and compressed
// ones whole. What a file yields must not depend on that.
TEST(XFileReader, FilesParseAsTheirBytesDoFromMemory) {
    // Two 20000-vertex meshes and a frame after them, so the window is refilled many times and an
    // object follows the large data.
    const std::string large = kTextHeader + LargeMeshText("First", 20000) + LargeMeshText("Second", 20000) + "Frame After { }\n";
    // More than 1 MiB, as checked.
    ASSERT_GT(large.size(), std::size_t{1} << 20);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty file", {}},
        {"header cut short", "xof 0303txt"},
        {"header only", kTextHeader},
        {"scene", SceneText()},
        {"large text", large},
        {"large text cut short", large.substr(0, large.size() / 2)},
        {"large binary", TextToBinary(large)},
        {"compressed scene", Compress(SceneText())},
    };
    // The process id keeps runs of the tests in separate processes from writing the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mora-xfile-reader-" + std::to_string(::getpid()) + ".x");
    CReleaser<ID3DXFile> file(MakeStandardReader());
    for (const auto& [what, bytes] : cases) {
        // The temporary stream truncates and rewrites the file for each case and closes it before
        // the parse.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        CReleaser<ID3DXFileEnumObject> fromMemory;
        CReleaser<ID3DXFileEnumObject> fromFile;
        // The in-memory result is the expectation; the file must fail with the same code or
        // succeed with equal objects.
        const HRESULT expected = ParseBytes(bytes, fromMemory.Out());
        ASSERT_EQ(expected, file->CreateEnumObject(path.c_str(), D3DXF_FILELOAD_FROMFILE, fromFile.Out())) << what;
        if (SUCCEEDED(expected)) ExpectSameTopLevelObjects(fromMemory.Get(), fromFile.Get());
    }
    std::filesystem::remove(path);
}

// Tokens, numbers, strings, GUIDs and comments cut anywhere by the window's end read as if whole;
// a window smaller than a token grows to hold it.
TEST(XFileReader, TextFilesReadThroughAnyWindowAsFromMemory) {
    // Each text is parsed once in memory and then through every window size, down to one byte,
    // where every token spans refills.
    std::vector<SMalformed> texts = MalformedTexts();
    texts.push_back({"scene", SceneText(), S_OK, ""});
    texts.push_back({"numbers of every shape", NumbersText(kFloatShapes, kDWordShapes), S_OK, ""});
    texts.push_back({"a float that goes on", NumbersText({"1.5", "2", "2.5.5", "3"}, {"1"}), D3DXFERR_PARSEERROR,
                     "line 5, column 1: expected a number, found 2.5.5"});
    texts.push_back({"a float that turns into a word", NumbersText({"1.5", "2", "7abc", "3"}, {"1"}), D3DXFERR_PARSEERROR,
                     "line 5, column 1: expected a number, found 7abc"});
    texts.push_back({"a DWORD too large", NumbersText({"1.5", "2"}, {"1", "4294967296", "2"}), D3DXFERR_PARSEERROR,
                     "line 6, column 5: 4294967296 does not fit a DWORD"});
    texts.push_back({"a fraction for a DWORD", NumbersText({"1.5", "2"}, {"1", "2.5", "2"}), D3DXFERR_PARSEERROR,
                     "line 6, column 5: expected an integer, found 2.5"});
    // A 300-character name is longer than most of the windows, so the window must grow to hold it
    // whole.
    texts.push_back({"comments and long words", kTextHeader + "# comment\n// another\nFrame " + std::string(300, 'w') +
                                                    " { <01234567-89AB-CDEF-0123-456789ABCDEF> // trailing\n }\n",
                     S_OK, ""});
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("mora-xfile-window-" + std::to_string(::getpid()) + ".x");
    for (const auto& [what, text, code, reason] : texts) {
        std::ofstream(path, std::ios::binary) << text;
        // Each parse gets a fresh document already holding the standard templates.
        auto expected = StandardDocument();
        ASSERT_EQ(code, ParseInMemory(text, *expected)) << what;
        for (const std::size_t window : {1, 2, 3, 5, 8, 13, 64, 1000}) {
            auto actual = StandardDocument();
            const std::string label = std::string(what) + ", window " + std::to_string(window);
            ASSERT_EQ(code, ParseThroughWindow(path, window, *actual)) << label;
            if (code == S_OK) {
                // On success the two documents must be equal as DocumentDifference compares them;
                // on failure only the reason is compared.
                EXPECT_EQ("", DocumentDifference(*expected, *actual)) << label;
            } else {
                EXPECT_EQ(reason, xfile::LastFailure()) << label;
            }
        }
    }
    // Every truncation, and bytes corrupted at random, of a file read through a small window end
    // as they do in memory.
    const std::string scene = SceneText();
    std::vector<std::string> damaged;
    // Every prefix of the scene, from empty to one byte short.
    for (std::size_t length = 0; length < scene.size(); ++length) damaged.push_back(scene.substr(0, length));
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so each run damages the same bytes.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        std::string corrupted = scene;
        for (int flips = 1 + static_cast<int>(next() % 4); flips > 0; --flips) {
            // Writes land at offset 16 or later, so the header stays valid and parsing reaches the
            // body; the high byte of the next value is the new byte.
            corrupted[16 + next() % (corrupted.size() - 16)] = static_cast<char>(next() >> 24);
        }
        damaged.push_back(corrupted);
    }
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string& text = damaged[i];
        std::ofstream(path, std::ios::binary) << text;
        auto expected = StandardDocument();
        auto actual = StandardDocument();
        const HRESULT code = ParseInMemory(text, *expected);
        const std::string reason = xfile::LastFailure();
        // A 7-byte window cuts most tokens, yet the code must match the in-memory parse.
        ASSERT_EQ(code, ParseThroughWindow(path, 7, *actual)) << "damaged text " << i;
        if (code == S_OK) {
            EXPECT_EQ("", DocumentDifference(*expected, *actual)) << "damaged text " << i;
        } else {
            // A failed parse must always leave a reason, and the window must not change it.
            EXPECT_NE("", reason) << "damaged text " << i;
            EXPECT_EQ(reason, xfile::LastFailure()) << "damaged text " << i;
        }
    }
    std::filesystem::remove(path);
}

TEST(XFileReader, MisuseIsRefused) {
    // D3DXFileCreate with no out pointer is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, D3DXFileCreate(nullptr));
    CReleaser<ID3DXFile> file(MakeStandardReader());
    EXPECT_EQ(D3DXFERR_BADVALUE, file->RegisterTemplates(nullptr, 10));
    EXPECT_EQ(D3DXFERR_BADVALUE, file->RegisterTemplates(D3DRM_XTEMPLATES, 0));
    CReleaser<ID3DXFileEnumObject> enumObject;
    EXPECT_EQ(D3DXFERR_BADVALUE, file->CreateEnumObject(nullptr, D3DXF_FILELOAD_FROMFILE, enumObject.Out()));
    EXPECT_EQ(D3DXFERR_BADVALUE, file->CreateEnumObject(kScenePath.c_str(), D3DXF_FILELOAD_FROMFILE, nullptr));
    // 7 is not a load option known to CreateEnumObject, so it is refused as a bad value.
    EXPECT_EQ(D3DXFERR_BADVALUE, file->CreateEnumObject(kScenePath.c_str(), 7, enumObject.Out()));
    EXPECT_EQ(D3DXFERR_BADVALUE, file->RegisterEnumTemplates(nullptr));
}

TEST(XFileReader, TemplatesDeclaredInAFileServeOnlyThatFileUntilRegistered) {
    const std::string declaring = kTextHeader + "template Pair { <01234567-89AB-CDEF-0123-456789ABCDEF> DWORD a; DWORD b; }\n"
                                                "Pair first { 1; 2; }\n";
    const std::string using_ = kTextHeader + "Pair second { 3; 4; }\n";
    CReleaser<ID3DXFile> file(MakeStandardReader());
    D3DXF_FILELOADMEMORY declaringMemory{declaring.data(), declaring.size()};
    D3DXF_FILELOADMEMORY usingMemory{using_.data(), using_.size()};

    CReleaser<ID3DXFileEnumObject> first;
    // The declaring file parses because its own template serves it.
    ASSERT_EQ(S_OK, file->CreateEnumObject(&declaringMemory, D3DXF_FILELOAD_FROMMEMORY, first.Out()));
    CReleaser<ID3DXFileEnumObject> refused;
    // The second file uses Pair without declaring it; until the first enumerator's templates are
    // registered, Pair is unknown.
    EXPECT_EQ(D3DXFERR_PARSEERROR, file->CreateEnumObject(&usingMemory, D3DXF_FILELOAD_FROMMEMORY, refused.Out()));
    // Registration moves the templates declared in the first file into the ID3DXFile, after which
    // the same bytes parse.
    EXPECT_EQ(S_OK, file->RegisterEnumTemplates(first.Get()));
    CReleaser<ID3DXFileEnumObject> second;
    EXPECT_EQ(S_OK, file->CreateEnumObject(&usingMemory, D3DXF_FILELOAD_FROMMEMORY, second.Out()));
}

TEST(XFileReader, StandardTemplateNamesInAnotherCaseAreReadWithAWarning) {
    const std::string material = "Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; ";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> warnings;  // one for each spelling, however often it is used
    } cases[] = {
        {"as older exporters spell it", kTextHeader + material + "TextureFileName { \"a.jpg\"; } }\n" + material +
                                            "TextureFileName { \"b.jpg\"; } }\n",
         {"template TextureFileName is read as the standard TextureFilename"}},
        {"upper and lower case", kTextHeader + "FRAME F { frametransformmatrix { " + Repeated("0.0, ", 15) + "1.0;; } }\n",
         {"template FRAME is read as the standard Frame",
          "template frametransformmatrix is read as the standard FrameTransformMatrix"}},
        {"as a member type", kTextHeader + "template Pair { <01234567-89AB-CDEF-0123-456789ABCDEF> VECTOR a; }\n"
                                           "Pair p { 1.0; 2.0; 3.0; }\n",
         {"template VECTOR is read as the standard Vector"}},
        {"spelt as the standard", kTextHeader + material + "TextureFilename { \"a.jpg\"; } }\n", {}},
    };
    for (const auto& [what, text, warnings] : cases) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, ParseBytes(text, enumObject.Out())) << what;
        EXPECT_EQ(warnings, xfile::LastWarnings()) << what;
        // Objects are of the standard template: same GUID, same packed data.
        CReleaser<ID3DXFileData> first;
        ASSERT_EQ(S_OK, enumObject->GetChild(0, first.Out())) << what;
        CReleaser<ID3DXFileData> child;
        // Only cases whose first object has a child check its type, so the Pair case is checked
        // only through its warnings.
        if (SUCCEEDED(first->GetChild(0, child.Out()))) {
            // A Material's child here is its texture file name; a frame's is its transform matrix.
            const GUID expected = TypeOf(first.Get()) == TID_D3DRMMaterial ? TID_D3DRMTextureFilename
                                                                             : TID_D3DRMFrameTransformMatrix;
            EXPECT_TRUE(TypeOf(child.Get()) == expected) << what;
        }
    }

    // A template the file declares is found only as declared; a name no template has in any case
    // is unknown as before; a failure leaves no warning of an earlier file behind.
    const std::string declared = kTextHeader + "template Pair { <01234567-89AB-CDEF-0123-456789ABCDEF> DWORD a; }\n";
    const struct {
        std::string text;
        std::string reason;
    } refused[] = {
        {declared + "PAIR p { 1; }\n", "line 3, column 1: unknown template PAIR"},
        {kTextHeader + "TextureFileNames { \"a.jpg\"; }\n", "line 2, column 1: unknown template TextureFileNames"},
    };
    for (const auto& [text, reason] : refused) {
        // Each refused text follows a successful parse with warnings, so empty warnings show a
        // failure clears them.
        EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(text)) << text;
        EXPECT_EQ(reason, xfile::LastFailure());
        EXPECT_TRUE(xfile::LastWarnings().empty()) << text;
    }
}

TEST(XFileReader, AStandardTemplateRedeclaredWithAnotherStringTypeKeepsItsLayout) {
    // Exporters redeclare SkinWeights with CSTRING where the standard set has STRING; every string
    // type packs alike, so its data reads as the standard layout says.
    const std::string text =
        kTextHeader +
        "template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB> CSTRING transformNodeName; DWORD nWeights; "
        "array DWORD vertexIndices[nWeights]; array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }\n"
        "SkinWeights { \"Arm\"; 1; 0; 1.0; " + Repeated("0.0, ", 15) + "1.0;; }\n";
    // Runs for the text and for its binary conversion.
    for (const bool binary : {false, true}) {
        const Bytes bytes = binary ? TextToBinary(text) : text;
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, ParseBytes(bytes, enumObject.Out())) << binary;
        CReleaser<ID3DXFileData> weights;
        ASSERT_EQ(S_OK, enumObject->GetChild(0, weights.Out()));
        SIZE_T size = 0;
        const void* data = nullptr;
        ASSERT_EQ(S_OK, weights->Lock(&size, &data));
        // "Arm" packs as 4 bytes with its terminator, then nWeights, one index, one weight and a
        // 64-byte matrix.
        ASSERT_EQ(4u + 4 + 4 + 4 + 64, size) << binary;
        EXPECT_STREQ("Arm", static_cast<const char*>(data));
        EXPECT_EQ(1u, At<DWORD>(data, 4));
        EXPECT_EQ(1.0f, At<float>(data, 12));
        // Offset 16 starts the matrix; 16 + 60 is its last float, the 1.0 the text ends with.
        EXPECT_EQ(1.0f, At<float>(data, 16 + 60));
        weights->Unlock();
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("xfile-cstring-" + std::to_string(::getpid()) + ".x")).string();
    std::ofstream(path, std::ios::binary) << text;
    // The same text written to a file must also satisfy CheckStandardTemplatesKept; its failure
    // text is printed if not.
    EXPECT_EQ(S_OK, xfile::CheckStandardTemplatesKept(path.c_str())) << xfile::LastFailure();
    std::filesystem::remove(path);
}

TEST(XFileReader, LooseSeparatorsAndCommentsOfCommonExporters) {
    // The same mesh written strictly, without the separators some exporters drop, and with the
    // extra ones and comments others add.
    const std::string strict = kTextHeader + "Mesh m { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;;; }\n";
    // No separators at all: values are told apart by blanks only.
    const std::string loose = kTextHeader + "Mesh m { 3\n 0.0 0.0 0.0\n 1.0 0.0 0.0\n 0 1 0\n 1\n 3 0 1 2 }\n";
    // Doubled separators, a separator before the closing brace and after it, and comments after
    // values.
    const std::string noisy = kTextHeader + "# exported\nMesh m {\n 3;; // vertices\n 0.0;0.0;0.0;;,\n 1.0,0.0,0.0;;,\n"
                                            " 0.0;1.0;0.0;;;\n 1;\n 3;0;1;2;;,\n};\n";
    CReleaser<ID3DXFileEnumObject> reference;
    ASSERT_EQ(S_OK, ParseBytes(strict, reference.Out()));
    const std::string expected = Dump(reference.Get());
    // Each form must dump exactly as the strict one does.
    for (const std::string& text : {loose, noisy}) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        ASSERT_EQ(S_OK, ParseBytes(text, enumObject.Out())) << text;
        EXPECT_EQ(expected, Dump(enumObject.Get())) << text;
    }
}

TEST(XFileReader, NumbersOfEveryLengthReadAsFromChars) {
    // Lengths around the reader's shortcut for short decimals (up to 15 digits, read in runs of
    // eight) and beyond it, signed and unsigned, with and without fractions.
    std::vector<std::string> floats;
    std::vector<std::string> integers;
    const std::string digits = "9182736450192837465";
    for (std::size_t whole = 0; whole <= 17; ++whole) {
        // For whole = 2 and fraction = 1 the number is "91" + "." + digits.substr(2, 1), giving
        // "91.8"; fraction digits start at whole % 3 so different lengths take different digits.
        for (std::size_t fraction : {0, 1, 7, 8, 9, 14, 16}) {
            if (whole + fraction == 0) continue;
            std::string number = digits.substr(0, whole);
            if (fraction != 0) number += "." + digits.substr(whole % 3, fraction);
            // A minus sign is added when the total digit count is even, so each length appears
            // signed or unsigned.
            floats.push_back((whole + fraction) % 2 == 0 ? "-" + number : number);
        }
        // Integers of 1 to 9 digits all fit a DWORD.
        if (whole >= 1 && whole <= 9) integers.push_back(digits.substr(0, whole));
    }
    integers.push_back("4294967295");
    integers.push_back("00000000012");
    // Pads the integers to the float count with 7s, since both arrays are sized by the one member
    // n.
    integers.resize(floats.size(), "7");

    std::string text = kTextHeader +
                       "template Numbers { <6A1C2E4F-0B3D-4E5F-8A7B-9C0D1E2F3A4B> DWORD n; array FLOAT values[n]; "
                       "array DWORD whole[n]; }\nNumbers { " +
                       std::to_string(floats.size()) + ";\n";
    for (std::size_t i = 0; i < floats.size(); ++i) text += floats[i] + (i + 1 < floats.size() ? ",\n" : ";\n");
    for (std::size_t i = 0; i < integers.size(); ++i) text += integers[i] + (i + 1 < integers.size() ? "," : ";");
    text += " }\n";

    CReleaser<ID3DXFileEnumObject> enumObject;
    ASSERT_EQ(S_OK, ParseBytes(text, enumObject.Out()));
    CReleaser<ID3DXFileData> numbers;
    ASSERT_EQ(S_OK, enumObject->GetChild(0, numbers.Out()));
    SIZE_T size = 0;
    const void* data = nullptr;
    ASSERT_EQ(S_OK, numbers->Lock(&size, &data));
    // The count, then n floats, then n DWORDs, four bytes each.
    ASSERT_EQ(4 + 8 * floats.size(), size);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        double expected = 0;
        std::from_chars(floats[i].data(), floats[i].data() + floats[i].size(), expected);
        // Each float must equal the double that from_chars reads from the same text, narrowed to
        // float.
        EXPECT_EQ(static_cast<float>(expected), At<float>(data, 4 + 4 * i)) << floats[i];
        std::uint32_t whole = 0;
        std::from_chars(integers[i].data(), integers[i].data() + integers[i].size(), whole);
        // from_chars reads "00000000012" as 12 and "4294967295" as the DWORD maximum.
        EXPECT_EQ(whole, At<std::uint32_t>(data, 4 + 4 * floats.size() + 4 * i)) << integers[i];
    }
    numbers->Unlock();
}

TEST(XFileReader, MalformedInputFailsWithItsCodeAndSaysWhy) {
    // Each reason is read right after its parse, before the next parse replaces it.
    for (const auto& [what, text, code, reason] : MalformedTexts()) {
        EXPECT_EQ(code, ParseText(text)) << what;
        EXPECT_EQ(reason, xfile::LastFailure()) << what;
    }
    // A success leaves no reason behind.
    EXPECT_EQ(S_OK, ParseText(SceneText()));
    EXPECT_EQ("", xfile::LastFailure());
}

TEST(XFileReader, DeepNestingAndRunawayReferencesAreRefused) {
    auto nested = [](int depth) {
        std::string text = kTextHeader;
        for (int i = 0; i < depth; ++i) text += "Frame {\n";
        for (int i = 0; i < depth; ++i) text += "}\n";
        return text;
    };
    // 200 levels are within the nesting limit and 300 are past it.
    EXPECT_EQ(S_OK, ParseText(nested(200)));
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(nested(300)));
    // 100000 opening braces with nothing else must be refused rather than followed.
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(kTextHeader + std::string(100000, '{')));

    // Each frame refers twice to the next: walking it would visit 2^40 objects.
    std::string doubling = kTextHeader + "Frame F40 { }\n";
    // Frames are written from F40 down to F0, each naming the next one twice, so the file stays
    // small.
    for (int i = 39; i >= 0; --i) {
        const std::string next = "F" + std::to_string(i + 1);
        doubling += "Frame F" + std::to_string(i) + " { { " + next + " } { " + next + " } }\n";
    }
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(doubling));

    // 100 KB of data referenced through a doubling tree of frames: a reader copying what it meets
    // would hold 26 MB through 8 levels, which is allowed, and 105 MB through 10, which is not.
    auto doublingData = [](int levels) {
        std::string text = kTextHeader + "Frame D" + std::to_string(levels) + " { MeshFace { 25000; ";
        // 25000 zero indices of four bytes each are the 100 KB the comment above counts.
        for (int i = 0; i < 25000; ++i) text += i == 0 ? "0" : ",0";
        text += "; } }\n";
        for (int i = levels - 1; i >= 0; --i) {
            const std::string next = "D" + std::to_string(i + 1);
            text += "Frame D" + std::to_string(i) + " { { " + next + " } { " + next + " } }\n";
        }
        return text;
    };
    EXPECT_EQ(S_OK, ParseText(doublingData(8)));
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(doublingData(10)));

    // A frame of a 100 KB name the same way: a reader naming a node after every frame it meets
    // would hold its name 256 times through 8 levels, and 1024 times through 10.
    auto doublingName = [](int levels) {
        std::string text = kTextHeader + "Frame " + std::string(100000, 'N') + " { }\n";
        // next starts as the long name, so only D(levels - 1) refers to it directly; lower frames
        // refer by short names.
        std::string next = std::string(100000, 'N');
        for (int i = levels - 1; i >= 0; --i) {
            text += "Frame D" + std::to_string(i) + " { { " + next + " } { " + next + " } }\n";
            next = "D" + std::to_string(i);
        }
        return text;
    };
    EXPECT_EQ(S_OK, ParseText(doublingName(8)));
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(doublingName(10)));

    // Each frame refers four times to the next: 4^9 frames in a few hundred bytes are allowed,
    // 4^10 are more than a reader making a node of each should be asked to make.
    auto quadrupling = [](int levels) {
        std::string text = kTextHeader + "Frame Q" + std::to_string(levels) + " { }\n";
        for (int i = levels - 1; i >= 0; --i) {
            const std::string next = "{ Q" + std::to_string(i + 1) + " } ";
            text += "Frame Q" + std::to_string(i) + " { " + next + next + next + next + "}\n";
        }
        return text;
    };
    EXPECT_EQ(S_OK, ParseText(quadrupling(9)));
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(quadrupling(10)));

    // A chain of references deeper than any reader may walk.
    std::string chain = kTextHeader + "Frame G0 { }\n";
    // Each frame refers to the one before it, making a chain 300 references deep.
    for (int i = 1; i <= 300; ++i) chain += "Frame G" + std::to_string(i) + " { { G" + std::to_string(i - 1) + " } }\n";
    EXPECT_EQ(D3DXFERR_PARSEERROR, ParseText(chain));
}

TEST(XFileReader, CorruptCompressedStreamsAreBadFiles) {
    // 500-byte blocks so that block 1 starts soon after the header.
    Bytes compressed = Compress(SceneText(), 500);
    Bytes wrongSignature = compressed;
    // Offset 16 holds the total size, 20 and 22 the first block's two size words, so 24 is the C
    // of its signature.
    wrongSignature[16 + 4 + 4] = 'X';
    Bytes garbage = compressed;
    // Flips bytes 30 to 59, inside the first block's deflate data, which starts at 26 after its
    // signature.
    for (std::size_t i = 30; i < 60; ++i) garbage[i] ^= 0x5A;
    Bytes oversized = compressed;
    const std::uint32_t small = 100;
    // Declares a total of 100 bytes, which the first block alone exceeds.
    std::memcpy(oversized.data() + 16, &small, 4);
    // Cuts the stream off inside its first block.
    const Bytes truncated(compressed.begin(), compressed.begin() + 100);
    const struct {
        const Bytes& bytes;
        const char* reason;
    } cases[] = {
        {wrongSignature, "block 1 of the compressed stream lacks its CK signature"},
        {garbage, "block 1 of the compressed stream is corrupt"},
        {oversized, "block 1 of the compressed stream expands past the size it declares"},
        {truncated, "unexpected end of data in the compressed stream"},
    };
    for (const auto& [bytes, reason] : cases) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        EXPECT_EQ(D3DXFERR_BADFILE, ParseBytes(bytes, enumObject.Out())) << reason;
        EXPECT_EQ(reason, xfile::LastFailure());
    }
}

// Binary data is placed by its byte, compressed data by where it stands once decompressed.
TEST(XFileReader, FailuresInBinaryAndCompressedDataSayWhere) {
    const std::string text = kTextHeader + "Frame A {\n Vector { 1.0; 2.0; }\n}\n";
    const struct {
        const char* form;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"binary", TextToBinary(text), "byte 64: expected values, found }"},
        {"bzip", Compress(TextToBinary(text)), "byte 64 of the decompressed data: expected values, found }"},
        {"tzip", Compress(text), "line 3, column 21 of the decompressed text: expected a number, found }"},
    };
    for (const auto& [form, bytes, reason] : cases) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        EXPECT_EQ(D3DXFERR_PARSEERROR, ParseBytes(bytes, enumObject.Out())) << form;
        EXPECT_EQ(reason, xfile::LastFailure()) << form;
    }
}

// Exporters' compressed files expand a few times; a file of repeated blocks that would expand a
// thousandfold is refused as corrupt before it is inflated, unless it stays small whatever it holds.
TEST(XFileReader, CompressedFilesExpandInProportionToTheirSize) {
    auto compressedText = [](const std::string& body) {
        const std::string text = kTextHeader + body;
        // Level 1 and the largest blocks, as written by the test's compressor.
        return Compress(text, 32768, 1);
    };
    auto parse = [](const Bytes& bytes) {
        CReleaser<ID3DXFileEnumObject> enumObject;
        return ParseBytes(bytes, enumObject.Out());
    };
    const int numVertices = 500000;
    std::string mesh = "Mesh {\n" + std::to_string(numVertices) + ";\n";
    for (int i = 0; i < numVertices; ++i) {
        // Grid values that repeat often, so the text compresses well yet is ordinary mesh data.
        mesh += std::to_string(i % 1000) + ";" + std::to_string(i / 1000) + ";0.5;" + (i + 1 < numVertices ? ",\n" : ";\n");
    }
    mesh += "1; 3;0,1,2;;\n}\n";
    const Bytes ordinary = compressedText(mesh);
    ASSERT_GT(mesh.size(), 4u << 20);
    // The ordinary mesh must expand more than fourfold and still be accepted.
    EXPECT_LT(ordinary.size() * 4, mesh.size());  // expands more than four times
    EXPECT_EQ(S_OK, parse(ordinary));

    // 3 MiB of spaces is accepted although it expands far more than the mesh, while 5 MiB of
    // spaces is refused.
    EXPECT_EQ(S_OK, parse(compressedText(std::string(3 << 20, ' '))));  // small whatever it holds
    EXPECT_EQ(D3DXFERR_BADFILE, parse(compressedText(std::string(5 << 20, ' '))));
    // A declared size it cannot reach is refused as well.
    Bytes claimed = compressedText(std::string(1000, ' '));
    const std::uint32_t gigabyte = 1u << 30;
    // Overwrites the declared total at offset 16 with 1 GiB, far beyond what 1000 spaces can
    // inflate to.
    std::memcpy(claimed.data() + 16, &gigabyte, 4);
    EXPECT_EQ(D3DXFERR_BADFILE, parse(claimed));
}

// Every prefix of every encoding must fail (or, cut between objects, succeed) without reading
// past its end; the sanitizer build checks the "without".
TEST(XFileReader, EveryTruncationFailsCleanly) {
    const std::string text = SceneText();
    // Text, binary with both float sizes, and both compressed forms in 300-byte blocks, so many
    // cuts land inside a block.
    const Bytes forms[] = {text, TextToBinary(text), TextToBinary(text, 8), Compress(text, 300),
                           Compress(TextToBinary(text), 300)};
    CReleaser<ID3DXFile> file(MakeStandardReader());
    for (const Bytes& full : forms) {
        for (std::size_t length = 0; length < full.size(); ++length) {
            const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            D3DXF_FILELOADMEMORY memory{prefix.data(), prefix.size()};
            CReleaser<ID3DXFileEnumObject> enumObject;
            const HRESULT result = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumObject.Out());
            // Any other code, such as one from the header checks, fails the test with the length
            // that produced it.
            ASSERT_TRUE(result == S_OK || result == D3DXFERR_PARSEERROR || result == D3DXFERR_BADFILE)
                << "length " << length << " result " << std::hex << result;
        }
    }
}

TEST(XFileReader, CorruptedBytesNeverCrash) {
    const std::string text = SceneText();
    const Bytes forms[] = {text, TextToBinary(text), Compress(TextToBinary(text), 400)};
    CReleaser<ID3DXFile> file(MakeStandardReader());
    std::uint32_t seed = 12345;
    // Same fixed-seed generator as the windowed test, so runs are repeatable.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const Bytes& original : forms) {
        for (int round = 0; round < 1500; ++round) {
            Bytes bytes = original;
            const int flips = 1 + static_cast<int>(next() % 4);
            for (int f = 0; f < flips; ++f) {
                // Writes after the 16-byte header, so each damaged file gets past the header
                // checks into the body.
                bytes[16 + next() % (bytes.size() - 16)] = static_cast<std::uint8_t>(next() >> 24);
            }
            D3DXF_FILELOADMEMORY memory{bytes.data(), bytes.size()};
            CReleaser<ID3DXFileEnumObject> enumObject;
            if (file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumObject.Out()) == S_OK) {
                // The dump's result is discarded; walking every object is what is tested.
                Dump(enumObject.Get());  // whatever parsed must be walkable
            }
        }
    }
}
