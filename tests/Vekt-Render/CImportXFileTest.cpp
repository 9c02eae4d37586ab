/*
 * Exercises CImportXFile by importing DirectX X-File text models, either fixtures from the test
 * data folder or text built here and written to temporary files by CTempXFile. The tests check
 * signature detection, how positions are split into vertices by normals, how polygons are fanned,
 * how materials are merged, how frames and references become nodes, how texture names and texture
 * alpha choose render states, and how inconsistent files are refused. Each test runs Import
 * (ImportFile) first, then reads the results back through GetSubMesh, GetNode and GetMaterial.
 * CLogCapture records the warnings the importer emits so that their text and order can be
 * compared. A failed import leaves no nodes, sub-meshes or materials behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <zlib.h>

#include "ExpectThrows.h"
#include "LogCapture.h"
#include "ImageEncode.h"
#include "Vekt-Render/CResourceManager.h"
#include "Vekt-Render/DirectX/CImportXFile.h"
#include "tools/XFileWriter.h"

using namespace vekt;
using testing_support::CLogCapture;

namespace fs = std::filesystem;

namespace {

// Joins the build-supplied test data folder with its "import" subfolder; names such as "missing.x"
// are expected not to exist there.
std::string Fixture(const char* name) { return std::string(MORA_TEST_DATA_DIR) + "/import/" + name; }

// Writes a model to a file of its own that lives as long as the object.
class CTempXFile {
public:
    // The name combines the process id with a per-process counter, so each object in one run gets
    // a new file and separate test processes never share one.
    explicit CTempXFile(const std::string& text) {
        static int counter = 0;
        path_ = (fs::temp_directory_path() /
                 ("vekt-import-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".x"))
                    .string();
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the importer opens the path; binary mode writes the bytes unchanged.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~CTempXFile() { fs::remove(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A text file holding one Mesh: a triangle, followed by `children`, or other faces.
std::string MeshFile(const std::string& children, const std::string& faces = "1; 3;0,1,2;;") {
    // The mesh has three positions, (0,0,0), (1,0,0) and (0,1,0), and by default one triangle
    // 0,1,2; `children` is placed inside the Mesh braces, so each child object belongs to the
    // mesh.
    return "xof 0303txt 0032\nMesh {\n3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n" + faces + "\n" + children +
           "\n}\n";
}

// These fragments hold valid optional mesh children; the acceptance test includes each once, while
// the refusal test repeats them to provoke "Multiple ..." warnings. kNormals has one normal,
// (0,0,1), used by all three corners of the one face.
constexpr const char* kMaterial = "Material { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }";
constexpr const char* kNormals = "MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }";
// There are three coordinates, one for each of MeshFile's three positions; the test that expects a
// refusal supplies two.
constexpr const char* kUVs = "MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }";
constexpr const char* kColours = "MeshVertexColors { 1; 0;1.0;0.0;0.0;1.0;;; }";
constexpr const char* kDuplicates = "VertexDuplicationIndices { 3; 3; 0,1,2; }";
constexpr const char* kAdjacency = "FaceAdjacency { 3; 0,0,0; }";
// The third value is compared with the number of SkinWeights objects: with 2 here and one
// SkinWeights, the file is refused for an incorrect number of bones.
constexpr const char* kSkinHeader = "XSkinMeshHeader { 1; 1; 1; }";
// Sixteen floats of the identity matrix, closed as a SkinWeights matrix member.
constexpr const char* kIdentity = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;";

// `counts` is raw text for the material count, the face index count and the indexes, while
// `materials` controls how many Material objects follow; keeping them separate lets tests make the
// two disagree, e.g. "2; 1; 0;;" with one material.
std::string MaterialList(const std::string& counts, int materials) {
    std::string list = "MeshMaterialList { " + counts;
    for (int i = 0; i < materials; ++i) list += std::string(" ") + kMaterial;
    return list + " }";
}

std::string SkinWeights(const std::string& bone) {
    // One weight: vertex 0 with weight 1.0 and an identity offset. The tests name "Root", the name
    // the importer gives its top node, or "Nowhere", which matches no frame.
    return "SkinWeights { \"" + bone + "\"; 1; 0; 1.0; " + kIdentity + " }";
}

// Reads vertex `vertex` as floats, so it assumes every layout element is a float type, as all
// layouts in these tests are. For example, position plus normal gives a stride of 24 bytes, which
// is 6 floats.
std::vector<float> VertexFloats(const SSubMesh& subMesh, std::uint32_t vertex) {
    const std::uint32_t stride = MeshDataStructSize(subMesh.vertexLayout);
    std::vector<float> values(stride / sizeof(float));
    std::memcpy(values.data(), subMesh.vertexData.get() + std::size_t{vertex} * stride, stride);
    return values;
}

std::vector<std::uint32_t> FaceMaterials(const SSubMesh& subMesh) {
    std::vector<std::uint32_t> materials;
    for (const SMeshFace& face : subMesh.faces) materials.push_back(face.material);
    return materials;
}

using Triangle = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
// Tuples let whole face lists be compared against brace-initialised expectations.
std::vector<Triangle> Triangles(const SSubMesh& subMesh) {
    std::vector<Triangle> triangles;
    for (const SMeshFace& face : subMesh.faces) triangles.emplace_back(face.vertices[0], face.vertices[1], face.vertices[2]);
    return triangles;
}

// A 2 × 2 PNG, with an alpha channel or without.
std::string Png(bool alpha) {
    // Builds one PNG chunk: a big-endian 4-byte data length, then the type and the data, then the
    // big-endian CRC-32 of type plus data.
    auto chunk = [](const char* type, const std::string& data) {
        std::string bytes;
        const std::uint32_t length = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xFF);
        const std::string body = std::string(type, 4) + data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        bytes += body;
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
        return bytes;
    };
    const int channels = alpha ? 4 : 3;
    // The 13 IHDR bytes; only the colour-type byte depends on `alpha`, and it matches `channels`.
    const std::string header = {0, 0, 0, 2, 0, 0, 0, 2, 8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
    std::string rows;
    // Each of the two scanlines is a zero filter byte followed by two pixels of `channels` bytes,
    // all set to 0x80.
    for (int row = 0; row < 2; ++row) rows += std::string(1, '\0') + std::string(2 * channels, '\x80');
    // compressBound gives the worst-case size; compress then shrinks packedSize to the real
    // length, which the resize keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    // The PNG signature, then header, image data and a chunk that ends the image with no data.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// A resource type that only keeps its description; registering it as "Texture" lets the resource
// manager find texture files in a folder. The device pointer is ignored.
class CTextureFile : public CResource {
public:
    CTextureFile(IRenderDevice*, const SResourceSpec& description) : CResource(description) {}
};

// gtest builds a new fixture for every test, so each test starts with an empty importer and an
// empty log.
class ImportXFileTest : public ::testing::Test {
protected:

    EResult Import(const std::string& path) { return importer_.ImportFile(path); }
    // Also checks that GetSubMesh reports kOK; Material and Node ignore the result of their calls.
    SSubMesh SubMesh(std::uint32_t index) {
        SSubMesh subMesh;
        EXPECT_EQ(importer_.GetSubMesh(index, subMesh), kOK);
        return subMesh;
    }
    SMaterial Material(std::uint32_t index) {
        SMaterial material;
        importer_.GetMaterial(index, material);
        return material;
    }
    SMeshNode Node(std::uint32_t index) {
        SMeshNode node;
        importer_.GetNode(index, node);
        return node;
    }

    // It is declared before importer_ and so constructed first, which means it is already
    // capturing when the importer is created.
    CLogCapture log_;
    // No resource manager is given, so this importer looks up no texture files and keeps texture
    // names exactly as written.
    CImportXFile importer_{nullptr};
};

}  // namespace

TEST_F(ImportXFileTest, OnlyFilesStartingWithTheSignatureAreXFiles) {
    EXPECT_TRUE(CImportXFile::IsXFile(Fixture("cube.x")));
    EXPECT_FALSE(CImportXFile::IsXFile(Fixture("not-an-x-file.txt")));
    EXPECT_FALSE(CImportXFile::IsXFile(Fixture("missing.x")));
    EXPECT_FALSE(CImportXFile::IsXFile(""));
    // A file holding only the first three signature characters is too short to count as an X-File.
    CTempXFile shortFile("xof");
    EXPECT_FALSE(CImportXFile::IsXFile(shortFile.Path()));

    // Non-X, missing and empty paths all fail with kFileError and log nothing.
    EXPECT_EQ(Import(Fixture("not-an-x-file.txt")), kFileError);
    EXPECT_EQ(Import(Fixture("missing.x")), kFileError);
    EXPECT_EQ(Import(""), kFileError);
    EXPECT_FALSE(importer_.IsImported());
    EXPECT_TRUE(log_.lines.empty());
}

// The resource manager joins folder and name with a backslash; the importer opens such paths.
TEST_F(ImportXFileTest, PathsMaySeparateFoldersWithBackslashes) {
    std::string backslashed = Fixture("cube.x");
    // Every separator becomes a backslash; `mixed` below changes only the last one.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    std::string mixed = Fixture("cube.x");
    mixed[mixed.rfind('/')] = '\\';
    // The same importer imports both paths, and each import replaces the one before.
    for (const std::string& path : {backslashed, mixed}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(CImportXFile::IsXFile(path));
        EXPECT_EQ(Import(path), kOK);
        EXPECT_EQ(importer_.GetNumSubMeshes(), 1u);
    }
}

// A cube with face normals: each of its 8 corners lies on 3 faces with different normals, giving 8
// × 3 = 24 vertices, and 6 quads fan into 12 triangles.
TEST_F(ImportXFileTest, CubeWithFaceNormalsSplitsEveryCornerIntoThreeVertices) {
    ASSERT_EQ(Import(Fixture("cube.x")), kOK);
    EXPECT_TRUE(importer_.IsImported());
    ASSERT_EQ(importer_.GetNumSubMeshes(), 1u);
    const SSubMesh cube = SubMesh(0);
    // Node 0 is the importer's top node, and node 1 is the cube's frame.
    EXPECT_EQ(cube.node, 1u);
    EXPECT_EQ(cube.primitiveType, kTriangleList);
    EXPECT_EQ(cube.vertexLayout, (SMeshDataStruct{{kFloat3, kPosition0}, {kFloat3, kNormal}}));
    EXPECT_EQ(cube.numVertices, 24u);
    ASSERT_EQ(cube.faces.size(), 12u);
    EXPECT_TRUE(cube.faceBlocks.empty());

    // Every vertex is a distinct (position, normal) pair, and every triangle's corners carry the
    // normal of their face, which is perpendicular to the face.
    std::set<std::vector<float>> distinct;
    // Whole float vectors are compared, so two vertices are the same only when both position and
    // normal match.
    for (std::uint32_t v = 0; v < cube.numVertices; ++v) distinct.insert(VertexFloats(cube, v));
    EXPECT_EQ(distinct.size(), 24u);
    for (const SMeshFace& face : cube.faces) {
        const auto a = VertexFloats(cube, face.vertices[0]);
        for (std::uint32_t corner : face.vertices) {
            const auto p = VertexFloats(cube, corner);
            // Floats 3 to 5 hold the normal; every corner must carry the same normal as the face's
            // first corner.
            EXPECT_EQ(std::vector<float>(p.begin() + 3, p.end()), std::vector<float>(a.begin() + 3, a.end()));
            // This is the dot product of the edge from the first corner with the face normal, and
            // it must be exactly zero, not merely close to it.
            const float along = (p[0] - a[0]) * a[3] + (p[1] - a[1]) * a[4] + (p[2] - a[2]) * a[5];
            EXPECT_EQ(along, 0.0f);
        }
        EXPECT_EQ(face.material, 0u);
    }

    ASSERT_EQ(importer_.GetNumNodes(), 2u);
    const SMeshNode body = Node(1);
    EXPECT_EQ(body.name, "Body");
    // Elements 12 and 14 lie in the matrix's last row, where X-File frame transforms keep the x
    // and z translation.
    EXPECT_EQ(body.transform.e[12], 5.0f);
    EXPECT_EQ(body.transform.e[14], 7.0f);
    EXPECT_TRUE(body.matrix2.IsIdentity());

    // The material is a reference to a top-level Material object.
    ASSERT_EQ(importer_.GetNumMaterials(), 1u);
    const SMaterial red = Material(0);
    EXPECT_EQ(red.name, "Red");
    EXPECT_EQ(red.renderState.bytes[0], 0x75) << "coloured opaque, specular, lighting, power";
    EXPECT_EQ(red.renderState.NumTextures(), 0u);
    // The specular colour's fourth component is expected to be zero.
    EXPECT_EQ(red.specular[1], 0.5f);
    EXPECT_EQ(red.specular[3], 0.0f);
    EXPECT_EQ(red.power, 10.0f);
    EXPECT_TRUE(log_.lines.empty());
}

// The normals are indexed like the positions, so no position needs a second vertex: 6 vertices,
// and 32 bytes per vertex for position (12), normal (12) and texture coordinate (8).
TEST_F(ImportXFileTest, SmoothNormalsIndexedLikePositionsKeepTheVertexCount) {
    ASSERT_EQ(Import(Fixture("octahedron.x")), kOK);
    const SSubMesh ball = SubMesh(0);
    EXPECT_EQ(ball.numVertices, 6u);
    EXPECT_EQ(ball.faces.size(), 8u);
    EXPECT_EQ(MeshDataStructSize(ball.vertexLayout), 32u);
    EXPECT_EQ(Triangles(ball)[4], Triangle(2, 0, 5));
    // Vertex 3 has position (0,-1,0), the same normal, and UV (1,1).
    EXPECT_EQ(VertexFloats(ball, 3), (std::vector<float>{0, -1, 0, 0, -1, 0, 1, 1}));
}

// One position met with many normals, each pair twice: a vertex per pair, found again the second
// time, however many pairs the position has.
TEST_F(ImportXFileTest, APositionWithManyNormalsGetsOneVertexPerNormal) {
    // The file holds 80 triangles, all 0,1,2, and 41 normals: normal i is (i,0,1) for i below 40,
    // and normal 40 is (0,0,1).
    constexpr int kNormals = 40;
    std::string faces = std::to_string(2 * kNormals) + ";";
    std::string normals = "MeshNormals { " + std::to_string(kNormals + 1) + ";";
    std::string normalFaces = std::to_string(2 * kNormals) + ";";
    for (int i = 0; i < kNormals; ++i) normals += " " + std::to_string(i) + ".0;0.0;1.0;,";
    normals += " 0.0;0.0;1.0;;";
    for (int t = 0; t < 2 * kNormals; ++t) {
        // Triangles 0..39 use normal t at corner 0 and the next 40 mirror them, so triangle t and
        // triangle 79-t share a normal; for example, t = 45 uses normal 34, like triangle 34.
        const int normal = t < kNormals ? t : 2 * kNormals - 1 - t;
        faces += std::string(t == 0 ? " " : ", ") + "3;0,1,2;";
        // Corners 1 and 2 always use normal 40, so positions 1 and 2 each need only one vertex.
        normalFaces += std::string(t == 0 ? " " : ", ") + "3;" + std::to_string(normal) + "," + std::to_string(kNormals) + "," +
                       std::to_string(kNormals) + ";";
    }
    // "; }" ends the normal face list and the MeshNormals object; the extra ";" ends the face
    // list.
    CTempXFile file(MeshFile(normals + normalFaces + "; }", faces + ";"));
    ASSERT_EQ(Import(file.Path()), kOK);
    const SSubMesh mesh = SubMesh(0);
    // Position 0 gets 40 vertices, one for each normal, and positions 1 and 2 get one each: 40 + 2
    // = 42.
    EXPECT_EQ(mesh.numVertices, std::uint32_t{kNormals + 2});
    for (int t = 0; t < 2 * kNormals; ++t) {
        const int normal = t < kNormals ? t : 2 * kNormals - 1 - t;
        const std::uint32_t corner = mesh.faces[t].vertices[0];
        EXPECT_EQ(VertexFloats(mesh, corner), (std::vector<float>{0, 0, 0, static_cast<float>(normal), 0, 1})) << "triangle " << t;
        // The second time a (position, normal) pair is met, it must resolve to the vertex made the
        // first time.
        EXPECT_EQ(corner, mesh.faces[2 * kNormals - 1 - t].vertices[0]) << "triangle " << t;
    }
}

TEST_F(ImportXFileTest, PolygonsAreFannedAndShareTheirMaterial) {
    ASSERT_EQ(Import(Fixture("quad.x")), kOK);
    const SSubMesh panel = SubMesh(0);
    // The triangle meets positions 1 and 2 with another normal: they are copied as vertices 5, 6.
    EXPECT_EQ(Triangles(panel), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}, {5, 4, 6}}));
    // Both triangles fanned from the quad keep the quad's material 1.
    EXPECT_EQ(FaceMaterials(panel), (std::vector<std::uint32_t>{1, 1, 0}));
    EXPECT_EQ(panel.numVertices, 7u);
    // Vertex 5 is position 1 again, with the triangle's normal (0,0,-1); vertex 1 keeps the quad's
    // (0,0,1).
    EXPECT_EQ(VertexFloats(panel, 5), (std::vector<float>{1, 0, 0, 0, 0, -1}));
    EXPECT_EQ(VertexFloats(panel, 1), (std::vector<float>{1, 0, 0, 0, 0, 1}));

    ASSERT_EQ(importer_.GetNumMaterials(), 2u);
    const SMaterial green = Material(0);
    EXPECT_EQ(green.name, "Green");
    EXPECT_EQ(green.renderState.DiffuseMode(), 1u);
    EXPECT_EQ(green.renderState.SpecularMode(), 0u);
    EXPECT_EQ(green.renderState.HasPower(), 1u);
    const SMaterial blue = Material(1);
    // DiffuseMode changes from 1 to 2 because the diffuse alpha is 0.5.
    EXPECT_EQ(blue.renderState.DiffuseMode(), 2u) << "alpha below 1";
    EXPECT_EQ(blue.renderState.SpecularMode(), 1u);
    EXPECT_EQ(blue.renderState.HasPower(), 0u);
    EXPECT_EQ(blue.diffuse[3], 0.5f);
}

// Materials are merged across meshes only when they are fully equal, name included: the two Stone
// entries become one, while Rock stays separate.
TEST_F(ImportXFileTest, EqualMaterialsOfDifferentMeshesShareOneGlobalEntry) {
    ASSERT_EQ(Import(Fixture("shared-materials.x")), kOK);
    ASSERT_EQ(importer_.GetNumMaterials(), 3u) << "Stone twice, Grass, and Rock which differs only in name";
    EXPECT_EQ(Material(0).name, "Stone");
    EXPECT_EQ(Material(1).name, "Grass");
    EXPECT_EQ(Material(2).name, "Rock");
    EXPECT_EQ(FaceMaterials(SubMesh(0)), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(FaceMaterials(SubMesh(1)), (std::vector<std::uint32_t>{2, 0}));

    const SMaterial grass = Material(1);
    ASSERT_EQ(grass.textureStages.size(), 1u);
    // The stage holds only the file name as written; with no resource manager, no texture object
    // is attached.
    EXPECT_EQ(grass.textureStages[0].textureFile, "grass.jpg");
    EXPECT_EQ(grass.textureStages[0].texture, nullptr);
}

TEST_F(ImportXFileTest, FramesBecomeNodesAndMeshesKeepTheirFrame) {
    ASSERT_EQ(Import(Fixture("frames.x")), kOK);
    struct Expected {
        const char* name;
        std::uint32_t depth, parent, children;
    };
    // Each node lists its depth, its parent's index and its number of direct children; the root's
    // parent is itself (0), and every parent comes before its children.
    const Expected expected[] = {{"Root", 0, 0, 2}, {"A", 1, 0, 2}, {"B", 2, 1, 0}, {"C", 2, 1, 0}, {"D", 1, 0, 0}};
    ASSERT_EQ(importer_.GetNumNodes(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        const SMeshNode node = Node(i);
        EXPECT_EQ(node.name, expected[i].name);
        EXPECT_EQ(node.depth, expected[i].depth) << i;
        EXPECT_EQ(node.parent, expected[i].parent) << i;
        EXPECT_EQ(node.numChildren, expected[i].children) << i;
    }
    EXPECT_TRUE(Node(0).transform.IsIdentity());
    EXPECT_TRUE(Node(2).transform.IsIdentity());
    // Node A has element 0 equal to 2 (a scale) and element 13 equal to 2 (y in the last row).
    EXPECT_EQ(Node(1).transform.e[0], 2.0f);
    EXPECT_EQ(Node(1).transform.e[13], 2.0f);

    ASSERT_EQ(importer_.GetNumSubMeshes(), 2u);
    // The first mesh lies in frame B (node 2); the second is at the top level and is attached to
    // the root node.
    EXPECT_EQ(SubMesh(0).node, 2u);
    EXPECT_EQ(SubMesh(1).node, 0u);
    EXPECT_EQ(SubMesh(1).vertexLayout, (SMeshDataStruct{{kFloat3, kPosition0}}));

    // Meshes without a material list draw with one default material, shared by both.
    ASSERT_EQ(importer_.GetNumMaterials(), 1u);
    const SMaterial standard = Material(0);
    EXPECT_EQ(standard.name, "");
    EXPECT_EQ(standard.renderState.bytes[0], 0x70) << "white, no specular, lighting, power";
    // The default material has an empty name and a power of 20.
    EXPECT_EQ(standard.power, 20.0f);
    EXPECT_EQ(FaceMaterials(SubMesh(0)), std::vector<std::uint32_t>{0});
}

// References place a frame, with its transform and its mesh, wherever they stand: every place is
// a node of its own, every mesh there a sub-mesh of that node, with the data the Mesh object holds.
TEST_F(ImportXFileTest, ReferencedFramesAndMeshesBecomeNodesAndSubMeshesWherePlaced) {
    // Leaf is a top-level mesh; Twig scales by 2 and places Leaf twice by reference; Branch places
    // Twig, declares Bud, and places Twig again. This gives nodes Root, Twig, Branch, Twig, Bud
    // and Twig.
    const std::string text = "xof 0303txt 0032\n"
                             "Mesh Leaf { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; " +
                             std::string(kNormals) + " " + MaterialList("1; 1; 0;;", 1) +
                             " }\n"
                             "Frame Twig { FrameTransformMatrix { "
                             "2.0,0.0,0.0,0.0,0.0,2.0,0.0,0.0,0.0,0.0,2.0,0.0,0.0,0.0,0.0,1.0;; } { Leaf } { Leaf } }\n"
                             "Frame Branch { { Twig } Frame Bud { } { Twig } }\n";
    CTempXFile file(text);
    ASSERT_EQ(Import(file.Path()), kOK);

    struct Expected {
        const char* name;
        std::uint32_t depth, parent, children;
    };
    const Expected expected[] = {{"Root", 0, 0, 2}, {"Twig", 1, 0, 0},   {"Branch", 1, 0, 3},
                                 {"Twig", 2, 2, 0}, {"Bud", 2, 2, 0},    {"Twig", 2, 2, 0}};
    ASSERT_EQ(importer_.GetNumNodes(), std::size(expected));
    for (std::uint32_t i = 0; i < std::size(expected); ++i) {
        const SMeshNode node = Node(i);
        EXPECT_EQ(node.name, expected[i].name) << i;
        EXPECT_EQ(node.depth, expected[i].depth) << i;
        EXPECT_EQ(node.parent, expected[i].parent) << i;
        EXPECT_EQ(node.numChildren, expected[i].children) << i;
        EXPECT_EQ(node.transform.e[0], node.name == "Twig" ? 2.0f : 1.0f) << i;
        EXPECT_TRUE(node.matrix2.IsIdentity()) << i;
    }

    // The mesh at the top, then twice in each of the three twigs.
    const std::uint32_t nodes[] = {0, 1, 1, 3, 3, 5, 5};
    ASSERT_EQ(importer_.GetNumSubMeshes(), std::size(nodes));
    const SSubMesh first = SubMesh(0);
    for (std::uint32_t i = 0; i < std::size(nodes); ++i) {
        const SSubMesh subMesh = SubMesh(i);
        EXPECT_EQ(subMesh.node, nodes[i]) << i;
        ASSERT_EQ(subMesh.numVertices, 3u) << i;
        EXPECT_EQ(subMesh.vertexLayout, first.vertexLayout) << i;
        // Every copy repeats the vertices, triangles and layout of the first.
        for (std::uint32_t v = 0; v < 3; ++v) EXPECT_EQ(VertexFloats(subMesh, v), VertexFloats(first, v)) << i;
        EXPECT_EQ(Triangles(subMesh), Triangles(first)) << i;
        EXPECT_EQ(FaceMaterials(subMesh), std::vector<std::uint32_t>{0}) << i;
    }
    // All seven copies refer to equal materials, so one global entry serves them all.
    EXPECT_EQ(importer_.GetNumMaterials(), 1u);
}

// A few hundred bytes whose references would place a mesh in a million frames are refused.
TEST_F(ImportXFileTest, ReferencesMultiplyingFramesBeyondTheReadersBoundAreRefused) {
    CTempXFile within(xwriter::ReferenceTree(8, 4, true));
    ASSERT_EQ(Import(within.Path()), kOK);
    // (2^18 - 1) / 3 = (4^9 - 1) / 3 = 87381 sub-meshes, the sum of the powers of 4 from 0 to 8.
    EXPECT_EQ(importer_.GetNumSubMeshes(), ((1u << 18) - 1) / 3);  // 4^0 + ... + 4^8
    CTempXFile beyond(xwriter::ReferenceTree(10, 4, true));
    // Depth 10 would pass the bound, and the whole file is refused.
    EXPECT_EQ(Import(beyond.Path()), kInvalidFormat);
    // The refusal also clears what the successful import above had left.
    EXPECT_EQ(importer_.GetNumNodes(), 0u);
}

TEST_F(ImportXFileTest, ColoursUVsAndUnusedPositionsAreInterleaved) {
    ASSERT_EQ(Import(Fixture("coloured.x")), kOK);
    const SSubMesh mesh = SubMesh(0);
    EXPECT_EQ(mesh.vertexLayout, (SMeshDataStruct{{kFloat3, kPosition0}, {kFloat3, kNormal}, {kFloat2, kTexCoord},
                                                  {kFloat4, kDiffuse}}));
    ASSERT_EQ(mesh.numVertices, 5u);
    // Twelve floats: position (1,0,0), normal (0,0,1), UV (1,0) and colour (1,0,0,1).
    EXPECT_EQ(VertexFloats(mesh, 1), (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(VertexFloats(mesh, 2), (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(VertexFloats(mesh, 3), (std::vector<float>{0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0.5f}));
    EXPECT_EQ(VertexFloats(mesh, 4), (std::vector<float>{9, 9, 9, 0, 0, 0, 0.5f, 0.5f, 1, 1, 1, 1}))
        << "a position no face uses keeps its data and gets no normal";
    EXPECT_EQ(Triangles(mesh), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 3}}));
}

TEST_F(ImportXFileTest, TextureNamesChooseHowTheMaterialIsDrawn) {
    ASSERT_EQ(Import(Fixture("textures.x")), kOK);
    struct Expected {
        const char* name;
        unsigned cull, alphaTest, alphaRef, blend;
    };
    // Each row gives a material's name with its expected cull mode, alpha test flag, alpha
    // reference and blend mode.
    const Expected expected[] = {
        {"Decal", 0, 1, 127, 0}, {"Cutout", 2, 1, 127, 0}, {"Add", 2, 0, 0, 4}, {"Mul2", 2, 0, 0, 2},
        {"Mul", 2, 0, 0, 3},     {"Plain", 0, 0, 0, 0},
        {"Both", 2, 0, 0, 4},  // "vektadd" is tested before "vektmul", wherever each stands in the name
    };
    ASSERT_EQ(importer_.GetNumMaterials(), 7u);
    for (std::uint32_t i = 0; i < 7; ++i) {
        const SMaterial material = Material(i);
        const SRenderState& state = material.renderState;
        EXPECT_EQ(material.name, expected[i].name);
        EXPECT_EQ(state.CullMode(), expected[i].cull) << expected[i].name;
        EXPECT_EQ(state.AlphaTest(), expected[i].alphaTest) << expected[i].name;
        EXPECT_EQ(state.AlphaRef(), expected[i].alphaRef) << expected[i].name;
        EXPECT_EQ(state.BlendMode(), expected[i].blend) << expected[i].name;
        EXPECT_EQ(state.NumTextures(), 1u);
        // These bytes are expected to be equal for every material, so only the fields in the table
        // differ.
        EXPECT_EQ(state.bytes[5], 0u) << "stage 0 uses texture set 0";
        EXPECT_EQ(state.bytes[6], 2u);
        EXPECT_EQ(state.bytes[0], 0x70);
        EXPECT_EQ(state.bytes[3] & 0x18, 0);
        ASSERT_EQ(material.textureStages.size(), 1u);
    }
    // The file name is kept as written, markers included.
    EXPECT_EQ(Material(3).textureStages[0].textureFile, "shade_vektmul2.png");
}

TEST_F(ImportXFileTest, AnUnmarkedTextureWithAlphaIsBlendedWhenItsFileIsFound) {
    // The process id keeps this folder apart from other test processes.
    const fs::path folder = fs::temp_directory_path() / ("vekt-import-textures-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const image_test::Pixels pixels = image_test::Gradient(2, 2, true);
    const auto write = [&](const char* name, const image_test::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // leaf.png has an alpha channel and rock.png has none; absent.png is never written.
    std::ofstream(folder / "leaf.png", std::ios::binary) << Png(true);
    std::ofstream(folder / "rock.png", std::ios::binary) << Png(false);
    write("fern.tga", image_test::EncodeTga(pixels, 2, 2, image_test::ETga::kRgba32));
    write("moss.bmp", image_test::EncodeBmp(pixels, 2, 2, image_test::EBmp::kAlphaMask32));
    write("bark.tga", image_test::EncodeTga(pixels, 2, 2, image_test::ETga::kRgb24));
    write("wall.bmp", image_test::EncodeBmp(pixels, 2, 2, image_test::EBmp::kRgb32));
    CResourceManager resources(nullptr);
    ASSERT_TRUE(resources.RegisterResourceType<CTextureFile>("Texture", ""));
    // The folder is registered with the resource manager so that the importer can find each
    // texture file and examine its alpha.
    ASSERT_TRUE(resources.AddFolder(folder.string(), ""));

    // Alpha in the file, whatever its kind, selects the alpha-blended state; no file selects nothing.
    const std::pair<const char*, bool> textures[] = {
        {"leaf.png", true},  {"rock.png", false}, {"absent.png", false}, {"fern.tga", true},
        {"moss.bmp", true},  {"bark.tga", false}, {"wall.bmp", false},
    };
    const std::string material = "Material { 1.0;1.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"";
    std::string materials;
    for (const auto& [texture, blended] : textures) materials += material + texture + "\"; } } ";
    // Seven materials but only three faces, which use materials 0, 1 and 2; the four materials no
    // face uses are still returned below.
    CTempXFile file(MeshFile("MeshMaterialList { 7; 3; 0,1,2;; " + materials + "}",
                             "3; 3;0,1,2;, 3;0,1,2;, 3;0,1,2;;"));
    CImportXFile importer(&resources);
    ASSERT_EQ(importer.ImportFile(file.Path()), kOK);
    for (std::uint32_t i = 0; i < std::size(textures); ++i) {
        const auto& [texture, blended] = textures[i];
        SMaterial result;
        importer.GetMaterial(i, result);
        // A blended texture gives cull mode 2, alpha test with reference 16 and blend mode 1; a
        // texture without alpha, or one with no file, leaves all four at zero.
        EXPECT_EQ(result.renderState.CullMode(), blended ? 2u : 0u) << texture;
        EXPECT_EQ(result.renderState.AlphaTest(), blended ? 1u : 0u) << texture;
        EXPECT_EQ(result.renderState.AlphaRef(), blended ? 16u : 0u) << texture;
        EXPECT_EQ(result.renderState.BlendMode(), blended ? 1u : 0u) << texture;
    }
    fs::remove_all(folder);
}

TEST_F(ImportXFileTest, ATextureNotFoundAsNamedIsTakenFromTheFileFoundByItsLastPart) {
    // The model names "C:\\models\\project\\data\\bottom.tga" and "Wood.JPG"; beside it are
    // bottom.tga, whose alpha makes its material blended, and wood.jpg.
    const fs::path folder = fs::temp_directory_path() / ("vekt-import-windows-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // No folder is added to the resource manager here: the textures are found beside the model
    // itself.
    fs::copy_file(Fixture("windows-textures.x"), folder / "model.x", fs::copy_options::overwrite_existing);
    const image_test::Pixels pixels = image_test::Gradient(2, 2, true);
    const auto write = [&](const char* name, const image_test::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("bottom.tga", image_test::EncodeTga(pixels, 2, 2, image_test::ETga::kRgba32));
    write("wood.jpg", image_test::EncodeJpeg(pixels, 2, 2));
    CResourceManager resources(nullptr);
    ASSERT_TRUE(resources.RegisterResourceType<CTextureFile>("Texture", ""));

    CImportXFile importer(&resources);
    ASSERT_EQ(importer.ImportFile((folder / "model.x").string()), kOK);
    const struct {
        const char* named;
        const char* file;
        unsigned blend;
    } expected[] = {
        {"C:\\\\models\\\\project\\\\data\\\\bottom.tga", "bottom.tga", 1},
        {"Wood.JPG", "wood.jpg", 0},
    };
    ASSERT_EQ(importer.GetNumMaterials(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        SMaterial material;
        importer.GetMaterial(i, material);
        const std::string found = (folder / expected[i].file).string();
        ASSERT_EQ(material.textureStages.size(), 1u);
        // The stage holds the full path of the file that was found, not the name as written.
        EXPECT_EQ(material.textureStages[0].textureFile, found);
        EXPECT_EQ(material.renderState.BlendMode(), expected[i].blend) << found;
        // A level 4 warning reports both the name as written and the path that was found.
        EXPECT_TRUE(log_.Has(std::string("Warning level 4: Texture ") + expected[i].named + " of X-File found as " + found))
            << found;
    }
    fs::remove_all(folder);

    // A texture found as named is taken as named, without a word; one found nowhere keeps its name.
    log_.lines.clear();
    // The same importer imports a model whose textures are found neither as written nor by their
    // last part.
    ASSERT_EQ(importer.ImportFile(Fixture("textures.x")), kOK);
    EXPECT_EQ(importer.GetNumMaterials(), 7u);
    SMaterial material;
    importer.GetMaterial(3, material);
    EXPECT_EQ(material.textureStages[0].textureFile, "shade_vektmul2.png");
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ImportXFileTest, FilesAsOtherExportersWriteThemImport) {
    const struct {
        const char* file;
        std::vector<std::string> log;
    } cases[] = {
        {"texture-file-name.x",
         {"Warning level 4: X-File template TextureFileName is read as the standard TextureFilename"}},
        // Redeclares SkinWeights with a CSTRING bone name, which reads as the standard STRING.
        {"tall-character.x", {}},
    };
    // The log is cleared before each file, so each case must produce exactly its own lines, and an
    // empty list means no warning at all.
    for (const auto& [file, log] : cases) {
        log_.lines.clear();
        ASSERT_EQ(Import(Fixture(file)), kOK) << file;
        EXPECT_EQ(log_.lines, log) << file;
    }
    // These checks read the second import, tall-character.x, whose first material has no texture.
    EXPECT_EQ(Material(0).textureStages.size(), 0u);
    EXPECT_EQ(importer_.GetNumNodes(), 4u) << "Root, Character, Hips and Chest";
    // After a fresh import, the misspelled template name still yields the texture file.
    ASSERT_EQ(Import(Fixture("texture-file-name.x")), kOK);
    ASSERT_EQ(Material(0).textureStages.size(), 1u);
    EXPECT_EQ(Material(0).textureStages[0].textureFile, "wood.jpg");
}

TEST_F(ImportXFileTest, SkinnedMeshFindsItsBoneFrames) {
    // Uses EXPECT rather than ASSERT, so a failed import is still followed by the check that no
    // warning was logged.
    EXPECT_EQ(Import(Fixture("skinned.x")), kOK);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ImportXFileTest, AFaceOfTwoCornersMatchesNoNormalsOfItsOwn) {
    // The two-corner face makes no triangle, so its normal corners must not shift the triangle's.
    CTempXFile file(MeshFile("MeshNormals { 2; 0.0;0.0;1.0;, 0.0;0.0;-1.0;; 2; 2;1,1;, 3;0,1,0;; }",
                             "2; 2;0,1;, 3;0,1,2;;"));
    ASSERT_EQ(Import(file.Path()), kOK);
    const SSubMesh mesh = SubMesh(0);
    EXPECT_EQ(Triangles(mesh), (std::vector<Triangle>{{0, 1, 2}}));
    EXPECT_EQ(mesh.numVertices, 3u);
    // Position 1 takes normal 1 and position 2 takes normal 0.
    EXPECT_EQ(VertexFloats(mesh, 1), (std::vector<float>{1, 0, 0, 0, 0, -1}));
    EXPECT_EQ(VertexFloats(mesh, 2), (std::vector<float>{0, 1, 0, 0, 0, 1}));
}

TEST_F(ImportXFileTest, ASingleMaterialReferenceForSeveralPolygonsIsAcceptedWithAWarning) {
    // Two materials but only one face index (1) for two faces; both faces use it, and because the
    // two materials are equal they merge into global entry 0.
    CTempXFile file(MeshFile(MaterialList("2; 1; 1;;", 2), "2; 3;0,1,2;, 3;0,2,1;;"));
    ASSERT_EQ(Import(file.Path()), kOK);
    EXPECT_TRUE(log_.Has("Warning level 4: Non-standard single material reference in X-File mesh"));
    EXPECT_EQ(FaceMaterials(SubMesh(0)), (std::vector<std::uint32_t>{0, 0})) << "both take the one material";
}

TEST_F(ImportXFileTest, UnexpectedChildrenAreSkippedWithAWarning) {
    // The standard material list admits only materials; this file opens it to any child.
    const std::string openList =
        "template MeshMaterialList { <F6F23F42-7686-11cf-8F52-0040333594A3> DWORD nMaterials; "
        "DWORD nFaceIndexes; array DWORD faceIndexes[nFaceIndexes]; [...] }\n";
    const std::string vector = "Vector { 1.0; 2.0; 3.0; }";
    std::string text = MeshFile(vector + " MeshMaterialList { 1; 1; 0;; " + vector +
                                " Material { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; " + vector + " } }");
    // Inserted right after the signature line, before the Mesh that uses it.
    text.insert(text.find('\n') + 1, openList);
    CTempXFile file(text);
    ASSERT_EQ(Import(file.Path()), kOK);
    // The same Vector object is found inside the mesh, the list and the material, and each place
    // gives its own level 3 warning.
    EXPECT_TRUE(log_.Has("Warning level 3: Unexpected data object type in X-File mesh"));
    EXPECT_TRUE(log_.Has("Warning level 3: Unexpected data object type in X-File material list"));
    EXPECT_TRUE(log_.Has("Warning level 3: Unexpected data object type in X-File material"));
}

TEST_F(ImportXFileTest, InconsistentContentIsRejectedWithAWarning) {
    struct Case {
        std::string text;
        const char* warning;
    };
    // A std::string copy of kNormals so that it can be joined with +.
    const std::string n = kNormals;
    // Each text breaks one rule: counts that disagree (e.g. 2 normal faces for 1 face), indexes
    // past their list (normal index 1 of one normal, vertex index 3 of three positions), repeated
    // optional lists, weights without a header, a header counting 2 bones for one SkinWeights, or
    // a bone that names no frame.
    const Case cases[] = {
        {MeshFile("MeshNormals { 1; 0.0;0.0;1.0;; 2; 3;0,0,0;, 3;0,0,0;; }"),
         "Inconsistent number of normal faces in X-File mesh"},
        {MeshFile("MeshNormals { 1; 0.0;0.0;1.0;; 1; 4;0,0,0,0;; }"),
         "Mismatch between face and face normal lists in X-File mesh"},
        {MeshFile("MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,1;; }"), "Normal index out of range in X-File mesh"},
        {MeshFile("", "1; 3;0,1,3;;"), "Vertex index out of range in X-File mesh"},
        {MeshFile("MeshTextureCoords { 2; 0.0;0.0;, 1.0;1.0;; }"),
         "Inconsistent number of texture coordinates in X-File mesh (or format unsupported)"},
        {MeshFile("MeshVertexColors { 1; 3;1.0;0.0;0.0;1.0;;; }"), "Vertex colour index out of range in X-File mesh"},
        {MeshFile(MaterialList("2; 1; 0;;", 1)), "Incorrect number of materials in X-File mesh"},
        {MeshFile(MaterialList("1; 1; 0;;", 2)), "Incorrect number of materials in X-File mesh"},
        {MeshFile(MaterialList("1; 2; 0,0;;", 1)), "Inconsistent number of face material references in X-File mesh"},
        {MeshFile(MaterialList("1; 1; 1;;", 1)), "Material index out of range in X-File mesh"},
        {MeshFile("VertexDuplicationIndices { 2; 2; 0,1; }"),
         "Inconsistent number of vertices in vertex duplication list in X-File mesh"},
        {MeshFile(n + n), "Multiple mesh normal definitions in X-File mesh"},
        {MeshFile(std::string(kUVs) + kUVs), "Multiple texture coordinate definitions in X-File mesh"},
        {MeshFile(std::string(kColours) + kColours), "Multiple vertex colour definitions in X-File mesh"},
        {MeshFile(MaterialList("1; 1; 0;;", 1) + MaterialList("1; 1; 0;;", 1)), "Multiple material lists in X-File mesh"},
        {MeshFile(std::string(kDuplicates) + kDuplicates), "Multiple vertex duplication lists in X-File mesh"},
        {MeshFile(std::string(kAdjacency) + kAdjacency), "Multiple face adjacency lists in X-File mesh"},
        {MeshFile(std::string(kSkinHeader) + kSkinHeader), "Multiple skinning definitions in X-File mesh"},
        {MeshFile(SkinWeights("Root")),
         "Incorrect number of bones, or bones without skinning definition in X-File mesh"},
        {MeshFile("XSkinMeshHeader { 1; 1; 2; }" + SkinWeights("Root")), "Incorrect number of bones in X-File mesh"},
        {MeshFile(std::string(kSkinHeader) + SkinWeights("Nowhere")), "Bone without matching frame in X-File"},
    };
    // A fresh temporary file for each case; every refusal must log its level 2 warning and leave
    // nothing imported.
    for (const Case& c : cases) {
        log_.lines.clear();
        CTempXFile file(c.text);
        EXPECT_EQ(Import(file.Path()), kInvalidFormat) << c.warning;
        EXPECT_TRUE(log_.Has(std::string("Warning level 2: ") + c.warning)) << c.warning;
        EXPECT_FALSE(importer_.IsImported());
        EXPECT_EQ(importer_.GetNumNodes(), 0u) << "nothing is kept";
        EXPECT_EQ(importer_.GetNumSubMeshes(), 0u);
        EXPECT_EQ(importer_.GetNumMaterials(), 0u);
    }
}

// A material list's faults are reported in the order they are met: the face references first,
// then the materials, however large the count of materials claims to be.
TEST_F(ImportXFileTest, MaterialListWarningsComeInReadingOrder) {
    const std::string threeTriangles = "3; 3;0,1,2;, 3;0,2,1;, 3;1,2,0;;";
    const std::string inconsistent = "Warning level 2: Inconsistent number of face material references in X-File mesh";
    const std::string single = "Warning level 4: Non-standard single material reference in X-File mesh";
    const std::string wrongCount = "Warning level 2: Incorrect number of materials in X-File mesh";
    struct Case {
        std::string text;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {MeshFile(MaterialList("2; 2; 0,0;;", 1), threeTriangles), {inconsistent}},
        {MeshFile(MaterialList("2; 1; 0;;", 1), threeTriangles), {single, wrongCount}},
        {MeshFile(MaterialList("4000000000; 1; 0;;", 1)), {wrongCount}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_.lines.clear();
        CTempXFile file(c.text);
        EXPECT_EQ(Import(file.Path()), kInvalidFormat);
        EXPECT_EQ(log_.lines, c.warnings);
    }
}

// A MeshNormals object that holds no normals gives the mesh none.
TEST_F(ImportXFileTest, AnEmptyNormalListGivesNoNormalElement) {
    // Zero normals, zero normal faces and zero mesh faces.
    CTempXFile file(MeshFile("MeshNormals { 0;; 0;; }", "0;;"));
    ASSERT_EQ(Import(file.Path()), kOK);
    const SSubMesh mesh = SubMesh(0);
    EXPECT_EQ(mesh.vertexLayout, (SMeshDataStruct{{kFloat3, kPosition0}}));
    // The three positions stay as vertices even though no face uses them.
    EXPECT_EQ(mesh.numVertices, 3u);
    EXPECT_EQ(VertexFloats(mesh, 1), (std::vector<float>{1, 0, 0}));
}

TEST_F(ImportXFileTest, EveryOptionalListOnceIsAccepted) {
    // Each optional list appears once, with counts that match the one-triangle mesh, the weights
    // naming "Root", and the list holding its one material.
    CTempXFile file(MeshFile(std::string(kNormals) + kUVs + kColours + kDuplicates + kAdjacency + kSkinHeader +
                             SkinWeights("Root") + MaterialList("1; 1; 0;;", 1)));
    EXPECT_EQ(Import(file.Path()), kOK);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ImportXFileTest, UnparsableFilesAreInvalidFormat) {
    // These are a truncated file, a reference to an object that does not exist, and a top-level
    // object of an undeclared template.
    const char* broken[] = {
        "xof 0303txt 0032\nMesh { 3; 0.0;0.0;",
        "xof 0303txt 0032\nMesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; { Nothing } }",
        "xof 0303txt 0032\nUnknownTemplate { 1; }",
    };
    for (const char* text : broken) {
        CTempXFile file(text);
        EXPECT_EQ(Import(file.Path()), kInvalidFormat) << text;
    }
}

TEST_F(ImportXFileTest, TemplatesRedefinedByTheFileCannotMakeTheReadersOverrun) {
    // A file may declare its own layout for a standard template; the readers then find data of
    // another size and refuse it instead of reading past it.
    struct Case {
        std::string text;
        const char* warning;  // null: refused without a warning
    };
    const std::string header = "xof 0303txt 0032\n";
    // Each case redeclares a standard template under its standard identifier with fewer or
    // differently typed members than the reader expects, including counts such as 1000000 or 99999
    // with no array behind them.
    const Case cases[] = {
        {header + "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; }\nMesh { 5; }", nullptr},
        {header + "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; DWORD nFaces; "
                  "DWORD corners; }\nMesh { 0; 1; 7; }",
         nullptr},
        {header + "template FrameTransformMatrix { <F6F23F41-7686-11cf-8F52-0040333594A3> FLOAT m; }\n"
                  "Frame F { FrameTransformMatrix { 1.0; } }",
         "Error parsing data objects in X-File"},
        {header + "template Material { <3D82AB4D-62DA-11cf-AB39-0020AF71E433> FLOAT power; [...] }\n" +
             MeshFile("MeshMaterialList { 1; 1; 0;; Material { 2.0; } }").substr(header.size()),
         "Error parsing data objects in X-File"},
        {header + "template MeshNormals { <F6F23F43-7686-11cf-8F52-0040333594A3> DWORD nNormals; }\n" +
             MeshFile("MeshNormals { 1000000; }").substr(header.size()),
         "Error parsing data objects in X-File"},
        {header + "template TextureFilename { <A42790E1-7810-11cf-8F52-0040333594A3> DWORD none; }\n" +
             MeshFile("MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; "
                      "0.0;0.0;0.0;; TextureFilename { 1094795585; } } }")
                 .substr(header.size()),
         "Error parsing data objects in X-File"},
        {header + "template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB> STRING name; DWORD n; }\n" +
             MeshFile("XSkinMeshHeader { 1; 1; 1; } SkinWeights { \"Root\"; 99999; }").substr(header.size()),
         "Error parsing data objects in X-File"},
    };
    // The first two cases must be refused without logging anything; the rest must log the data
    // object parse error.
    for (const Case& c : cases) {
        log_.lines.clear();
        CTempXFile file(c.text);
        EXPECT_EQ(Import(file.Path()), kInvalidFormat) << c.text;
        if (c.warning != nullptr) {
            EXPECT_TRUE(log_.Has(std::string("Warning level 2: ") + c.warning)) << c.text;
        } else {
            EXPECT_TRUE(log_.lines.empty()) << c.text;
        }
    }
}

TEST_F(ImportXFileTest, ASecondImportReplacesTheFirst) {
    ASSERT_EQ(Import(Fixture("shared-materials.x")), kOK);
    // The cube replaces the two-mesh model: only its one sub-mesh and one material remain.
    ASSERT_EQ(Import(Fixture("cube.x")), kOK);
    EXPECT_EQ(importer_.GetNumSubMeshes(), 1u);
    EXPECT_EQ(importer_.GetNumMaterials(), 1u);
    // A failed import also discards the cube.
    EXPECT_EQ(Import(Fixture("missing.x")), kFileError);
    EXPECT_FALSE(importer_.IsImported());
    EXPECT_EQ(importer_.GetNumMaterials(), 0u);
}

TEST_F(ImportXFileTest, IndicesBeyondTheListsAreMisuse) {
    // The cube has 1 sub-mesh, 2 nodes and 1 material, so the indices 1, 2 and 1 used below are
    // each the first index past the end.
    ASSERT_EQ(Import(Fixture("cube.x")), kOK);
    SSubMesh subMesh;
    SMeshNode node;
    SMaterial material;
    // EXPECT_FATAL expects the call to fail with the message "Invalid parameter" instead of
    // returning an error code.
    EXPECT_FATAL(importer_.GetSubMesh(1, subMesh), "Invalid parameter");
    EXPECT_FATAL(importer_.GetNode(2, node), "Invalid parameter");
    EXPECT_FATAL(importer_.GetMaterial(1, material), "Invalid parameter");
}
