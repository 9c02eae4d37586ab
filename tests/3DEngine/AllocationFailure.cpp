#include "AllocationFailure.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::size_t failFrom = SIZE_MAX;

// Every form of new and delete below goes through these two, so that what one form allocates
// any other may free (as the sanitizers check).
void* Allocate(std::size_t size) noexcept {
    if (size >= failFrom) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    if (void* memory = Allocate(size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void allocation_failure::FailFrom(std::size_t bytes) { failFrom = bytes; }
void allocation_failure::Disarm() { failFrom = SIZE_MAX; }

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
