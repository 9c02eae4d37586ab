// The game program: the arena on the core engine, one loop pass per frame until the window closes
// or Escape is pressed (or for the frames its command line asks). It reads its media and shaders
// from the working directory: the run folder, or the data folder of the installed game.
// An engine failure is shown in the engine's message box and ends the program with exit code 1; so
// does a media or shader file that cannot be loaded, in a box that names the file and says why.

#include <iostream>

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32Window.h"
#include "game/CGame.h"
#include "game/CMediaFailure.h"
#include "game/CommandLine.h"
#include "game/MeshFailure.h"

namespace {

int PlayGame(mora::I3DEngine* engine, const game::SGameOptions& options) {
    game::CGame game(engine);
    game.ExplainMeshFailuresWith(game::ExplainMeshFailure);
    game.Setup(options.screen);
    for (int pass = 0; engine->IsRunning() && (options.frames == 0 || pass < options.frames); ++pass) game.RunPass();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const game::SCommand command = game::ReadCommand(argc, argv);
    if (command.exitCode) return *command.exitCode;
    // On a machine without a display the window would be seen by nobody and never closed.
    if (GetSystemMetrics(SM_CMONITORS) == 0) {
        std::cerr << game::kCommandName << ": no display to show the game's window on; start it in a desktop session\n";
        return 1;
    }
    mora::I3DEngine* engine = nullptr;
    int exitCode = 1;
    try {
        engine = mora::New3DEngine(mora::kCore);
        exitCode = PlayGame(engine, command.options);
    } catch (const game::CMediaFailure& failure) {
        MessageBoxA(nullptr, failure.what(), "Mora-Engine Error", MB_OK | MB_ICONERROR);
    } catch (const mora::CMoraException& exception) {
        exception.ShowError();
    } catch (...) {
        mora::CMoraException("Unknown exception", __FILE__, -1).ShowError();
    }
    if (engine != nullptr) engine->Delete();
    return exitCode;
}
