// The game program: the arena on the core engine, one loop pass per frame until the window closes
// or Escape is pressed. It reads its media and shaders from the working directory (the run folder).
// An engine failure is shown in the engine's message box and ends the program with exit code 1.

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "game/CGame.h"

namespace {

int PlayGame(mora::I3DEngine* engine) {
    game::CGame game(engine);
    game.Setup();
    while (engine->IsRunning()) game.RunPass();
    return 0;
}

}  // namespace

int main() {
    mora::I3DEngine* engine = nullptr;
    int exitCode = 1;
    try {
        engine = mora::New3DEngine(mora::kCore);
        exitCode = PlayGame(engine);
    } catch (const mora::CMoraException& exception) {
        exception.ShowError();
    } catch (...) {
        mora::CMoraException("Unknown exception", __FILE__, -1).ShowError();
    }
    if (engine != nullptr) engine->Delete();
    return exitCode;
}
