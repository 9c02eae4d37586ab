#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "IrrlichtFixture.h"

namespace {

using irrlicht_testing::IrrlichtTest;
using Bytes = std::vector<std::uint8_t>;

template <class T>
void Put(Bytes& out, T value) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

void PutText(Bytes& out, const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// The corners of the one triangle of the test level, in the level's own Z-up coordinates.
const std::array<std::array<float, 3>, 3> kLevelCorners = {{{0, 0, 0}, {64, 0, 0}, {0, 64, 0}}};

// A Quake 3 level (version 46) holding one textured triangle and nothing else it needs.
Bytes MakeLevel() {
    constexpr int kLumps = 17;
    std::array<Bytes, kLumps> lumps;
    const std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
    lumps[0].assign(entities.begin(), entities.end());
    lumps[0].push_back(0);
    // Textures: name, surface flags, contents.
    PutText(lumps[1], "textures/floor", 64);
    Put<std::int32_t>(lumps[1], 0);
    Put<std::int32_t>(lumps[1], 1);
    // Models: the world, bounds and its one face.
    for (float bound : {0.0f, 0.0f, 0.0f, 64.0f, 64.0f, 0.0f}) Put<float>(lumps[7], bound);
    for (std::int32_t field : {0, 1, 0, 0}) Put<std::int32_t>(lumps[7], field);
    // Vertices: position, surface and light-map texture coordinates, normal, colour.
    for (const auto& corner : kLevelCorners) {
        for (float v : corner) Put<float>(lumps[10], v);
        for (int i = 0; i < 4; ++i) Put<float>(lumps[10], 0.0f);
        for (float n : {0.0f, 0.0f, 1.0f}) Put<float>(lumps[10], n);
        for (int i = 0; i < 4; ++i) lumps[10].push_back(255);
    }
    // Mesh vertices: the triangle's corners as offsets into the face's vertices.
    for (std::int32_t index : {0, 1, 2}) Put<std::int32_t>(lumps[11], index);
    // Faces: texture, effect, polygon type, vertices, mesh vertices, no light map.
    for (std::int32_t field : {0, -1, 1, 0, 3, 0, 3, -1, 0, 0, 0, 0}) Put<std::int32_t>(lumps[13], field);
    for (int i = 0; i < 9; ++i) Put<float>(lumps[13], 0.0f);
    for (float n : {0.0f, 0.0f, 1.0f}) Put<float>(lumps[13], n);
    for (std::int32_t size : {0, 0}) Put<std::int32_t>(lumps[13], size);

    Bytes file;
    PutText(file, "IBSP", 4);
    Put<std::int32_t>(file, 46);
    std::int32_t offset = 8 + kLumps * 8;
    for (const Bytes& lump : lumps) {
        Put<std::int32_t>(file, offset);
        Put<std::int32_t>(file, static_cast<std::int32_t>(lump.size()));
        offset += static_cast<std::int32_t>(lump.size());
    }
    for (const Bytes& lump : lumps) file.insert(file.end(), lump.begin(), lump.end());
    return file;
}

// A tiny uncompressed TGA image: Irrlicht leaves out level faces whose texture it cannot load.
Bytes MakeTexture() {
    Bytes image = {0, 0, 2, 0, 0, 0, 0, 0};
    for (std::uint16_t field : {0, 0, 2, 2}) Put(image, field);  // origin, width, height
    image.push_back(24);  // bits per pixel
    image.push_back(0);
    for (int pixel = 0; pixel < 4; ++pixel) image.insert(image.end(), {0, 0, 255});
    return image;
}

struct SZipEntry {
    std::string name;
    Bytes content;
};

// A zip archive of stored (uncompressed) entries.
Bytes MakeZip(const std::vector<SZipEntry>& entries) {
    constexpr std::uint16_t kVersion = 20;
    constexpr std::uint16_t kDate = 0x21;  // 1 January 1980
    Bytes zip;
    Bytes directory;
    for (const SZipEntry& entry : entries) {
        const auto crc = static_cast<std::uint32_t>(crc32(0L, entry.content.data(), static_cast<uInt>(entry.content.size())));
        const auto size = static_cast<std::uint32_t>(entry.content.size());
        const auto nameLength = static_cast<std::uint16_t>(entry.name.size());
        const auto headerOffset = static_cast<std::uint32_t>(zip.size());

        Put<std::uint32_t>(zip, 0x04034b50);
        for (std::uint16_t field : {kVersion, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, kDate}) Put(zip, field);
        for (std::uint32_t field : {crc, size, size}) Put(zip, field);
        Put(zip, nameLength);
        Put<std::uint16_t>(zip, 0);
        PutText(zip, entry.name, entry.name.size());
        zip.insert(zip.end(), entry.content.begin(), entry.content.end());

        Put<std::uint32_t>(directory, 0x02014b50);
        for (std::uint16_t field : {kVersion, kVersion, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, kDate}) {
            Put(directory, field);
        }
        for (std::uint32_t field : {crc, size, size}) Put(directory, field);
        Put(directory, nameLength);
        for (int i = 0; i < 4; ++i) Put<std::uint16_t>(directory, 0);  // extra, comment, disk, internal attributes
        Put<std::uint32_t>(directory, 0);                              // external attributes
        Put(directory, headerOffset);
        PutText(directory, entry.name, entry.name.size());
    }
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());

    const auto count = static_cast<std::uint16_t>(entries.size());
    Put<std::uint32_t>(zip, 0x06054b50);
    for (std::uint16_t field : {std::uint16_t{0}, std::uint16_t{0}, count, count}) Put(zip, field);
    Put(zip, static_cast<std::uint32_t>(directory.size()));
    Put(zip, directoryOffset);
    Put<std::uint16_t>(zip, 0);
    return zip;
}

// A Quake 2 model (MD2 version 8): one triangle in one frame, corners at (0, 0, 0), (10, 0, 0)
// and (0, 10, 0) in its own Z-up coordinates.
Bytes MakeFigure() {
    constexpr std::int32_t kVertices = 3;
    constexpr std::int32_t kFrameSize = 40 + 4 * kVertices;
    constexpr std::int32_t kHeaderSize = 68;
    constexpr std::int32_t kTextureCoordinates = kHeaderSize;
    constexpr std::int32_t kTriangles = kTextureCoordinates + 4 * kVertices;
    constexpr std::int32_t kFrames = kTriangles + 12;
    constexpr std::int32_t kCommands = kFrames + kFrameSize;
    Bytes file;
    PutText(file, "IDP2", 4);
    // Version, skin size, frame size, skins, vertices, texture coordinates, triangles, commands, frames.
    for (std::int32_t field : {8, 8, 8, kFrameSize, 0, kVertices, kVertices, 1, 1, 1}) Put(file, field);
    for (std::int32_t offset : {kTextureCoordinates, kTextureCoordinates, kTriangles, kFrames, kCommands, kCommands + 4}) {
        Put(file, offset);
    }
    for (std::int16_t st : {0, 0, 8, 0, 0, 8}) Put(file, st);
    for (std::int16_t index : {0, 1, 2, 0, 1, 2}) Put(file, index);
    for (float field : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f}) Put(file, field);  // scale, translation
    PutText(file, "stand01", 16);
    for (std::uint8_t byte : {0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0}) file.push_back(byte);  // packed corners
    Put<std::int32_t>(file, 0);  // the empty list of drawing commands
    return file;
}

class IrrlichtQuakeTest : public IrrlichtTest {
protected:
    void SetUp() override {
        IrrlichtTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("mora-irrlicht-quake-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const char* name : {"arena", "Quake3Level"}) {
            const Bytes zip = MakeZip({{std::string("maps/") + name + ".bsp", MakeLevel()},
                                       {"textures/floor.tga", MakeTexture()}});
            std::ofstream(folder / (std::string(name) + ".pk3"), std::ios::binary)
                .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
        }
        const Bytes figure = MakeFigure();
        std::ofstream(folder / "figure.md2", std::ios::binary)
            .write(reinterpret_cast<const char*>(figure.data()), static_cast<std::streamsize>(figure.size()));
        engine->AddMediaFolder(folder.string());
    }

    void TearDown() override {
        IrrlichtTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

TEST_F(IrrlichtQuakeTest, Pk3LoadsTheLevelOfTheSameName) {
    mora::IMesh* level = engine->LoadMesh("arena.pk3");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetNumTriangles(), 1);

    // Irrlicht turns the level's Z-up coordinates into its own Y-up ones.
    std::set<std::array<float, 3>> corners;
    std::array<float, 3> position{};
    level->BeginEnumVertices();
    while (level->GetVertex(position.data())) corners.insert(position);
    std::set<std::array<float, 3>> expected;
    for (const auto& c : kLevelCorners) expected.insert({c[0], c[2], c[1]});
    EXPECT_EQ(corners, expected);

    mora::IModel* model = level->CreateModel(1, 2, 3);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->GetX(), 1.0f);

    // A level carries the triangles other nodes collide with.
    mora::ICamera* camera = engine->CreateCamera(mora::kManual, 10, 50, 10);
    EXPECT_TRUE(camera->EnableCollisions(model, -1.0f, 0, 0, 0));
    EXPECT_TRUE(camera->EnableCollisions(model, -1.0f, 5, 10, 5));
    engine->DrawScene(camera);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Nodes that collide with a level let go of it when the level goes, by its model or its mesh:
// they fall through where its floor was, and nothing reads the removed level.
TEST_F(IrrlichtQuakeTest, RemovingACollisionWorldTakesItsCollisionsAway) {
    for (const bool wholeMesh : {false, true}) {
        SCOPED_TRACE(wholeMesh ? "RemoveMesh" : "RemoveModel");
        mora::IMesh* level = engine->LoadMesh("arena.pk3");
        ASSERT_NE(level, nullptr);
        mora::IModel* world = level->CreateModel(0, 0, 0);
        mora::IMesh* figure = engine->LoadMesh("figure.md2");
        ASSERT_NE(figure, nullptr);
        mora::IModel* walker = figure->CreateModel(20, 30, 20);
        mora::ICamera* camera = engine->CreateCamera(mora::kManual, 10, 50, 10);  // above the floor
        ASSERT_TRUE(camera->EnableCollisions(world, -1.0f, 5, 10, 5));
        ASSERT_TRUE(walker->EnableCollisions(world, -1.0f, 5, 10, 5));
        engine->DrawScene(camera);

        if (wholeMesh) {
            engine->RemoveMesh(level);
        } else {
            level->RemoveModel(world);
        }
        const float cameraY = camera->GetY();
        const float walkerY = walker->GetY();
        camera->MoveY(-100.0f);
        walker->MoveY(-100.0f);
        engine->DrawScene(camera);
        EXPECT_FLOAT_EQ(camera->GetY(), cameraY - 100.0f);
        EXPECT_FLOAT_EQ(walker->GetY(), walkerY - 100.0f);
        engine->RemoveCamera(camera);
        engine->RemoveMesh(figure);
        if (!wholeMesh) engine->RemoveMesh(level);
    }
}

TEST_F(IrrlichtQuakeTest, TheQuake3LevelSitsAtItsOwnPlace) {
    mora::IMesh* level = engine->LoadMesh("Quake3Level.pk3");
    ASSERT_NE(level, nullptr);
    mora::IModel* model = level->CreateModel(0, 0, 0);
    EXPECT_FLOAT_EQ(model->GetX(), -1410.0f);
    EXPECT_FLOAT_EQ(model->GetY(), -120.0f);
    EXPECT_FLOAT_EQ(model->GetZ(), -1340.0f);
}

TEST_F(IrrlichtQuakeTest, ABrokenArchiveGivesNoMesh) {
    std::ofstream(folder / "broken.pk3") << "not a zip archive";
    EXPECT_EQ(engine->LoadMesh("broken.pk3"), nullptr);
}

TEST_F(IrrlichtQuakeTest, QuakeModelsStandTurnedAndPlayTheirAnimations) {
    mora::IMesh* figure = engine->LoadMesh("figure.md2");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetNumTriangles(), 1);
    EXPECT_EQ(figure->GetNumVertices(), 3);

    mora::IModel* model = figure->CreateModel(5, 0, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->GetX(), 5.0f);
    // Turned by -90 degrees about Y: its +Z points along -X.
    float m[16];
    model->GetMatrix(m);
    EXPECT_NEAR(m[8], -1.0f, 1e-5f);
    EXPECT_NEAR(m[10], 0.0f, 1e-5f);

    model->DoQuakeAnimation(1);
    model->DoQuakeAnimation(1);
    model->DoQuakeAnimation(0);
    engine->DrawScene(nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
