#include "AllocationFailure.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::size_t failFrom = SIZE_MAX;

}  // namespace

void allocation_failure::FailFrom(std::size_t bytes) { failFrom = bytes; }
void allocation_failure::Disarm() { failFrom = SIZE_MAX; }

void* operator new(std::size_t size) {
    if (size >= failFrom) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
