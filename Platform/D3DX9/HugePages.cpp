/*
 * Allocates buffers of 2 MB or more aligned to 2 MB and advises the kernel to back them with huge
 * pages. Smaller buffers go through plain operator new with no advice.
 */
#include "Platform/D3DX9/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace d3dx9_detail {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Smaller buffers hold no whole huge page.
constexpr std::size_t kHugePagesFrom = kHugePage;
constexpr std::align_val_t kHugePageAlignment{kHugePage};

std::uintptr_t RoundDown(std::uintptr_t value, std::uintptr_t unit) { return value / unit * unit; }
std::uintptr_t RoundUp(std::uintptr_t value, std::uintptr_t unit) { return RoundDown(value + unit - 1, unit); }

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) {
    if (data == nullptr || bytes < kHugePagesFrom) return;
    // Only whole huge pages inside the buffer are advised. For example, data at 0x1FF000 with 4 MB
    // advises 0x200000 up to 0x400000, one page.
    const auto begin = RoundUp(reinterpret_cast<std::uintptr_t>(data), kHugePage);
    const auto end = RoundDown(reinterpret_cast<std::uintptr_t>(data) + bytes, kHugePage);
    if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kHugePagesFrom) return ::operator new(bytes);
    void* data = ::operator new(bytes, kHugePageAlignment);
    AdviseHugePages(data, bytes);
    return data;
}

// The size picks the delete that matches the new used in AllocateLarge, so it must be the size
// that was allocated.
void FreeLarge(void* data, std::size_t bytes) noexcept {
    if (bytes < kHugePagesFrom) {
        ::operator delete(data, bytes);
    } else {
        ::operator delete(data, bytes, kHugePageAlignment);
    }
}

}  // namespace d3dx9_detail
