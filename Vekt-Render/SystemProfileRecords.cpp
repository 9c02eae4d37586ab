#include "Vekt-Render/SystemProfileRecords.h"

#include <cstdint>
#include <limits>
#include <string>

namespace vekt {

namespace {

// Longest adapter description or driver name accepted back from a file.
constexpr long long kMaxTextLength = 4096;

// Reads a decimal number into `value`, failing the stream when it lies outside [low, high].
template <class T>
std::istream& ReadNumber(std::istream& in, T& value, long long low, long long high) {
    long long number = 0;
    if (in >> number) {
        if (number < low || number > high) {
            in.setstate(std::ios::failbit);
        } else {
            value = static_cast<T>(number);
        }
    }
    return in;
}

template <class T>
std::istream& ReadNumber(std::istream& in, T& value) {
    return ReadNumber(in, value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

void WriteText(std::ostream& out, const char* label, const std::string& text) {
    out << label << ' ' << text.size() << ' ' << text << '\n';
}

std::istream& ReadText(std::istream& in, const char* label, std::string& text) {
    std::size_t length = 0;
    if (!ExpectWord(in, label) || !ReadNumber(in, length, 0, kMaxTextLength)) return in;
    if (in.get() != ' ') {
        in.setstate(std::ios::failbit);
        return in;
    }
    std::string read(length, '\0');
    if (in.read(read.data(), static_cast<std::streamsize>(length))) text = std::move(read);
    return in;
}

// A record ends with its line: without this a file cut inside its last number, or with
// something stuck to it, would still read as a whole record.
std::istream& ExpectLineEnd(std::istream& in) {
    if (in.get() != '\n') in.setstate(std::ios::failbit);
    return in;
}

bool IsKnownDeviceType(long long type) { return type == kHardware || type == kSoftware || type == kReference; }

}  // namespace

std::istream& ExpectWord(std::istream& in, const char* expected) {
    std::string word;
    if (in >> word && word != expected) in.setstate(std::ios::failbit);
    return in;
}

std::ostream& WriteHardwareID(std::ostream& out, const SHardwareID& id) {
    out << "HardwareID: " << id.numBytes;
    for (int i = 0; i < id.numBytes && i < kMaxHardwareIDBytes; ++i) out << ' ' << unsigned(id.bytes[i]);
    out << '\n';
    WriteText(out, "Description:", id.description);
    WriteText(out, "Driver:", id.driver);
    return out << '\n';
}

std::istream& ReadHardwareID(std::istream& in, SHardwareID& id) {
    SHardwareID read;
    if (!ExpectWord(in, "HardwareID:") || !ReadNumber(in, read.numBytes, 0, kMaxHardwareIDBytes)) return in;
    for (int i = 0; i < read.numBytes; ++i) {
        if (!ReadNumber(in, read.bytes[i])) return in;
    }
    if (ReadText(in, "Description:", read.description) && ReadText(in, "Driver:", read.driver)) id = read;
    return in;
}

std::ostream& WriteDisplayModeProfile(std::ostream& out, const SDisplayModeProfile& profile) {
    out << "Profile: " << profile.deviceType << ' ' << profile.width << ' ' << profile.height << ' '
        << profile.format << ' ' << profile.numRefreshRates;
    for (int i = 0; i < profile.numRefreshRates && i < kMaxRefreshRates; ++i) out << ' ' << profile.refreshRates[i];
    return out << ' ' << profile.modeCaps << ' ' << profile.textureFormats << '\n';
}

std::istream& ReadDisplayModeProfile(std::istream& in, SDisplayModeProfile& profile) {
    SDisplayModeProfile read;
    std::int32_t deviceType = 0;
    std::int32_t format = 0;
    if (!ExpectWord(in, "Profile:") || !ReadNumber(in, deviceType) || !ReadNumber(in, read.width) ||
        !ReadNumber(in, read.height) || !ReadNumber(in, format) ||
        !ReadNumber(in, read.numRefreshRates, 0, kMaxRefreshRates))
        return in;
    if (!IsKnownDeviceType(deviceType) || PixelFormatBits(static_cast<EPixelFormat>(format)) < 0) {
        in.setstate(std::ios::failbit);
        return in;
    }
    read.deviceType = static_cast<EDeviceType>(deviceType);
    read.format = static_cast<EPixelFormat>(format);
    for (int i = 0; i < read.numRefreshRates; ++i) {
        if (!ReadNumber(in, read.refreshRates[i])) return in;
    }
    if (ReadNumber(in, read.modeCaps) && ReadNumber(in, read.textureFormats) && ExpectLineEnd(in)) profile = read;
    return in;
}

}  // namespace vekt
