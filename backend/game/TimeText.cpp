/*
 * Supplies the current time as whole Unix seconds and writes such a value as UTC text.
 */
#include "backend/game/TimeText.h"

#include <fmt/format.h>

#include <chrono>

namespace sl::backend {

Clock systemClock() {
    return [] {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    };
}

std::string formatUtc(std::int64_t unixSeconds) {
    using namespace std::chrono;
    sys_seconds t{seconds{unixSeconds}};
    // Rounds down, not towards zero, so times before 1970 work: -1 gives 1969-12-31T23:59:59Z.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss hms{t - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

}  // namespace sl::backend
