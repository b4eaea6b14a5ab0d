#pragma once
// Counts every call of the global operator new in this program (AllocationCounter.cpp
// replaces it), so a benchmark can show how many heap allocations one frame makes.
#include <cstdint>

namespace sl::bench {

std::uint64_t allocationCount();

}  // namespace sl::bench
