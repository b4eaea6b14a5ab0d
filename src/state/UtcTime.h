#pragma once
// UTC date-times as the game server writes them ("2025-06-15T15:06:40Z"), and the clock the
// game reads them against. Tests set the clock; the game uses the system's.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sl {

using UtcTime = std::chrono::sys_seconds;

// The earliest date the game represents (0001-01-01): "never" for due and expiry times.
UtcTime earliestUtcTime();

UtcTime utcNow();
// Replaces the clock (none: the system's).
void setUtcNowSource(std::function<UtcTime()> source);

// "YYYY-MM-DDTHH:MM:SS" with an optional "Z" (a space may stand for the "T"); anything else,
// or a date that does not exist, is none.
std::optional<UtcTime> parseUtcTime(std::string_view text);
std::string formatUtcTime(UtcTime time);

}  // namespace sl
