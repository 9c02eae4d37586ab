// What vetting a .x file costs the Irrlicht front end: the engine's own reading and import of the
// file (with the check of its templates) that precede every first load, next to Irrlicht's
// loading of the same file. The files are the game's models, with the textures they name,
// written into a folder removed when the run ends. Irrlicht runs on its null driver: the file's
// reading is measured, not drawing; each iteration takes the mesh out of Irrlicht's cache again.

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "3DEngine/IrrlichtXFileCheck.h"
#include "Platform/D3DX9/XFile/XFileTemplateCheck.h"
#include "tools/mediagen/Media.h"

namespace {

namespace fs = std::filesystem;

struct SMediaFolder {
    fs::path path = fs::temp_directory_path() / ("irrlichtvetbench-" + std::to_string(::getpid()));

    SMediaFolder() {
        fs::create_directories(path);
        for (const mediagen::SMediaFile& file : mediagen::MakeMedia()) {
            std::ofstream(path / file.name, std::ios::binary) << file.contents;
        }
    }
    ~SMediaFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const SMediaFolder& Media() {
    static const SMediaFolder folder;
    return folder;
}

void Vet(benchmark::State& state, const char* model) {
    const std::string path = (Media().path / model).string();
    for (auto _ : state) {
        const std::string refusal = mora::WhyIrrlichtMayNotLoadXFile(path);
        if (!refusal.empty()) state.SkipWithError(refusal.c_str());
    }
}

// The part of vetting that checks the file's templates, for the share of each part.
void CheckTemplates(benchmark::State& state, const char* model) {
    const std::string path = (Media().path / model).string();
    for (auto _ : state) {
        if (xfile::CheckStandardTemplatesKept(path.c_str()) != S_OK) state.SkipWithError("templates refused");
    }
}

void IrrlichtLoad(benchmark::State& state, const char* model) {
    const std::string path = (Media().path / model).string();
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    irr::scene::ISceneManager* scene = device->getSceneManager();
    scene->getMesh(path.c_str());  // the textures it names are loaded once, as in a game
    scene->getMeshCache()->clear();
    for (auto _ : state) {
        irr::scene::IAnimatedMesh* mesh = scene->getMesh(path.c_str());
        if (mesh == nullptr) state.SkipWithError("Irrlicht cannot load the file");
        state.PauseTiming();
        scene->getMeshCache()->clear();
        state.ResumeTiming();
    }
    device->drop();
}

void Timed(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(Vet, island, "island.x")->Apply(Timed);
BENCHMARK_CAPTURE(CheckTemplates, island, "island.x")->Apply(Timed);
BENCHMARK_CAPTURE(IrrlichtLoad, island, "island.x")->Apply(Timed);
BENCHMARK_CAPTURE(Vet, water, "water.x")->Apply(Timed);
BENCHMARK_CAPTURE(IrrlichtLoad, water, "water.x")->Apply(Timed);
BENCHMARK_CAPTURE(Vet, sky, "sky.x")->Apply(Timed);
BENCHMARK_CAPTURE(IrrlichtLoad, sky, "sky.x")->Apply(Timed);

BENCHMARK_MAIN();
