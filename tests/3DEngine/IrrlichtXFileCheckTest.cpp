// Malformed .x files that Irrlicht's own loader would crash on, or read into gigabytes, are
// refused by the front end before Irrlicht sees them; memory running out inside Irrlicht is the
// front end's error, not the end of the program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AllocationFailure.h"
#include "ExpectThrows.h"
#include "IrrlichtFixture.h"

namespace {

namespace fs = std::filesystem;
using irrlicht_testing::IrrlichtTest;

const std::string kHeader = "xof 0303txt 0032\n";

std::string Triangle(const std::string& faces, const std::string& children = "") {
    return kHeader + "Mesh M {\n3; 0;0;0;, 1;0;0;, 0;1;0;;\n" + faces + "\n" + children + "}\n";
}

std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

const std::string kMaterial = "Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }";

// The test's .x files, in a folder of their own that goes with the test.
class IrrlichtXFileCheckTest : public IrrlichtTest {
protected:
    void SetUp() override {
        IrrlichtTest::SetUp();
        fs::create_directories(folder_);
    }
    void TearDown() override {
        IrrlichtTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // LoadMesh of the file, with what Irrlicht's logger printed meanwhile.
    mora::IMesh* Load(const std::string& path, std::string& printed) {
        testing::internal::CaptureStdout();
        mora::IMesh* mesh = engine->LoadMesh(path);
        printed = testing::internal::GetCapturedStdout();
        return mesh;
    }

private:
    fs::path folder_ = fs::temp_directory_path() / ("mora-irrlicht-xcheck-" + std::to_string(::getpid()));
};

TEST_F(IrrlichtXFileCheckTest, MalformedFilesAreRefusedWithTheReasonBeforeIrrlichtReadsThem) {
    struct SCase {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const SCase cases[] = {
        {"binary header cut to 15 bytes", "xof 0303bin 003", "result 3"},
        {"face index out of range", Triangle("1; 3;0,1,99;;"), "Vertex index out of range in X-File mesh"},
        {"material index out of range", Triangle("1; 3;0,1,2;;", "MeshMaterialList { 1; 1; 7;; " + kMaterial + " }"),
         "Material index out of range in X-File mesh"},
        {"texture coordinates counted near 2^32",
         Triangle("1; 3;0,1,2;;", "MeshTextureCoords { 4000000000; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }"), "result 12"},
        {"vertices counted near 2^32", kHeader + "Mesh M { 4294967295; 0;0;0;; 1; 3;0,0,0;; }", "result 12"},
        {"frames nested 100000 deep", kHeader + Repeat("Frame {\n", 100000) + Repeat("}\n", 100000),
         "result 12 kInvalidFormat: data in a form the engine cannot use; line 258, column 1: nesting deeper than 256"},
        {"a standard template declared with another layout",
         kHeader + "template Mesh { <00000000-1111-2222-3333-444444444444> DWORD n; }\nMesh M { 4000000000; }",
         "it declares a standard template with a layout of its own (template Mesh is not the standard one of that name)"},
    };
    for (const SCase& c : cases) {
        const std::string path = Write("hostile.x", c.bytes);
        std::string printed;
        EXPECT_EQ(Load(path, printed), nullptr) << c.what;
        EXPECT_NE(printed.find("Could not load mesh, "), std::string::npos) << c.what << ": " << printed;
        EXPECT_NE(printed.find(c.reason), std::string::npos) << c.what << ": " << printed;
    }
    EXPECT_TRUE(TakeWarnings().empty());

    // The engine goes on loading good files.
    std::string printed;
    mora::IMesh* mesh = Load(Write("good.x", Triangle("1; 3;0,1,2;;")), printed);
    ASSERT_NE(mesh, nullptr) << printed;
    EXPECT_EQ(mesh->GetNumTriangles(), 1);
}

TEST_F(IrrlichtXFileCheckTest, AFileRepeatingTheStandardTemplatesLoads) {
    // Exporters write the standard templates at the top of their files, member names their own.
    const std::string templates =
        "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT px; FLOAT py; FLOAT pz; }\n"
        "template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433> DWORD n; array DWORD idx[n]; }\n"
        "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nv; array Vector v[nv]; DWORD nf; "
        "array MeshFace f[nf]; [...] }\n";
    std::string printed;
    mora::IMesh* mesh = Load(Write("templates.x", kHeader + templates + Triangle("1; 3;0,1,2;;").substr(kHeader.size())),
                             printed);
    ASSERT_NE(mesh, nullptr) << printed;
    EXPECT_EQ(mesh->GetNumVertices(), 3);
}

TEST_F(IrrlichtXFileCheckTest, FilesAsOtherExportersWriteThemPassTheCheck) {
    // TextureFileName for the standard TextureFilename, and SkinWeights declared again with a
    // CSTRING bone name, as older exporters write them: Irrlicht reads both.
    const std::string textureFileName =
        Triangle("1; 3;0,1,2;;", "MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; "
                                 "0.0;0.0;0.0;; TextureFileName { \"\"; } } }");
    for (const std::string& path : {Write("texture-file-name.x", textureFileName),
                                    std::string(MORA_TEST_DATA_DIR "/import/tall-character.x")}) {
        std::string printed;
        mora::IMesh* mesh = Load(path, printed);
        ASSERT_NE(mesh, nullptr) << path << ": " << printed;
        EXPECT_GT(mesh->GetNumTriangles(), 0) << path;
    }
}

// Irrlicht's loader asks for its vertices in one block of 36 bytes a vertex: with blocks of 2 MB
// and more failing, a file of 100,000 vertices passes the front end's check, whose largest block
// is 12 bytes a vertex, and runs out inside Irrlicht. The test runs in a process of its own:
// Irrlicht, built without exceptions, leaves what it held when the allocation failed.
void LoadWhileMemoryRunsShort(const std::string& folder) {
    fs::create_directories(folder);
    const std::string path = folder + "/large.x";
    std::ofstream(path, std::ios::binary) << kHeader + "Mesh M {\n100000;\n" + Repeat("0;0;0;,\n", 99999) +
                                                 "0;0;0;;\n1; 3;0,1,2;;\n}\n";

    win32_testing::MessageBoxCapture boxes;
    mora::I3DEngine* engine = mora::New3DEngine(mora::kIrrlicht);
    engine->StartWindowed(irrlicht_testing::kWidth, irrlicht_testing::kHeight);
    allocation_failure::FailFrom(std::size_t{2} << 20);
    const mora::CMoraException failure = testing_support::CatchMora([&] { engine->LoadMesh(path); });
    allocation_failure::Disarm();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    std::fprintf(stderr, "%s\n%s\n", failure.GetMessage().c_str(), failure.GetCallStack().c_str());
    std::_Exit(0);
}

TEST(IrrlichtXFileCheckDeathTest, MemoryRunningOutInsideIrrlichtIsTheFrontEndsError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = (fs::temp_directory_path() / ("mora-irrlicht-memory-" + std::to_string(::getpid()))).string();
    EXPECT_EXIT(LoadWhileMemoryRunsShort(folder), testing::ExitedWithCode(0),
                "Not enough memory to load mesh .*/large\\.x\nCIrrlichtEngine::LoadMesh<-");
}

}  // namespace
