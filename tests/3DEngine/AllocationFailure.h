#pragma once
// Replaces the program's global operator new so that a test can make memory run out: while
// armed, every allocation of at least the given size throws std::bad_alloc.

#include <cstddef>

namespace allocation_failure {

// Allocations of at least bytes fail from now on.
void FailFrom(std::size_t bytes);
// Every allocation succeeds again, as far as memory allows.
void Disarm();

}  // namespace allocation_failure
