// meshview: shows mesh files side by side through any front-end engine, and measures its frames.
//   meshview [--engine core|legacy|irrlicht] [--frames N] [--screenshot PNG] FILE...

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "3DEngine/VektEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Win32Window.h"
#include "tools/meshview/FrameStatistics.h"
#include "tools/meshview/LoadReport.h"
#include "tools/meshview/MeshViewOptions.h"
#include "tools/meshview/ModelSurvey.h"
#include "tools/meshview/SceneLayout.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// A little below the view of the engines' cameras, so the row is seen whole on either.
constexpr float kFieldOfView = 0.9f;
constexpr std::uint32_t kTextColour = 0xFF000000u;

// Loads the file from its own folder, the way a program finds its media.
mora::IMesh* LoadFromItsFolder(mora::I3DEngine& engine, const std::string& file) {
    const std::filesystem::path path(file);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    engine.AddMediaFolder(folder);
    mora::IMesh* mesh = engine.LoadMesh(path.filename().string());
    // Later files must not find their names in this folder.
    engine.RemoveMediaFolder(folder);
    return mesh;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Shows the scene until Escape, the window's closing or the frame budget; returns the statistics.
meshview::SFrameStatistics Run(mora::I3DEngine& engine, mora::ICamera& camera, const meshview::SMeshViewOptions& options,
                               Clock::time_point start) {
    mora::IFont* font = engine.GetDefaultFont();
    const std::string caption = std::to_string(options.files.size()) + " mesh(es) on the " + options.engineName +
                                " engine: arrow keys and mouse fly, Escape quits";
    double firstFrame = 0.0;
    std::vector<double> frameTimes;
    Clock::time_point previous = start;
    int drawn = 0;
    while (engine.IsRunning()) {
        if (font != nullptr) font->Draw(caption, 8, 8, kTextColour, mora::kLeft, mora::kTop);
        engine.DrawScene(&camera);
        const Clock::time_point now = Clock::now();
        if (drawn++ == 0) {
            firstFrame = Seconds(now - start);
        } else {
            frameTimes.push_back(Seconds(now - previous));
        }
        previous = now;
        if (engine.KeyPressed(mora::key::kEscape)) engine.Stop();
        if (options.frames > 0 && drawn >= options.frames) break;
    }
    if (drawn == 0) return {};
    return meshview::Summarise(firstFrame, std::move(frameTimes));
}

// Saves the last frame drawn; only the core engines can read their frames back.
bool SaveScreenshot(mora::I3DEngine& engine, const std::string& pngFile) {
    auto* core = dynamic_cast<mora::CVektEngine*>(&engine);
    if (core == nullptr || !core->SaveScreenshot(pngFile)) {
        std::cerr << "meshview: the last frame cannot be saved to " << pngFile << "\n";
        return false;
    }
    std::cout << "meshview: the last frame is saved in " << pngFile << "\n";
    return true;
}

int View(mora::I3DEngine& engine, const meshview::SMeshViewOptions& options, Clock::time_point start) {
    engine.StartWindowed(kWindowWidth, kWindowHeight);
    engine.SetWindowTitle("meshview (" + options.engineName + ")");
    engine.SetAmbientLight(1.0f, 1.0f, 1.0f);

    // The files that load are shown; the others are reported with the reason and listed.
    meshview::SMeshViewOptions shown = options;
    shown.files.clear();
    std::vector<std::string> notLoaded;
    std::vector<mora::IMesh*> meshes;
    std::vector<meshview::SExtent> extents;
    for (const std::string& file : options.files) {
        mora::IMesh* mesh = LoadFromItsFolder(engine, file);
        if (mesh == nullptr) {
            meshview::ReportLoadFailure(std::cerr, file, options.engineName);
            notLoaded.push_back(file);
            continue;
        }
        shown.files.push_back(file);
        meshes.push_back(mesh);
        // Measured with every node's transform applied, as the model is drawn; a file only the
        // engine can read is measured by its vertices as they stand.
        const meshview::SModelSurvey survey = meshview::SurveyModel(file, options.engineType != mora::kIrrlicht);
        extents.push_back(survey.imported ? survey.extent : meshview::MeasureMesh(*mesh));
        meshview::ReportImportNotes(std::cout, file, survey);
        meshview::ReportNotHonoured(std::cout, file, survey);
    }
    if (meshes.empty()) return 1;

    const float aspect = static_cast<float>(engine.GetWidth()) / static_cast<float>(engine.GetHeight());
    const meshview::SLayout layout = meshview::LayOut(extents, kFieldOfView, aspect);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const auto& position = layout.modelPositions[i];
        if (meshes[i]->CreateModel(position[0], position[1], position[2]) == nullptr) {
            std::cerr << "meshview: cannot place " << shown.files[i] << "\n";
            return 1;
        }
    }
    mora::ICamera* camera = engine.CreateCamera(mora::kFreeLook, layout.camera[0], layout.camera[1], layout.camera[2]);
    if (camera == nullptr) {
        std::cerr << "meshview: the engine gave no camera\n";
        return 1;
    }
    camera->SetNearDistance(layout.viewDistance / 1000.0f);
    camera->SetFarDistance(layout.viewDistance * 20.0f);

    const meshview::SFrameStatistics statistics = Run(engine, *camera, shown, start);
    std::cout << "meshview: " << options.engineName << " engine, " << meshes.size() << " mesh(es)\n";
    meshview::Print(std::cout, statistics);
    meshview::ReportNotLoaded(std::cerr, notLoaded);
    if (!options.screenshot.empty() && !SaveScreenshot(engine, options.screenshot)) return 1;
    return notLoaded.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point start = Clock::now();
    std::string error;
    const auto options = meshview::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "meshview: " << error << "\n" << meshview::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << meshview::Usage();
        return 0;
    }

    if (GetSystemMetrics(SM_CMONITORS) == 0) {
        std::cerr << "meshview: no display to show a window on; start it in a desktop session\n";
        return 1;
    }

    mora::I3DEngine* engine = nullptr;
    int exitCode = 1;
    try {
        engine = mora::New3DEngine(options->engineType);
        if (engine == nullptr) {
            std::cerr << "meshview: the " << options->engineName << " engine is not available in this build\n";
            return 1;
        }
        exitCode = View(*engine, *options, start);
    } catch (const mora::CMoraException& failure) {
        failure.ShowError();
        exitCode = 1;
    }
    if (engine != nullptr) engine->Delete();
    return exitCode;
}
