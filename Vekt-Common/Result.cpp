#include "Vekt-Common/Interface/Result.h"

namespace vekt {

namespace {

struct SResultText {
    EResult result;
    const char* name;
    const char* meaning;
};

constexpr SResultText kResultTexts[] = {
    {kOK, "kOK", "success"},
    {kAdjusted, "kAdjusted", "success, but a format or size was adjusted to what the device accepts"},
    {kNotFound, "kNotFound", "the object is not held by this manager or buffer"},
    {kFailure, "kFailure", "the .x reader cannot be set up"},
    {kInvalidWindow, "kInvalidWindow", "not a usable window for the device"},
    {kInvalidDeviceType, "kInvalidDeviceType", "device type not allowed"},
    {kUnsupportedCaps, "kUnsupportedCaps", "requested mode capabilities not available"},
    {kInvalidModeIndex, "kInvalidModeIndex", "display-mode index out of range"},
    {kInvalidBackBufferCount, "kInvalidBackBufferCount", "back-buffer count not 1 to 3"},
    {kInvalidFormat, "kInvalidFormat", "data in a form the engine cannot use"},
    {kDitheringFailure, "kDitheringFailure", "dithering cannot be switched on"},
    {kModeNotSupported, "kModeNotSupported", "the display mode cannot be used"},
    {kBackBufferCountReduced, "kBackBufferCountReduced", "too many back buffers; the count was lowered"},
    {kUnsupportedFormat, "kUnsupportedFormat", "pixel format without an engine equivalent or not usable"},
    {kOutOfMemory, "kOutOfMemory", "system memory exhausted"},
    {kOutOfVideoMemory, "kOutOfVideoMemory", "video memory exhausted"},
    {kDeviceLost, "kDeviceLost", "the device is lost and must be reset"},
    {kDeviceFailure, "kDeviceFailure", "the device failed to report capabilities or to present"},
    {kBufferFull, "kBufferFull", "no room in a root buffer"},
    {kSurfaceFull, "kSurfaceFull", "a texture surface takes no further texture"},
    {kResourceNotFound, "kResourceNotFound", "a model, image or font cannot be found or created"},
    {kNoFileSource, "kNoFileSource", "a texture without a file to load"},
    {kFileError, "kFileError", "a file missing, unreadable or of the wrong kind"},
    {kDeviceBusy, "kDeviceBusy", "a device start or reset is already in progress"},
};

const SResultText* FindResultText(EResult result) {
    for (const SResultText& text : kResultTexts) {
        if (text.result == result) return &text;
    }
    return nullptr;
}

}  // namespace

const char* ResultName(EResult result) {
    const SResultText* text = FindResultText(result);
    return text != nullptr ? text->name : "unknown result";
}

const char* ResultMeaning(EResult result) {
    const SResultText* text = FindResultText(result);
    return text != nullptr ? text->meaning : "a code the engine does not define";
}

std::string DescribeResult(EResult result) {
    return std::to_string(static_cast<int>(result)) + " " + ResultName(result) + ": " + ResultMeaning(result);
}

}  // namespace vekt
