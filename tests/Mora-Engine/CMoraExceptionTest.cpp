#include <gtest/gtest.h>

#include <stdexcept>

#include "ExpectThrows.h"
#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/MoraOperation.h"
#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Testing.h"

using mora::CMoraException;
using testing_support::CatchMora;

TEST(CMoraException, ErrorTextCases) {
    struct Case {
        const char* file;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\engine\\3DEngine\\VektEngine.cpp", 42, "Bad\nIn VektEngine.cpp at line 42\nCall stack: X::Y<-"},
        {"3DEngine/VektEngine.cpp", 0, "Bad\nIn VektEngine.cpp at line 0\nCall stack: X::Y<-"},
        {"VektEngine.cpp", -1, "Bad\nIn VektEngine.cpp\nCall stack: X::Y<-"},
    };
    for (const Case& c : cases) {
        CMoraException failure("Bad", c.file, c.line);
        failure.AddToCallStack("X::Y");
        EXPECT_EQ(failure.ErrorText(), c.expected);
    }
}

TEST(CMoraException, ShowErrorUsesTheErrorBox) {
    win32_testing::MessageBoxCapture capture;
    CMoraException("Bad", "a.cpp", 3).ShowError();
    ASSERT_EQ(capture.Boxes().size(), 1u);
    EXPECT_EQ(capture.Boxes()[0].caption, "Mora-Engine Error");
    EXPECT_EQ(capture.Boxes()[0].type, MB_ICONERROR);
    EXPECT_EQ(capture.Boxes()[0].owner, nullptr);
}

TEST(CMoraException, CopiesKeepAllFourFields) {
    CMoraException original("m", "f", 5);
    original.AddToCallStack("A::B");
    CMoraException copy = original;
    CMoraException assigned("x", "y", 1);
    assigned = original;
    for (const CMoraException* e : {&copy, &assigned}) {
        EXPECT_EQ(e->GetMessage(), "m");
        EXPECT_EQ(e->GetFile(), "f");
        EXPECT_EQ(e->GetLine(), 5);
        EXPECT_EQ(e->GetCallStack(), "A::B<-");
    }
}

TEST(MoraOperation, OwnFailureCarriesTheOperationFirst) {
    const CMoraException failure = CatchMora([] {
        MORA_OPERATION("CVektEngine", "DrawScene", [] {
            MORA_OPERATION("CVektEngine", "RemoveMesh", [] { MORA_THROW("Mesh not found"); });
        });
    });
    EXPECT_EQ(failure.GetMessage(), "Mesh not found");
    EXPECT_EQ(failure.GetCallStack(), "CVektEngine::RemoveMesh<-CVektEngine::DrawScene<-");
}

TEST(MoraOperation, OtherExceptionsBecomeUnknownException) {
    const CMoraException failure = CatchMora([] {
        MORA_OPERATION("CVektEngine", "DrawScene", []() -> int { throw std::runtime_error("core text"); });
    });
    EXPECT_EQ(failure.GetMessage(), "Unknown exception");
    EXPECT_EQ(failure.GetLine(), -1);
    EXPECT_EQ(failure.GetFile(), "tests/Mora-Engine/CMoraExceptionTest.cpp");
    EXPECT_EQ(failure.GetCallStack(), "CVektEngine::DrawScene<-");
}

TEST(MoraWarning, ShowsAnEmptyCallStack) {
    win32_testing::MessageBoxCapture capture;
    MORA_WARNING("Parenting is not supported for model nodes");
    ASSERT_EQ(capture.Boxes().size(), 1u);
    const std::string& text = capture.Boxes()[0].text;
    EXPECT_EQ(text.rfind("Parenting is not supported for model nodes\nIn CMoraExceptionTest.cpp at line ", 0), 0u);
    EXPECT_TRUE(text.ends_with("\nCall stack: "));
}
