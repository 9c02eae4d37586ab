// hello-mesh: loads a mesh and turns it in front of a camera on the core engine.
//   hello-mesh [FILE.x] [--frames N]
// Run it where the engine's shader files are (the build folder of this example). Escape quits.

#include <cstdlib>
#include <iostream>
#include <string>

#include "Mora-Engine/Mora-Engine.h"

namespace {

int Show(mora::I3DEngine& engine, const std::string& file, int frames) {
    engine.StartWindowed(640, 480);
    engine.AddMediaFolder(".");
    mora::IMesh* mesh = engine.LoadMesh(file);
    if (mesh == nullptr) {
        std::cerr << "hello-mesh: cannot load " << file << "\n";
        return 1;
    }
    mora::IModel* model = mesh->CreateModel(0, 0, 0);
    mora::ICamera* camera = engine.CreateCamera(mora::kManual, 0, 2, -6);
    camera->LookAt(0, 0, 0);
    for (int frame = 0; engine.IsRunning() && (frames == 0 || frame < frames); ++frame) {
        model->RotateY(90.0f * engine.GetFrameTime());
        engine.GetDefaultFont()->Draw("Escape quits", 8, 8, 0xFF000000u, mora::kLeft, mora::kTop);
        engine.DrawScene(camera);
        if (engine.KeyPressed(mora::key::kEscape)) engine.Stop();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file = "cube.x";
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            file = argument;
        }
    }
    mora::I3DEngine* engine = nullptr;
    int exitCode = 1;
    try {
        engine = mora::New3DEngine(mora::kCore);
        exitCode = Show(*engine, file, frames);
    } catch (const mora::CMoraException& failure) {
        failure.ShowError();
    }
    if (engine != nullptr) engine->Delete();
    return exitCode;
}
