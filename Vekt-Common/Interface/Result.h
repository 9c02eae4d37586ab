#pragma once
// The core engine's result code: ordinary failures are returned as one of these (0 is success);
// misuse and unexpected failures throw CFatalException instead.

#include <cstdint>
#include <string>

namespace vekt {

enum EResult : std::int32_t {
    kOK = 0,
    kAdjusted = 1,                 // success; a format or size was adjusted to what the device accepts
    kNotFound = 2,                 // the object is not held by this manager or buffer
    kFailure = 3,                  // the .x reader cannot be set up
    kInvalidWindow = 4,            // not a usable window for the device
    kInvalidDeviceType = 5,        // device type not allowed
    kUnsupportedCaps = 6,          // requested mode capabilities not available
    kInvalidModeIndex = 7,         // display-mode index out of range
    kInvalidBackBufferCount = 8,   // back-buffer count not 1 to 3
    kInvalidFormat = 12,           // data in a form the engine cannot use
    kDitheringFailure = 15,        // dithering cannot be switched on
    kModeNotSupported = 16,        // the display mode cannot be used
    kBackBufferCountReduced = 17,  // too many back buffers; the count was lowered
    kUnsupportedFormat = 18,       // pixel format without an engine equivalent or not usable
    kOutOfMemory = 22,             // system memory exhausted
    kOutOfVideoMemory = 23,        // video memory exhausted
    kDeviceLost = 24,              // the device is lost and must be reset
    kDeviceFailure = 25,           // the device failed to report capabilities or to present
    kBufferFull = 27,              // no room in a root buffer
    kSurfaceFull = 30,             // a texture surface takes no further texture
    kResourceNotFound = 31,        // a model, image or font cannot be found or created
    kNoFileSource = 32,            // a texture without a file to load
    kFileError = 33,               // a file missing, unreadable or of the wrong kind
    kDeviceBusy = 34,              // a device start or reset is already in progress
};

// The code's name ("kInvalidFormat"), or "unknown result" for a value that is none of the above.
const char* ResultName(EResult result);
// What the code means, in a few words ("data in a form the engine cannot use").
const char* ResultMeaning(EResult result);
// Both with the number, for people: "12 kInvalidFormat: data in a form the engine cannot use".
std::string DescribeResult(EResult result);

}  // namespace vekt
