#pragma once
// Global operator new replaced by one that counts its calls, for benchmarks that check that a
// path allocates nothing once warmed up. Linking CountingNew.cpp into a program replaces it there.

namespace bench {

// Calls of operator new (any form) in this process so far.
unsigned long NewCount();

}  // namespace bench
