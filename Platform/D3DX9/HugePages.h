#pragma once
// Large buffers written once, front to back, cost more in first-touch page faults than in the
// writing: asking the kernel for 2 MB pages where it offers them makes those faults 512 times
// fewer.

#include <cstddef>

namespace d3dx9_detail {

// Asks for huge pages over the whole 2 MB pages inside [data, data + bytes), so that no page
// that the buffer only partly covers is ever backed by one. Only advice: nothing changes where
// the kernel does not offer them.
void AdviseHugePages(void* data, std::size_t bytes);

// Memory for bytes, large amounts starting on a 2 MB boundary so that huge pages cover them from
// their first byte; std::bad_alloc when there is none. Freed by FreeLarge with the same size.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* data, std::size_t bytes) noexcept;

}  // namespace d3dx9_detail
