#pragma once
// A stand-in for the engine that the game's tests drive: models and cameras that keep their
// placement (position, rotation, uniform scale) and record what was done to them, fonts that record
// the text they are asked to draw, and an engine that plays a script of frames, each with its
// frame time and the keys pressed or held in it.

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Mora-Engine/I3DEngine.h"
#include "Mora-Engine/ICamera.h"
#include "Mora-Engine/IFont.h"
#include "Mora-Engine/IMesh.h"
#include "Mora-Engine/IModel.h"

namespace fake {

using CallLog = std::vector<std::string>;

// Rotation as a 3x3 matrix for column vectors (a direction turns as R·v), left-handed like the
// engine: RotateY by a positive angle turns +Z towards +X.
using Rotation = std::array<float, 9>;

class CFakeNode : public virtual mora::ISceneNode {
public:
    CFakeNode(float x, float y, float z) : position_{x, y, z} {}

    // Every transforming call, as "RotateX 90" or "SetPosition 0 200 0".
    const CallLog& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const Rotation& GetRotation() const { return rotation_; }
    float GetScale() const { return scale_; }
    // Where the node's +Z points.
    std::array<float, 3> Forward() const { return {rotation_[2], rotation_[5], rotation_[8]}; }

    float GetX() override { return position_[0]; }
    float GetY() override { return position_[1]; }
    float GetZ() override { return position_[2]; }
    void SetX(float x) override { position_[0] = x; }
    void SetY(float y) override { position_[1] = y; }
    void SetZ(float z) override { position_[2] = z; }
    void SetPosition(float x, float y, float z) override;
    float GetLocalX() override { return position_[0]; }
    float GetLocalY() override { return position_[1]; }
    float GetLocalZ() override { return position_[2]; }
    void SetLocalX(float x) override { position_[0] = x; }
    void SetLocalY(float y) override { position_[1] = y; }
    void SetLocalZ(float z) override { position_[2] = z; }
    void SetLocalPosition(float x, float y, float z) override { SetPosition(x, y, z); }
    void MoveX(float distance) override { Move(distance, 0.0f, 0.0f); }
    void MoveY(float distance) override { Move(0.0f, distance, 0.0f); }
    void MoveZ(float distance) override { Move(0.0f, 0.0f, distance); }
    void Move(float dx, float dy, float dz) override;
    void MoveLocalX(float) override {}
    void MoveLocalY(float) override {}
    void MoveLocalZ(float) override {}
    void MoveLocal(float, float, float) override {}
    void ResetRotation() override;
    void LookAt(float, float, float) override {}
    void LookAt(mora::ISceneNode&) override {}
    void RotateX(float degrees) override;
    void RotateY(float degrees) override;
    void RotateZ(float degrees) override;
    void RotateLocalX(float) override {}
    void RotateLocalY(float) override {}
    void RotateLocalZ(float) override {}
    void Scale(float factor) override;
    void ScaleX(float) override {}
    void ScaleY(float) override {}
    void ScaleZ(float) override {}
    void ResetScale() override { scale_ = 1.0f; }
    void GetMatrix(float matrix[16]) override;
    void SetMatrix(const float*) override {}
    bool AttachToParent(mora::ISceneNode*) override { return false; }
    bool DetachFromParent() override { return false; }
    bool EnableCollisions(mora::IModel*, float, float, float, float) override { return false; }

private:
    void Record(const std::string& call) { calls_.push_back(call); }
    void TurnAboutWorldAxis(int axis, float degrees);

    std::array<float, 3> position_;
    Rotation rotation_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    float scale_ = 1.0f;
    CallLog calls_;
};

class CFakeMesh;

class CFakeModel : public mora::IModel, public CFakeNode {
public:
    CFakeModel(mora::IMesh* mesh, float x, float y, float z) : CFakeNode(x, y, z), mesh_(mesh) {}

    // Every SetSkin call, in order.
    const std::vector<std::string>& Skins() const { return skins_; }
    std::string CurrentSkin() const { return skins_.empty() ? std::string() : skins_.back(); }

    mora::IMesh* GetMesh() override { return mesh_; }
    int GetNumNodes() override { return 0; }
    mora::ISceneNode* GetNode(int) override { return nullptr; }
    void EnableLighting(bool) override {}
    void SetSkin(const std::string& textureFile, int layer) override;
    void DoQuakeAnimation(int) override {}

private:
    mora::IMesh* mesh_;
    std::vector<std::string> skins_;
};

class CFakeCamera : public mora::ICamera, public CFakeNode {
public:
    CFakeCamera(int type, float x, float y, float z) : CFakeNode(x, y, z), type_(type) {}

    int GetType() override { return type_; }
    void SetNearDistance(float) override {}
    void SetFarDistance(float) override {}
    void SetMoveSpeed(float) override {}
    float GetMoveSpeed() override { return 0.0f; }
    void SetTurnSpeed(float) override {}
    float GetTurnSpeed() override { return 0.0f; }

private:
    int type_;
};

class CFakeMesh : public mora::IMesh {
public:
    // Model creation is noted in the log when one is given.
    explicit CFakeMesh(std::string name, CallLog* log = nullptr) : name_(std::move(name)), log_(log) {}

    const std::string& Name() const { return name_; }
    CFakeModel& Model(int index) { return *models_.at(static_cast<std::size_t>(index)); }
    int ModelCount() const { return static_cast<int>(models_.size()); }

    mora::IModel* CreateModel(float x, float y, float z) override;
    void RemoveModel(mora::IModel*) override {}
    int GetNumTriangles() override { return 0; }
    void BeginEnumTriangles() override {}
    bool GetTriangle(float*, float*, float*) override { return false; }
    void EndEnumTriangles() override {}
    int GetNumVertices() override { return 0; }
    void BeginEnumVertices() override {}
    bool GetVertex(float*) override { return false; }
    void EndEnumVertices() override {}
    int GetNumNodes() override { return 0; }

private:
    std::string name_;
    CallLog* log_;
    std::vector<std::unique_ptr<CFakeModel>> models_;
};

// One queued IFont::Draw.
struct SDrawCall {
    std::string text;
    int x;
    int y;
    std::uint32_t colour;
    int horizontalAlign;
    int verticalAlign;
    int frame;  // the engine's frame in which it was queued (0 during set-up)
};

class CFakeEngine;

class CFakeFont : public mora::IFont {
public:
    CFakeFont(CFakeEngine& engine, int size) : engine_(engine), size_(size) {}

    int Size() const { return size_; }
    const std::vector<SDrawCall>& Draws() const { return draws_; }
    std::vector<SDrawCall> DrawsInFrame(int frame) const;

    int GetTextWidth(const std::string& text) override { return static_cast<int>(text.size()) * 10; }
    int GetTextHeight(const std::string&) override { return size_; }
    void Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign,
              int verticalAlign) override;

private:
    CFakeEngine& engine_;
    int size_;
    std::vector<SDrawCall> draws_;
};

// What happens in one frame.
struct SFrame {
    float frameTime = 0.02f;
    std::set<int> pressed;  // hit in this frame (each reported once), and so also down
    std::set<int> held;     // down for the whole frame
};

class CFakeEngine : public mora::I3DEngine {
public:
    // Set-up, file loading and so on take this long before the game first asks for the time.
    static constexpr float kStartUpTime = 3.0f;

    // Appends frames to the script; IsRunning stops when it runs out.
    void AddFrame(const SFrame& frame) { script_.push_back(frame); }
    void AddFrames(int count, const SFrame& frame);
    // The frame being played: 1 for the first pass, 0 before it.
    int CurrentFrame() const { return frame_; }
    // Set-up and loop calls: "StartWindowed 1280 720", "LoadMesh island.x", "GetFrameTime", ...
    const CallLog& Log() const { return log_; }
    void FailToLoad(const std::string& fileName) { failingMeshes_.insert(fileName); }
    // Reports another image size than the window's.
    void ReportSize(int width, int height);
    bool WasStopped() const { return stopped_; }
    bool WasDeleted() const { return deleted_; }

    CFakeMesh& Mesh(const std::string& fileName) { return *meshes_.at(fileName); }
    CFakeCamera& Camera(int index = 0) { return *cameras_.at(static_cast<std::size_t>(index)); }
    // The font created with that size.
    CFakeFont& Font(int size);

    // Whether StartFullscreen finds a display mode; it does not unless told.
    void OfferFullScreen(bool offered) { fullScreenOffered_ = offered; }

    bool StartFullscreen(int width, int height) override;
    void StartWindowed(int width, int height) override;
    void Delete() override;
    void Stop() override;
    bool IsRunning() override;
    bool IsActive() override { return true; }
    std::uintptr_t GetWindowHandle() override { return 0; }
    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    void AddMediaFolder(const std::string& folder) override { log_.push_back("AddMediaFolder " + folder); }
    bool RemoveMediaFolder(const std::string&) override { return false; }
    void ClearMediaFolders() override {}
    mora::IMesh* LoadMesh(const std::string& fileName) override;
    void RemoveMesh(mora::IMesh*) override {}
    mora::ICamera* CreateCamera(int type, float x, float y, float z) override;
    void RemoveCamera(mora::ICamera*) override {}
    void SetAmbientLight(float, float, float) override {}
    mora::ILight* CreatePointLight(float, float, float, float, float, float, float) override { return nullptr; }
    void RemoveLight(mora::ILight*) override {}
    mora::ISprite* CreateSprite(const std::string&, float, float, float) override { return nullptr; }
    void RemoveSprite(mora::ISprite*) override {}
    void DrawScene(mora::ICamera* camera) override;
    void SetWindowTitle(const std::string&) override {}
    mora::IFont* GetDefaultFont() override { return nullptr; }
    mora::IFont* CreateFont(const std::string& faceName, int size) override;
    void RemoveFont(mora::IFont*) override {}
    bool KeyPressed(int keyCode) override;
    bool KeyDown(int keyCode) override;
    bool AnyKeyPressed() override { return false; }
    bool AnyKeyDown() override { return false; }
    int GetMouseX() override { return 0; }
    int GetMouseY() override { return 0; }
    float GetMouseWheel() override { return 0.0f; }
    int GetMouseDeltaX() override { return 0; }
    int GetMouseDeltaY() override { return 0; }
    float GetMouseWheelDelta() override { return 0.0f; }
    void LockMouse() override {}
    void UnlockMouse() override {}
    float GetFrameTime() override;

private:
    std::deque<SFrame> script_;
    SFrame current_;
    int frame_ = 0;
    float unreportedTime_ = kStartUpTime;
    int width_ = 0;
    int height_ = 0;
    bool sizeOverridden_ = false;
    bool fullScreenOffered_ = false;
    bool started_ = false;
    bool stopped_ = false;
    bool deleted_ = false;
    CallLog log_;
    std::set<std::string> failingMeshes_;
    std::map<std::string, std::unique_ptr<CFakeMesh>> meshes_;
    std::vector<std::unique_ptr<CFakeCamera>> cameras_;
    std::vector<std::unique_ptr<CFakeFont>> fonts_;
};

}  // namespace fake
