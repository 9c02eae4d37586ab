#include "Platform/D3DX9/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace d3dx9_detail {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t RoundDown(std::uintptr_t value, std::uintptr_t unit) { return value / unit * unit; }
std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) { return RoundDown(value + unit - 1, unit); }

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) {
    if (data == nullptr || bytes < 2 * kHugePage) return;
    const auto begin = RoundUp(reinterpret_cast<std::uintptr_t>(data), kHugePage);
    const auto end = RoundDown(reinterpret_cast<std::uintptr_t>(data) + bytes, kHugePage);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace d3dx9_detail
