#pragma once
// CIrrlichtEngine: the front-end engine on the Irrlicht engine. New3DEngine(kIrrlicht) makes it.

#include <SExposedVideoData.h>
#include <position2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "3DEngine/IrrlichtInput.h"
#include "Mora-Engine/I3DEngine.h"

namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIEnvironment;
}  // namespace gui
namespace scene {
class IAnimatedMesh;
class ISceneManager;
}  // namespace scene
namespace video {
class IVideoDriver;
}  // namespace video
}  // namespace irr

namespace mora {

class CIrrlichtCamera;
class CIrrlichtFont;
class CIrrlichtLight;
class CIrrlichtMesh;

class CIrrlichtEngine final : public I3DEngine {
public:
    CIrrlichtEngine();
    ~CIrrlichtEngine() override;
    CIrrlichtEngine(const CIrrlichtEngine&) = delete;
    CIrrlichtEngine& operator=(const CIrrlichtEngine&) = delete;

    bool StartFullscreen(int width, int height) override;
    void StartWindowed(int width, int height) override;
    void Delete() override;
    void Stop() override;
    bool IsRunning() override;
    bool IsActive() override;
    std::uintptr_t GetWindowHandle() override;
    int GetWidth() override;
    int GetHeight() override;

    void AddMediaFolder(const std::string& folder) override;
    bool RemoveMediaFolder(const std::string& folder) override;
    void ClearMediaFolders() override;

    IMesh* LoadMesh(const std::string& fileName) override;
    void RemoveMesh(IMesh* mesh) override;

    ICamera* CreateCamera(int type, float x, float y, float z) override;
    void RemoveCamera(ICamera* camera) override;

    void SetAmbientLight(float red, float green, float blue) override;
    ILight* CreatePointLight(float x, float y, float z, float red, float green, float blue, float radius) override;
    void RemoveLight(ILight* light) override;

    ISprite* CreateSprite(const std::string& imageFile, float x, float y, float z) override;
    void RemoveSprite(ISprite* sprite) override;

    void DrawScene(ICamera* camera) override;
    void SetWindowTitle(const std::string& caption) override;

    IFont* GetDefaultFont() override;
    IFont* CreateFont(const std::string& fileName, int size) override;
    void RemoveFont(IFont* font) override;

    bool KeyPressed(int keyCode) override;
    bool KeyDown(int keyCode) override;
    bool AnyKeyPressed() override;
    bool AnyKeyDown() override;

    int GetMouseX() override;
    int GetMouseY() override;
    float GetMouseWheel() override;
    int GetMouseDeltaX() override;
    int GetMouseDeltaY() override;
    float GetMouseWheelDelta() override;
    void LockMouse() override;
    void UnlockMouse() override;

    float GetFrameTime() override;

    // The Irrlicht device, null until the engine is started: for tools and tests that need to
    // reach Irrlicht itself (post input events, read the picture back).
    irr::IrrlichtDevice* GetDevice() const { return device_; }

private:
    void RequireStarted() const;
    // The file itself if it opens, else the first media folder holding it; empty if none does.
    std::string FindMediaFile(const std::string& fileName) const;
    IMesh* LoadFoundMesh(const std::string& path);
    // Whether Irrlicht already holds the mesh of this file, read when it was first loaded.
    bool IsMeshCached(const std::string& path) const;
    // Irrlicht's mesh of the file, loading it unless cached; null when Irrlicht cannot load it.
    irr::scene::IAnimatedMesh* GetIrrlichtMesh(const std::string& path);
    void DrawFrame(ICamera* camera);
    // Frame times come from the platform's performance counter, read from here on.
    void StartFrameTimer();

    irr::IrrlichtDevice* device_ = nullptr;
    irr::video::IVideoDriver* driver_ = nullptr;
    irr::video::SExposedVideoData windowData_;
    irr::scene::ISceneManager* sceneManager_ = nullptr;
    irr::gui::IGUIEnvironment* gui_ = nullptr;
    CIrrlichtEventReceiver receiver_;
    std::vector<std::unique_ptr<CIrrlichtMesh>> meshes_;
    std::vector<std::unique_ptr<CIrrlichtCamera>> cameras_;
    std::vector<std::unique_ptr<CIrrlichtLight>> lights_;
    std::vector<std::unique_ptr<CIrrlichtFont>> fonts_;
    std::vector<std::string> mediaFolders_;  // each ends in a backslash
    irr::core::position2di savedCursor_{0, 0};
    // The frame timer; without a performance counter every frame time is 0.
    bool hasPerformanceCounter_ = false;
    std::int64_t counterFrequency_ = 0;
    std::int64_t previousCount_ = 0;
    CIrrlichtFont* defaultFont_ = nullptr;
};

}  // namespace mora
