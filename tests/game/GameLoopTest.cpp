/*
 * Drives CGame on a fake engine that hands each pass one scripted frame (keys pressed that frame,
 * keys held, frame time) and logs every engine call, so the tests check the order of set-up, what
 * each pass asks of the engine, and how the playing, paused, won and lost states move or freeze
 * the world. The fixture builds a game with a fixed seed and runs Setup before each test; Play and
 * PlayFrame then run passes over queued frames. World snapshots every model matrix so a frozen
 * world can be compared whole, and draws are read per frame, where frame 1 is the first pass after
 * set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ExpectThrows.h"
#include "FakeEngine.h"
#include "Mora-Engine/MoraTypes.h"
#include "game/CGame.h"
#include "game/CMediaFailure.h"
#include "game/GameRules.h"

namespace game {
namespace {

// Keys are named by the character codes the game reads; 27 is the ASCII escape code.
constexpr int kP = 'P';
constexpr int kW = 'W';
constexpr int kD = 'D';
constexpr int kEscape = 27;
constexpr int kOne = '1';
constexpr int kTwo = '2';
// Colours are ARGB with full alpha, matching what the fake fonts record for each draw.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Keys in pressed count as hit this frame, keys in held as kept down; the default frame time is
// 0.02 s, so 50 default frames make one second.
fake::SFrame Frame(std::set<int> pressed = {}, std::set<int> held = {}, float frameTime = 0.02f) {
    fake::SFrame frame;
    frame.pressed = std::move(pressed);
    frame.held = std::move(held);
    frame.frameTime = frameTime;
    return frame;
}

struct GameLoopTest : ::testing::Test {
    fake::CFakeEngine engine;
    // A fixed seed keeps the cube field the same on every run, which the eating and hunting tests
    // rely on.
    CGame game{&engine, 1234u};

    void SetUp() override { game.Setup(); }

    // Plays the next `count` scripted frames.
    void Play(int count) {
        // Stops as soon as the engine stops running, so an Escape frame ends Play without
        // consuming the frames queued after it.
        for (int i = 0; i < count && engine.IsRunning(); ++i) {
            game.RunPass();
        }
    }
    void PlayFrame(const fake::SFrame& frame) {
        engine.AddFrame(frame);
        Play(1);
    }

    // The player is the first model made from spheremesh.x and the enemy the second, in the order
    // set-up creates them.
    fake::CFakeModel& PlayerModel() { return engine.Mesh("spheremesh.x").Model(0); }
    fake::CFakeModel& EnemyModel() { return engine.Mesh("spheremesh.x").Model(1); }
    // Score lines use the 36-point font and the large messages the 72-point one.
    fake::CFakeFont& SmallFont() { return engine.Font(36); }
    fake::CFakeFont& LargeFont() { return engine.Font(72); }
    std::vector<std::string> LargeTexts(int frame) {
        std::vector<std::string> texts;
        for (const fake::SDrawCall& draw : LargeFont().DrawsInFrame(frame)) {
            texts.push_back(draw.text);
        }
        return texts;
    }

    // The matrices of both spheres and every cube.
    std::vector<float> World() {
        // Spheres come before cubes and models keep their index order, so two snapshots line up
        // entry by entry.
        std::vector<float> world;
        for (const char* mesh : {"spheremesh.x", "minicube.x"}) {
            fake::CFakeMesh& fakeMesh = engine.Mesh(mesh);
            for (int i = 0; i < fakeMesh.ModelCount(); ++i) {
                float matrix[16];
                fakeMesh.Model(i).GetMatrix(matrix);
                world.insert(world.end(), matrix, matrix + 16);
            }
        }
        return world;
    }

    // Puts a cube where the sphere will eat it.
    void PutCubeUnder(int index, mora::IModel& sphere) {
        // Only x and z follow the sphere; y is set to 4 for the cube.
        game.GetCubeField().GetCube(index).model->SetPosition(sphere.GetX(), 4.0f, sphere.GetZ());
    }
};

// The meshes load in the listed order before any model is made, then scenery, camera, player at
// the origin, enemy at (80, 10, 80), twelve cubes and two fonts; GetFrameTime comes last so the
// first frame's time starts after loading.
TEST_F(GameLoopTest, SetupBuildsTheArenaInOrderAndReadsTheClockLast) {
    const fake::CallLog& log = engine.Log();
    const fake::CallLog opening{"StartWindowed 1280 720",
                                "AddMediaFolder ./media",
                                "LoadMesh island.x",
                                "LoadMesh minicube.x",
                                "LoadMesh sky.x",
                                "LoadMesh spheremesh.x",
                                "LoadMesh water.x",
                                "CreateModel water.x 0 -5 0",
                                "CreateModel island.x 0 -5 0",
                                "CreateModel sky.x 0 -960 0",
                                "CreateCamera 0 0 12 -30",
                                "CreateModel spheremesh.x 0 10 0",
                                "CreateModel spheremesh.x 80 10 80"};
    // Exactly the opening calls, twelve cube models and three closing calls: any extra engine call
    // during set-up fails this.
    ASSERT_GE(log.size(), opening.size() + 12 + 3);
    EXPECT_EQ(fake::CallLog(log.begin(), log.begin() + static_cast<long>(opening.size())), opening);
    for (std::size_t i = opening.size(); i < opening.size() + 12; ++i) {
        // rfind with position 0 is a prefix test: each of the twelve calls creates a minicube.x
        // model.
        EXPECT_EQ(log[i].rfind("CreateModel minicube.x ", 0), 0u) << log[i];
    }
    const fake::CallLog closing{"CreateFont Comic Sans 36", "CreateFont Comic Sans 72", "GetFrameTime"};
    EXPECT_EQ(fake::CallLog(log.end() - 3, log.end()), closing);
    EXPECT_EQ(log.size(), opening.size() + 12 + 3);
}

TEST_F(GameLoopTest, SetupPlacesSpheresCubesAndTheCamera) {
    // The camera is placed at view one's position, its rotations are reset in Z, Y, X order, and
    // view one's angles are then applied in X, Y, Z order with X at 90.
    const fake::CallLog cameraCalls{"SetPosition 0 200 0", "RotateZ 0", "RotateY 0", "RotateX 0",
                                    "RotateX 90",          "RotateY 0", "RotateZ 0"};
    EXPECT_EQ(engine.Camera().Calls(), cameraCalls);
    EXPECT_EQ(engine.Camera().GetType(), 0);
    EXPECT_EQ(game.GetCurrentView().ry, kViewOne.ry);
    EXPECT_EQ(game.GetCurrentView().y, kViewOne.y);

    EXPECT_EQ(EnemyModel().Skins(), std::vector<std::string>{"enemysphere.jpg"});
    for (SSphere* sphere : {&game.GetPlayer(), &game.GetEnemy()}) {
        EXPECT_EQ(sphere->radius, 10.0f);
        EXPECT_EQ(sphere->direction.z, 1.0f);
        EXPECT_EQ(sphere->direction.w, 1.0f);
        EXPECT_EQ(sphere->motion, kStanding);
        EXPECT_TRUE(sphere->alive);
        EXPECT_FALSE(sphere->hyper);
    }

    CCubeField& field = game.GetCubeField();
    ASSERT_EQ(field.GetCount(), 12);
    // Cube 0 is the one hyper cube and wears hypercube.jpg; every other cube is normal.
    EXPECT_EQ(field.GetCube(0).kind, kHyperCube);
    EXPECT_EQ(engine.Mesh("minicube.x").Model(0).Skins(), std::vector<std::string>{"hypercube.jpg"});
    for (int i = 0; i < field.GetCount(); ++i) {
        const SCube& cube = field.GetCube(i);
        if (i > 0) {
            EXPECT_EQ(cube.kind, kNormalCube);
        }
        // No cube starts touching the player without also touching the enemy.
        EXPECT_FALSE(SphereTouchesCube(game.GetPlayer(), cube) && !SphereTouchesCube(game.GetEnemy(), cube));
    }
    EXPECT_EQ(game.GetState(), kPlaying);
    EXPECT_EQ(game.GetPlayerScore(), 0);
    EXPECT_EQ(game.GetEnemyScore(), 0);
}

// Loading takes seconds; the first frame must not count them.
TEST_F(GameLoopTest, FirstFrameTimeIsMeasuredFromTheEndOfSetup) {
    // W held for 0.1 s moves the player from z 0 to 5, so the first frame counts only 0.1 s and
    // none of the loading time.
    PlayFrame(Frame({}, {kW}, 0.1f));
    EXPECT_FLOAT_EQ(game.GetFrameTime(), 0.1f);
    EXPECT_FLOAT_EQ(PlayerModel().GetZ(), 5.0f);
    EXPECT_EQ(engine.Log().back(), "GetFrameTime");  // nothing else asked the engine in the pass
}

// A plain pass makes exactly two engine calls: it draws first and reads the clock after.
TEST_F(GameLoopTest, EachPassDrawsFirstThenReadsTheClock) {
    const std::size_t before = engine.Log().size();
    PlayFrame(Frame());
    const fake::CallLog pass(engine.Log().begin() + static_cast<long>(before), engine.Log().end());
    EXPECT_EQ(pass, (fake::CallLog{"DrawScene", "GetFrameTime"}));
}

// P pauses in the very pass it is hit; the held W and D in that pass and the next three move
// nothing and change no score, and each of the four frames draws the message once at the image
// centre.
TEST_F(GameLoopTest, PauseFreezesEverythingAndShowsTheMessageEveryFrame) {
    const std::vector<float> before = World();
    game.SetScores(30, 20);
    engine.AddFrame(Frame({kP}, {kW}));
    engine.AddFrames(3, Frame({}, {kW, kD}));
    Play(4);
    EXPECT_EQ(game.GetState(), kPaused);
    EXPECT_EQ(World(), before);
    EXPECT_EQ(game.GetPlayerScore(), 30);
    EXPECT_EQ(game.GetEnemyScore(), 20);
    for (int frame = 1; frame <= 4; ++frame) {
        const auto draws = LargeFont().DrawsInFrame(frame);
        ASSERT_EQ(draws.size(), 1u) << "frame " << frame;
        EXPECT_EQ(draws[0].text, "GAME PAUSED");
        EXPECT_EQ(draws[0].x, 640);
        EXPECT_EQ(draws[0].y, 360);
        EXPECT_EQ(draws[0].colour, kRed);
        EXPECT_EQ(draws[0].horizontalAlign, mora::kCentre);
        EXPECT_EQ(draws[0].verticalAlign, mora::kMiddle);
    }

    // With 0.1 s and W held the player moves from z 0 to 5 in the same pass that resumes, and
    // frame 5 draws no large text.
    PlayFrame(Frame({kP}, {kW}, 0.1f));  // P again resumes, in the same pass
    EXPECT_EQ(game.GetState(), kPlaying);
    EXPECT_TRUE(LargeTexts(5).empty());
    EXPECT_FLOAT_EQ(PlayerModel().GetZ(), 5.0f);
    EXPECT_NE(World(), before);
}

TEST_F(GameLoopTest, WinningStopsTheWorldAndSaysSo) {
    // A player score of 120 against 40 wins in the first pass, and winning kills the enemy.
    game.SetScores(120, 40);
    PlayFrame(Frame());
    EXPECT_EQ(game.GetState(), kWon);
    EXPECT_FALSE(game.GetEnemy().alive);
    const auto draws = LargeFont().DrawsInFrame(1);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].text, "Congratz! You Win!");
    EXPECT_EQ(draws[0].y, 360);
    // The second line is drawn 70 pixels below the first, at the same x.
    EXPECT_EQ(draws[1].text, "press esc to exit");
    EXPECT_EQ(draws[1].x, 640);
    EXPECT_EQ(draws[1].y, 430);
    EXPECT_EQ(draws[1].colour, kRed);

    // Held keys in the won state move nothing.
    const std::vector<float> before = World();
    engine.AddFrames(3, Frame({}, {kW, kD}));
    engine.AddFrame(Frame({kP}, {kW}));  // P leaves the won state, which the same pass restores
    Play(4);
    EXPECT_EQ(game.GetState(), kWon);
    EXPECT_EQ(World(), before);
    EXPECT_EQ(LargeTexts(5), (std::vector<std::string>{"Congratz! You Win!", "press esc to exit"}));
}

// After a loss the enemy plays on: it steers, and it eats and scores.
TEST_F(GameLoopTest, AfterALossTheEnemyPlaysOn) {
    // An enemy score of 120 loses the game; the enemy then eats cube 3 within five passes, going
    // from 120 to 130, while the player's z stays fixed despite W held.
    game.SetScores(0, 120);
    PlayFrame(Frame());
    EXPECT_EQ(game.GetState(), kLost);
    EXPECT_EQ(LargeTexts(1), (std::vector<std::string>{"You lost :( better luck next time", "press esc to exit"}));

    const float playerZ = PlayerModel().GetZ();
    float enemyMatrix[16];
    EnemyModel().GetMatrix(enemyMatrix);
    PutCubeUnder(3, EnemyModel());
    engine.AddFrames(5, Frame({}, {kW}));
    Play(5);
    EXPECT_EQ(game.GetState(), kLost);
    EXPECT_EQ(game.GetEnemyScore(), 130);
    EXPECT_EQ(PlayerModel().GetZ(), playerZ);
    float after[16];
    EnemyModel().GetMatrix(after);
    EXPECT_FALSE(std::equal(after, after + 16, enemyMatrix));
    EXPECT_EQ(LargeTexts(6), (std::vector<std::string>{"You lost :( better luck next time", "press esc to exit"}));
}

// When both reach 120 the loss is chosen, yet the enemy is still killed as on a win.
TEST_F(GameLoopTest, WinAndLossTogetherIsALoss) {
    game.SetScores(120, 120);
    PlayFrame(Frame());
    EXPECT_EQ(game.GetState(), kLost);
    EXPECT_FALSE(game.GetEnemy().alive);
}

// The bound is checked before the sphere moves: out during one frame, dead at the next frame's
// check, and the game is lost in the frame after that.
TEST_F(GameLoopTest, RollingOutOfTheArenaSinksThePlayer) {
    // Heading +X from x 95.5, 0.1 s of W moves 5 to x 100.5, which is past the bound; the player
    // still lives because the bound was checked before the move.
    game.GetPlayer().direction.Set(1.0f, 0.0f, 0.0f);
    PlayerModel().SetPosition(95.5f, 10.0f, 0.0f);
    PlayFrame(Frame({}, {kW}, 0.1f));
    EXPECT_FLOAT_EQ(PlayerModel().GetX(), 100.5f);
    EXPECT_TRUE(game.GetPlayer().alive);

    // At the next check the player dies and y falls from 10 to -990; the state changes only a pass
    // later, when y is at -1990.
    PlayFrame(Frame());
    EXPECT_FALSE(game.GetPlayer().alive);
    EXPECT_EQ(PlayerModel().GetY(), -990.0f);
    EXPECT_EQ(game.GetState(), kPlaying);

    PlayFrame(Frame());
    EXPECT_EQ(game.GetState(), kLost);
    EXPECT_EQ(PlayerModel().GetY(), -1990.0f);
}

TEST_F(GameLoopTest, EatingInTheLoopScoresAndTheHyperCubeStaysHyper) {
    // The hyper cube adds 10 points, makes the player hyper and stays a hyper cube; radius grows
    // from 10 to 10.5, that is 0.05 per point.
    PutCubeUnder(0, PlayerModel());
    PlayFrame(Frame());
    EXPECT_EQ(game.GetPlayerScore(), 10);
    EXPECT_TRUE(game.GetPlayer().hyper);
    EXPECT_EQ(game.GetCubeField().GetCube(0).kind, kHyperCube);
    EXPECT_FLOAT_EQ(game.GetPlayer().radius, 10.5f);
    PlayFrame(Frame());
    // The hyper skin shows only from the pass after the eating.
    EXPECT_EQ(PlayerModel().CurrentSkin(), "hypersphere.jpg");
}

struct ScoreCase {
    int player, enemy;
    std::string upper, lower;
};

// The higher score goes on the upper line at y 20; on a tie, including 0 to 0, the enemy's line is
// on top.
TEST_F(GameLoopTest, ScoreLinesPutTheLeaderOnTopAndTheEnemyOnATie) {
    const ScoreCase cases[] = {
        {30, 20, "Player Score: 30", "Enemy Score: 20"},
        {20, 30, "Enemy Score: 30", "Player Score: 20"},
        {30, 30, "Enemy Score: 30", "Player Score: 30"},
        {0, 0, "Enemy Score: 0", "Player Score: 0"},
    };
    engine.AddFrame(Frame({kP}));  // paused, so the scores stay as set
    Play(1);
    for (const ScoreCase& c : cases) {
        game.SetScores(c.player, c.enemy);
        PlayFrame(Frame());
        // Each case is one new pass, so only the current frame's draws count.
        const auto draws = SmallFont().DrawsInFrame(engine.CurrentFrame());
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].text, c.upper);
        EXPECT_EQ(draws[0].y, 20);
        EXPECT_EQ(draws[1].text, c.lower);
        EXPECT_EQ(draws[1].y, 50);
        for (const fake::SDrawCall& draw : draws) {
            EXPECT_EQ(draw.x, 1020);
            EXPECT_EQ(draw.colour, kBlack);
            EXPECT_EQ(draw.horizontalAlign, mora::kLeft);
            EXPECT_EQ(draw.verticalAlign, mora::kTop);
        }
    }
}

// With a reported size of 1281 x 721 the centre is taken as 640, 360 by integer halving, and the
// score x is 1281 - 260 = 1021, as 1280 gives 1020.
TEST(GameLoop, TextPositionsUseIntegerHalvesOfTheImageSize) {
    fake::CFakeEngine engine;
    engine.ReportSize(1281, 721);
    CGame game(&engine, 1u);
    game.Setup();
    engine.AddFrame(Frame({kP}));
    while (engine.IsRunning()) {
        game.RunPass();
    }
    const auto paused = engine.Font(72).DrawsInFrame(1);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].x, 640);
    EXPECT_EQ(paused[0].y, 360);
    EXPECT_EQ(engine.Font(36).DrawsInFrame(1).at(0).x, 1021);
}

// Keys 1 and 2, in any order and even together, leave the camera exactly in the chosen view.
TEST_F(GameLoopTest, CameraKeysSwitchViews) {
    struct Press {
        std::set<int> keys;
        SCameraView expected;
    };
    // Repeated presses of the same key, both keys in one frame (view two wins) and an empty frame
    // (view kept) all leave the camera exactly in one view.
    const Press presses[] = {{{kTwo}, kViewTwo}, {{kOne}, kViewOne}, {{kTwo}, kViewTwo}, {{kTwo}, kViewTwo},
                             {{kOne}, kViewOne}, {{kOne}, kViewOne}, {{kOne, kTwo}, kViewTwo}, {{}, kViewTwo}};
    for (const Press& press : presses) {
        PlayFrame(Frame(press.keys));
        // A fresh camera turned from the zero view into the expected one gives the reference
        // rotation; a tolerance of 1e-5 on all nine entries shows no drift builds up from
        // switching back and forth.
        fake::CFakeCamera fresh(0, 0.0f, 0.0f, 0.0f);
        SetCameraView(fresh, press.expected, SCameraView{});
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(engine.Camera().GetRotation()[i], fresh.GetRotation()[i], 1e-5f);
        }
        EXPECT_EQ(engine.Camera().GetX(), press.expected.x);
        EXPECT_EQ(engine.Camera().GetZ(), press.expected.z);
        EXPECT_EQ(game.GetCurrentView().rx, press.expected.rx);
        EXPECT_EQ(game.GetCurrentView().ry, press.expected.ry);
    }
}

// Escape ends the loop after a single pass, leaving the five queued frames unplayed, and stops the
// engine.
TEST_F(GameLoopTest, EscapeStopsTheEngineAndTheLoopEnds) {
    engine.AddFrame(Frame({kEscape}));
    engine.AddFrames(5, Frame());
    int passes = 0;
    while (engine.IsRunning()) {
        game.RunPass();
        ++passes;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(engine.WasStopped());
}

// A player who only stands still: the enemy finds cubes, eats them and grows, and once it is more
// than 40 points ahead it swallows the player; the field keeps twelve cubes and one hyper cube.
TEST_F(GameLoopTest, EnemyHuntsCubesAndSwallowsAStandingPlayer) {
    // 1500 frames of 0.02 s make 30 s of play with the player never moving.
    engine.AddFrames(1500, Frame());
    Play(1500);
    EXPECT_GE(game.GetEnemyScore(), 50);
    // Scores move in steps of 10 and the enemy radius follows 10 + 0.05 per point.
    EXPECT_EQ(game.GetEnemyScore() % 10, 0);
    EXPECT_NEAR(game.GetEnemy().radius, 10.0f + 0.05f * static_cast<float>(game.GetEnemyScore()), 1e-3f);
    EXPECT_TRUE(game.GetEnemy().alive);
    EXPECT_FALSE(game.GetPlayer().alive);
    // A swallowed player ends at y -90.
    EXPECT_EQ(PlayerModel().GetY(), -90.0f);
    EXPECT_EQ(game.GetState(), kLost);
    ASSERT_EQ(game.GetCubeField().GetCount(), 12);
    EXPECT_EQ(game.GetCubeField().GetCube(0).kind, kHyperCube);
}

// The message of the CMediaFailure that the set-up ends with; empty if it ends otherwise.
std::string MediaFailureOf(CGame& game) {
    // Only CMediaFailure is caught here; any other exception leaves the test.
    try {
        game.Setup();
    } catch (const CMediaFailure& failure) {
        return failure.what();
    }
    return "";
}

// The front end gives no reason: the game's explainer, when it has one, finds it from the files.
TEST(GameLoop, AMeshThatDoesNotLoadIsNamedWithTheExplainersReason) {
    // Without an explainer the message names only the file and the media folder.
    fake::CFakeEngine engine;
    engine.FailToLoad("sky.x");
    CGame game(&engine);
    EXPECT_EQ(MediaFailureOf(game), "Cannot load sky.x from ./media");

    fake::CFakeEngine explained;
    explained.FailToLoad("sky.x");
    CGame explainedGame(&explained);
    // The explainer receives file and folder, and its result becomes the whole message.
    explainedGame.ExplainMeshFailuresWith([](const std::string& file, const std::string& folder) {
        return file + " in " + folder + ": its texture is missing";
    });
    EXPECT_EQ(MediaFailureOf(explainedGame), "sky.x in ./media: its texture is missing");
}

TEST(GameLoop, NeedsAnEngineAndASetup) {
    // Construction refuses a null engine, and a pass before Setup refuses to run.
    EXPECT_MORA(CGame(nullptr), "No engine to run the game on");
    fake::CFakeEngine engine;
    CGame game(&engine);
    EXPECT_MORA(game.RunPass(), "The game is not set up");
}

// The whole program's shape, with the clock as the seed.
TEST(GameLoop, RunsAsAProgramDoes) {
    // Fifty frames with W and D held, then Escape: the game is still playing when the loop ends,
    // and the player has moved off x 0.
    fake::CFakeEngine engine;
    engine.AddFrames(50, Frame({}, {kW, kD}));
    engine.AddFrame(Frame({kEscape}));
    CGame game(&engine);
    game.Setup();
    while (engine.IsRunning()) {
        game.RunPass();
    }
    engine.Delete();
    EXPECT_TRUE(engine.WasStopped());
    EXPECT_TRUE(engine.WasDeleted());
    EXPECT_EQ(game.GetState(), kPlaying);
    EXPECT_NE(engine.Mesh("spheremesh.x").Model(0).GetX(), 0.0f);
}

}  // namespace
}  // namespace game
