#include "game/CGame.h"

#include <cstdint>

#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/ICamera.h"
#include "Mora-Engine/IFont.h"
#include "Mora-Engine/IMesh.h"
#include "Mora-Engine/IModel.h"
#include "Mora-Engine/MoraTypes.h"
#include "game/CMediaFailure.h"
#include "game/GameRules.h"

namespace game {

namespace {

const std::string kMediaFolder = "./media";
const std::string kFontFace = "Comic Sans";
constexpr int kSmallFontSize = 36;
constexpr int kLargeFontSize = 72;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int kScoreColumnFromRight = 260;
constexpr int kUpperScoreLineY = 20;
constexpr int kLowerScoreLineY = 50;
constexpr int kSecondMessageLineOffset = 70;

const SGameVector kStraightAhead{0.0f, 0.0f, 1.0f, 1.0f};

SCubeFieldParams GameCubeField() {
    return SCubeFieldParams{};  // the defaults are the game's field
}

}  // namespace

CGame::CGame(mora::I3DEngine* engine) : CGame(engine, std::nullopt) {}

CGame::CGame(mora::I3DEngine* engine, unsigned seed) : CGame(engine, std::optional<unsigned>(seed)) {}

CGame::CGame(mora::I3DEngine* engine, std::optional<unsigned> fixedSeed) : engine_(engine), fixedSeed_(fixedSeed) {
    if (engine_ == nullptr) {
        MORA_THROW("No engine to run the game on");
    }
}

void CGame::SetScores(int playerScore, int enemyScore) {
    playerScore_ = playerScore;
    enemyScore_ = enemyScore;
}

void CGame::Setup(const SGameScreen& screen) {
    StartEngine(screen);
    engine_->AddMediaFolder(kMediaFolder);
    random_.Seed(fixedSeed_.value_or(CalendarSeed()));
    LoadMeshes();
    CreateScenery();
    CreateCamera();
    CreateSpheres();
    CreateCubeField();
    ClearStartArea();
    MakeHyperCube();
    smallFont_ = CreateFont(kSmallFontSize);
    largeFont_ = CreateFont(kLargeFontSize);
    state_ = kPlaying;
    // The first frame is measured from here, not from the engine's start.
    engine_->GetFrameTime();
}

void CGame::StartEngine(const SGameScreen& screen) {
    if (!screen.fullscreen) {
        engine_->StartWindowed(screen.width, screen.height);
        return;
    }
    if (!engine_->StartFullscreen(screen.width, screen.height)) {
        MORA_THROW("The display offers no full-screen mode of 32 bits per pixel: start the game in a window");
    }
}

mora::IMesh* CGame::LoadMesh(const std::string& fileName) {
    mora::IMesh* mesh = engine_->LoadMesh(fileName);
    if (mesh == nullptr) {
        throw CMediaFailure(explainMeshFailure_ ? explainMeshFailure_(fileName, kMediaFolder)
                                                : "Cannot load " + fileName + " from " + kMediaFolder);
    }
    return mesh;
}

mora::IModel* CGame::CreateModel(mora::IMesh* mesh, float x, float y, float z) {
    mora::IModel* model = mesh->CreateModel(x, y, z);
    if (model == nullptr) {
        MORA_THROW("Cannot create model");
    }
    return model;
}

mora::IFont* CGame::CreateFont(int size) {
    mora::IFont* font = engine_->CreateFont(kFontFace, size);
    if (font == nullptr) {
        MORA_THROW("Cannot create font " + kFontFace + " " + std::to_string(size));
    }
    return font;
}

void CGame::LoadMeshes() {
    meshes_.island = LoadMesh("island.x");
    meshes_.cube = LoadMesh("minicube.x");
    meshes_.sky = LoadMesh("sky.x");
    meshes_.sphere = LoadMesh("spheremesh.x");
    meshes_.water = LoadMesh("water.x");
}

void CGame::CreateScenery() {
    CreateModel(meshes_.water, 0.0f, -5.0f, 0.0f);
    CreateModel(meshes_.island, 0.0f, -5.0f, 0.0f);
    CreateModel(meshes_.sky, 0.0f, -960.0f, 0.0f);
}

void CGame::CreateCamera() {
    camera_ = engine_->CreateCamera(mora::kManual, 0.0f, 12.0f, -30.0f);
    if (camera_ == nullptr) {
        MORA_THROW("Cannot create camera");
    }
    ShowView(kViewOne);
}

void CGame::CreateSpheres() {
    player_.model = CreateModel(meshes_.sphere, 0.0f, 10.0f, 0.0f);
    player_.direction = kStraightAhead;
    player_.radius = 10.0f;
    player_.motion = kStanding;
    enemy_.model = CreateModel(meshes_.sphere, 80.0f, 10.0f, 80.0f);
    enemy_.model->SetSkin(kEnemySkin, 0);
    enemy_.direction = kStraightAhead;
    enemy_.radius = 10.0f;
}

void CGame::CreateCubeField() {
    cubeField_.emplace(meshes_.cube, GameCubeField(), random_);
    cubeField_->Update();
}

// No cube may start inside the player. One that touches the enemy as well is left for the enemy.
void CGame::ClearStartArea() {
    for (int i = 0; i < cubeField_->GetCount(); ++i) {
        const SCube& cube = cubeField_->GetCube(i);
        if (SphereTouchesCube(player_, cube) && !SphereTouchesCube(enemy_, cube)) {
            RespawnUntilClear(*cubeField_, i, player_, enemy_);
        }
    }
}

void CGame::MakeHyperCube() {
    if (cubeField_->GetCount() == 0) {
        return;
    }
    SCube& cube = cubeField_->GetCube(0);
    cube.kind = kHyperCube;
    cube.model->SetSkin("hypercube.jpg", 0);
}

void CGame::RunPass() {
    if (!cubeField_) {
        MORA_THROW("The game is not set up");
    }
    engine_->DrawScene(nullptr);
    frameTime_ = engine_->GetFrameTime();
    ToggleOnPause();
    if (engine_->KeyPressed(mora::key::kEscape)) {
        engine_->Stop();
    }
    if (state_ == kPaused) {
        DrawCentred("GAME PAUSED", 0);
    }
    CheckGameOver();
    KeepInBounds(player_, kArenaBound);
    KeepInBounds(enemy_, kArenaBound);
    PlayTurn();
    if (state_ == kPlaying || state_ == kLost) {
        UpdateWorld();
    }
    SwitchViewOnKeys();
    DrawScoreLines();
}

void CGame::ToggleOnPause() {
    if (engine_->KeyPressed(mora::key::Letter('P'))) {
        state_ = state_ == kPlaying ? kPaused : kPlaying;
    }
}

// Both at once is a loss: the loss is decided last.
void CGame::CheckGameOver() {
    if (playerScore_ >= kWinningScore) {
        state_ = kWon;
        enemy_.alive = false;
    }
    if (!player_.alive || enemyScore_ >= kWinningScore) {
        state_ = kLost;
    }
}

void CGame::PlayTurn() {
    switch (state_) {
        case kPlaying:
            if (player_.alive) {
                PlayerTurn(player_, *engine_, *cubeField_, frameTime_);
            }
            TakeSnapshot(player_);
            TakeSnapshot(enemy_);
            ResolveContact(player_, playerScore_, enemy_, enemyScore_);
            break;
        case kLost:
            DrawCentred("You lost :( better luck next time", 0);
            DrawCentred("press esc to exit", kSecondMessageLineOffset);
            break;
        case kWon:
            DrawCentred("Congratz! You Win!", 0);
            DrawCentred("press esc to exit", kSecondMessageLineOffset);
            break;
        case kPaused:
            break;
    }
}

// The enemy plays on after the player has lost.
void CGame::UpdateWorld() {
    cubeField_->Update();
    EatCubes(player_, playerScore_, kGrowByScore, *cubeField_, player_, enemy_);
    EatCubes(enemy_, enemyScore_, kGrowByRadius, *cubeField_, player_, enemy_);
    if (enemy_.alive) {
        EnemyTurn(enemy_, *cubeField_, frameTime_);
    }
}

void CGame::SwitchViewOnKeys() {
    if (engine_->KeyPressed(mora::key::Digit(1))) {
        ShowView(kViewOne);
    }
    if (engine_->KeyPressed(mora::key::Digit(2))) {
        ShowView(kViewTwo);
    }
}

void CGame::ShowView(const SCameraView& view) {
    SetCameraView(*camera_, view, currentView_);
    currentView_ = view;
}

void CGame::DrawCentred(const std::string& text, int offsetY) {
    largeFont_->Draw(text, engine_->GetWidth() / 2, engine_->GetHeight() / 2 + offsetY, kOpaqueRed, mora::kCentre,
                     mora::kMiddle);
}

// The leader's line on top; on a tie the enemy's.
void CGame::DrawScoreLines() {
    const int x = engine_->GetWidth() - kScoreColumnFromRight;
    const std::string playerLine = "Player Score: " + std::to_string(playerScore_);
    const std::string enemyLine = "Enemy Score: " + std::to_string(enemyScore_);
    const bool playerLeads = playerScore_ > enemyScore_;
    const std::string& upper = playerLeads ? playerLine : enemyLine;
    const std::string& lower = playerLeads ? enemyLine : playerLine;
    smallFont_->Draw(upper, x, kUpperScoreLineY, kOpaqueBlack, mora::kLeft, mora::kTop);
    smallFont_->Draw(lower, x, kLowerScoreLineY, kOpaqueBlack, mora::kLeft, mora::kTop);
}

}  // namespace game
