// The game on a real X display (xvfb-run, SDL's x11 driver) whose window another client destroys,
// as a crashing window manager, `xdotool windowclose` or a killed session does: the game takes it
// as a close. The loop ends, the engine is released and the process carries on; an X error would
// have ended it on the spot with exit code 1. Runs in the run folder, beside the game's media.

#include <gtest/gtest.h>

#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Win32Types.h"
#include "XDestroyFromOutside.h"
#include "game/CGame.h"

namespace {

TEST(GameWindowLoss, AWindowDestroyedFromOutsideEndsTheGameLikeAClose) {
    mora::I3DEngine* engine = mora::New3DEngine(mora::kCore);
    ASSERT_NE(engine, nullptr);
    bool running = true;
    {
        game::CGame game(engine, 2024u);
        game.Setup();
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_TRUE(engine->IsRunning());
            game.RunPass();
        }
        ASSERT_TRUE(DestroyFromOutside(reinterpret_cast<HWND>(engine->GetWindowHandle())));
        // A pass may still draw into the lost window before the loop sees the close.
        for (int pass = 0; pass < 5 && running; ++pass) {
            running = engine->IsRunning();
            if (running) game.RunPass();
        }
    }
    EXPECT_FALSE(running) << "the loop ends";
    engine->Delete();
}

}  // namespace
