/*
 * Converts between the server's date text and UTC time points in whole seconds, and supplies the
 * current time from a replaceable clock. Parsing checks the shape first, then the digits, then the
 * calendar, so no time is computed from a malformed string. Formatting writes a form that parsing
 * accepts.
 */
#include "state/UtcTime.h"

#include <fmt/format.h>

#include <charconv>

namespace sl {
namespace {

// Being local to the function, the holder is built on first use, so setting the clock does not
// depend on initialization order between source files.
std::function<UtcTime()>& nowSource() {
    static std::function<UtcTime()> source;
    return source;
}

bool readNumber(std::string_view text, std::size_t at, std::size_t length, int& out) {
    if (at + length > text.size()) return false;
    const char* begin = text.data() + at;
    // The digit check comes first because from_chars alone would take a leading minus and would
    // stop without error at a later non-digit, reading "1x" as 1.
    for (std::size_t i = 0; i < length; ++i)
        if (begin[i] < '0' || begin[i] > '9') return false;
    return std::from_chars(begin, begin + length, out).ec == std::errc();
}

}  // namespace

UtcTime earliestUtcTime() {
    using namespace std::chrono;
    return sys_days{year{1} / January / 1};
}

UtcTime utcNow() {
    if (nowSource()) return nowSource()();
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

void setUtcNowSource(std::function<UtcTime()> source) {
    nowSource() = std::move(source);
}

std::optional<UtcTime> parseUtcTime(std::string_view text) {
    using namespace std::chrono;
    if (text.ends_with('Z')) text.remove_suffix(1);
    // The length is tested first, which makes the fixed positions after it valid to read.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[13] != ':' ||
        text[16] != ':' || (text[10] != 'T' && text[10] != ' '))
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!readNumber(text, 0, 4, y) || !readNumber(text, 5, 2, mo) || !readNumber(text, 8, 2, d) ||
        !readNumber(text, 11, 2, h) || !readNumber(text, 14, 2, mi) || !readNumber(text, 17, 2, s))
        return std::nullopt;
    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Refuses days the calendar lacks, such as 2025-02-30, and also a leap second written as 60.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string formatUtcTime(UtcTime time) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the clock part non-negative before 1970: one second
    // before the epoch gives 1969-12-31 and 23:59:59.
    sys_days day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

}  // namespace sl
