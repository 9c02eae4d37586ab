#pragma once

#include <cstdint>
#include <string>

namespace mora {

class IMesh;
class ICamera;
class ILight;
class ISprite;
class IFont;

// The engine: made by New3DEngine, started with StartWindowed or StartFullscreen, driven by a loop
// on IsRunning that calls DrawScene once per pass, and freed with Delete. It owns every mesh,
// camera, light, font and sprite it hands out; remove them through the matching Remove operation
// or let Delete destroy them. Every operation reports failures by throwing CMoraException with its
// own entry added to the call stack. Angles are degrees, colours components 0..1, time seconds.
class I3DEngine {
public:
    virtual ~I3DEngine() = default;

    // Full screen in the display mode closest in pixel count to width × height; false if none fits.
    virtual bool StartFullscreen(int width, int height) = 0;
    // A window whose client area is width × height.
    virtual void StartWindowed(int width, int height) = 0;
    // Destroys the engine object itself: the only sanctioned way to free it.
    virtual void Delete() = 0;
    // Closes the window; the next IsRunning returns false.
    virtual void Stop() = 0;
    // Processes pending window messages; false once the window has closed, or if there is none.
    virtual bool IsRunning() = 0;
    // True while the engine's window is the foreground window.
    virtual bool IsActive() = 0;
    virtual std::uintptr_t GetWindowHandle() = 0;
    // Size of the rendered image in pixels.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;

    // Folders in which meshes, textures and fonts are looked up.
    virtual void AddMediaFolder(const std::string& folder) = 0;
    virtual bool RemoveMediaFolder(const std::string& folder) = 0;
    virtual void ClearMediaFolders() = 0;

    // Null if the file cannot be loaded.
    virtual IMesh* LoadMesh(const std::string& fileName) = 0;
    // Destroys the mesh and all its models.
    virtual void RemoveMesh(IMesh* mesh) = 0;

    // A camera of an ECameraType at (x, y, z).
    virtual ICamera* CreateCamera(int type, float x, float y, float z) = 0;
    virtual void RemoveCamera(ICamera* camera) = 0;

    virtual void SetAmbientLight(float red, float green, float blue) = 0;
    virtual ILight* CreatePointLight(float x, float y, float z, float red, float green, float blue, float radius) = 0;
    virtual void RemoveLight(ILight* light) = 0;

    // A sprite at pixel position (x, y) with depth z.
    virtual ISprite* CreateSprite(const std::string& imageFile, float x, float y, float z) = 0;
    virtual void RemoveSprite(ISprite* sprite) = 0;

    // Renders one frame through the camera (the first camera, or a temporary one, when null), then
    // all sprites and the text queued since the previous frame.
    virtual void DrawScene(ICamera* camera) = 0;
    virtual void SetWindowTitle(const std::string& caption) = 0;

    // The font made at start ("Arial", size 12).
    virtual IFont* GetDefaultFont() = 0;
    // Null if the font cannot be made.
    virtual IFont* CreateFont(const std::string& faceName, int size) = 0;
    virtual void RemoveFont(IFont* font) = 0;

    // True once per press: the key went down since it was last reported by KeyPressed or KeyDown.
    virtual bool KeyPressed(int keyCode) = 0;
    // True while the key is down.
    virtual bool KeyDown(int keyCode) = 0;
    // True once after any key went down; a report of any key consumes it.
    virtual bool AnyKeyPressed() = 0;
    // True while at least one key is down.
    virtual bool AnyKeyDown() = 0;

    // Cursor position in client-area pixels.
    virtual int GetMouseX() = 0;
    virtual int GetMouseY() = 0;
    // Wheel position in notches.
    virtual float GetMouseWheel() = 0;
    // Movement since the previous call.
    virtual int GetMouseDeltaX() = 0;
    virtual int GetMouseDeltaY() = 0;
    virtual float GetMouseWheelDelta() = 0;
    // Hides the cursor and keeps it in the window's centre, so only movement counts.
    virtual void LockMouse() = 0;
    virtual void UnlockMouse() = 0;

    // Seconds since the previous call (the first call measures from the start).
    virtual float GetFrameTime() = 0;
};

}  // namespace mora
