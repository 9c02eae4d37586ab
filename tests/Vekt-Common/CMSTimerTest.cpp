#include <gtest/gtest.h>

#include <memory>

#include "Platform/Win32/Testing.h"
#include "Vekt-Common/Interface/IOSTimer.h"

namespace {

std::unique_ptr<vekt::IOSTimer> MakeTimer() { return std::unique_ptr<vekt::IOSTimer>(vekt::CreateOSTimer()); }

}  // namespace

TEST(Timer, CountsSecondsAndLapsOnTheHighResolutionCounter) {
    win32_testing::ManualClock clock(1000000);
    clock.Advance(100.0);  // the counter does not start at 0
    auto timer = MakeTimer();
    EXPECT_FLOAT_EQ(timer->GetFrequency(), 1000000.0f);
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.0f);
    clock.Advance(1.5);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.5f);
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 1.5f);
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 0.0f);
    clock.Advance(0.25);
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 0.25f);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.75f);
    timer->Reset();
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.0f);
    clock.Advance(0.5);
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 0.5f);
}

TEST(Timer, AStoppedTimerLeavesTheStoppedIntervalOut) {
    win32_testing::ManualClock clock;
    auto timer = MakeTimer();
    clock.Advance(1.0);
    timer->Stop();
    clock.Advance(2.0);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.0f) << "time stands still while stopped";
    timer->Stop();  // stopping again does not move the stop
    clock.Advance(1.0);
    timer->Start();
    clock.Advance(0.5);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.5f) << "wall clock 4.5 s, stopped for 3 s";
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 1.5f);
    timer->Start();  // starting a running timer changes nothing
    clock.Advance(0.5);
    EXPECT_FLOAT_EQ(timer->GetTime(), 2.0f);
}

TEST(Timer, WithoutTheCounterTheMillisecondClockServesAndItsWrapDoesNoHarm) {
    win32_testing::ManualClock clock;
    clock.SetMilliseconds(0xFFFFFFFFu - 499u);
    win32_testing::FailingCall noCounter("QueryPerformanceFrequency");
    auto timer = MakeTimer();
    EXPECT_FLOAT_EQ(timer->GetFrequency(), 1000.0f);
    clock.Advance(1.0);  // the millisecond clock wraps to 500
    EXPECT_EQ(clock.Milliseconds(), 500u);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.0f);
    timer->Stop();
    clock.Advance(2.0);
    timer->Start();
    clock.Advance(0.25);
    EXPECT_FLOAT_EQ(timer->GetTime(), 1.25f);
    EXPECT_FLOAT_EQ(timer->GetLapTime(), 1.25f);
}

TEST(Timer, RunsOnTheSystemCounter) {
    auto timer = MakeTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_GT(timer->GetFrequency(), 1000.0f);
    EXPECT_GE(timer->GetTime(), 0.0f);
    timer->GetLapTime();
    EXPECT_LT(timer->GetLapTime(), 1.0f) << "two laps in a row are near 0 apart";
}
