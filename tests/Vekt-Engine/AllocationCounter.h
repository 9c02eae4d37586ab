#pragma once
// Counts the program's calls of the global operator new, so a test can show that a piece of code
// allocates nothing.

#include <cstddef>

namespace allocation_counter {

std::size_t Allocations();

}  // namespace allocation_counter
