// The window receiver resets the device when the client area takes a new, non-empty size.

#include <gtest/gtest.h>

#include "TestRenderDevice.h"
#include "Vekt-Render/CWindowReceiver.h"

using namespace vekt;
using namespace test_device;

namespace {

SEvent Resized(int width, int height, std::int32_t category = kWindowEvent, std::int32_t type = kWindowResized) {
    return SEvent{category, type, width, height, 0, 0.0f};
}

TEST(WindowReceiverTest, OnlyANewNonEmptySizeResetsACreatedDevice) {
    SScript script;
    script.hardwareID = Hardware(1);
    CTestRenderDevice device("", script);
    CWindowReceiver receiver(&device);

    receiver.OnEvent(Resized(800, 600));  // no device created yet
    EXPECT_TRUE(device.events.empty());

    ASSERT_EQ(device.Start(nullptr, kWindowedMode, kHardware, 0, 1), kOK);
    device.events.clear();
    const SEvent ignored[] = {Resized(0, 0), Resized(640, 0), Resized(640, 480), Resized(800, 600, kInputEvent),
                              Resized(800, 600, kWindowEvent, 2)};
    for (const SEvent& event : ignored) receiver.OnEvent(event);
    EXPECT_TRUE(device.events.empty());

    receiver.OnEvent(Resized(800, 600));
    receiver.OnEvent(Resized(800, 601, kWindowEvent, 1));
    ASSERT_EQ(device.events.size(), 4u);
    EXPECT_EQ(device.events[0], "reset device 2147483645 2147483645 2147483645");
    EXPECT_EQ(device.events[2], device.events[0]);
}

}  // namespace
