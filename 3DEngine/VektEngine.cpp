/*
 * Implements the front-end engine over the core render device, OS window, timer, input and window
 * receivers, and scene manager. A start first makes the Direct3D 9 render device; StartOnWindow
 * then builds the rest in order, and StartOrUndo undoes everything through ReleaseStarted if any
 * step throws. Meshes, cameras, lights, sprites and fonts are owned in vectors and removed by
 * pointer identity through RemoveOwned. DrawScene picks or makes a camera, steers it if it is
 * free-look, updates the scene and renders, then always calls EndFrame to drop render and font
 * queues. Most public methods run their body inside MORA_OPERATION, tagged with kClassName and the
 * method name.
 */
#include "3DEngine/VektEngine.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include "3DEngine/VektCamera.h"
#include "3DEngine/VektFont.h"
#include "3DEngine/VektLight.h"
#include "3DEngine/VektMesh.h"
#include "3DEngine/VektSprite.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Mora-Engine/MoraOperation.h"
#include "Mora-Engine/MoraTypes.h"
#include "Vekt-Common/CInputReceiver.h"
#include "Vekt-Common/Interface/IOSTimer.h"
#include "Vekt-Common/Interface/IOSWindow.h"
#include "Vekt-Engine/Interface/ISceneManager.h"
#include "Vekt-Render/CWindowReceiver.h"
#include "Vekt-Render/DirectX/BackBufferPicture.h"
#include "Vekt-Render/DirectX/CRenderDeviceDX.h"
#include "Vekt-Render/Interface/IBufferManager.h"
#include "Vekt-Render/Interface/IMeshManager.h"
#include "Vekt-Render/Interface/IRenderManager.h"
#include "Vekt-Render/Interface/ITextureManager.h"
#include "Vekt-Render/Vekt-Render.h"

namespace mora {

namespace {

// Every MORA_OPERATION in this file passes this as the class part of the operation's name.
constexpr const char* kClassName = "CVektEngine";
constexpr const char* kWindowCaption = "Mora-Engine (Vektor)";
// A full-screen start opens its window at this client size; the device then takes the mode's.
constexpr int kFullscreenWindowWidth = 600;
constexpr int kFullscreenWindowHeight = 400;

// Every camera starts with these settings; its field of view is then fitted to the back buffer.
constexpr float kCameraNearZ = 0.1f;
constexpr float kCameraFarZ = 10000.0f;
constexpr float kCameraAspect = 1.33f;
constexpr float kCameraFOV = 1.0471976f;
// Applied in MakeCamera together with the back buffer's real aspect; kCameraAspect and kCameraFOV
// are only the values the camera is created with.
constexpr float kCameraMinFOV = 0.9239978f;

// RenderFrame clears the back buffer to this colour, and depth to 1.0, at the start of every
// frame.
constexpr std::uint32_t kBackgroundColour = 0xFFC0C0C0u;  // grey 192
// StartOnWindow uses this size when it tries to create Arial as the default font.
constexpr int kDefaultFontSize = 12;

// Takes the owned object behind `object` out of `list` and destroys it; fails with the messages
// given for a null object and for one the list does not hold.
template <class Interface, class Object>
void RemoveOwned(std::vector<std::unique_ptr<Object>>& list, Interface* object, const char* nullMessage,
                 const char* notFoundMessage) {
    // Checked before the search, so a null pointer reports nullMessage rather than
    // notFoundMessage.
    if (object == nullptr) MORA_THROW(nullMessage);
    // Each owned object is converted to Interface* before the comparison, so the base-class
    // adjustment matches the pointer that was handed out as that interface.
    const auto found = std::find_if(list.begin(), list.end(), [object](const std::unique_ptr<Object>& owned) {
        return static_cast<Interface*>(owned.get()) == object;
    });
    if (found == list.end()) MORA_THROW(notFoundMessage);
    // Moving the object out before erasing means its destructor runs only when `removed` goes out
    // of scope. By then the list no longer holds it. For a camera, that destructor removes the
    // core camera from the scene manager.
    std::unique_ptr<Object> removed = std::move(*found);
    list.erase(found);
}

// Only X8R8G8B8 and A8R8G8B8 count. A mode in any other format is skipped by ChooseFullscreenMode.
bool Is32BitFormat(vekt::EPixelFormat format) {
    return format == vekt::kX8R8G8B8 || format == vekt::kA8R8G8B8;
}

// The time base of free-look steering, shared by every engine of the process: the timer reading of
// the previous steered frame.
float& FreeLookTimeBase(vekt::IOSTimer& timer) {
    // This is initialised once, from the first timer passed in. Later calls, even with another
    // engine's timer, return the same variable without reading that timer.
    static float timeBase = timer.GetTime();
    return timeBase;
}

}  // namespace

CVektEngine::CVektEngine() = default;

CVektEngine::~CVektEngine() {
    // Fonts and cameras go before ReleaseStarted. Their destructors call into the texture manager
    // and the scene manager, which ReleaseStarted destroys. defaultFont_ pointed into fonts_, so
    // it is cleared with it.
    fonts_.clear();
    defaultFont_ = nullptr;
    cameras_.clear();
    lights_.clear();
    meshes_.clear();
    sprites_.clear();
    ReleaseStarted();
}

// --- Starting and stopping ---

// A start that fails part-way gives back everything it made and closes its window, so that the
// engine is unstarted again and a later start can open a window of its own.
template <class Start>
void CVektEngine::StartOrUndo(Start start) {
    try {
        start();
    } catch (...) {
        ReleaseStarted();
        // The cleanup runs first, then the original exception is rethrown unchanged, so the
        // caller's operation still fails with the first error.
        throw;
    }
}

void CVektEngine::StartWindowed(int width, int height) {
    MORA_OPERATION(kClassName, "StartWindowed", [&] {
        StartOrUndo([&] {
            // The device has to exist before StartOnWindow, because the window receiver is
            // constructed with it.
            renderDevice_.reset(vekt::CreateRenderDevice(vekt::kAPIDirect3D9));
            StartOnWindow(width, height, vekt::kWindowedMode);
        });
    });
}

bool CVektEngine::StartFullscreen(int width, int height) {
    return MORA_OPERATION(kClassName, "StartFullscreen", [&] {
        bool started = false;
        StartOrUndo([&] {
            renderDevice_.reset(vekt::CreateRenderDevice(vekt::kAPIDirect3D9));
            const int mode = ChooseFullscreenMode(width, height);
            // If no mode qualifies, the new device is released and false is returned without a
            // window. Because nothing is thrown, StartOrUndo has nothing to undo, and the engine
            // stays unstarted.
            if (mode < 0) {
                renderDevice_.reset();
                return;
            }
            // The window opens at a fixed client size. The device's resolution comes from the
            // chosen mode index.
            StartOnWindow(kFullscreenWindowWidth, kFullscreenWindowHeight, mode);
            started = true;
        });
        return started;
    });
}

// What a start makes, released in the order the destructor releases it.
void CVektEngine::ReleaseStarted() {
    // Fonts go first, because each font's destructor removes its core font through the texture
    // manager, which was taken from the device released below.
    fonts_.clear();
    defaultFont_ = nullptr;
    sceneManager_.reset();
    // These manager pointers were taken from the render device, so they are cleared before or with
    // it and are never left dangling.
    renderManager_ = nullptr;
    meshManager_ = nullptr;
    textureManager_ = nullptr;
    renderDevice_.reset();
    // The window is destroyed before the receivers whose addresses it was created with.
    window_.reset();
    inputReceiver_.reset();
    windowReceiver_.reset();
    timer_.reset();
}

int CVektEngine::ChooseFullscreenMode(int width, int height) const {
    // The product is widened to long long, so a request such as 65536 × 65536 cannot overflow int.
    const long long wanted = static_cast<long long>(width) * height;
    int chosen = -1;
    long long chosenDifference = 0;
    // Example: a request for 1000×700 (700000 pixels) against qualifying modes 800×600 (difference
    // 220000) and 1024×768 (difference 86432) picks 1024×768. On a tie, the strict < keeps the
    // earlier index.
    for (std::uint32_t i = 0; i < renderDevice_->GetNumDisplayModes(); ++i) {
        vekt::SDisplayModeProfile profile;
        renderDevice_->GetDisplayModeProfile(i, &profile);
        // Modes are skipped if they are not on the hardware device, report no texture formats, or
        // are not 32-bit.
        if (profile.deviceType != vekt::kHardware || profile.textureFormats == 0 || !Is32BitFormat(profile.format)) {
            continue;
        }
        const long long difference =
            std::llabs(wanted - static_cast<long long>(profile.width) * static_cast<long long>(profile.height));
        if (chosen < 0 || difference < chosenDifference) {
            chosen = static_cast<int>(i);
            chosenDifference = difference;
        }
    }
    return chosen;
}

void CVektEngine::StartOnWindow(int clientWidth, int clientHeight, int modeIndex) {
    // The receivers are made before the window, because CreateOSWindow is given their addresses.
    inputReceiver_ = std::make_unique<vekt::CInputReceiver>();
    windowReceiver_ = std::make_unique<vekt::CWindowReceiver>(renderDevice_.get());
    window_.reset(vekt::CreateOSWindow(kWindowCaption, inputReceiver_.get(), windowReceiver_.get(), clientWidth,
                                       clientHeight));
    // When the window cannot be created this throws, and StartOrUndo then releases the device and
    // both receivers.
    if (window_ == nullptr) MORA_THROW("The window cannot be created");
    timer_.reset(vekt::CreateOSTimer());
    // The device has to be started on the window before its managers are read from it below.
    StartDevice(modeIndex);
    renderManager_ = renderDevice_->GetRenderManager();
    meshManager_ = renderDevice_->GetMeshManager();
    textureManager_ = renderDevice_->GetTextureManager();
    sceneManager_.reset(vekt::CreateSceneManager());
    window_->Show();
    // A font that cannot be created is not an error: defaultFont_ stays null, and GetDefaultFont
    // then returns null.
    vekt::IFont* coreFont = textureManager_->CreateFont("Arial", kDefaultFontSize);
    if (coreFont != nullptr) {
        fonts_.push_back(std::make_unique<CVektFont>(textureManager_, coreFont));
        defaultFont_ = fonts_.back().get();
    }
}

// A device that does not start would leave every later call on a dead device, so the start fails
// here with the device's reason.
void CVektEngine::StartDevice(int modeIndex) {
    const vekt::EResult result = renderDevice_->Start(window_.get(), modeIndex, vekt::kHardware, 0, 1);
    // DescribeResult turns the failing result code into text for the exception message.
    if (result != vekt::kOK) MORA_THROW("The render device cannot start: " + vekt::DescribeResult(result));
}

void CVektEngine::Delete() {
    // Calling Delete requires an engine created with new. The destructor runs here and releases
    // everything, so no member may be touched after Delete returns.
    delete this;
}

void CVektEngine::Stop() {
    MORA_OPERATION(kClassName, "Stop", [&] {
        // Only the OS window is destroyed here. The device, the managers and every created object
        // stay until Delete.
        if (window_ != nullptr) window_->Destroy();
    });
}

bool CVektEngine::IsRunning() {
    // Returns false before a start. Otherwise the answer is whatever the window's ProcessMessages
    // returns on this call.
    return MORA_OPERATION(kClassName, "IsRunning", [&] { return window_ != nullptr && window_->ProcessMessages(); });
}

bool CVektEngine::IsActive() {
    return MORA_OPERATION(kClassName, "IsActive", [&] { return window_ != nullptr && window_->IsActive(); });
}

std::uintptr_t CVektEngine::GetWindowHandle() {
    return MORA_OPERATION(kClassName, "GetWindowHandle", [&]() -> std::uintptr_t {
        if (window_ == nullptr || window_->GetHandle() == nullptr) return 0;
        // GetHandle returns a pointer to where the native handle is stored. That pointer is read
        // as void**, and the stored value is returned as an integer.
        return reinterpret_cast<std::uintptr_t>(*static_cast<void**>(window_->GetHandle()));
    });
}

int CVektEngine::GetWidth() {
    // This is the back buffer's size, not the window's client size. renderDevice_ is used without
    // a check, so this needs a started engine.
    return MORA_OPERATION(kClassName, "GetWidth",
                          [&] { return static_cast<int>(renderDevice_->GetBackBufferWidth()); });
}

int CVektEngine::GetHeight() {
    return MORA_OPERATION(kClassName, "GetHeight",
                          [&] { return static_cast<int>(renderDevice_->GetBackBufferHeight()); });
}

// --- Media ---

void CVektEngine::AddMediaFolder(const std::string& folder) {
    // Like every media call, this needs a started engine, because renderDevice_ is used without a
    // null check.
    MORA_OPERATION(kClassName, "AddMediaFolder", [&] { renderDevice_->AddResourceFolder(folder); });
}

bool CVektEngine::RemoveMediaFolder(const std::string& folder) {
    return MORA_OPERATION(kClassName, "RemoveMediaFolder",
                          [&] { return renderDevice_->RemoveResourceFolder(folder); });
}

void CVektEngine::ClearMediaFolders() {
    MORA_OPERATION(kClassName, "ClearMediaFolders", [&] { renderDevice_->RemoveAllResourceFolders(); });
}

IMesh* CVektEngine::LoadMesh(const std::string& fileName) {
    return MORA_OPERATION(kClassName, "LoadMesh", [&]() -> IMesh* {
        vekt::IMesh* coreMesh = nullptr;
        // The current nextMeshID_ is passed to the import as the mesh's group ID. A failed import
        // returns null without using up that ID.
        if (meshManager_->ImportMesh(fileName, static_cast<std::uint32_t>(nextMeshID_), &coreMesh) != vekt::kOK) {
            return nullptr;
        }
        // The ID is used up once the import succeeds. For example, with nextMeshID_ at 3 the
        // mesh's group is 3 and the next load uses 4, even if the allocation below fails.
        const auto groupID = static_cast<std::uint32_t>(nextMeshID_++);
        if (!AllocateMesh(coreMesh, groupID)) {
            // When allocation fails, AllocateMesh has already discarded the mesh and its group, so
            // the only remaining steps are the message and the null return.
            std::cout << "Can't find/load mesh: " << fileName << std::endl;
            return nullptr;
        }
        renderManager_->SortBuckets();
        // The allocation uses nothrow new, so on failure the core mesh and its group are discarded
        // here instead of being left in the managers.
        auto* mesh = new (std::nothrow) CVektMesh(meshManager_, sceneManager_.get(), renderManager_, coreMesh);
        if (mesh == nullptr) {
            DiscardMesh(coreMesh, groupID);
            return nullptr;
        }
        // From here meshes_ owns the wrapper, and RemoveMesh or the destructor destroys it.
        meshes_.emplace_back(mesh);
        return mesh;
    });
}

// A mesh whose device resources cannot be made (out of video memory) would never draw: it goes
// again, with every buffer and texture surface of its group, which no other mesh shares.
bool CVektEngine::AllocateMesh(vekt::IMesh* coreMesh, std::uint32_t groupID) {
    vekt::EResult result = vekt::kOK;
    // If allocation throws, the mesh and its group are still discarded before the exception
    // propagates.
    try {
        result = coreMesh->AllocateResources();
    } catch (...) {
        DiscardMesh(coreMesh, groupID);
        throw;
    }
    if (result != vekt::kOK) DiscardMesh(coreMesh, groupID);
    return result == vekt::kOK;
}

void CVektEngine::DiscardMesh(vekt::IMesh* coreMesh, std::uint32_t groupID) {
    // The core mesh goes first, then the group's buffers and texture surfaces, both found by
    // groupID.
    meshManager_->RemoveMesh(coreMesh);
    renderDevice_->GetBufferManager()->DeleteGroupBuffers(groupID);
    textureManager_->DeleteGroupTextureSurfaces(groupID);
}

void CVektEngine::RemoveMesh(IMesh* mesh) {
    MORA_OPERATION(kClassName, "RemoveMesh",
                   [&] { RemoveOwned(meshes_, mesh, "Attempt to remove null mesh", "Mesh not found"); });
}

// --- Cameras and lights ---

ICamera* CVektEngine::CreateCamera(int type, float x, float y, float z) {
    return MORA_OPERATION(kClassName, "CreateCamera", [&]() -> ICamera* { return MakeCamera(type, x, y, z); });
}

CVektCamera* CVektEngine::MakeCamera(int type, float x, float y, float z) {
    // The camera is created at (x, y, z) with a zero second vector and kZXY. It then gets the
    // fixed near, far, aspect and field-of-view constants.
    vekt::ICamera* coreCamera =
        sceneManager_->CreateCamera(vekt::CVector3(x, y, z), vekt::CVector3(0, 0, 0), vekt::kZXY, kCameraNearZ,
                                    kCameraFarZ, kCameraAspect, kCameraFOV, 0.0f, false);
    // If the scene manager gives no camera, null is returned and nothing is stored.
    if (coreCamera == nullptr) return nullptr;
    // For example, an 800×600 back buffer gives an aspect of 1.333…, which replaces the fixed
    // creation value in SetFOVMin.
    const float aspect = static_cast<float>(renderDevice_->GetBackBufferWidth()) /
                         static_cast<float>(renderDevice_->GetBackBufferHeight());
    coreCamera->SetFOVMin(kCameraMinFOV, aspect);
    // Once stored, cameras_ owns the wrapper, and its destructor removes the core camera from the
    // scene manager.
    cameras_.push_back(std::make_unique<CVektCamera>(type, sceneManager_.get(), coreCamera));
    return cameras_.back().get();
}

void CVektEngine::RemoveCamera(ICamera* camera) {
    MORA_OPERATION(kClassName, "RemoveCamera",
                   [&] { RemoveOwned(cameras_, camera, "Attempt to remove null camera", "Camera not found"); });
}

void CVektEngine::SetAmbientLight(float, float, float) {
    MORA_OPERATION(kClassName, "SetAmbientLight", [] {});
}

ILight* CVektEngine::CreatePointLight(float, float, float, float, float, float, float) {
    return MORA_OPERATION(kClassName, "CreatePointLight", [&]() -> ILight* {
        lights_.push_back(std::make_unique<CVektLight>());
        return lights_.back().get();
    });
}

void CVektEngine::RemoveLight(ILight* light) {
    MORA_OPERATION(kClassName, "RemoveLight",
                   [&] { RemoveOwned(lights_, light, "Attempt to remove null light", "Light not found"); });
}

// --- Sprites and fonts ---

ISprite* CVektEngine::CreateSprite(const std::string& imageFile, float x, float y, float z) {
    return MORA_OPERATION(kClassName, "CreateSprite", [&]() -> ISprite* {
        vekt::ISprite* coreSprite = textureManager_->CreateSprite(imageFile, vekt::CVector3(x, y, z));
        // If the image cannot be made into a sprite, null is returned and nothing is stored.
        if (coreSprite == nullptr) return nullptr;
        sprites_.push_back(std::make_unique<CVektSprite>(textureManager_, coreSprite));
        return sprites_.back().get();
    });
}

void CVektEngine::RemoveSprite(ISprite* sprite) {
    MORA_OPERATION(kClassName, "RemoveSprite",
                   [&] { RemoveOwned(sprites_, sprite, "Attempt to remove null sprite", "Sprite not found"); });
}

IFont* CVektEngine::GetDefaultFont() {
    // This is null when the default font could not be created at start, or after RemoveFont has
    // removed it.
    return MORA_OPERATION(kClassName, "GetDefaultFont", [&]() -> IFont* { return defaultFont_; });
}

IFont* CVektEngine::CreateFont(const std::string& faceName, int size) {
    return MORA_OPERATION(kClassName, "CreateFont", [&]() -> IFont* {
        vekt::IFont* coreFont = textureManager_->CreateFont(faceName, size);
        if (coreFont == nullptr) return nullptr;
        fonts_.push_back(std::make_unique<CVektFont>(textureManager_, coreFont));
        return fonts_.back().get();
    });
}

void CVektEngine::RemoveFont(IFont* font) {
    MORA_OPERATION(kClassName, "RemoveFont", [&] {
        // This test has to happen before the removal, because afterwards defaultFont_ would point
        // at a destroyed font. If the removal throws, defaultFont_ is left unchanged.
        const bool isDefault = font != nullptr && font == defaultFont_;
        RemoveOwned(fonts_, font, "Attempt to remove null font", "Font not found");
        if (isDefault) defaultFont_ = nullptr;
    });
}

// --- Drawing ---

void CVektEngine::DrawScene(ICamera* camera) {
    MORA_OPERATION(kClassName, "DrawScene", [&] {
        // This is set only when a camera is made just for this frame, and EndFrame removes that
        // camera.
        CVektCamera* temporary = nullptr;
        // A camera that is not a CVektCamera gives null here, and the check below then throws
        // "Camera not found".
        auto* view = dynamic_cast<CVektCamera*>(camera);
        if (camera == nullptr) {
            // With no camera given, the first created camera is used. If there is none at all, a
            // kManual camera is made at the origin.
            view = cameras_.empty() ? (temporary = MakeCamera(kManual, 0, 0, 0)) : cameras_.front().get();
        }
        if (view == nullptr) MORA_THROW("Camera not found");
        try {
            // Steering runs before the scene update, so the update sees this frame's movement.
            if (view->GetType() == kFreeLook) SteerFreeLookCamera(view);
            sceneManager_->Update();
            RenderFrame(view);
        } catch (...) {
            // EndFrame runs on both paths, so the queues are dropped and any temporary camera is
            // removed even when drawing throws.
            EndFrame(temporary);
            throw;
        }
        EndFrame(temporary);
    });
}

// Whatever became of the frame, nothing of it outlives it: the buckets hold pointers into the
// instances, which the program may remove before the next frame, and text queued for a frame that
// was not drawn is dropped as if drawn. A temporary camera goes with its frame, so that it never
// becomes the first camera of a later one.
void CVektEngine::EndFrame(CVektCamera* temporary) {
    renderManager_->DropQueues();
    for (const std::unique_ptr<CVektFont>& font : fonts_) font->Discard();
    // The empty null message can never be used, because temporary is non-null here.
    if (temporary != nullptr) RemoveOwned(cameras_, static_cast<ICamera*>(temporary), "", "Camera not found");
}

void CVektEngine::SteerFreeLookCamera(CVektCamera* camera) {
    // This is a reference to the shared base. It is overwritten with the current time below, so
    // the next steered frame measures from now.
    float& timeBase = FreeLookTimeBase(*timer_);
    const float now = timer_->GetTime();
    // The base is shared by every engine, but each timer counts from its own engine's start: a
    // base read from an engine started earlier lies ahead of this timer. Such a frame counts from
    // this timer's start, so that a camera never moves by a negative time.
    const float elapsed = now >= timeBase ? now - timeBase : std::max(now, 0.0f);
    // Only steered frames advance the base. After frames drawn with other cameras, the first
    // steered frame moves by the whole gap.
    timeBase = now;
    // Example: 0.016 since the last steered frame, at move speed 600, gives 9.6 units per key
    // held. Turn speed 1000 gives 16 per pixel of mouse movement.
    const float moveDistance = camera->GetMoveSpeed() * elapsed;
    const float turnAmount = camera->GetTurnSpeed() * elapsed;
    // Up and down move along the camera's local Z, and right and left along its local X. Opposite
    // keys held together cancel each other.
    if (inputReceiver_->KeyDown(key::kUp)) camera->MoveLocalZ(moveDistance);
    if (inputReceiver_->KeyDown(key::kDown)) camera->MoveLocalZ(-moveDistance);
    if (inputReceiver_->KeyDown(key::kRight)) camera->MoveLocalX(moveDistance);
    if (inputReceiver_->KeyDown(key::kLeft)) camera->MoveLocalX(-moveDistance);
    camera->RotateY(static_cast<float>(inputReceiver_->GetMouseDeltaX()) * turnAmount);
    const float pitch = static_cast<float>(inputReceiver_->GetMouseDeltaY()) * turnAmount;
    // Pitch from the vertical mouse movement uses RotateX on a legacy device and RotateLocalX
    // otherwise.
    if (IsLegacyVektDevice()) {
        camera->RotateX(pitch);
    } else {
        camera->RotateLocalX(pitch);
    }
    // The mouse is put back at half the client size after its deltas are used, for example at
    // (400, 300) in an 800×600 client.
    window_->SetMousePosition(static_cast<int>(static_cast<unsigned>(window_->GetClientWidth()) / 2u),
                              static_cast<int>(static_cast<unsigned>(window_->GetClientHeight()) / 2u));
}

// A device that cannot start a frame (lost, and not yet reset) draws nothing this frame, and the
// next frame tries again. A frame whose drawing fails is still finished, so that the next one can
// start.
void CVektEngine::RenderFrame(CVektCamera* camera) {
    // The back buffer is cleared before StartRender is tried, so this happens even on a frame that
    // is then skipped.
    renderDevice_->ClearBackBuffer(true, kBackgroundColour, true, 1.0f);
    if (renderDevice_->StartRender() != vekt::kOK) return;
    try {
        DrawFrame(camera);
    } catch (...) {
        renderDevice_->FinishRender();
        throw;
    }
    renderDevice_->FinishRender();
    // The back buffer is flipped only after a frame that drew without throwing.
    renderDevice_->FlipBackBuffer();
}

void CVektEngine::DrawFrame(CVektCamera* camera) {
    vekt::ICamera* coreCamera = camera->GetCoreCamera();
    // The scene is rendered from the camera's absolute matrix and its projection. Sprites and then
    // queued text are drawn after it.
    renderManager_->Render(coreCamera->AbsMatrix(), coreCamera->GetProjectionMatrix());
    textureManager_->RenderSprites();
    // Flush also empties each queue. Fonts are flushed in fonts_ order.
    for (const std::unique_ptr<CVektFont>& font : fonts_) font->Flush();
}

IDirect3DDevice9* CVektEngine::Direct3DDevice() const {
    // This is null before a start or for a device that is not the DirectX one, and ReadFrame and
    // SaveScreenshot pass that result on as it is.
    const auto* device = dynamic_cast<const vekt::CRenderDeviceDX*>(renderDevice_.get());
    return device != nullptr ? device->GetD3DDevice() : nullptr;
}

bool CVektEngine::ReadFrame(vekt::SPicture* picture) {
    // Unlike most methods here, this one does not run inside MORA_OPERATION.
    return vekt::ReadBackBuffer(Direct3DDevice(), picture);
}

bool CVektEngine::SaveScreenshot(const std::string& pngFile) {
    return vekt::SaveBackBuffer(Direct3DDevice(), pngFile);
}

void CVektEngine::SetWindowTitle(const std::string& caption) {
    // window_ is used without a check, so this needs a started engine.
    MORA_OPERATION(kClassName, "SetWindowTitle", [&] { window_->SetCaption(caption); });
}

// --- Input and time ---

bool CVektEngine::KeyPressed(int keyCode) {
    // Every input query reads inputReceiver_ without a null check, so these need a started engine.
    return MORA_OPERATION(kClassName, "KeyPressed", [&] { return inputReceiver_->KeyPressed(keyCode); });
}

bool CVektEngine::KeyDown(int keyCode) {
    return MORA_OPERATION(kClassName, "KeyDown", [&] { return inputReceiver_->KeyDown(keyCode); });
}

bool CVektEngine::AnyKeyPressed() {
    return MORA_OPERATION(kClassName, "AnyKeyPressed", [&] { return inputReceiver_->AnyKeyPressed(); });
}

bool CVektEngine::AnyKeyDown() {
    return MORA_OPERATION(kClassName, "AnyKeyDown", [&] { return inputReceiver_->AnyKeyDown(); });
}

int CVektEngine::GetMouseX() {
    return MORA_OPERATION(kClassName, "GetMouseX", [&] { return inputReceiver_->GetMouseX(); });
}

int CVektEngine::GetMouseY() {
    return MORA_OPERATION(kClassName, "GetMouseY", [&] { return inputReceiver_->GetMouseY(); });
}

float CVektEngine::GetMouseWheel() {
    return MORA_OPERATION(kClassName, "GetMouseWheel", [&] { return inputReceiver_->GetMouseWheel(); });
}

int CVektEngine::GetMouseDeltaX() {
    return MORA_OPERATION(kClassName, "GetMouseDeltaX", [&] { return inputReceiver_->GetMouseDeltaX(); });
}

int CVektEngine::GetMouseDeltaY() {
    return MORA_OPERATION(kClassName, "GetMouseDeltaY", [&] { return inputReceiver_->GetMouseDeltaY(); });
}

float CVektEngine::GetMouseWheelDelta() {
    return MORA_OPERATION(kClassName, "GetMouseWheelDelta", [&] { return inputReceiver_->GetMouseWheelDelta(); });
}

void CVektEngine::LockMouse() {
    MORA_OPERATION(kClassName, "LockMouse", [&] { window_->CaptureMouse(); });
}

void CVektEngine::UnlockMouse() {
    MORA_OPERATION(kClassName, "UnlockMouse", [&] { window_->ReleaseMouse(); });
}

float CVektEngine::GetFrameTime() {
    // This is the lap time from the engine's own timer. It is independent of the free-look time
    // base, which only SteerFreeLookCamera advances.
    return MORA_OPERATION(kClassName, "GetFrameTime", [&] { return timer_->GetLapTime(); });
}

}  // namespace mora
