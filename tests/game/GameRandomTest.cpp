#include <gtest/gtest.h>

#include <algorithm>

#include "game/CGameRandom.h"

namespace game {
namespace {

// The classic generator: seeded with 1 it starts 41, 18467, 6334, 26500.
TEST(GameRandom, FollowsTheClassicSequence) {
    CGameRandom random(1);
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
    EXPECT_EQ(random.Next(), 26500);
}

TEST(GameRandom, SameSeedSameNumbers) {
    CGameRandom first(1234);
    CGameRandom second(99);
    second.Seed(1234);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(first.Next(), second.Next());
    }
}

// The placement formula divides by 32767 / (b - a): results beyond 32767 would land far outside.
TEST(GameRandom, StaysInsideTheRangeItIsAskedFor) {
    CGameRandom random(20261213);
    int largest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int n = random.Next();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, CGameRandom::kMax);
        largest = std::max(largest, n);
        const float f = random.RandFloat(-96.0f, 96.0f);
        ASSERT_GE(f, -96.0f);
        ASSERT_LE(f, 96.0f);
    }
    EXPECT_GT(largest, 32000);
}

TEST(GameRandom, EmptyRangeGivesItsBoundAndStillDraws) {
    CGameRandom random(1);
    EXPECT_EQ(random.RandFloat(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(random.RandFloat(7.5f, 7.5f), 7.5f);
    EXPECT_EQ(random.Next(), 6334);  // two numbers were used up
}

}  // namespace
}  // namespace game
