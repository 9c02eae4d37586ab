#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/CCubeField.h"
#include "game/CGameRandom.h"
#include "game/SCameraView.h"
#include "game/SGameScreen.h"
#include "game/SSphere.h"

namespace mora {
class I3DEngine;
class ICamera;
class IFont;
class IMesh;
class IModel;
}  // namespace mora

namespace game {

enum EGameState {
    kPaused = 0,   // paused by the player
    kPlaying = 1,  // game in progress
    kLost = 2,     // the player was swallowed, or the enemy reached the winning score
    kWon = 3,      // the player reached the winning score
};

constexpr int kWinningScore = 120;

// The whole game on one engine. A program runs it as
//     CGame game(engine); game.Setup(); while (engine->IsRunning()) game.RunPass();
// and then deletes the engine, which it keeps owning. Engine failures pass through as
// CMoraException; so does a model, camera or font the engine cannot make. A mesh the engine
// cannot load ends the set-up with a CMediaFailure that names the file.
class CGame {
public:
    // Why a mesh file cannot be loaded from the media folder, for the CMediaFailure's message.
    using MeshFailureExplainer = std::function<std::string(const std::string& fileName, const std::string& mediaFolder)>;

    // Random placements seeded from the calendar time at set-up. A null engine throws.
    explicit CGame(mora::I3DEngine* engine);
    // Random placements from a fixed seed: the same game every time.
    CGame(mora::I3DEngine* engine, unsigned seed);

    // Without one, the message names the mesh file and the media folder only: the front end does
    // not say why a load failed.
    void ExplainMeshFailuresWith(MeshFailureExplainer explainer) { explainMeshFailure_ = std::move(explainer); }

    // Starts the engine on the screen (a 1280 × 720 window unless told otherwise) and builds the
    // arena, spheres, cube field, camera and fonts. A full screen the display cannot give throws.
    void Setup(const SGameScreen& screen = SGameScreen{});
    // One frame: draw what the previous pass changed, read the keys, play, queue the text. Throws
    // before Setup.
    void RunPass();

    EGameState GetState() const { return state_; }
    int GetPlayerScore() const { return playerScore_; }
    int GetEnemyScore() const { return enemyScore_; }
    // Puts the game at a given score, as when resuming a game.
    void SetScores(int playerScore, int enemyScore);
    SSphere& GetPlayer() { return player_; }
    SSphere& GetEnemy() { return enemy_; }
    CCubeField& GetCubeField() { return *cubeField_; }
    mora::ICamera* GetCamera() const { return camera_; }
    const SCameraView& GetCurrentView() const { return currentView_; }
    // Seconds the current pass plays for.
    float GetFrameTime() const { return frameTime_; }

private:
    struct SMeshes {
        mora::IMesh* island = nullptr;
        mora::IMesh* cube = nullptr;
        mora::IMesh* sky = nullptr;
        mora::IMesh* sphere = nullptr;
        mora::IMesh* water = nullptr;
    };

    CGame(mora::I3DEngine* engine, std::optional<unsigned> fixedSeed);

    void StartEngine(const SGameScreen& screen);
    mora::IMesh* LoadMesh(const std::string& fileName);
    mora::IModel* CreateModel(mora::IMesh* mesh, float x, float y, float z);
    mora::IFont* CreateFont(int size);
    void LoadMeshes();
    void CreateScenery();
    void CreateCamera();
    void CreateSpheres();
    void CreateCubeField();
    void ClearStartArea();
    void MakeHyperCube();

    void ToggleOnPause();
    void CheckGameOver();
    void PlayTurn();
    void UpdateWorld();
    void SwitchViewOnKeys();
    void ShowView(const SCameraView& view);
    void DrawCentred(const std::string& text, int offsetY);
    void DrawScoreLines();

    mora::I3DEngine* engine_;
    std::optional<unsigned> fixedSeed_;
    MeshFailureExplainer explainMeshFailure_;
    CGameRandom random_;
    SMeshes meshes_;
    mora::ICamera* camera_ = nullptr;
    SCameraView currentView_;
    SSphere player_;
    SSphere enemy_;
    std::optional<CCubeField> cubeField_;
    mora::IFont* smallFont_ = nullptr;
    mora::IFont* largeFont_ = nullptr;
    EGameState state_ = kPlaying;
    int playerScore_ = 0;
    int enemyScore_ = 0;
    float frameTime_ = 0.0f;
};

}  // namespace game
