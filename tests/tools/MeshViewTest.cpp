#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mora-Engine/IMesh.h"
#include "tools/meshview/FrameStatistics.h"
#include "tools/meshview/LoadReport.h"
#include "tools/meshview/MeshViewOptions.h"
#include "tools/meshview/ModelSurvey.h"
#include "tools/meshview/SceneLayout.h"

namespace {

using meshview::ParseOptions;

TEST(MeshViewOptions, ReadsEngineFramesAndFiles) {
    std::string error;
    const auto options = ParseOptions({"--engine", "irrlicht", "a.x", "--frames", "12", "dir/b.x"}, error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->engineName, "irrlicht");
    EXPECT_EQ(options->engineType, 2);
    EXPECT_EQ(options->frames, 12);
    EXPECT_EQ(options->files, (std::vector<std::string>{"a.x", "dir/b.x"}));

    const auto defaults = ParseOptions({"a.x"}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->engineType, 0);
    EXPECT_EQ(defaults->frames, 0);
    EXPECT_EQ(ParseOptions({"--engine", "legacy", "a.x"}, error)->engineType, 1);
    EXPECT_EQ(ParseOptions({"--screenshot", "shot.png", "a.x"}, error)->screenshot, "shot.png");
}

TEST(MeshViewOptions, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--engine", "vulkan", "a.x"},
        {"--engine"},
        {"--frames", "0", "a.x"},
        {"--frames", "-3", "a.x"},
        {"--frames", "5x", "a.x"},
        {"a.x", "--frames"},
        {"--fast", "a.x"},
        {"a.x", "--screenshot"},
        {"--engine", "irrlicht", "--screenshot", "shot.png", "a.x"},
    };
    for (const auto& arguments : bad) {
        std::string error;
        EXPECT_FALSE(ParseOptions(arguments, error).has_value()) << testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(ParseOptions({"--help"}, error)->help);
}

TEST(FrameStatistics, MeanRateAndNearestRankPercentile) {
    std::vector<double> frames(100, 0.010);
    frames[42] = 0.050;  // one slow frame in a hundred is the 99th percentile's edge, not past it
    const auto statistics = meshview::Summarise(0.5, frames);
    EXPECT_EQ(statistics.frames, 101);
    EXPECT_NEAR(statistics.meanMilliseconds, 10.4, 1e-9);
    EXPECT_NEAR(statistics.framesPerSecond, 100.0 / 1.04, 1e-9);
    EXPECT_NEAR(statistics.percentile99Milliseconds, 10.0, 1e-9);
    EXPECT_NEAR(statistics.firstFrameMilliseconds, 500.0, 1e-9);

    frames[7] = 0.070;  // two slow frames: the percentile reaches the slower-than-usual ones
    EXPECT_NEAR(meshview::Summarise(0.5, frames).percentile99Milliseconds, 50.0, 1e-9);

    const auto single = meshview::Summarise(0.25, {});
    EXPECT_EQ(single.frames, 1);
    EXPECT_EQ(single.framesPerSecond, 0.0);
    std::ostringstream printed;
    meshview::Print(printed, single);
    EXPECT_NE(printed.str().find("time to first frame: 250.00 ms"), std::string::npos);
}

// A mesh of given vertices; nothing else of it is used.
class PointMesh : public mora::IMesh {
public:
    explicit PointMesh(std::vector<std::array<float, 3>> points) : points_(std::move(points)) {}
    mora::IModel* CreateModel(float, float, float) override { return nullptr; }
    void RemoveModel(mora::IModel*) override {}
    int GetNumTriangles() override { return 0; }
    void BeginEnumTriangles() override {}
    bool GetTriangle(float*, float*, float*) override { return false; }
    void EndEnumTriangles() override {}
    int GetNumVertices() override { return static_cast<int>(points_.size()); }
    void BeginEnumVertices() override { next_ = 0; }
    bool GetVertex(float position[3]) override {
        if (next_ >= points_.size()) return false;
        for (int i = 0; i < 3; ++i) position[i] = points_[next_][i];
        ++next_;
        return true;
    }
    void EndEnumVertices() override {}
    int GetNumNodes() override { return 1; }

private:
    std::vector<std::array<float, 3>> points_;
    std::size_t next_ = 0;
};

TEST(SceneLayout, ModelsStandSideBySideWithoutOverlapping) {
    PointMesh wide({{0, 0, 0}, {4, 2, 1}});
    PointMesh offCentre({{10, 10, 10}, {12, 14, 12}});
    const meshview::SExtent first = meshview::MeasureMesh(wide);
    const meshview::SExtent second = meshview::MeasureMesh(offCentre);
    EXPECT_EQ(first.max, (std::array<float, 3>{4, 2, 1}));
    EXPECT_EQ(second.min, (std::array<float, 3>{10, 10, 10}));

    const meshview::SLayout layout = meshview::LayOut({first, second}, 0.9f, 16.0f / 9.0f);
    ASSERT_EQ(layout.modelPositions.size(), 2u);
    // World bounds of each placed model: position + its own extent.
    const float firstRight = layout.modelPositions[0][0] + first.max[0];
    const float secondLeft = layout.modelPositions[1][0] + second.min[0];
    EXPECT_NEAR(secondLeft - firstRight, 1.0f, 1e-5f);  // a quarter of the largest size, 4
    const float rowLeft = layout.modelPositions[0][0] + first.min[0];
    const float rowRight = layout.modelPositions[1][0] + second.max[0];
    EXPECT_NEAR(rowLeft, -rowRight, 1e-5f);  // the row is centred on the origin
    EXPECT_NEAR(layout.modelPositions[1][1] + 12.0f, 0.0f, 1e-5f);  // centred on Y
    EXPECT_NEAR(layout.modelPositions[1][2] + 11.0f, 0.0f, 1e-5f);  // and on Z

    // The camera sees the whole row: its half-width fits in the horizontal view.
    const float distance = -layout.camera[2];
    EXPECT_GT(distance, 0.0f);
    EXPECT_LE(rowRight, distance * std::tan(0.45f) * 16.0f / 9.0f);
}

TEST(SceneLayout, EmptyMeshesStillGetPlaces) {
    PointMesh empty({});
    const meshview::SExtent extent = meshview::MeasureMesh(empty);
    const meshview::SLayout layout = meshview::LayOut({extent, extent}, 0.9f, 1.0f);
    ASSERT_EQ(layout.modelPositions.size(), 2u);
    EXPECT_LT(layout.modelPositions[0][0], layout.modelPositions[1][0]);
    EXPECT_TRUE(std::isfinite(layout.camera[2]));
}

// A file the engine's importer refuses is explained in its words; one it imports but the drawing
// engine still refused is said to be that engine's refusal.
TEST(LoadReport, SaysWhyEachFileCannotBeLoaded) {
    const std::string refused = MORA_TEST_DATA_DIR "/refused/misspelt-template.x";
    const std::string cube = MORA_TEST_DATA_DIR "/irrlicht/cube.x";
    const struct {
        std::string file;
        std::string report;
    } cases[] = {
        {refused, "meshview: cannot load " + refused +
                      ": 12 kInvalidFormat: data in a form the engine cannot use\n"
                      "  line 23, column 9: unknown template TextureFile\n"},
        {"no-such-mesh.x", "meshview: cannot load no-such-mesh.x: 33 kFileError: a file missing, unreadable or of the "
                           "wrong kind\n  the file cannot be opened: No such file or directory\n"},
        {cube, "meshview: cannot load " + cube + ": the irrlicht engine refused it\n"},
    };
    for (const auto& [file, report] : cases) {
        std::ostringstream out;
        meshview::ReportLoadFailure(out, file, "irrlicht");
        EXPECT_EQ(out.str(), report);
    }
}

TEST(LoadReport, ListsTheFilesLeftOut) {
    const struct {
        std::vector<std::string> files;
        const char* report;
    } cases[] = {
        {{}, ""},
        {{"a.x"}, "meshview: not shown, as it cannot be loaded: a.x\n"},
        {{"a.x", "b/c.x"}, "meshview: not shown, as they cannot be loaded: a.x b/c.x\n"},
    };
    for (const auto& [files, report] : cases) {
        std::ostringstream out;
        meshview::ReportNotLoaded(out, files);
        EXPECT_EQ(out.str(), report);
    }
}

// A model whose mesh sits in frames moved far from its origin is measured where the frames put
// it, which is where it is drawn.
TEST(ModelSurvey, MeasuresVerticesWhereTheirFramesPutThem) {
    const meshview::SModelSurvey survey = meshview::SurveyModel(MORA_TEST_DATA_DIR "/models/tall-figure.x", true);
    ASSERT_TRUE(survey.imported);
    EXPECT_EQ(survey.extent.min, (std::array<float, 3>{149.5f, -40.0f, 299.5f}));
    EXPECT_EQ(survey.extent.max, (std::array<float, 3>{150.5f, -32.0f, 300.5f}));
    EXPECT_TRUE(survey.notHonoured.empty());

    EXPECT_FALSE(meshview::SurveyModel(MORA_TEST_DATA_DIR "/refused/misspelt-template.x", true).imported);
}

// Each material that cannot be drawn as written is named with what is left out: on the core
// engines a specular colour and the alpha of an unblended material; on any engine a texture
// that is not there.
TEST(ModelSurvey, NamesTheMaterialsItCannotHonour) {
    const std::string file = MORA_TEST_DATA_DIR "/models/shiny-glass-lost.x";
    const std::string lost = "material \"Lost\": texture \"no-such-texture.png\" is not found";
    const struct {
        bool coreEngine;
        std::vector<std::string> lines;
    } cases[] = {
        {true,
         {"material \"Shiny\": specular colour 1 1 1 is not drawn",
          "material \"Glass\": alpha 0.4 is drawn opaque: the material is not blended", lost}},
        {false, {lost}},
    };
    for (const auto& [coreEngine, lines] : cases) {
        const meshview::SModelSurvey survey = meshview::SurveyModel(file, coreEngine);
        ASSERT_TRUE(survey.imported);
        EXPECT_EQ(survey.notHonoured, lines);
    }
    std::ostringstream out;
    meshview::ReportNotHonoured(out, "a.x", meshview::SurveyModel(file, false));
    EXPECT_EQ(out.str(), "meshview: a.x: " + lost + "\n");
}

// What the importer took another way than the file spells it is reported with the file's name.
TEST(ModelSurvey, ReportsWhatTheImporterFoundAnotherWay) {
    const meshview::SModelSurvey survey = meshview::SurveyModel(MORA_TEST_DATA_DIR "/import/texture-file-name.x", true);
    ASSERT_TRUE(survey.imported);
    const std::string note = "Warning level 4: X-File template TextureFileName is read as the standard TextureFilename";
    EXPECT_EQ(survey.importNotes, std::vector<std::string>{note});
    std::ostringstream out;
    meshview::ReportImportNotes(out, "board.x", survey);
    EXPECT_EQ(out.str(), "meshview: board.x: " + note + "\n");
    EXPECT_TRUE(meshview::SurveyModel(MORA_TEST_DATA_DIR "/models/tall-figure.x", true).importNotes.empty());
}

// The RGB pixels of a PNG file, rows from the top; empty when it cannot be read.
std::vector<std::array<int, 3>> ReadPng(const std::string& file, unsigned& width, unsigned& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return {};
    width = image.width;
    height = image.height;
    std::vector<std::array<int, 3>> pixels(std::size_t(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return pixels;
}

// meshview itself on the core engine, from the run folder: a lone tall figure in moved frames is
// on screen, centred and whole (green pixels around the middle, none at the edges).
TEST(MeshViewPicture, ALoneModelInMovedFramesIsCentredAndWhole) {
    namespace fs = std::filesystem;
    const fs::path shot = fs::temp_directory_path() / ("meshview-" + std::to_string(::getpid()) + ".png");
    const std::string command = "cd '" MORA_RUN_DIR "' && SDL_VIDEODRIVER=offscreen '" MESHVIEW_PROGRAM
                                "' --engine core --frames 2 --screenshot '" + shot.string() +
                                "' '" MORA_TEST_DATA_DIR "/models/tall-figure.x' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    unsigned width = 0, height = 0;
    const auto pixels = ReadPng(shot.string(), width, height);
    fs::remove(shot);
    ASSERT_FALSE(pixels.empty());
    int left = int(width), right = -1, top = int(height), bottom = -1;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const auto& [r, g, b] = pixels[std::size_t(y) * width + x];
            if (g < r + 30 || g < b + 30) continue;  // the figure's green, lit or in shade
            left = std::min(left, int(x)), right = std::max(right, int(x));
            top = std::min(top, int(y)), bottom = std::max(bottom, int(y));
        }
    }
    ASSERT_GE(right, 0) << "the figure is not on screen";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, int(width) - 1);
    EXPECT_GT(top, 0) << "its head is in view";
    EXPECT_LT(bottom, int(height) - 1) << "its feet are in view";
    EXPECT_GT(bottom - top, int(height) / 3) << "it fills the view's height well";
    EXPECT_NEAR((left + right) / 2.0, width / 2.0, width * 0.01);
    EXPECT_NEAR((top + bottom) / 2.0, height / 2.0, height * 0.01);
}

}  // namespace
