#include "3DEngine/IrrlichtPaths.h"

#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Vekt-Render/FileSystemPath.h"

namespace mora::irrlicht_paths {

std::string WithTrailingBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

bool IsReadableFile(const std::string& path) {
    if (path.empty()) return false;
    const std::string onDisk = vekt::FileSystemPath(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(onDisk, error)) return false;
    return std::ifstream(onDisk, std::ios::binary).is_open();
}

irr::core::stringw ToWide(const std::string& text) {
    irr::core::stringw wide;
    wide.reserve(static_cast<irr::u32>(text.size()) + 1);
    for (const char byte : text) wide.append(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return wide;
}

}  // namespace mora::irrlicht_paths
