#include <gtest/gtest.h>

#include "FakeEngine.h"
#include "game/SCameraView.h"

namespace game {
namespace {

void ExpectSameRotation(const fake::Rotation& actual, const fake::Rotation& expected, const std::string& what) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
    }
}

fake::Rotation FreshlyTurned(const SCameraView& view) {
    fake::CFakeCamera fresh(0, 0.0f, 0.0f, 0.0f);
    SetCameraView(fresh, view, SCameraView{});
    return fresh.GetRotation();
}

TEST(CameraView, UndoesThePreviousRotationsInReverseOrderThenAppliesTheNew) {
    fake::CFakeCamera camera(0, 0.0f, 12.0f, -30.0f);
    SetCameraView(camera, kViewTwo, kViewOne);
    const fake::CallLog expected{"SetPosition 150 150 -150", "RotateZ 0", "RotateY 0", "RotateX -90",
                                 "RotateX 45", "RotateY -45", "RotateZ 0"};
    EXPECT_EQ(camera.Calls(), expected);
}

TEST(CameraView, ViewOneLooksStraightDown) {
    fake::CFakeCamera camera(0, 0.0f, 12.0f, -30.0f);
    SetCameraView(camera, kViewOne, SCameraView{});
    const auto forward = camera.Forward();
    EXPECT_NEAR(forward[0], 0.0f, 1e-6f);
    EXPECT_NEAR(forward[1], -1.0f, 1e-6f);
    EXPECT_NEAR(forward[2], 0.0f, 1e-6f);
    EXPECT_EQ(camera.GetY(), 200.0f);
}

// Switching back and forth in any order always ends in the chosen view, as if freshly turned.
TEST(CameraView, RepeatedSwitchesEndExactlyInTheChosenView) {
    const SCameraView tilted{1.0f, 2.0f, 3.0f, 30.0f, 60.0f, 15.0f};
    fake::CFakeCamera camera(0, 0.0f, 12.0f, -30.0f);
    SCameraView current;
    for (const SCameraView& view : {kViewOne, kViewTwo, kViewTwo, kViewOne, tilted, kViewTwo, tilted, kViewOne}) {
        SetCameraView(camera, view, current);
        current = view;
        ExpectSameRotation(camera.GetRotation(), FreshlyTurned(view), "after a switch");
        EXPECT_EQ(camera.GetX(), view.x);
        EXPECT_EQ(camera.GetY(), view.y);
        EXPECT_EQ(camera.GetZ(), view.z);
    }
}

}  // namespace
}  // namespace game
