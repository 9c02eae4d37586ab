#pragma once

namespace game {

// The game's own pseudo-random numbers. Placement formulas assume a generator whose results lie in
// 0..32767, which the C library's rand() does not promise (glibc returns up to 2^31 - 1), so the
// game carries the classic linear congruential generator with exactly that range. Seeded once at
// start from the calendar time; tests seed it with a fixed value.
class CGameRandom {
public:
    static constexpr int kMax = 32767;

    explicit CGameRandom(unsigned seed = 1) : state_(seed) {}

    void Seed(unsigned seed) { state_ = seed; }
    // The next number in 0..kMax.
    int Next();
    // Next() / (kMax / (high - low)) + low in float arithmetic: a value in [low, high]. Draws a
    // number even when low == high (and then returns low), so sequences do not depend on ranges.
    float RandFloat(float low, float high);

private:
    unsigned state_;
};

// Seconds of the calendar clock, the seed the game uses outside tests.
unsigned CalendarSeed();

}  // namespace game
