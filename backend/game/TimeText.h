#pragma once
// The server's clock and how times are written on the wire: UTC in ISO 8601 with a "Z"
// ("2024-05-01T12:00:00Z"), which every date parser reads as UTC.
#include <cstdint>
#include <functional>
#include <string>

namespace sl::backend {

// Unix seconds; tests replace it to move time.
using Clock = std::function<std::int64_t()>;
Clock systemClock();

std::string formatUtc(std::int64_t unixSeconds);

}  // namespace sl::backend
