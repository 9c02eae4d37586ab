#pragma once
// Text records of the system profile file. Each is written with formatted stream output and read
// back token by token; a truncated or malformed record puts the stream into the failed state.
//
//   HardwareID: <numBytes> <byte> ... <byte>          bytes in decimal
//   Description: <length> <text>                      the text exactly, after one space
//   Driver: <length> <text>
//   Profile: <deviceType> <width> <height> <format> <numRefreshRates> <rate> ... <modeCaps> <textureFormats>
//
// A profile record ends with its newline, so that a file cut inside its last number fails.

#include <istream>
#include <ostream>

#include "Vekt-Render/Interface/IRenderDevice.h"

namespace vekt {

// Reads one word and fails the stream when it is not `expected`.
std::istream& ExpectWord(std::istream& in, const char* expected);

std::ostream& WriteHardwareID(std::ostream& out, const SHardwareID& id);
std::istream& ReadHardwareID(std::istream& in, SHardwareID& id);

std::ostream& WriteDisplayModeProfile(std::ostream& out, const SDisplayModeProfile& profile);
std::istream& ReadDisplayModeProfile(std::istream& in, SDisplayModeProfile& profile);

}  // namespace vekt
