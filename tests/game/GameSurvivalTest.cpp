// The game program's loop on the core engine, through what a desktop does to a running game: the
// window resized, minimised and restored, focus lost and regained, the device lost. Each time the
// game keeps running and the next frames show the arena again; closing the window ends the loop.
// Runs in the run folder, where the game's media and shaders are.

#include <gtest/gtest.h>

#include <cstdint>

#include "3DEngine/VektEngine.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/Testing.h"
#include "Platform/Win32/Testing.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"
#include "game/CGame.h"

namespace {

using win32_testing::ManualClock;

// Water and island fill most of view one; the grey of the clear colour shows none of either.
bool ShowsTheArena(const vekt::SPicture& picture) {
    std::size_t water = 0;
    std::size_t land = 0;
    for (const std::uint32_t pixel : picture.pixels) {
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        if (blue > red + 40 && blue > green) ++water;
        if (green > red + 20 && green > blue + 20) ++land;
    }
    return water > picture.pixels.size() / 4 && land > picture.pixels.size() / 50;
}

class GameSurvival : public testing::Test {
protected:
    void SetUp() override {
        engine_ = dynamic_cast<mora::CVektEngine*>(mora::New3DEngine(mora::kCore));
        ASSERT_NE(engine_, nullptr);
        game_ = std::make_unique<game::CGame>(engine_);
        game_->Setup();
        window_ = reinterpret_cast<HWND>(engine_->GetWindowHandle());
    }

    void TearDown() override {
        game_.reset();
        if (engine_ != nullptr) engine_->Delete();
        d3d9_testing::ResetAll();
        win32_testing::DiscardMessages();
    }

    // Loop passes as the game program runs them, a 60th of a second apart.
    void Play(int passes) {
        for (int pass = 0; pass < passes; ++pass) {
            ASSERT_TRUE(engine_->IsRunning()) << "pass " << pass;
            clock_.Advance(1.0 / 60.0);
            game_->RunPass();
        }
    }

    vekt::SPicture LastFrame() {
        vekt::SPicture picture;
        EXPECT_TRUE(engine_->ReadFrame(&picture));
        return picture;
    }

    ManualClock clock_;
    mora::CVektEngine* engine_ = nullptr;
    std::unique_ptr<game::CGame> game_;
    HWND window_ = nullptr;
};

TEST_F(GameSurvival, ShowsTheArenaAfterEverythingADesktopDoesToIt) {
    Play(3);
    ASSERT_TRUE(ShowsTheArena(LastFrame()));

    win32_testing::ResizeByUser(window_, 800, 450);
    Play(3);
    EXPECT_EQ(engine_->GetWidth(), 800);
    EXPECT_EQ(engine_->GetHeight(), 450);
    const vekt::SPicture resized = LastFrame();
    EXPECT_EQ(resized.width, 800u);
    EXPECT_TRUE(ShowsTheArena(resized)) << "after a resize";

    win32_testing::MinimizeByUser(window_);
    Play(3);
    win32_testing::RestoreByUser(window_);
    Play(3);
    EXPECT_TRUE(ShowsTheArena(LastFrame())) << "after minimising and restoring";

    win32_testing::UnfocusByUser(window_);
    Play(2);
    win32_testing::FocusByUser(window_);
    Play(2);
    EXPECT_TRUE(ShowsTheArena(LastFrame())) << "after losing and regaining focus";

    // The back buffer keeps its last picture while the device is lost, so the frames drawn after
    // it show that the device came back.
    d3d9_testing::InjectFailure("IDirect3DDevice9::Present", D3DERR_DEVICELOST);
    Play(1);
    const unsigned long drawsBefore = d3d9_testing::DrawCallCount();
    Play(5);
    EXPECT_GT(d3d9_testing::DrawCallCount(), drawsBefore) << "the device draws again";
    EXPECT_TRUE(ShowsTheArena(LastFrame())) << "after the device was lost";
}

TEST_F(GameSurvival, ClosingTheWindowEndsTheLoop) {
    Play(2);
    win32_testing::CloseByUser(window_);
    bool running = true;
    for (int pass = 0; pass < 3 && running; ++pass) {
        running = engine_->IsRunning();
        if (running) game_->RunPass();
    }
    EXPECT_FALSE(running);
}

}  // namespace
