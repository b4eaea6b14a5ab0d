#pragma once
// Counts every call of the global operator new in this program (AllocationCounter.cpp
// replaces every form of it), so a benchmark can show how many heap allocations one frame makes.
#include <cstdint>

namespace sl::bench {

std::uint64_t allocationCount();

}  // namespace sl::bench
