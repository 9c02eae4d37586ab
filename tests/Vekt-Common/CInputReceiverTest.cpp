#include <gtest/gtest.h>

#include "ExpectThrows.h"
#include "Vekt-Common/CInputReceiver.h"

using vekt::CInputReceiver;
using vekt::SEvent;

namespace {

SEvent Input(std::int32_t type, std::int32_t code, std::int32_t x = 0, std::int32_t y = 0, float wheel = 0.0f) {
    return {vekt::kInputEvent, type, code, x, y, wheel};
}

void Press(CInputReceiver& input, int code) { input.OnEvent(Input(vekt::kInputPressed, code)); }
void Release(CInputReceiver& input, int code) { input.OnEvent(Input(vekt::kInputReleased, code)); }

}  // namespace

TEST(InputReceiver, AHeldKeyWithAutoRepeatIsOnePress) {
    CInputReceiver input;
    Press(input, 'W');
    Press(input, 'W');
    EXPECT_TRUE(input.KeyPressed('W'));
    Press(input, 'W');
    EXPECT_FALSE(input.KeyPressed('W'));
    EXPECT_TRUE(input.KeyDown('W'));
    EXPECT_TRUE(input.KeyDown('W'));
    Release(input, 'W');
    EXPECT_FALSE(input.KeyDown('W'));
    EXPECT_FALSE(input.KeyPressed('W'));
    Press(input, 'W');
    EXPECT_TRUE(input.KeyPressed('W')) << "a new press is a new hit";
}

TEST(InputReceiver, KeyDownConsumesTheHitOfAFreshPress) {
    CInputReceiver input;
    Press(input, 'A');
    EXPECT_TRUE(input.KeyDown('A'));
    EXPECT_FALSE(input.KeyPressed('A'));
    EXPECT_FALSE(input.AnyKeyPressed()) << "any key report consumes the any-key hit";
    EXPECT_FALSE(input.KeyDown('D'));
}

TEST(InputReceiver, AnyKeyFollowsTheKeysHeld) {
    CInputReceiver input;
    EXPECT_FALSE(input.AnyKeyDown());
    Press(input, 'A');
    Press(input, 1);  // left mouse button
    EXPECT_TRUE(input.AnyKeyPressed());
    EXPECT_FALSE(input.AnyKeyPressed());
    Release(input, 'A');
    EXPECT_TRUE(input.AnyKeyDown());
    Release(input, 'A');  // a second release of the same key changes nothing
    EXPECT_TRUE(input.AnyKeyDown());
    Release(input, 1);
    EXPECT_FALSE(input.AnyKeyDown());

    Press(input, 'S');
    EXPECT_TRUE(input.AnyKeyDown());
    EXPECT_FALSE(input.AnyKeyPressed()) << "AnyKeyDown consumed the hit";
    Press(input, 'D');
    EXPECT_TRUE(input.KeyPressed('D'));
    EXPECT_FALSE(input.AnyKeyPressed()) << "KeyPressed consumed the hit";
}

// A key pressed and released between two frames is not down at the next frame, but its press is
// still reported there, once.
TEST(InputReceiver, ATapBetweenTwoFramesIsReportedOnce) {
    CInputReceiver input;
    Press(input, 'P');
    Release(input, 'P');
    EXPECT_FALSE(input.KeyDown('P'));
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_TRUE(input.AnyKeyPressed());
    EXPECT_FALSE(input.AnyKeyPressed());
    EXPECT_TRUE(input.KeyPressed('P'));
    EXPECT_FALSE(input.KeyPressed('P'));

    Press(input, '1');
    Release(input, '1');
    Press(input, '1');
    Release(input, '1');
    EXPECT_TRUE(input.KeyPressed('1')) << "two taps before a report are one press";
    EXPECT_FALSE(input.KeyPressed('1'));
    EXPECT_FALSE(input.AnyKeyPressed()) << "the report consumed the any-key hit";

    Press(input, '2');
    Release(input, '2');
    Press(input, 'W');
    EXPECT_TRUE(input.KeyDown('W'));
    EXPECT_TRUE(input.KeyPressed('2')) << "another key's report leaves this press";
}

TEST(InputReceiver, MovementCountsOnlyForMovedEvents) {
    CInputReceiver input;
    input.OnEvent(Input(vekt::kInputMousePlaced, 0, 100, 100));
    EXPECT_EQ(input.GetMouseDeltaX(), 0);
    input.OnEvent(Input(vekt::kInputMouseMoved, 0, 110, 95));
    input.OnEvent(Input(vekt::kInputMouseMoved, 0, 112, 90));
    EXPECT_EQ(input.GetMouseX(), 112);
    EXPECT_EQ(input.GetMouseY(), 90);
    EXPECT_EQ(input.GetMouseDeltaX(), 12);
    EXPECT_EQ(input.GetMouseDeltaY(), -10);
    EXPECT_EQ(input.GetMouseDeltaX(), 0);
    EXPECT_EQ(input.GetMouseDeltaY(), 0);
    input.OnEvent(Input(vekt::kInputMousePlaced, 0, 50, 50));
    input.OnEvent(Input(vekt::kInputMouseMoved, 0, 50, 50));
    EXPECT_EQ(input.GetMouseDeltaX(), 0) << "placing the mouse is no movement";
}

TEST(InputReceiver, WheelKeepsItsPositionAndItsMovementSinceTheLastRead) {
    CInputReceiver input;
    input.OnEvent(Input(vekt::kInputWheelTurned, 0, 0, 0, -1.0f));
    input.OnEvent(Input(vekt::kInputWheelTurned, 0, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(input.GetMouseWheel(), -0.5f);
    EXPECT_FLOAT_EQ(input.GetMouseWheelDelta(), -0.5f);
    EXPECT_FLOAT_EQ(input.GetMouseWheelDelta(), 0.0f);
    EXPECT_FLOAT_EQ(input.GetMouseWheel(), -0.5f);
}

TEST(InputReceiver, WindowEventsAndCodesOutsideTheKeyRangeChangeNothing) {
    CInputReceiver input;
    input.OnEvent({vekt::kWindowEvent, vekt::kInputPressed, 'A', 0, 0, 0.0f});
    input.OnEvent(Input(vekt::kInputPressed, 256));
    input.OnEvent(Input(vekt::kInputPressed, -1));
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_FALSE(input.KeyDown('A'));
}

TEST(InputReceiver, QueriesOutsideTheKeyRangeAreInvalid) {
    CInputReceiver input;
    const auto fatal = testing_support::CatchFatal([&] { input.KeyPressed(256); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.CallStack(), "vekt::CInputReceiver::KeyPressed <- ");
    EXPECT_FATAL(input.KeyDown(-1), "Invalid parameter");
    EXPECT_TRUE(!input.KeyDown(255) && !input.KeyPressed(0));
}
