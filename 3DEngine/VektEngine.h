#pragma once
// CVektEngine: the front-end engine on the core engine. New3DEngine(kCore) and
// New3DEngine(kCoreLegacy) make it. It owns the core objects of a running engine (render device,
// window, timer, input and window receivers, scene manager) and every mesh, camera, light, font and
// sprite it hands out; Delete destroys them all.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mora-Engine/I3DEngine.h"

struct IDirect3DDevice9;

namespace vekt {
struct SPicture;
class CInputReceiver;
class CWindowReceiver;
class IMesh;
class IMeshManager;
class IOSTimer;
class IOSWindow;
class IRenderDevice;
class IRenderManager;
class ISceneManager;
class ITextureManager;
}  // namespace vekt

namespace mora {

class CVektCamera;
class CVektFont;
class CVektLight;
class CVektMesh;
class CVektSprite;

class CVektEngine final : public I3DEngine {
public:
    CVektEngine();
    ~CVektEngine() override;
    CVektEngine(const CVektEngine&) = delete;
    CVektEngine& operator=(const CVektEngine&) = delete;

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
    IFont* CreateFont(const std::string& faceName, int size) override;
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

    // The core render device (null before a start).
    vekt::IRenderDevice* GetRenderDevice() const { return renderDevice_.get(); }
    // The last frame drawn, as tools and tests see it; false before a start.
    bool ReadFrame(vekt::SPicture* picture);
    // Saves the last frame drawn as a PNG file; false before a start or when it cannot be written.
    bool SaveScreenshot(const std::string& pngFile);

private:
    // A display mode of 32 bits per pixel on the hardware device closest in pixel count to
    // width × height (the lowest index among equals), or -1 when none qualifies.
    int ChooseFullscreenMode(int width, int height) const;
    // Everything a start does once the render device exists: receivers, window, timer, the device
    // started on the window in `modeIndex`, the managers, the scene manager and the default font.
    void StartOnWindow(int clientWidth, int clientHeight, int modeIndex);
    template <class Start>
    void StartOrUndo(Start start);
    void ReleaseStarted();
    void StartDevice(int modeIndex);
    IDirect3DDevice9* Direct3DDevice() const;
    void SteerFreeLookCamera(CVektCamera* camera);
    void RenderFrame(CVektCamera* camera);
    void DrawFrame(CVektCamera* camera);
    void EndFrame(CVektCamera* temporary);
    CVektCamera* MakeCamera(int type, float x, float y, float z);
    // Allocates a newly imported mesh; one that cannot be allocated is discarded with its group.
    bool AllocateMesh(vekt::IMesh* coreMesh, std::uint32_t groupID);
    void DiscardMesh(vekt::IMesh* coreMesh, std::uint32_t groupID);

    std::unique_ptr<vekt::IRenderDevice> renderDevice_;
    vekt::IRenderManager* renderManager_ = nullptr;
    std::unique_ptr<vekt::ISceneManager> sceneManager_;
    vekt::IMeshManager* meshManager_ = nullptr;
    vekt::ITextureManager* textureManager_ = nullptr;
    int nextMeshID_ = 0;
    std::unique_ptr<vekt::CInputReceiver> inputReceiver_;
    std::unique_ptr<vekt::CWindowReceiver> windowReceiver_;
    std::unique_ptr<vekt::IOSWindow> window_;
    std::unique_ptr<vekt::IOSTimer> timer_;
    std::vector<std::unique_ptr<CVektMesh>> meshes_;
    std::vector<std::unique_ptr<CVektCamera>> cameras_;
    std::vector<std::unique_ptr<CVektLight>> lights_;
    std::vector<std::unique_ptr<CVektFont>> fonts_;  // the default font first
    std::vector<std::unique_ptr<CVektSprite>> sprites_;
    CVektFont* defaultFont_ = nullptr;
};

}  // namespace mora
