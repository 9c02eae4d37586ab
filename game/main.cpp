// The game program: the arena on the core engine, one loop pass per frame until the window closes
// or Escape is pressed (or for the frames its command line asks). It reads its media and shaders
// from the working directory: the run folder, or the data folder of the installed game.
// An engine failure is shown in the engine's message box and ends the program with exit code 1.

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "game/CGame.h"
#include "game/CommandLine.h"

namespace {

int PlayGame(mora::I3DEngine* engine, const game::SGameOptions& options) {
    game::CGame game(engine);
    game.Setup(options.screen);
    for (int pass = 0; engine->IsRunning() && (options.frames == 0 || pass < options.frames); ++pass) game.RunPass();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const game::SCommand command = game::ReadCommand(argc, argv);
    if (command.exitCode) return *command.exitCode;
    mora::I3DEngine* engine = nullptr;
    int exitCode = 1;
    try {
        engine = mora::New3DEngine(mora::kCore);
        exitCode = PlayGame(engine, command.options);
    } catch (const mora::CMoraException& exception) {
        exception.ShowError();
    } catch (...) {
        mora::CMoraException("Unknown exception", __FILE__, -1).ShowError();
    }
    if (engine != nullptr) engine->Delete();
    return exitCode;
}
