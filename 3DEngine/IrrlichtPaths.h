#pragma once
// Path and text helpers shared by the Irrlicht front end. Media folders keep the Windows form the
// front end promises (a trailing backslash); what reaches the file system goes through
// vekt::FileSystemPath, as the core's own file names do.

#include <irrString.h>

#include <string>

namespace mora::irrlicht_paths {

// The folder with a backslash appended unless it already ends in one.
std::string WithTrailingBackslash(std::string folder);

// True when the path names a regular file that opens for reading.
bool IsReadableFile(const std::string& path);

// Latin-1 bytes widened to the wide characters Irrlicht's captions and fonts take.
irr::core::stringw ToWide(const std::string& text);

}  // namespace mora::irrlicht_paths
