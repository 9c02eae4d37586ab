#include <IEventReceiver.h>
#include <gtest/gtest.h>

#include "3DEngine/IrrlichtInput.h"
#include "ExpectThrows.h"
#include "IrrlichtFixture.h"

namespace {

using irrlicht_testing::IrrlichtTest;

irr::SEvent KeyEvent(irr::EKEY_CODE key, bool down) {
    irr::SEvent event{};
    event.EventType = irr::EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = key;
    event.KeyInput.PressedDown = down;
    return event;
}

irr::SEvent MouseEvent(irr::EMOUSE_INPUT_EVENT kind, int x = 0, int y = 0, float wheel = 0.0f) {
    irr::SEvent event{};
    event.EventType = irr::EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = kind;
    event.MouseInput.X = x;
    event.MouseInput.Y = y;
    event.MouseInput.Wheel = wheel;
    return event;
}

class IrrlichtInputTest : public IrrlichtTest {
protected:
    void Post(const irr::SEvent& event) { Device()->postEventFromUser(event); }
    void Press(irr::EKEY_CODE key) { Post(KeyEvent(key, true)); }
    void Release(irr::EKEY_CODE key) { Post(KeyEvent(key, false)); }
};

TEST_F(IrrlichtInputTest, KeyPressedReportsEachPressOnce) {
    const int w = mora::key::Letter('W');
    EXPECT_FALSE(engine->KeyPressed(w));
    Press(irr::KEY_KEY_W);
    Press(irr::KEY_KEY_W);  // auto-repeat while held is not a new press
    EXPECT_TRUE(engine->KeyPressed(w));
    EXPECT_FALSE(engine->KeyPressed(w));
    EXPECT_TRUE(engine->KeyDown(w));
    EXPECT_TRUE(engine->KeyDown(w));
    Release(irr::KEY_KEY_W);
    EXPECT_FALSE(engine->KeyDown(w));
    EXPECT_FALSE(engine->KeyPressed(w));

    // A press seen by KeyDown is no longer news for KeyPressed.
    Press(irr::KEY_KEY_W);
    EXPECT_TRUE(engine->KeyDown(w));
    EXPECT_FALSE(engine->KeyPressed(w));

    // A tap between two frames is not down at the next, but its press is reported there, once.
    Release(irr::KEY_KEY_W);
    Press(irr::KEY_ESCAPE);
    Release(irr::KEY_ESCAPE);
    EXPECT_FALSE(engine->KeyDown(mora::key::kEscape));
    EXPECT_TRUE(engine->KeyPressed(mora::key::kEscape));
    EXPECT_FALSE(engine->KeyPressed(mora::key::kEscape));

    Press(irr::KEY_UP);
    EXPECT_TRUE(engine->KeyPressed(mora::key::kUp));
    EXPECT_FALSE(engine->KeyPressed(mora::key::kDown));
    EXPECT_FALSE(engine->KeyPressed(-1));
    EXPECT_FALSE(engine->KeyDown(256));
}

TEST_F(IrrlichtInputTest, MouseButtonsReportUnderTheirKeyCodes) {
    struct Button {
        irr::EMOUSE_INPUT_EVENT down;
        irr::EMOUSE_INPUT_EVENT up;
        int code;
    };
    for (const Button& button : {Button{irr::EMIE_LMOUSE_PRESSED_DOWN, irr::EMIE_LMOUSE_LEFT_UP, mora::key::kMouseLeft},
                                  Button{irr::EMIE_RMOUSE_PRESSED_DOWN, irr::EMIE_RMOUSE_LEFT_UP, mora::key::kMouseRight},
                                  Button{irr::EMIE_MMOUSE_PRESSED_DOWN, irr::EMIE_MMOUSE_LEFT_UP, mora::key::kMouseMiddle}}) {
        Post(MouseEvent(button.down));
        EXPECT_TRUE(engine->KeyPressed(button.code)) << button.code;
        EXPECT_TRUE(engine->KeyDown(button.code)) << button.code;
        Post(MouseEvent(button.up));
        EXPECT_FALSE(engine->KeyDown(button.code)) << button.code;
    }
}

TEST_F(IrrlichtInputTest, MouseMovementAndWheelResetWhenRead) {
    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, 100, 50));
    engine->GetMouseDeltaX();
    engine->GetMouseDeltaY();
    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, 110, 45));
    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, 115, 40));
    EXPECT_EQ(engine->GetMouseX(), 115);
    EXPECT_EQ(engine->GetMouseY(), 40);
    EXPECT_EQ(engine->GetMouseDeltaX(), 15);
    EXPECT_EQ(engine->GetMouseDeltaX(), 0);
    EXPECT_EQ(engine->GetMouseDeltaY(), -10);
    EXPECT_EQ(engine->GetMouseDeltaY(), 0);

    const float wheelBefore = engine->GetMouseWheel();
    engine->GetMouseWheelDelta();
    Post(MouseEvent(irr::EMIE_MOUSE_WHEEL, 115, 40, 1.0f));
    Post(MouseEvent(irr::EMIE_MOUSE_WHEEL, 115, 40, 1.0f));
    Post(MouseEvent(irr::EMIE_MOUSE_WHEEL, 115, 40, -0.5f));
    EXPECT_FLOAT_EQ(engine->GetMouseWheel() - wheelBefore, 1.5f);
    EXPECT_FLOAT_EQ(engine->GetMouseWheelDelta(), 1.5f);
    EXPECT_FLOAT_EQ(engine->GetMouseWheelDelta(), 0.0f);
    EXPECT_FLOAT_EQ(engine->GetMouseWheel() - wheelBefore, 1.5f);
}

TEST_F(IrrlichtInputTest, LockedMouseStaysInTheCentreAndOnlyMovementCounts) {
    engine->LockMouse();
    const int centreX = engine->GetMouseX();
    const int centreY = engine->GetMouseY();
    EXPECT_NEAR(centreX, irrlicht_testing::kWidth / 2, 1);
    EXPECT_NEAR(centreY, irrlicht_testing::kHeight / 2, 1);
    EXPECT_EQ(engine->GetMouseDeltaX(), 0);

    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, centreX + 7, centreY - 4));
    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, centreX + 2, centreY));
    EXPECT_EQ(engine->GetMouseDeltaX(), 9);
    EXPECT_EQ(engine->GetMouseDeltaY(), -4);
    EXPECT_EQ(engine->GetMouseX(), centreX);
    EXPECT_EQ(engine->GetMouseY(), centreY);
    engine->LockMouse();  // already locked: nothing changes

    engine->UnlockMouse();
    Post(MouseEvent(irr::EMIE_MOUSE_MOVED, 30, 20));
    EXPECT_EQ(engine->GetMouseX(), 30);
    EXPECT_EQ(engine->GetMouseY(), 20);
    engine->UnlockMouse();  // not locked: nothing happens
}

TEST(IrrlichtEventReceiver, CapturingWithoutACursorFailsOnTheFirstMove) {
    mora::CIrrlichtEventReceiver receiver;
    receiver.Capture({50, 50});
    EXPECT_MORA(receiver.OnEvent(MouseEvent(irr::EMIE_MOUSE_MOVED, 60, 50)),
                "Attempt to capture mouse without initialising event receiver");
}

}  // namespace
