// Meshes on a real Direct3D device: .x files imported through the mesh manager, grouped into
// face blocks, given textures, buffers and buckets, allocated and drawn, and read back as pixels.
// Models that no .x file can express come from a scripted importer.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "PngFile.h"
#include "RenderDXFixture.h"
#include "Vekt-Render/CMesh.h"
#include "Vekt-Render/CRenderBucket.h"
#include "Vekt-Render/Interface/IMeshManager.h"

using namespace vekt;
using namespace test_device;

namespace {

// Builds small models, either as .x text files written to disk or through an in-memory importer,
// loads them into meshes through the device's mesh manager or directly through CMesh::Import, and
// checks the results. It inspects face blocks, materials, primitives and buckets, or draws a frame
// and reads back its pixels. QuadsXFile turns pixel rectangles into .x text that the fixture's
// Import and Load pass to the manager. CScriptedImporter and ScreenGrid feed CMesh::Import models
// the tests can enlarge or spoil. Show expects a mesh that is already allocated, with buckets
// sorted, which is the order Load follows.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000, kGrey = 0x808080;

// --- .x files of coloured quads ---

struct SXQuad {
    // x1, y1 is the top-left corner and x2, y2 the bottom-right one, matching the UV layout; z is
    // written unchanged as the clip-space depth.
    float x1, y1, x2, y2, z;  // back-buffer pixels and depth
    // Index into the material list given to QuadsXFile with the quads; both triangles of the quad
    // use it.
    std::uint32_t material;
    std::uint32_t rgb = kWhite;  // the colour of its vertices
    // When false, both triangles are written with the opposite winding, so the quad faces away
    // from the viewer.
    bool clockwise = true;       // on screen, as a front face is
};

// Every material is written with a white diffuse colour, so only the vertex colours and the
// texture decide what is drawn.
struct SXMaterial {
    std::string name;
    std::string texture;  // none when empty
};

// "%.6f" always writes fixed-point text, never exponent form: 0.5 becomes "0.500000", and 1e-7
// becomes "0.000000".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.6f", value);
    return text;
}

// Items that end in ';', separated by commas, the list closed by one more ';'.
std::string List(const std::vector<std::string>& items) {
    std::string text;
    // For example, {"a;", "b;"} becomes "a;,\nb;;\n"; an empty vector gives an empty string.
    for (std::size_t i = 0; i < items.size(); ++i) text += items[i] + (i + 1 < items.size() ? ",\n" : ";\n");
    return text;
}

// Scales one 8-bit channel to the range 0 to 1: Channel(0x400000, 16) is 64 / 255, about 0.250980.
float Channel(std::uint32_t rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; }

// One mesh of quads placed in clip space by their pixels, each corner with texture coordinates
// (0, 0) at the top left to (1, 1) at the bottom right (unless `withUVs` is false) and its quad's
// colour, under a material list.
std::string QuadsXFile(const std::vector<SXQuad>& quads, const std::vector<SXMaterial>& materials, bool withUVs = true) {
    // These are parallel lists built per corner or per face; each vertex-colour entry carries its
    // own vertex index.
    std::vector<std::string> positions, faces, uvs, colours, faceMaterials;
    for (const SXQuad& quad : quads) {
        // positions grows by four per quad, so this is the index of the quad's first corner; faces
        // and colour entries add it, so no two quads share a vertex.
        const auto first = static_cast<std::uint32_t>(positions.size());
        // Corners run top-left, top-right, bottom-right, bottom-left in pixels; with y growing
        // downward, corners 0, 1, 2 run clockwise on screen.
        const float xs[4] = {quad.x1, quad.x2, quad.x2, quad.x1};
        const float ys[4] = {quad.y1, quad.y1, quad.y2, quad.y2};
        for (int corner = 0; corner < 4; ++corner) {
            positions.push_back(Number(RenderDXTest::ClipX(xs[corner])) + ";" + Number(RenderDXTest::ClipY(ys[corner])) +
                                ";" + Number(quad.z) + ";");
            // The right corners (1, 2) get u = 1 and the bottom corners (2, 3) get v = 1, so the
            // texture's top-left texel lands on the quad's top-left pixel.
            uvs.push_back(std::string(corner == 1 || corner == 2 ? "1.0" : "0.0") + ";" +
                          (corner >= 2 ? "1.0" : "0.0") + ";");
            // Written as "index;r;g;b;1.0;;". For the second corner of a first, yellow quad this
            // is "1;1.000000;1.000000;0.000000;1.0;;".
            colours.push_back(std::to_string(first + corner) + ";" + Number(Channel(quad.rgb, 16)) + ";" +
                              Number(Channel(quad.rgb, 8)) + ";" + Number(Channel(quad.rgb, 0)) + ";1.0;;");
        }
        // Clockwise gives triangles (0,1,2) and (0,2,3); otherwise each triangle is reversed,
        // giving (0,2,1) and (0,3,2).
        const std::array<std::uint32_t, 6> order = quad.clockwise ? std::array<std::uint32_t, 6>{0, 1, 2, 0, 2, 3}
                                                                   : std::array<std::uint32_t, 6>{0, 2, 1, 0, 3, 2};
        for (int face = 0; face < 2; ++face) {
            faces.push_back("3;" + std::to_string(first + order[3 * face]) + "," +
                            std::to_string(first + order[3 * face + 1]) + "," +
                            std::to_string(first + order[3 * face + 2]) + ";");
            // One material index per face, so this list always has as many entries as faces.
            faceMaterials.push_back(std::to_string(quad.material));
        }
    }
    std::ostringstream x;
    x << "xof 0303txt 0032\nMesh Quads {\n" << positions.size() << ";\n" << List(positions) << faces.size() << ";\n"
      << List(faces);
    // Without this block the mesh has no texture coordinates, which one test uses to give a
    // textured material nothing to sample with.
    if (withUVs) x << "MeshTextureCoords {\n" << uvs.size() << ";\n" << List(uvs) << "}\n";
    x << "MeshVertexColors {\n" << colours.size() << ";\n" << List(colours) << "}\n";
    // The material count comes first, then the number of per-face indices, then the indices
    // themselves.
    x << "MeshMaterialList {\n" << materials.size() << ";\n" << faceMaterials.size() << ";\n";
    // Written by hand rather than with List, because these indices carry no ';' of their own.
    for (std::size_t i = 0; i < faceMaterials.size(); ++i) x << faceMaterials[i] << (i + 1 < faceMaterials.size() ? ",\n" : ";\n");
    for (const SXMaterial& material : materials) {
        // Diffuse is white with alpha 1, specular power is 20, and specular and emissive are
        // black.
        x << "Material " << material.name << " {\n1.0;1.0;1.0;1.0;;\n20.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n";
        // The texture name is written quoted, exactly as given, with no folder added.
        if (!material.texture.empty()) x << "TextureFilename {\n\"" << material.texture << "\";\n}\n";
        x << "}\n";
    }
    // Closes MeshMaterialList and then Mesh.
    x << "}\n}\n";
    return x.str();
}

// Two triangles of two materials sharing the corners 0 and 2.
const char* const kSharedCorners = R"(xof 0303txt 0032
Mesh Shared {
  4;
  0.0;0.0;0.5;,
  0.5;0.0;0.5;,
  0.5;0.5;0.5;,
  0.0;0.5;0.5;;
  2;
  3;0,1,2;,
  3;0,2,3;;
  MeshMaterialList {
    2;
    2;
    0,
    1;
    Material Red { 1.0;0.0;0.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
    Material Blue { 0.0;0.0;1.0;1.0;; 20.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  }
}
)";

// --- A scripted importer ---

const SMeshDataStruct kColourLayout = {{kFloat3, kPosition0}, {kFloat4, kDiffuse}};

// A sub-mesh as CScriptedImporter serves it: node indexes the importer's nodes, face vertices
// index positions, and each face's material indexes the importer's materials.
struct SScriptedSubMesh {
    std::uint32_t node = 0;
    std::vector<CVector3> positions;  // white vertices
    std::vector<SMeshFace> faces;
};

// Starts from a cleared render state with lighting and diffuse mode set to 1 and no texture
// stages; the diffuse colour is (red, 0, 0, 1), with no specular.
SMaterial PlainMaterial(const std::string& name, float red) {
    SMaterial material;
    material.name = name;
    material.renderState.Clear();
    material.renderState.SetLighting(1);
    material.renderState.SetDiffuseMode(1);
    material.diffuse[0] = red;
    material.diffuse[1] = material.diffuse[2] = 0.0f;
    material.diffuse[3] = 1.0f;
    std::fill(material.specular, material.specular + 4, 0.0f);
    material.power = 0.0f;
    return material;
}

// Serves a model straight from its public vectors, which tests fill or spoil before handing the
// importer to CMesh::Import; ImportFile ignores its path and always succeeds.
class CScriptedImporter : public IImportMesh {
public:
    // Starts with one identity node called "Root" and one material called "Plain", so a sub-mesh
    // that uses node 0 and material 0 is valid as built.
    CScriptedImporter() {
        nodes.resize(1);
        nodes[0].name = "Root";
        nodes[0].transform.MakeIdentity();
        nodes[0].matrix2.MakeIdentity();
        materials.push_back(PlainMaterial("Plain", 1.0f));
    }

    bool IsImported() const override { return true; }
    EResult ImportFile(const std::string&) override { return kOK; }
    std::uint32_t GetNumNodes() const override { return static_cast<std::uint32_t>(nodes.size()); }
    // at() throws std::out_of_range for an index past the nodes.
    void GetNode(std::uint32_t index, SMeshNode& node) const override { node = nodes.at(index); }
    std::uint32_t GetNumSubMeshes() const override { return static_cast<std::uint32_t>(subMeshes.size()); }
    // Builds vertex data interleaved as kColourLayout describes: 7 floats (28 bytes) per vertex,
    // the position followed by white RGBA (1, 1, 1, 1).
    EResult GetSubMesh(std::uint32_t index, SSubMesh& subMesh) const override {
        const SScriptedSubMesh& script = subMeshes.at(index);
        subMesh.node = script.node;
        subMesh.vertexLayout = kColourLayout;
        subMesh.numVertices = static_cast<std::uint32_t>(script.positions.size());
        // The extra byte means an empty position list still gets a non-empty allocation.
        subMesh.vertexData.reset(new std::uint8_t[script.positions.size() * 28 + 1]);
        for (std::size_t v = 0; v < script.positions.size(); ++v) {
            const float vertex[7] = {script.positions[v].x, script.positions[v].y, script.positions[v].z, 1, 1, 1, 1};
            std::memcpy(subMesh.vertexData.get() + v * 28, vertex, 28);
        }
        subMesh.primitiveType = kTriangleList;
        subMesh.faces = script.faces;
        // The block list is handed over empty, so CMesh forms the face blocks itself.
        subMesh.faceBlocks.clear();
        return kOK;
    }
    std::uint32_t GetNumMaterials() const override { return static_cast<std::uint32_t>(materials.size()); }
    void GetMaterial(std::uint32_t index, SMaterial& material) const override { material = materials.at(index); }

    // Public, so that tests can add sub-meshes and change nodes or materials directly.
    std::vector<SMeshNode> nodes;
    std::vector<SScriptedSubMesh> subMeshes;
    std::vector<SMaterial> materials;
};

// A grid of columns × rows white vertices over the whole back buffer, two triangles per cell.
SScriptedSubMesh ScreenGrid(std::uint32_t columns, std::uint32_t rows) {
    // Positions are stored row by row: x runs from -1 at column 0 to 1 at the last column, y from
    // 1 at row 0 to -1 at the last row, and z is 0.5. With 300 columns, column 299 gets x = 1.
    SScriptedSubMesh grid;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            grid.positions.emplace_back(-1.0f + 2.0f * static_cast<float>(c) / static_cast<float>(columns - 1),
                                        1.0f - 2.0f * static_cast<float>(r) / static_cast<float>(rows - 1), 0.5f);
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        for (std::uint32_t c = 0; c + 1 < columns; ++c) {
            // The top-left vertex of the cell. Its two triangles are (top-left, top-right,
            // bottom-right) and (top-left, bottom-right, bottom-left); a 300 × 240 grid yields 299
            // × 239 × 2 = 142,922 faces.
            const std::uint32_t corner = r * columns + c;
            grid.faces.push_back({{corner, corner + 1, corner + columns + 1}, 0});
            grid.faces.push_back({{corner, corner + columns + 1, corner + columns}, 0});
        }
    }
    return grid;
}

// --- The fixture ---

class MeshTest : public RenderDXTest {
protected:
    // After the base fixture's setup, the mesh manager is fetched and the four node matrices that
    // Show hands to Render are reset to identity.
    void SetUp() override {
        RenderDXTest::SetUp();
        meshes = device->GetMeshManager();
        ASSERT_NE(meshes, nullptr);
        for (CMatrix4x4& node : nodes_) node.MakeIdentity();
    }

    // A failed ASSERT here returns only from this helper; googletest still records the failure for
    // the test.
    static void WritePng(const std::string& name, unsigned width, unsigned height, const test_images::FTexel& texel) {
        ASSERT_TRUE(test_images::WritePngFile(name, width, height, texel));
    }
    static void WriteSolidPng(const std::string& name, std::uint32_t rgb) {
        // Makes a 1 × 1 texture whose single texel is rgb with alpha 0xFF.
        WritePng(name, 1, 1, [rgb](unsigned, unsigned) { return 0xFF000000u | rgb; });
    }

    // EXPECT rather than ASSERT, so a failed import returns null, as does a mesh that is not a
    // CMesh, and callers check for it.
    CMesh* Import(const std::string& file, std::uint32_t group = kGroup) {
        IMesh* mesh = nullptr;
        EXPECT_EQ(meshes->ImportMesh(file, group, &mesh), kOK);
        return dynamic_cast<CMesh*>(mesh);
    }

    // As the front end loads a mesh: import, allocate, and sort the buckets.
    CMesh* Load(const std::string& file, std::uint32_t group = kGroup) {
        CMesh* mesh = Import(file, group);
        if (mesh != nullptr) {
            EXPECT_EQ(mesh->AllocateResources(), kOK);
        }
        // The buckets are sorted even when the import failed, so buckets created by earlier meshes
        // still get sorted.
        renderer->SortBuckets();
        return mesh;
    }

    // One frame of the meshes, every node placed as modelled.
    std::vector<std::uint32_t> Show(std::initializer_list<IMesh*> shown) {
        // Each mesh is given the address of holder_, which points at the identity node matrices,
        // and DrawFrame returns the frame's pixels.
        for (IMesh* mesh : shown) mesh->Render(&holder_);
        return DrawFrame();
    }

    CMesh* ScriptedMesh(const std::string& name = "scripted") {
        // Scripted meshes are built directly rather than through the manager, and scripted_ owns
        // them until the fixture ends.
        scripted_.push_back(std::make_unique<CMesh>(device.get(), SResourceSpec{"Mesh", name, 0, kGroup}));
        return scripted_.back().get();
    }

    IMeshManager* meshes = nullptr;

private:
    // Four identity matrices; holder_ points at the first.
    CMatrix4x4 nodes_[4];
    const CMatrix4x4* holder_ = nodes_;
    std::vector<std::unique_ptr<CMesh>> scripted_;
};

// A 4 × 4 image whose quarters are red, green, blue and white.
std::uint32_t Quarters(unsigned x, unsigned y) {
    // Each quarter spans 2 × 2 texels: (3, 1) reads quarters[0][1], which is green.
    static const std::uint32_t quarters[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
    return 0xFF000000u | quarters[y / 2][x / 2];
}

// --- Pictures ---

TEST_F(MeshTest, EachMaterialShowsItsColoursAtItsPixels) {
    WritePng("quarters.png", 4, 4, Quarters);
    // The left half is yellow and untextured. The right half uses material 1 with white vertices,
    // so its texels are drawn unchanged.
    WriteFile("two.x", QuadsXFile({{0, 0, 160, 240, 0.5f, 0, kYellow}, {160, 0, 320, 240, 0.5f, 1, kWhite}},
                                  {{"Painted", ""}, {"Quartered", "quarters.png"}}));
    CMesh* mesh = Load("two.x");
    ASSERT_NE(mesh, nullptr);
    const auto picture = Show({mesh});
    EXPECT_TRUE(ColourNear(Pixel(picture, 80, 120), kYellow));
    // The right quad spans pixels 160 to 320, so pixel (200, 60) samples u = 0.25, v = 0.25, which
    // is the red quarter; the tolerance of 4 allows for filtering.
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 60), kRed, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 280, 60), kGreen, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 180), kBlue, 4));
    EXPECT_TRUE(ColourNear(Pixel(picture, 280, 180), kWhite, 4));
}

TEST_F(MeshTest, TextureCornersLandOnTheQuadCorners) {
    // The 4 × 4 image sits in a corner of a larger surface: only coordinates mapped onto its area
    // reach its corner texels.
    WritePng("corners.png", 4, 4, [](unsigned x, unsigned y) {
        // Only the four corner texels differ; everything else is grey.
        if (y == 0 && x == 0) return 0xFFFF0000u;
        if (y == 0 && x == 3) return 0xFF00FF00u;
        if (y == 3 && x == 0) return 0xFF0000FFu;
        if (y == 3 && x == 3) return 0xFFFFFFFFu;
        return 0xFF808080u;
    });
    WriteFile("corners.x", QuadsXFile({{40, 40, 280, 200, 0.5f, 0}}, {{"Cornered", "corners.png"}}));
    CMesh* mesh = Load("corners.x");
    ASSERT_NE(mesh, nullptr);
    const auto picture = Show({mesh});
    // The quad covers pixels 40 to 279 and 40 to 199, so these are its corner pixels; the centre
    // pixel checked afterwards samples grey.
    EXPECT_TRUE(ColourNear(Pixel(picture, 40, 40), kRed, 6));
    EXPECT_TRUE(ColourNear(Pixel(picture, 279, 40), kGreen, 6));
    EXPECT_TRUE(ColourNear(Pixel(picture, 40, 199), kBlue, 6));
    EXPECT_TRUE(ColourNear(Pixel(picture, 279, 199), kWhite, 6));
    EXPECT_TRUE(ColourNear(Pixel(picture, 160, 120), kGrey, 6));
}

TEST_F(MeshTest, AnAdditiveMaterialDrawsAfterTheOpaqueOnesAndBrightensThem) {
    // A single texel with red 0x40; the file name carries the "_vektadd" suffix.
    WriteSolidPng("glow_vektadd.png", 0x400000);
    // The glow comes first in the file, in front of the wall.
    WriteFile("glow.x", QuadsXFile({{120, 80, 200, 160, 0.2f, 0}, {0, 0, 320, 240, 0.5f, 1, 0x404040}},
                                   {{"Glow", "glow_vektadd.png"}, {"Wall", ""}}));
    CMesh* mesh = Import("glow.x");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->AllocateResources(), kOK);
    // Drawn in the order made, the wall covers the glow, which wrote no depth.
    EXPECT_TRUE(ColourNear(Pixel(Show({mesh}), 160, 120), 0x404040));
    renderer->SortBuckets();
    const auto picture = Show({mesh});
    // After sorting, the glow is drawn over the wall and adds its colour: red 0x40 + 0x40 = 0x80,
    // with green and blue still 0x40.
    EXPECT_TRUE(ColourNear(Pixel(picture, 160, 120), 0x804040));
    // Outside the glow, only the wall shows.
    EXPECT_TRUE(ColourNear(Pixel(picture, 20, 20), 0x404040));
}

TEST_F(MeshTest, OrdinaryMaterialsHideBackFacesAndCutoutsShowThem) {
    WriteSolidPng("leaf_vektcutout.png", kGreen);
    // Three strips: a plain material wound away from the viewer, a plain one facing it, and a
    // cutout wound away from the viewer.
    WriteFile("faces.x", QuadsXFile({{0, 0, 100, 240, 0.5f, 0, kWhite, false},
                                     {110, 0, 210, 240, 0.5f, 0, kWhite, true},
                                     {220, 0, 320, 240, 0.5f, 1, kWhite, false}},
                                    {{"Plain", ""}, {"Leaf", "leaf_vektcutout.png"}}));
    CMesh* mesh = Load("faces.x");
    ASSERT_NE(mesh, nullptr);
    const auto picture = Show({mesh});
    // The back-facing plain strip is culled, leaving the cleared black background.
    EXPECT_TRUE(ColourNear(Pixel(picture, 50, 120), kBlack));
    EXPECT_TRUE(ColourNear(Pixel(picture, 160, 120), kWhite));
    EXPECT_TRUE(ColourNear(Pixel(picture, 270, 120), kGreen));
}

TEST_F(MeshTest, ABlockOfMoreVerticesThan16BitIndicesReachIsSplitAndDrawnWhole) {
    CScriptedImporter importer;
    // 72,000 vertices are more than the 65,536 that a 16-bit index can address.
    importer.subMeshes.push_back(ScreenGrid(300, 240));  // 72,000 vertices, one material
    CMesh* mesh = ScriptedMesh();
    ASSERT_EQ(mesh->Import(&importer), kOK);
    const SSubMesh& subMesh = mesh->GetSubMeshes()[0];
    ASSERT_EQ(subMesh.faceBlocks.size(), 2u);
    EXPECT_EQ(subMesh.faceBlocks[0].numVertices, CMesh::kMaxBlockVertices);
    // The second block continues where the first ends, in faces as well as in vertices.
    EXPECT_EQ(subMesh.faceBlocks[1].firstFace, subMesh.faceBlocks[0].numFaces);
    EXPECT_EQ(subMesh.faceBlocks[1].firstVertex, CMesh::kMaxBlockVertices);
    EXPECT_EQ(mesh->GetPrimitives().size(), 2u);
    // Splitting the mesh loses no triangles.
    EXPECT_EQ(mesh->GetNumTriangles(), importer.subMeshes[0].faces.size());

    // Every triangle still has the corners it was modelled with.
    const SScriptedSubMesh& grid = importer.subMeshes[0];
    // Enumeration follows the grid's face order; one coordinate per corner is compared.
    mesh->BeginEnumTriangles();
    CVector3 a, b, c;
    for (const SMeshFace& face : grid.faces) {
        ASSERT_TRUE(mesh->GetTriangle(a, b, c));
        ASSERT_EQ(a.x, grid.positions[face.vertices[0]].x);
        ASSERT_EQ(b.y, grid.positions[face.vertices[1]].y);
        ASSERT_EQ(c.x, grid.positions[face.vertices[2]].x);
    }
    // After the last face, GetTriangle returns false.
    EXPECT_FALSE(mesh->GetTriangle(a, b, c));

    ASSERT_EQ(mesh->AllocateResources(), kOK);
    const auto picture = Show({mesh});
    int unlit = 0;
    // Every third pixel in each direction is sampled; the grid covers the whole back buffer, so
    // any pixel that is not white means part of a block went undrawn.
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) unlit += ColourNear(Pixel(picture, x, y), kWhite) ? 0 : 1;
    }
    EXPECT_EQ(unlit, 0);
}

// --- Import ---

TEST_F(MeshTest, TheSameFileAndGroupGiveTheSameMeshAndAnotherGroupACopy) {
    WriteFile("quad.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0}}, {{"Plain", ""}}));
    CMesh* first = Import("quad.x");
    ASSERT_NE(first, nullptr);
    // Remembered so the test can show that a repeated import adds no bucket.
    const std::size_t buckets = renderer->GetNumBuckets();
    // Not imported again: the file's content no longer matters.
    WriteFile("quad.x", "not a model");
    EXPECT_EQ(Import("quad.x"), first);
    EXPECT_EQ(renderer->GetNumBuckets(), buckets);
    IMesh* copy = nullptr;
    // A different group does read the file, so the junk now fails with kFileError.
    EXPECT_EQ(meshes->ImportMesh("quad.x", kGroup + 1, &copy), kFileError);

    WriteFile("quad.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0}}, {{"Plain", ""}}));
    CMesh* second = Import("quad.x", kGroup + 1);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsLoaded());
    // The copy in the new group adds exactly one bucket.
    EXPECT_EQ(renderer->GetNumBuckets(), buckets + 1);
    // The first group's mesh lives until its second removal.
    meshes->RemoveMesh(first);
    EXPECT_TRUE(first->IsLoaded());
    meshes->RemoveMesh(first);
    meshes->RemoveMesh(second);
}

TEST_F(MeshTest, MaterialsThatShareStateBecomeAdjacentAndKeepTheirOwnPrimitives) {
    WriteSolidPng("a.png", kRed);
    WriteSolidPng("c.png", kBlue);
    // A and C are textured and B is not; material A is used by the first and last strips.
    WriteFile("shared.x", QuadsXFile({{0, 0, 80, 240, 0.5f, 0},
                                      {80, 0, 160, 240, 0.5f, 1},
                                      {160, 0, 240, 240, 0.5f, 2},
                                      {240, 0, 320, 240, 0.5f, 0}},
                                     {{"A", "a.png"}, {"B", ""}, {"C", "c.png"}}));
    CMesh* mesh = Load("shared.x");
    ASSERT_NE(mesh, nullptr);
    const auto& materials = mesh->GetMaterials();
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0].name, "A");
    // The expected order A, C, B puts the two textured materials next to each other; the material
    // indices below refer to this new order.
    EXPECT_EQ(materials[1].name, "C");
    EXPECT_EQ(materials[2].name, "B");
    const SSubMesh& subMesh = mesh->GetSubMeshes()[0];
    ASSERT_EQ(subMesh.faceBlocks.size(), 3u);
    // A holds four faces starting at face 0, because its two quads are gathered together; C
    // follows at face 4 and B at face 6.
    const std::uint32_t expected[3][3] = {{0, 0, 4}, {1, 4, 2}, {2, 6, 2}};  // material, first face, faces
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(subMesh.faceBlocks[i].material, expected[i][0]);
        EXPECT_EQ(subMesh.faceBlocks[i].firstFace, expected[i][1]);
        EXPECT_EQ(subMesh.faceBlocks[i].numFaces, expected[i][2]);
    }
    const auto& primitives = mesh->GetPrimitives();
    ASSERT_EQ(primitives.size(), 3u);
    // Each material gets its own bucket, even though the two buckets share a process.
    EXPECT_NE(primitives[0].buckets[0], primitives[1].buckets[0]);
    EXPECT_EQ(primitives[0].buckets[0]->GetSpec().process, primitives[1].buckets[0]->GetSpec().process);
    // After reordering, primitive 1 is C (textured) and primitive 2 is B (untextured).
    EXPECT_TRUE(primitives[1].IsTextured());
    EXPECT_FALSE(primitives[2].IsTextured());
    const auto picture = Show({mesh});
    EXPECT_TRUE(ColourNear(Pixel(picture, 40, 120), kRed));
    // B has no texture, so its white vertex colour shows.
    EXPECT_TRUE(ColourNear(Pixel(picture, 120, 120), kWhite));
    EXPECT_TRUE(ColourNear(Pixel(picture, 200, 120), kBlue));
    EXPECT_TRUE(ColourNear(Pixel(picture, 280, 120), kRed));
}

TEST_F(MeshTest, AVertexSharedByTwoMaterialsIsStoredOncePerBlock) {
    WriteFile("shared-corners.x", kSharedCorners);
    CMesh* mesh = Import("shared-corners.x");
    ASSERT_NE(mesh, nullptr);
    const SSubMesh& subMesh = mesh->GetSubMeshes()[0];
    // Four model corners become six stored vertices, because each block holds its own copy of the
    // three corners it uses.
    EXPECT_EQ(subMesh.numVertices, 6u);
    EXPECT_EQ(mesh->GetNumVertices(), 6u);
    ASSERT_EQ(subMesh.faceBlocks.size(), 2u);
    EXPECT_EQ(subMesh.faceBlocks[1].firstVertex, 3u);
    EXPECT_EQ(subMesh.faceBlocks[1].numVertices, 3u);
    // Faces count from their block's first vertex; the enumerations see the model as it was.
    for (const SMeshFace& face : subMesh.faces) EXPECT_EQ(face.vertices[0], 0u);
    const CVector3 corners[4] = {{0.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    CVector3 a, b, c;
    mesh->BeginEnumTriangles();
    ASSERT_TRUE(mesh->GetTriangle(a, b, c));
    // The first triangle is (0, 1, 2), so c is corner 2; the second is (0, 2, 3), with a at corner
    // 0 and c at corner 3.
    testing_support::ExpectVector(c, corners[2]);
    ASSERT_TRUE(mesh->GetTriangle(a, b, c));
    testing_support::ExpectVector(a, corners[0]);
    testing_support::ExpectVector(c, corners[3]);
    EXPECT_FALSE(mesh->GetTriangle(a, b, c));
    CVector3 position;
    mesh->BeginEnumVertices();
    int vertices = 0;
    while (mesh->GetVertex(position)) ++vertices;
    // Vertex enumeration sees the six stored copies, not the four model corners.
    EXPECT_EQ(vertices, 6);
    EXPECT_EQ(mesh->GetNumNodes(), 1u);
    EXPECT_EQ(mesh->GetNode(0).name, "Root");
    // The mesh has only node 0, so asking for node 1 is fatal.
    EXPECT_FATAL(mesh->GetNode(1), "Invalid parameter");
}

TEST_F(MeshTest, TrianglesAreEnumeratedAcrossSubMeshes) {
    CScriptedImporter importer;
    // The first sub-mesh's vertices have x = 1 to 3; the second's have x = 4 to 7, and its first
    // face starts at its vertex 3 (x = 7).
    importer.subMeshes.push_back({0, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{{0, 1, 2}, 0}}});
    importer.subMeshes.push_back({0, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}}, {{{3, 2, 1}, 0}, {{0, 1, 2}, 0}}});
    CMesh* mesh = ScriptedMesh();
    ASSERT_EQ(mesh->Import(&importer), kOK);
    EXPECT_EQ(mesh->GetNumTriangles(), 3u);
    // 3 vertices plus 4.
    EXPECT_EQ(mesh->GetNumVertices(), 7u);
    std::vector<float> firstCorners;
    CVector3 a, b, c;
    mesh->BeginEnumTriangles();
    while (mesh->GetTriangle(a, b, c)) firstCorners.push_back(a.x);
    // The first corners are 1 from the first sub-mesh, then 7 and 4 from the second, in face
    // order.
    EXPECT_EQ(firstCorners, (std::vector<float>{1, 7, 4}));
    // Calling BeginEnumTriangles again restarts the enumeration from the first face.
    mesh->BeginEnumTriangles();
    ASSERT_TRUE(mesh->GetTriangle(a, b, c));
    EXPECT_EQ(a.x, 1.0f);
}

TEST_F(MeshTest, AMissingTextureFailsTheImportAndKeepsNothing) {
    WriteSolidPng("a.png", kRed);
    const std::string broken =
        QuadsXFile({{0, 0, 160, 240, 0.5f, 0}, {160, 0, 320, 240, 0.5f, 1}}, {{"Found", "a.png"}, {"Lost", "lost.png"}});
    WriteFile("broken.x", broken);
    // Run twice, so the retry shows the first failure left no cached mesh behind for it to return.
    for (int attempt = 0; attempt < 2; ++attempt) {
        IMesh* mesh = nullptr;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(meshes->ImportMesh("broken.x", kGroup, &mesh), kFileError);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load texture: lost.png\n");
        EXPECT_EQ(mesh, nullptr);
    }
    // Nothing of the failed imports is left: the next mesh's buffers start at the roots' beginning.
    WriteFile("good.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0}}, {{"Found", "a.png"}}));
    CMesh* good = Load("good.x");
    ASSERT_NE(good, nullptr);
    // Both offsets are 0, so the failed imports kept no vertex or index space.
    EXPECT_EQ(good->GetPrimitives()[0].record.baseVertex, 0u);
    EXPECT_EQ(good->GetPrimitives()[0].record.baseIndex, 0u);
    EXPECT_TRUE(ColourNear(Pixel(Show({good}), 160, 120), kRed));
}

TEST_F(MeshTest, AMissingShaderFailsTheImportAndKeepsNothing) {
    WriteFile("quad.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0, kYellow}}, {{"Plain", ""}}));
    // Hides the shader file. EXPECT, unlike ASSERT, does not leave the test, so the file is always
    // restored below.
    std::filesystem::rename("Diffuse.vsh", "Diffuse.vsh.away");
    IMesh* mesh = nullptr;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(meshes->ImportMesh("quad.x", kGroup, &mesh), kFileError);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load shader: Diffuse.vsh\n");
    std::filesystem::rename("Diffuse.vsh.away", "Diffuse.vsh");
    // The same file now loads, and baseVertex 0 shows that the failed import kept no buffer space.
    CMesh* quad = Load("quad.x");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->GetPrimitives()[0].record.baseVertex, 0u);
    EXPECT_TRUE(ColourNear(Pixel(Show({quad}), 160, 120), kYellow));
}

TEST_F(MeshTest, ATexturedMaterialWithoutTextureCoordinatesCannotBeAllocated) {
    WriteSolidPng("a.png", kRed);
    // The texture coordinates are left out, while the material still names a texture.
    WriteFile("bare.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0}}, {{"Textured", "a.png"}}, false));
    CMesh* mesh = Import("bare.x");
    ASSERT_NE(mesh, nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The buffers are unlocked again after the failure: a second attempt fails the same way.
        const CFatalException fatal = testing_support::CatchFatal([&] { mesh->AllocateResources(); });
        EXPECT_EQ(fatal.Message(), "Invalid data");
        // The fatal error is raised in AdjustUVs, called from AllocateResources.
        EXPECT_EQ(fatal.CallStack(), "vekt::CMesh::AdjustUVs <- vekt::CMesh::AllocateResources <- ");
        EXPECT_FALSE(mesh->IsAllocated());
    }
    // Rendering a mesh that failed to allocate is fatal.
    EXPECT_FATAL(mesh->Render(nullptr), "Mesh is not allocated");
}

TEST_F(MeshTest, MissingFilesAndFilesOfOtherKindsAreRefused) {
    WriteFile("notes.txt", "xof? no");
    IMesh* mesh = nullptr;
    ::testing::internal::CaptureStdout();
    // A file that does not exist gives kResourceNotFound; a file with the wrong content gives
    // kFileError.
    EXPECT_EQ(meshes->ImportMesh("nowhere.x", kGroup, &mesh), kResourceNotFound);
    EXPECT_EQ(meshes->ImportMesh("notes.txt", kGroup, &mesh), kFileError);
    EXPECT_EQ(meshes->LoadMesh("nowhere.x", kGroup, &mesh), kResourceNotFound);
    // Over all three calls, stdout holds only this one line.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't find/load mesh: nowhere.x\n");
    EXPECT_EQ(mesh, nullptr);
    // Loading from the engine's own format does not exist; an imported mesh is handed out.
    EXPECT_FATAL(meshes->LoadMesh("notes.txt", kGroup, &mesh), "Function unimplemented");
    WriteFile("quad.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0}}, {{"Plain", ""}}));
    CMesh* quad = Import("quad.x");
    // Once the file has been imported into the group, LoadMesh returns that same mesh.
    EXPECT_EQ(meshes->LoadMesh("quad.x", kGroup, &mesh), kOK);
    EXPECT_EQ(mesh, quad);
    EXPECT_FATAL(meshes->RemoveMesh(nullptr), "Invalid parameter");
}

TEST_F(MeshTest, ModelsAreFoundInResourceFolders) {
    std::filesystem::create_directories("models");
    WriteFile("models/quad.x", QuadsXFile({{0, 0, 320, 240, 0.5f, 0, kYellow}}, {{"Plain", ""}}));
    // Load then finds "quad.x" inside this folder.
    device->AddResourceFolder("models");  // searched as "models\"
    CMesh* mesh = Load("quad.x");
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(ColourNear(Pixel(Show({mesh}), 160, 120), kYellow));
}

TEST_F(MeshTest, ModelsThatReferPastTheirListsAreRefused) {
    // A named change that breaks an otherwise valid model.
    struct SCase {
        const char* name;
        void (*spoil)(CScriptedImporter&);
    };
    const SCase cases[] = {
        {"vertex", [](CScriptedImporter& model) { model.subMeshes[0].faces[0].vertices[2] = 3; }},
        {"material", [](CScriptedImporter& model) { model.subMeshes[0].faces[0].material = 1; }},
        {"node", [](CScriptedImporter& model) { model.subMeshes[0].node = 1; }},
        {"parent", [](CScriptedImporter& model) {
             // Adds a copy of the root whose parent index, 1, is the node itself.
             model.nodes.push_back(model.nodes[0]);
             model.nodes[1].parent = 1;
         }},
        {"texture stages", [](CScriptedImporter& model) { model.materials[0].renderState.SetNumTextures(1); }},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        CScriptedImporter importer;
        // A valid one-triangle model: three vertices, face (0, 1, 2), node 0 and material 0; each
        // case spoils a fresh copy.
        importer.subMeshes.push_back({0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0}}});
        row.spoil(importer);
        CMesh* mesh = ScriptedMesh();
        EXPECT_EQ(mesh->Import(&importer), kInvalidFormat);
        EXPECT_FALSE(mesh->IsLoaded());
        // The failed import leaves no nodes behind.
        EXPECT_EQ(mesh->GetNumNodes(), 0u);
    }
    // A null importer gives the same result.
    EXPECT_EQ(ScriptedMesh()->Import(nullptr), kInvalidFormat);
}

TEST_F(MeshTest, AnEmptyFaceListIsFatalAndLeavesTheMeshEmpty) {
    CScriptedImporter importer;
    importer.subMeshes.push_back({0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 0}}});
    // The second sub-mesh has a vertex but no faces; although the first sub-mesh is valid, the
    // import is fatal and the mesh keeps no triangles or primitives.
    importer.subMeshes.push_back({0, {{0, 0, 0}}, {}});
    CMesh* mesh = ScriptedMesh();
    const CFatalException fatal = testing_support::CatchFatal([&] { mesh->Import(&importer); });
    EXPECT_EQ(fatal.Message(), "Empty face list");
    EXPECT_EQ(fatal.CallStack(), "vekt::CMesh::CreateFaceBlocks <- vekt::CMesh::Import <- ");
    EXPECT_FALSE(mesh->IsLoaded());
    EXPECT_EQ(mesh->GetNumTriangles(), 0u);
    EXPECT_TRUE(mesh->GetPrimitives().empty());
}

}  // namespace
