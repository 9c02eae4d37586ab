// The game as people play it: CGame on the core engine over SDL's offscreen driver, in the run
// folder with the generated media and the shaders, driven by keys through the window and a clock
// that moves one frame at a time. What it shows is read back from the last frame drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "3DEngine/VektEngine.h"
#include "CountPixels.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Testing.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"
#include "game/CGame.h"
#include "game/GameRules.h"

namespace {

using testing_support::CountPixels;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

class GameEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = dynamic_cast<mora::CVektEngine*>(mora::New3DEngine(mora::kCore));
        ASSERT_NE(engine_, nullptr);
        game_ = std::make_unique<game::CGame>(engine_, 2024u);
        game_->Setup();
        window_ = reinterpret_cast<HWND>(engine_->GetWindowHandle());
    }

    void TearDown() override {
        game_.reset();
        if (engine_ != nullptr) engine_->Delete();
        EXPECT_TRUE(boxes_.Boxes().empty()) << boxes_.Boxes().front().text;
        win32_testing::DiscardMessages();
    }

    // One pass of the game's loop, a frame's time after the previous one.
    void Pass() {
        clock_.Advance(kFrameSeconds);
        ASSERT_TRUE(engine_->IsRunning());
        game_->RunPass();
    }

    void Passes(int count) {
        for (int i = 0; i < count; ++i) Pass();
    }

    // A key hit: pressed before the next pass reads the keys, released after it.
    void Hit(int key) {
        win32_testing::PressKey(window_, key);
        Pass();
        win32_testing::ReleaseKey(window_, key);
    }

    vekt::SPicture Picture() const {
        vekt::SPicture picture;
        EXPECT_TRUE(engine_->ReadFrame(&picture));
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(kWidth));
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(kHeight));
        return picture;
    }

    // The matrices of both spheres and of every cube: where they stand and how they are turned.
    std::vector<float> Placements() {
        std::vector<mora::IModel*> models = {game_->GetPlayer().model, game_->GetEnemy().model};
        for (int i = 0; i < game_->GetCubeField().GetCount(); ++i) models.push_back(game_->GetCubeField().GetCube(i).model);
        std::vector<float> placements;
        for (mora::IModel* model : models) {
            float matrix[16];
            model->GetMatrix(matrix);
            placements.insert(placements.end(), matrix, matrix + 16);
        }
        return placements;
    }

    // Red text pixels around the centre, where "GAME PAUSED" stands.
    int CentreRedPixels() {
        return CountPixels(Picture(), kWidth / 2 - 250, kHeight / 2 - 60, kWidth / 2 + 250, kHeight / 2 + 60,
                           [](std::uint32_t p) { return Red(p) > 200 && Green(p) < 60 && Blue(p) < 60; });
    }

    // Declared first, so that the engine's timer reads this clock from its start.
    win32_testing::ManualClock clock_;
    win32_testing::MessageBoxCapture boxes_;
    mora::CVektEngine* engine_ = nullptr;
    std::unique_ptr<game::CGame> game_;
    HWND window_ = nullptr;
};

TEST_F(GameEndToEndTest, TheArenaAndTheScoresAreOnScreen) {
    Passes(3);
    const vekt::SPicture picture = Picture();
    const auto count = [&](const std::function<bool(std::uint32_t)>& wanted) {
        return CountPixels(picture, 0, 0, kWidth, kHeight, wanted);
    };
    const int all = kWidth * kHeight;
    EXPECT_LT(count([](std::uint32_t p) { return (p & 0xFFFFFF) == 0xC0C0C0; }), all / 100)
        << "the view is covered, not the clear colour";
    EXPECT_GT(count([](std::uint32_t p) { return Blue(p) > Red(p) + 20 && Blue(p) > Green(p); }), all / 10)
        << "water";
    EXPECT_GT(count([](std::uint32_t p) { return Green(p) > Red(p) + 10 && Green(p) > Blue(p) + 10; }), all / 50)
        << "green hills";
    EXPECT_GT(CountPixels(picture, kWidth - 260, 20, kWidth, 100,
                          [](std::uint32_t p) { return Red(p) < 40 && Green(p) < 40 && Blue(p) < 40; }),
              100)
        << "the black score lines at the top right";
}

TEST_F(GameEndToEndTest, PFreezesTheGameAndSaysSoUntilPressedAgain) {
    Passes(2);
    ASSERT_EQ(CentreRedPixels(), 0);
    Hit('P');
    ASSERT_EQ(game_->GetState(), game::kPaused);
    Pass();  // draws the text the pausing pass queued
    const std::vector<float> paused = Placements();
    const int playerScore = game_->GetPlayerScore(), enemyScore = game_->GetEnemyScore();
    win32_testing::PressKey(window_, 'W');  // held: it would roll the player forward
    for (int frame = 0; frame < 3; ++frame) {
        Pass();
        EXPECT_GT(CentreRedPixels(), 300) << "GAME PAUSED, red, in the middle";
        EXPECT_EQ(Placements(), paused);
    }
    EXPECT_EQ(game_->GetPlayerScore(), playerScore);
    EXPECT_EQ(game_->GetEnemyScore(), enemyScore);

    const float pausedZ = game_->GetPlayer().model->GetZ();
    Hit('P');
    EXPECT_EQ(game_->GetState(), game::kPlaying);
    Passes(3);
    EXPECT_EQ(CentreRedPixels(), 0);
    EXPECT_GT(game_->GetPlayer().model->GetZ(), pausedZ) << "the player rolls on along +Z";
    win32_testing::ReleaseKey(window_, 'W');
}

TEST_F(GameEndToEndTest, AAndDTurnThePlayerAndKeysOneAndTwoChangeTheView) {
    Passes(2);
    const float aheadX = game_->GetPlayer().direction.x;
    win32_testing::PressKey(window_, 'A');
    Passes(10);
    win32_testing::ReleaseKey(window_, 'A');
    const float turnedByA = game_->GetPlayer().direction.x - aheadX;
    EXPECT_GT(std::abs(turnedByA), 0.1f) << "A turns the heading";
    win32_testing::PressKey(window_, 'D');
    Passes(20);
    win32_testing::ReleaseKey(window_, 'D');
    const float turnedByD = game_->GetPlayer().direction.x - aheadX;
    EXPECT_LT(turnedByA * turnedByD, 0.0f) << "D turns it the other way, past where it started";

    mora::ICamera* camera = game_->GetCamera();
    Hit('2');
    EXPECT_FLOAT_EQ(camera->GetX(), 150.0f);
    EXPECT_FLOAT_EQ(camera->GetY(), 150.0f);
    EXPECT_FLOAT_EQ(camera->GetZ(), -150.0f);
    Hit('1');
    EXPECT_FLOAT_EQ(camera->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetY(), 200.0f);
    EXPECT_FLOAT_EQ(camera->GetZ(), 0.0f);
}

TEST_F(GameEndToEndTest, ACubeEatenRaisesTheScoreOnScreen) {
    Passes(2);
    const auto scoreLines = [&] {
        const vekt::SPicture picture = Picture();
        std::vector<std::uint32_t> area;
        for (std::uint32_t y = 15; y < 90; ++y) {
            for (std::uint32_t x = kWidth - 265; x < kWidth; ++x) area.push_back(picture.At(x, y));
        }
        return area;
    };
    const std::vector<std::uint32_t> before = scoreLines();
    const int score = game_->GetPlayerScore();
    // Cube 1 is an ordinary cube; put it where the player stands.
    mora::IModel* player = game_->GetPlayer().model;
    game_->GetCubeField().GetCube(1).model->SetPosition(player->GetX(), player->GetY(), player->GetZ());
    Pass();
    EXPECT_EQ(game_->GetPlayerScore(), score + game::kScorePerCube);
    Pass();  // draws the score line the eating pass queued
    EXPECT_NE(scoreLines(), before) << "the score text changed";
}

// The frame in blocks of kBlock x kBlock pixels, each the rounded mean of its pixels per channel,
// one "RRGGBB" line per block, rows from the top. Fine enough to show any change in how a model
// is coloured or lit, and small enough to keep as text beside the tests.
constexpr int kBlock = 16;

std::vector<std::string> Blocks(const vekt::SPicture& picture) {
    std::vector<std::string> blocks;
    for (std::uint32_t top = 0; top + kBlock <= picture.height; top += kBlock) {
        for (std::uint32_t left = 0; left + kBlock <= picture.width; left += kBlock) {
            int sum[3] = {0, 0, 0};
            for (std::uint32_t y = top; y < top + kBlock; ++y) {
                for (std::uint32_t x = left; x < left + kBlock; ++x) {
                    const std::uint32_t pixel = picture.At(x, y);
                    sum[0] += Red(pixel);
                    sum[1] += Green(pixel);
                    sum[2] += Blue(pixel);
                }
            }
            char line[32];
            const int n = kBlock * kBlock;
            std::snprintf(line, sizeof line, "%02X%02X%02X", (sum[0] + n / 2) / n, (sum[1] + n / 2) / n,
                          (sum[2] + n / 2) / n);
            blocks.emplace_back(line);
        }
    }
    return blocks;
}

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Channels of two blocks differ by at most one step: the rounding of a mean, nothing a change of
// colour or light could hide in.
bool Close(const std::string& a, const std::string& b) {
    if (a.size() != 6 || b.size() != 6) return false;
    for (int channel = 0; channel < 3; ++channel) {
        const int x = std::stoi(a.substr(2 * channel, 2), nullptr, 16);
        const int y = std::stoi(b.substr(2 * channel, 2), nullptr, 16);
        if (std::abs(x - y) > 1) return false;
    }
    return true;
}

// The game's media carry their shading in vertex colours and textures: the engine draws them as
// they are. Both views, a second into a game with a fixed seed, are held against the frames kept
// in tests/data/game; a frame that differs is written beside the test for a look (and, when the
// change is meant, to replace the kept one).
TEST_F(GameEndToEndTest, BothViewsLookAsTheyAlwaysHave) {
    struct SView {
        int key;
        const char* name;
    };
    for (const SView& view : {SView{'1', "view-one"}, SView{'2', "view-two"}}) {
        SCOPED_TRACE(view.name);
        Hit(view.key);
        Passes(30);
        const std::vector<std::string> blocks = Blocks(Picture());
        const std::string kept = std::string(MORA_TEST_DATA_DIR) + "/game/" + view.name + ".blocks";
        const std::vector<std::string> expected = ReadLines(kept);
        int differing = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            differing += i < expected.size() && Close(blocks[i], expected[i]) ? 0 : 1;
        EXPECT_EQ(blocks.size(), expected.size()) << "the frame kept in " << kept << " has another size, or none";
        if (differing != 0 || blocks.size() != expected.size()) {
            std::ofstream out(std::string(view.name) + ".blocks");
            for (const std::string& block : blocks) out << block << "\n";
        }
        EXPECT_EQ(differing, 0) << "blocks of " << kBlock << " x " << kBlock << " pixels differ from " << kept
                                << "; this frame is written to " << view.name << ".blocks in the working folder";
    }
}

TEST_F(GameEndToEndTest, EscapeEndsTheLoop) {
    Passes(2);
    Hit(mora::key::kEscape);
    EXPECT_FALSE(engine_->IsRunning());
    EXPECT_FALSE(engine_->IsRunning()) << "and stays ended";
}

}  // namespace
