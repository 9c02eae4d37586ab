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

}  // namespace d3dx9_detail
