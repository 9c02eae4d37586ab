#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ImageEncode.h"
#include "tools/XDump.h"
#include "tools/XFileWriter.h"

namespace fs = std::filesystem;
using xwriter::EFormat;

namespace {

std::string DumpOf(const std::string& contents, const char* name, int* result) {
    const fs::path path = fs::temp_directory_path() / ("xdump-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << contents;
    std::ostringstream out;
    *result = xdump::Dump(path.string(), true, out);
    fs::remove(path);
    return out.str();
}

// A framed box with one normal per face, texture coordinates and two materials, and a bare
// triangle at the top level; values chosen to need every digit of a float.
xwriter::SModel Model() {
    xwriter::SMesh box;
    box.name = "Box";
    for (int i = 0; i < 8; ++i) {
        box.positions.push_back({(i & 1) ? 0.1f : -0.3f, (i & 2) ? 1.0f / 3.0f : -2.5e-7f, (i & 4) ? 12345.678f : -1.0f});
        box.uvs.push_back({0.125f * static_cast<float>(i), 1.0f - 0.1f * static_cast<float>(i)});
    }
    const std::uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (std::uint32_t face = 0; face < 6; ++face) {
        box.faces.insert(box.faces.end(), {4, quads[face][0], quads[face][1], quads[face][2], quads[face][3]});
        box.normalFaces.insert(box.normalFaces.end(), {4, face, face, face, face});
        box.faceMaterials.push_back(face % 2);
        const float sign = face % 2 ? 1.0f : -1.0f;
        box.normals.push_back({face / 2 == 2 ? sign : 0.0f, face / 2 == 1 ? sign : 0.0f, face / 2 == 0 ? sign : 0.0f});
    }
    box.numFaces = 6;
    box.materials = {xwriter::SMaterial{"Wood", {0.6f, 0.4f, 0.2f, 1.0f}, 7.5f, {0.3f, 0.3f, 0.3f}, {}, "wood.jpg"},
                     xwriter::SMaterial{"Glass", {0.9f, 0.9f, 1.0f, 0.25f}, 0.0f, {}, {0.1f, 0.0f, 0.0f},
                                        "glass_vektadd.png"}};

    xwriter::SMesh bare;
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare.faces = {3, 0, 1, 2};
    bare.numFaces = 1;

    xwriter::SFrame frame;
    frame.name = "Holder";
    frame.hasTransform = true;
    frame.transform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -7.25f, 3, 1};
    frame.meshes.push_back(box);
    frame.frames.push_back(xwriter::SFrame{"Inner", false, {}, {}, {}});

    xwriter::SModel model;
    model.frames.push_back(frame);
    model.meshes.push_back(bare);
    return model;
}

// A quad whose corners carry colours, in both the text and the token forms of MeshVertexColors.
xwriter::SModel ColouredQuad() {
    xwriter::SMesh quad;
    quad.name = "Quad";
    quad.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    quad.faces = {4, 0, 1, 2, 3};
    quad.numFaces = 1;
    quad.colours = {{1, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.25f, 0.75f}, {1.0f / 3.0f, 1, 1, 0}};
    xwriter::SModel model;
    model.meshes.push_back(quad);
    return model;
}

}  // namespace

TEST(XDump, EveryFormOfAModelDumpsAlike) {
    const xwriter::SModel models[] = {Model(), xwriter::Grid(6), ColouredQuad()};
    for (const xwriter::SModel& model : models) {
        int result = -1;
        const std::string text = DumpOf(xwriter::Write(model, EFormat::kText), "text.x", &result);
        ASSERT_EQ(result, 0) << text;
        EXPECT_NE(text.find("sub-mesh 0"), std::string::npos);
        for (const EFormat format : {EFormat::kBinary, EFormat::kCompressedText, EFormat::kCompressedBinary}) {
            EXPECT_EQ(DumpOf(xwriter::Write(model, format), "other.x", &result), text) << static_cast<int>(format);
            EXPECT_EQ(result, 0);
        }
    }
}

TEST(XDump, VertexColoursReachTheEngineInEveryForm) {
    for (const EFormat format : {EFormat::kText, EFormat::kBinary}) {
        int result = -1;
        const std::string dump = DumpOf(xwriter::Write(ColouredQuad(), format), "colours.x", &result);
        ASSERT_EQ(result, 0) << dump;
        EXPECT_NE(dump.find("layout Float3:Position0 Float4:Diffuse stride 28 vertices 4"), std::string::npos) << dump;
        EXPECT_NE(dump.find("v 2: 1 0 1 0 0 0.25 0.75\n"), std::string::npos) << dump;
    }
}

TEST(XDump, ShowsTheModelAsTheEngineSeesIt) {
    int result = -1;
    const std::string dump = DumpOf(xwriter::Write(Model(), EFormat::kText), "model.x", &result);
    ASSERT_EQ(result, 0);
    const char* expected[] = {
        "nodes 3\n",
        "  node 1 \"Holder\" depth 1 parent 0 children 1\n",
        "    transform 1 0 0 0 0 1 0 0 0 0 1 0 0.5 -7.25 3 1\n",
        "  sub-mesh 0 node 1 layout Float3:Position0 Float3:Normal Float2:TexCoord stride 32 vertices 24 triangles 12\n",
        "    material 0 triangles 6\n",
        "  sub-mesh 1 node 0 layout Float3:Position0 stride 12 vertices 3 triangles 1\n",
        "    material 2 triangles 1\n",
        "materials 3\n",
        "    texture \"glass_vektadd.png\"\n",
        "    state 32 02 00 04 01 00 02 00",
        "result 0 kOK: success\n",
    };
    for (const char* line : expected) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

TEST(XDump, SaysWhichFileATextureWasFoundAsAndWhatTheReaderLetPass) {
    const fs::path folder = fs::temp_directory_path() / ("xdump-found-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const image_test::Bytes jpeg = image_test::EncodeJpeg(image_test::Gradient(2, 2, false), 2, 2);
    std::ofstream(folder / "wood.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    const std::string model = "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; "
                              "MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; "
                              "0.0;0.0;0.0;; TextureFileName { \"D:\\\\art\\\\Wood.JPG\"; } } } }\n";
    std::ofstream(folder / "model.x", std::ios::binary) << model;
    std::ostringstream out;
    ASSERT_EQ(xdump::Dump((folder / "model.x").string(), false, out), 0) << out.str();
    const std::string found = (folder / "wood.jpg").string();
    const std::string expected[] = {
        "    texture \"" + found + "\"\n",
        "log Warning level 4: X-File template TextureFileName is read as the standard TextureFilename\n",
        "log Warning level 4: Texture D:\\\\art\\\\Wood.JPG of X-File found as " + found + "\n",
    };
    for (const std::string& line : expected) EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
    fs::remove_all(folder);
}

TEST(XDump, FailuresShowTheCodeItsMeaningAndTheReason) {
    int result = -1;
    const std::string broken = "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; "
                               "MeshTextureCoords { 1; 0.0;0.0;; } }";
    const std::string dump = DumpOf(broken, "broken.x", &result);
    EXPECT_EQ(result, 12);
    EXPECT_EQ(dump, "result 12 kInvalidFormat: data in a form the engine cannot use\n"
                    "reason: Inconsistent number of texture coordinates in X-File mesh (or format unsupported)\n"
                    "log Warning level 2: Inconsistent number of texture coordinates in X-File mesh (or format "
                    "unsupported)\n");

    std::ostringstream out;
    EXPECT_EQ(xdump::Dump("/nonexistent/model.x", false, out), 33);
    EXPECT_EQ(out.str(), "result 33 kFileError: a file missing, unreadable or of the wrong kind\n"
                         "reason: the file cannot be opened: No such file or directory\n");
}

// What the reader finds wrong, wherever it is in the file and whatever the file's form.
TEST(XDump, ReasonsSayWhereTheReaderStopped) {
    std::string nested = "xof 0303txt 0032\n";
    for (int depth = 0; depth < 300; ++depth) nested += "Frame {\n";
    std::string compressed = xwriter::Write(Model(), EFormat::kCompressedText);
    compressed.resize(compressed.size() / 2);
    const struct {
        const char* name;
        std::string contents;
        const char* reason;
    } cases[] = {
        {"nested.x", nested, "reason: line 258, column 1: nesting deeper than 256\n"},
        {"compressed.x", compressed, "reason: unexpected end of data in the compressed stream\n"},
        {"cube.txt", "solid cube\n", "reason: not an .x file: it does not begin with \"xof \"\n"},
        {"short.x", "xof", "reason: the file is shorter than the 4 bytes of \"xof \"\n"},
    };
    for (const auto& [name, contents, reason] : cases) {
        int result = -1;
        const std::string dump = DumpOf(contents, name, &result);
        EXPECT_NE(result, 0) << name;
        EXPECT_NE(dump.find(reason), std::string::npos) << dump;
    }
}

TEST(XDump, ExplanationsGiveTheCodeAndTheReasonOnItsOwnLine) {
    const fs::path path = fs::temp_directory_path() / ("xdump-" + std::to_string(::getpid()) + "-explained.x");
    std::ofstream(path, std::ios::binary) << "xof 0303txt 0032\nFrame A {\n  Gizmo { }\n}\n";
    EXPECT_EQ(xdump::ExplainImportFailure(path.string()),
              "12 kInvalidFormat: data in a form the engine cannot use\nline 3, column 3: unknown template Gizmo");
    std::ofstream(path, std::ios::binary) << "xof 0303txt 0032\nFrame A { }\n";
    EXPECT_EQ(xdump::ExplainImportFailure(path.string()), "");
    fs::remove(path);
}
