/*
 * Counts each call of the replaced global operator new and new[] in an atomic counter that
 * NewCount reads; memory comes from malloc, and every delete form hands it back to free.
 */
#include "CountingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<unsigned long> g_news{0};

void* Allocate(std::size_t size) {
    ++g_news;
    // malloc(0) may return null, which would throw here, so a zero-byte request asks for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace bench {

unsigned long NewCount() { return g_news; }

}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
