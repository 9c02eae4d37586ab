#include "3DEngine/IrrlichtEngine.h"

#include <irrlicht.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>

#include "3DEngine/IrrlichtCamera.h"
#include "3DEngine/IrrlichtFont.h"
#include "3DEngine/IrrlichtLight.h"
#include "3DEngine/IrrlichtMesh.h"
#include "3DEngine/IrrlichtPaths.h"
#include "3DEngine/IrrlichtXFileCheck.h"
#include "Mora-Engine/MoraOperation.h"
#include "Mora-Engine/MoraTypes.h"
#include "Platform/Win32/Win32Time.h"
#include "Vekt-Render/FileSystemPath.h"

namespace mora {

namespace {

using irr::core::vector3df;
using namespace irrlicht_paths;

constexpr const char* kClassName = "CIrrlichtEngine";
constexpr irr::u32 kBitsPerPixel = 16;
// Vertical field of view of every camera, in radians.
constexpr float kFieldOfView = 0.92397f;
// Speeds of the steered cameras: degrees per pixel (first-person), units per millisecond.
constexpr float kFreeLookTurnSpeed = 100.0f;
constexpr float kFreeLookMoveSpeed = 0.2f;
constexpr float kOrbitRotateSpeed = -150.0f;
constexpr float kOrbitZoomSpeed = 20.0f;
constexpr float kOrbitTranslateSpeed = 150.0f;
const irr::video::SColor kBackground(0, 200, 200, 200);

irr::IrrlichtDevice* CreateDevice(irr::video::E_DRIVER_TYPE driverType, int width, int height,
                                  irr::IEventReceiver* receiver) {
    const irr::core::dimension2du size(static_cast<irr::u32>(width), static_cast<irr::u32>(height));
    return irr::createDevice(driverType, size, kBitsPerPixel, false, false, false, receiver);
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Takes the owned object matching `object` out of `list`; fails with the messages given.
template <class Interface, class Object>
void RemoveOwned(std::vector<std::unique_ptr<Object>>& list, Interface* object, const char* nullMessage,
                 const char* notFoundMessage) {
    if (object == nullptr) MORA_THROW(nullMessage);
    const auto found = std::find_if(list.begin(), list.end(),
                                    [object](const auto& owned) { return static_cast<Interface*>(owned.get()) == object; });
    if (found == list.end()) MORA_THROW(notFoundMessage);
    list.erase(found);
}

// Wraps a scene node Irrlicht just made; the node leaves the scene again if wrapping fails.
template <class Object, class Node>
Object* Adopt(std::vector<std::unique_ptr<Object>>& list, Node* node, int type, irr::scene::ISceneManager* sceneManager) {
    try {
        list.push_back(std::make_unique<Object>(type, node, sceneManager));
    } catch (...) {
        node->remove();
        throw;
    }
    return list.back().get();
}

}  // namespace

CIrrlichtEngine::CIrrlichtEngine() = default;

CIrrlichtEngine::~CIrrlichtEngine() {
    fonts_.clear();
    defaultFont_ = nullptr;
    cameras_.clear();
    lights_.clear();
    meshes_.clear();
    if (device_ != nullptr) device_->drop();
}

void CIrrlichtEngine::RequireStarted() const {
    if (device_ == nullptr) MORA_THROW("Engine not started");
}

bool CIrrlichtEngine::StartFullscreen(int, int) {
    return MORA_OPERATION(kClassName, "StartFullscreen", [&] {
        MORA_WARNING("Fullscreen not supported for Irrlicht devices");
        return false;
    });
}

void CIrrlichtEngine::StartWindowed(int width, int height) {
    MORA_OPERATION(kClassName, "StartWindowed", [&] {
        if (device_ != nullptr) MORA_THROW("Engine already started");
        if (width <= 0 || height <= 0) MORA_THROW("Invalid window size");
        device_ = CreateDevice(irr::video::EDT_OPENGL, width, height, &receiver_);
        if (device_ == nullptr) device_ = CreateDevice(irr::video::EDT_BURNINGSVIDEO, width, height, &receiver_);
        if (device_ == nullptr) MORA_THROW("Irrlicht device could not be created");

        device_->getLogger()->setLogLevel(irr::ELL_WARNING);
        device_->setWindowCaption(L"Mora-Engine (Irrlicht)");
        driver_ = device_->getVideoDriver();
        windowData_ = driver_->getExposedVideoData();
        sceneManager_ = device_->getSceneManager();
        gui_ = device_->getGUIEnvironment();
        fonts_.push_back(std::make_unique<CIrrlichtFont>(gui_->getBuiltInFont()));
        defaultFont_ = fonts_.back().get();
        receiver_.Bind(device_->getCursorControl());
        driver_->setTextureCreationFlag(irr::video::ETCF_ALWAYS_32_BIT, true);
        StartFrameTimer();
    });
}

void CIrrlichtEngine::StartFrameTimer() {
    LARGE_INTEGER frequency{};
    hasPerformanceCounter_ = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    counterFrequency_ = frequency.QuadPart;
    LARGE_INTEGER count{};
    if (hasPerformanceCounter_) QueryPerformanceCounter(&count);
    previousCount_ = count.QuadPart;
}

void CIrrlichtEngine::Delete() { delete this; }

void CIrrlichtEngine::Stop() {
    MORA_OPERATION(kClassName, "Stop", [&] {
        if (device_ != nullptr) device_->closeDevice();
    });
}

bool CIrrlichtEngine::IsRunning() {
    return MORA_OPERATION(kClassName, "IsRunning", [&] { return device_ != nullptr && device_->run(); });
}

bool CIrrlichtEngine::IsActive() {
    return MORA_OPERATION(kClassName, "IsActive", [&] {
        RequireStarted();
        return device_->isWindowActive();
    });
}

std::uintptr_t CIrrlichtEngine::GetWindowHandle() {
    return MORA_OPERATION(kClassName, "GetWindowHandle", [&]() -> std::uintptr_t {
        RequireStarted();
        switch (driver_->getDriverType()) {
            case irr::video::EDT_OPENGL:
            case irr::video::EDT_BURNINGSVIDEO:
                return windowData_.OpenGLLinux.X11Window;
            default:
                return 0;
        }
    });
}

int CIrrlichtEngine::GetWidth() {
    return MORA_OPERATION(kClassName, "GetWidth", [&] {
        RequireStarted();
        return static_cast<int>(driver_->getScreenSize().Width);
    });
}

int CIrrlichtEngine::GetHeight() {
    return MORA_OPERATION(kClassName, "GetHeight", [&] {
        RequireStarted();
        return static_cast<int>(driver_->getScreenSize().Height);
    });
}

void CIrrlichtEngine::AddMediaFolder(const std::string& folder) {
    MORA_OPERATION(kClassName, "AddMediaFolder", [&] { mediaFolders_.push_back(WithTrailingBackslash(folder)); });
}

bool CIrrlichtEngine::RemoveMediaFolder(const std::string& folder) {
    return MORA_OPERATION(kClassName, "RemoveMediaFolder", [&] {
        const auto found = std::find(mediaFolders_.begin(), mediaFolders_.end(), WithTrailingBackslash(folder));
        if (found == mediaFolders_.end()) return false;
        mediaFolders_.erase(found);
        return true;
    });
}

void CIrrlichtEngine::ClearMediaFolders() {
    MORA_OPERATION(kClassName, "ClearMediaFolders", [&] { mediaFolders_.clear(); });
}

std::string CIrrlichtEngine::FindMediaFile(const std::string& fileName) const {
    if (IsReadableFile(fileName)) return fileName;
    for (const std::string& folder : mediaFolders_) {
        if (IsReadableFile(folder + fileName)) return folder + fileName;
    }
    return {};
}

IMesh* CIrrlichtEngine::LoadMesh(const std::string& fileName) {
    return MORA_OPERATION(kClassName, "LoadMesh", [&]() -> IMesh* {
        RequireStarted();
        const std::string found = FindMediaFile(fileName);
        if (found.empty()) return nullptr;
        return LoadFoundMesh(vekt::FileSystemPath(found));
    });
}

IMesh* CIrrlichtEngine::LoadFoundMesh(const std::string& path) {
    const std::size_t nameStart = path.find_last_of('/') + 1;  // 0 when there is no folder
    const std::string folder = path.substr(0, nameStart);
    const std::string fileName = path.substr(nameStart);
    const std::size_t dot = fileName.find_last_of('.');
    const std::string baseName = fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : Lowercase(fileName.substr(dot));

    irr::scene::IAnimatedMesh* mesh = nullptr;
    if (extension == ".pk3") {
        // A Quake 3 level: its archive joins the file system, and the level inside it shares its name.
        if (!device_->getFileSystem()->addFileArchive(path.c_str(), true, true, irr::io::EFAT_ZIP)) return nullptr;
        mesh = GetIrrlichtMesh(folder + baseName + ".bsp");
    } else if (extension == ".x" && !IsMeshCached(path)) {
        const std::string refusal = WhyIrrlichtMayNotLoadXFile(path);
        if (!refusal.empty()) {
            device_->getLogger()->log(("Could not load mesh, " + refusal).c_str(), path.c_str(), irr::ELL_ERROR);
            return nullptr;
        }
        mesh = GetIrrlichtMesh(path);
    } else {
        mesh = GetIrrlichtMesh(path);
    }
    if (mesh == nullptr) return nullptr;
    meshes_.push_back(std::make_unique<CIrrlichtMesh>(driver_, sceneManager_, mesh, baseName, folder));
    return meshes_.back().get();
}

bool CIrrlichtEngine::IsMeshCached(const std::string& path) const {
    return sceneManager_->getMeshCache()->getMeshByName(path.c_str()) != nullptr;
}

// Irrlicht itself is built without exceptions: memory running out inside it passes through it
// as std::bad_alloc, which becomes the front end's own error here.
irr::scene::IAnimatedMesh* CIrrlichtEngine::GetIrrlichtMesh(const std::string& path) {
    try {
        return sceneManager_->getMesh(path.c_str());
    } catch (const std::bad_alloc&) {
        MORA_THROW("Not enough memory to load mesh " + path);
    }
}

void CIrrlichtEngine::RemoveMesh(IMesh* mesh) {
    MORA_OPERATION(kClassName, "RemoveMesh",
                   [&] { RemoveOwned(meshes_, mesh, "Attempt to remove null mesh", "Mesh not found"); });
}

ICamera* CIrrlichtEngine::CreateCamera(int type, float x, float y, float z) {
    return MORA_OPERATION(kClassName, "CreateCamera", [&]() -> ICamera* {
        RequireStarted();
        const vector3df position(x, y, z);
        const vector3df target(x, y, z + 100.0f);
        irr::scene::ICameraSceneNode* camera = nullptr;
        switch (type) {
            case kManual:
                camera = sceneManager_->addCameraSceneNode(nullptr, position, target);
                break;
            case kFreeLook:
                camera = sceneManager_->addCameraSceneNodeFPS(nullptr, kFreeLookTurnSpeed, kFreeLookMoveSpeed);
                break;
            case kOrbit:
                camera = sceneManager_->addCameraSceneNodeMaya(nullptr, kOrbitRotateSpeed, kOrbitZoomSpeed, kOrbitTranslateSpeed);
                break;
            default:
                MORA_THROW("Invalid camera type");
        }
        if (camera == nullptr) return nullptr;
        camera->setPosition(position);
        camera->setTarget(target);
        camera->setFOV(kFieldOfView);
        return Adopt(cameras_, camera, type, sceneManager_);
    });
}

void CIrrlichtEngine::RemoveCamera(ICamera* camera) {
    MORA_OPERATION(kClassName, "RemoveCamera", [&] {
        RemoveOwned(cameras_, camera, "Attempt to remove null camera", "Camera not found");
        // Some camera must stay active: the newest one left takes over.
        if (sceneManager_->getActiveCamera() == nullptr && !cameras_.empty()) {
            sceneManager_->setActiveCamera(cameras_.back()->GetCameraNode());
        }
    });
}

void CIrrlichtEngine::SetAmbientLight(float red, float green, float blue) {
    MORA_OPERATION(kClassName, "SetAmbientLight", [&] {
        RequireStarted();
        // Irrlicht's scene manager hands its ambient colour to the driver at every frame.
        sceneManager_->setAmbientLight(irr::video::SColorf(red, green, blue));
    });
}

ILight* CIrrlichtEngine::CreatePointLight(float x, float y, float z, float red, float green, float blue, float radius) {
    return MORA_OPERATION(kClassName, "CreatePointLight", [&]() -> ILight* {
        RequireStarted();
        const irr::video::SColorf colour(red, green, blue);
        irr::scene::ILightSceneNode* light = sceneManager_->addLightSceneNode(nullptr, vector3df(x, y, z), colour, radius);
        if (light == nullptr) return nullptr;
        light->getLightData().SpecularColor = colour;
        return Adopt(lights_, light, static_cast<int>(kPointLight), sceneManager_);
    });
}

void CIrrlichtEngine::RemoveLight(ILight* light) {
    MORA_OPERATION(kClassName, "RemoveLight",
                   [&] { RemoveOwned(lights_, light, "Attempt to remove null light", "Light not found"); });
}

ISprite* CIrrlichtEngine::CreateSprite(const std::string&, float, float, float) {
    return MORA_OPERATION(kClassName, "CreateSprite", [&]() -> ISprite* {
        MORA_WARNING("Sprites are not supported for Irrlicht devices");
        return nullptr;
    });
}

void CIrrlichtEngine::RemoveSprite(ISprite*) {
    MORA_OPERATION(kClassName, "RemoveSprite", [&] { MORA_WARNING("Sprites are not supported for Irrlicht devices"); });
}

void CIrrlichtEngine::DrawScene(ICamera* camera) {
    MORA_OPERATION(kClassName, "DrawScene", [&] {
        RequireStarted();
        DrawFrame(camera);
    });
}

void CIrrlichtEngine::DrawFrame(ICamera* camera) {
    for (const auto& owned : cameras_) {
        if (static_cast<ICamera*>(owned.get()) == camera) sceneManager_->setActiveCamera(owned->GetCameraNode());
        owned->PrepareFrame();
    }
    driver_->beginScene(true, true, kBackground);
    std::exception_ptr failure;
    try {
        sceneManager_->drawAll();
        gui_->drawAll();
    } catch (...) {
        failure = std::current_exception();
    }
    // Every queue empties at every frame, even when one request in it is bad.
    for (const auto& font : fonts_) {
        try {
            font->Flush();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    driver_->endScene();
    if (failure) std::rethrow_exception(failure);
}

void CIrrlichtEngine::SetWindowTitle(const std::string& caption) {
    MORA_OPERATION(kClassName, "SetWindowTitle", [&] {
        RequireStarted();
        device_->setWindowCaption(ToWide(caption).c_str());
    });
}

IFont* CIrrlichtEngine::GetDefaultFont() {
    return MORA_OPERATION(kClassName, "GetDefaultFont", [&]() -> IFont* { return defaultFont_; });
}

IFont* CIrrlichtEngine::CreateFont(const std::string& fileName, int) {
    return MORA_OPERATION(kClassName, "CreateFont", [&]() -> IFont* {
        RequireStarted();
        const std::string found = FindMediaFile(fileName);
        if (found.empty()) return nullptr;
        irr::gui::IGUIFont* font = gui_->getFont(vekt::FileSystemPath(found).c_str());
        if (font == nullptr) return nullptr;
        fonts_.push_back(std::make_unique<CIrrlichtFont>(font));
        return fonts_.back().get();
    });
}

void CIrrlichtEngine::RemoveFont(IFont* font) {
    MORA_OPERATION(kClassName, "RemoveFont", [&] {
        RemoveOwned(fonts_, font, "Attempt to remove null font", "Font not found");
        if (font == defaultFont_) defaultFont_ = nullptr;
    });
}

bool CIrrlichtEngine::KeyPressed(int keyCode) {
    return MORA_OPERATION(kClassName, "KeyPressed", [&] { return receiver_.KeyPressed(keyCode); });
}

bool CIrrlichtEngine::KeyDown(int keyCode) {
    return MORA_OPERATION(kClassName, "KeyDown", [&] { return receiver_.KeyDown(keyCode); });
}

bool CIrrlichtEngine::AnyKeyPressed() {
    return MORA_OPERATION(kClassName, "AnyKeyPressed", [&] {
        MORA_WARNING("AnyKey is not supported for Irrlicht devices");
        return false;
    });
}

bool CIrrlichtEngine::AnyKeyDown() {
    return MORA_OPERATION(kClassName, "AnyKeyDown", [&] {
        MORA_WARNING("AnyKey is not supported for Irrlicht devices");
        return false;
    });
}

int CIrrlichtEngine::GetMouseX() {
    return MORA_OPERATION(kClassName, "GetMouseX", [&] { return receiver_.GetMouseX(); });
}

int CIrrlichtEngine::GetMouseY() {
    return MORA_OPERATION(kClassName, "GetMouseY", [&] { return receiver_.GetMouseY(); });
}

float CIrrlichtEngine::GetMouseWheel() {
    return MORA_OPERATION(kClassName, "GetMouseWheel", [&] { return receiver_.GetMouseWheel(); });
}

int CIrrlichtEngine::GetMouseDeltaX() {
    return MORA_OPERATION(kClassName, "GetMouseDeltaX", [&] { return receiver_.TakeMouseDeltaX(); });
}

int CIrrlichtEngine::GetMouseDeltaY() {
    return MORA_OPERATION(kClassName, "GetMouseDeltaY", [&] { return receiver_.TakeMouseDeltaY(); });
}

float CIrrlichtEngine::GetMouseWheelDelta() {
    return MORA_OPERATION(kClassName, "GetMouseWheelDelta", [&] { return receiver_.TakeMouseWheelDelta(); });
}

void CIrrlichtEngine::LockMouse() {
    MORA_OPERATION(kClassName, "LockMouse", [&] {
        RequireStarted();
        if (receiver_.IsCaptured()) return;
        irr::gui::ICursorControl* cursor = device_->getCursorControl();
        savedCursor_ = cursor->getPosition();
        cursor->setVisible(false);
        cursor->setPosition(0.5f, 0.5f);
        receiver_.Capture(cursor->getPosition());
    });
}

void CIrrlichtEngine::UnlockMouse() {
    MORA_OPERATION(kClassName, "UnlockMouse", [&] {
        if (!receiver_.IsCaptured()) return;
        irr::gui::ICursorControl* cursor = device_->getCursorControl();
        cursor->setPosition(savedCursor_);
        cursor->setVisible(true);
        receiver_.Release();
    });
}

float CIrrlichtEngine::GetFrameTime() {
    return MORA_OPERATION(kClassName, "GetFrameTime", [&] {
        if (!hasPerformanceCounter_) return 0.0f;
        LARGE_INTEGER count{};
        QueryPerformanceCounter(&count);
        const std::int64_t elapsed = count.QuadPart - previousCount_;
        previousCount_ = count.QuadPart;
        return static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(counterFrequency_));
    });
}

}  // namespace mora
