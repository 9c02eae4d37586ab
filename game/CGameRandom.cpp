#include "game/CGameRandom.h"

#include <cstdint>
#include <ctime>

namespace game {

int CGameRandom::Next() {
    state_ = static_cast<std::uint32_t>(state_ * 214013u + 2531011u);
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

float CGameRandom::RandFloat(float low, float high) {
    const int drawn = Next();
    if (low == high) {
        return low;  // the formula would divide by zero
    }
    return static_cast<float>(drawn) / (static_cast<float>(kMax) / (high - low)) + low;
}

unsigned CalendarSeed() { return static_cast<unsigned>(std::time(nullptr)); }

}  // namespace game
