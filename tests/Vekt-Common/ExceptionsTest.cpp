#include <gtest/gtest.h>

#include <stdexcept>

#include "ExpectThrows.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Testing.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Common/Interface/SystemMessageBox.h"

using testing_support::CatchFatal;
using vekt::CFatalException;

namespace {

void Inner() {
    VEKT_GUARD("vekt::Inner", [] { VEKT_FATAL("Invalid parameter"); });
}
void Middle() {
    VEKT_GUARD("vekt::Middle", [] { Inner(); });
}
int Outer() {
    return VEKT_GUARD("vekt::Outer", [] {
        Middle();
        return 1;
    });
}

}  // namespace

TEST(Guard, CollectsTheCallStackInnermostFirst) {
    const CFatalException fatal = CatchFatal([] { Outer(); });
    EXPECT_EQ(fatal.Message(), "Invalid parameter");
    EXPECT_EQ(fatal.File(), "tests/Vekt-Common/ExceptionsTest.cpp");
    EXPECT_GT(fatal.Line(), 0);
    EXPECT_EQ(fatal.CallStack(), "vekt::Inner <- vekt::Middle <- vekt::Outer <- ");
}

TEST(Guard, ReturnsTheBodysValue) {
    EXPECT_EQ(VEKT_GUARD("vekt::Value", [] { return 42; }), 42);
}

TEST(Guard, TurnsOtherExceptionsIntoUnhandledException) {
    const CFatalException fatal = CatchFatal([] {
        VEKT_GUARD("vekt::Outer", [] {
            VEKT_GUARD("vekt::Thrower", []() -> int { throw std::runtime_error("lost text"); });
        });
    });
    EXPECT_EQ(fatal.Message(), "Unhandled Exception");
    EXPECT_EQ(fatal.Line(), -1);
    EXPECT_EQ(fatal.CallStack(), "vekt::Thrower <- vekt::Outer <- ");
}

TEST(Guard, LetsErrorExceptionsPassToTheirMaker) {
    try {
        VEKT_GUARD("vekt::CSprite::CSprite", [] { throw vekt::CErrorException(vekt::kResourceNotFound); });
        FAIL() << "nothing thrown";
    } catch (const vekt::CErrorException& error) {
        EXPECT_EQ(error.Code(), vekt::kResourceNotFound);
    }
}

TEST(FatalException, CallStackEntriesWithDetailAndLast) {
    CFatalException fatal("m", "f", 1);
    fatal.AddToCallStack("vekt::A", "", false);
    fatal.AddToCallStack("vekt::B", "detail", false);
    fatal.AddToCallStack("vekt::CreateRenderDevice", "", true);
    EXPECT_EQ(fatal.CallStack(), "vekt::A <- vekt::B[detail] <- vekt::CreateRenderDevice");
}

TEST(FatalException, DisplayShowsMessageFileLineAndCallStack) {
    struct Case {
        const char* file;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"Vekt-Render/CRenderDevice.cpp", 12, "Oops\n\nFile: CRenderDevice.cpp,  Line: 12\n\nCall stack: vekt::A <- "},
        {"C:\\src\\Vekt-Common\\Log.cpp", 7, "Oops\n\nFile: Log.cpp,  Line: 7\n\nCall stack: vekt::A <- "},
        {"Log.cpp", -1, "Oops\n\nFile: Log.cpp\n\nCall stack: vekt::A <- "},
    };
    for (const Case& c : cases) {
        CFatalException fatal("Oops", c.file, c.line);
        fatal.AddToCallStack("vekt::A", "", false);
        win32_testing::MessageBoxCapture capture;
        fatal.Display();
        ASSERT_EQ(capture.Boxes().size(), 1u);
        EXPECT_EQ(capture.Boxes()[0].text, c.expected);
        EXPECT_EQ(capture.Boxes()[0].caption, "Vektor: Exception");
        EXPECT_EQ(capture.Boxes()[0].type, 48u);
        EXPECT_EQ(capture.Boxes()[0].owner, nullptr);
    }
}

TEST(SystemMessageBox, StylesAndAnswers) {
    {
        win32_testing::MessageBoxCapture capture;
        EXPECT_TRUE(vekt::SystemMessageBox("text", "caption", false));
        EXPECT_TRUE(vekt::SystemMessageBox("text", "caption", true));
        ASSERT_EQ(capture.Boxes().size(), 2u);
        EXPECT_EQ(capture.Boxes()[0].type, 48u);
        EXPECT_EQ(capture.Boxes()[1].type, 36u);
    }
    win32_testing::MessageBoxCapture saysNo(IDNO);
    EXPECT_FALSE(vekt::SystemMessageBox("text", "caption", true));
}
