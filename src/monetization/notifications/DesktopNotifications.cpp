/*
 * Holds the schedule in memory and mirrors it to a file. The constructor loads it; adding,
 * cancelling and taking due entries change the vector first and then save it. Due times are
 * absolute, so they stay right while the program is closed, and the clock can be replaced by the
 * caller.
 */
#include "monetization/notifications/DesktopNotifications.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

namespace sl {
namespace {

struct ScheduleFile {
    std::vector<ScheduledNotification> notifications;
    template <class V>
    static void describe(V& v) {
        v("notifications", &ScheduleFile::notifications);
    }
};

int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path folder, Clock now)
    : folder_(std::move(folder)), now_(now ? std::move(now) : Clock(systemNow)) {
    load();
}

void DesktopNotifications::load() {
    std::ifstream in(file(), std::ios::binary);
    if (!in) return;  // nothing scheduled yet
    std::stringstream text;
    text << in.rdbuf();
    // Any value out of place makes the whole schedule suspect: its times may be wrong.
    Diagnostics problems;
    auto read = json::read<ScheduleFile>(text.str(), problems, file().string());
    // A file can parse and still leave problems, so both are checked. The first problem is read
    // only when parsing succeeded, and then the list cannot be empty.
    if (!read || !problems.empty()) {
        logWarning("Notifications: the schedule {} cannot be read ({}); it starts empty",
                   file().string(), read ? problems.front().message : read.error());
        return;
    }
    schedule_ = std::move(read->notifications);
}

Status DesktopNotifications::save() const {
    std::error_code ec;
    // The error code is not looked at here: without the folder the stream below cannot open, and
    // that is reported.
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::path temp = file();
    temp += ".tmp";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json::write(ScheduleFile{schedule_});
        if (!out) return Error{"cannot write " + temp.string()};
    }
    // A crash while writing leaves the old schedule, never half of one.
    std::filesystem::rename(temp, file(), ec);
    if (ec) return Error{"cannot replace " + file().string() + ": " + ec.message()};
    return success();
}

Status DesktopNotifications::Add(int32_t delaySeconds, const std::string& title,
                                 const std::string& text, const std::string& imageName,
                                 int32_t id) {
    std::erase_if(schedule_, [id](const ScheduledNotification& n) { return n.id == id; });
    // A negative delay counts as zero: with the clock at 1000, a delay of 60 is due at 1060 and
    // one of -5 at 1000.
    schedule_.push_back({id, now_() + std::max<int32_t>(delaySeconds, 0), title, text, imageName});
    return save();
}

Status DesktopNotifications::Cancel(int32_t id) {
    auto removed =
        std::erase_if(schedule_, [id](const ScheduledNotification& n) { return n.id == id; });
    // An id that is not scheduled counts as success and leaves the file untouched.
    return removed ? save() : success();
}

std::vector<ScheduledNotification> DesktopNotifications::takeDue() {
    // Read once, so that copying and erasing use the same limit; a later second reading could
    // erase an entry that was not handed out.
    int64_t now = now_();
    std::vector<ScheduledNotification> due;
    for (const ScheduledNotification& n : schedule_)
        if (n.due <= now) due.push_back(n);
    if (due.empty()) return due;
    std::erase_if(schedule_, [now](const ScheduledNotification& n) { return n.due <= now; });
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a.due < b.due; });
    // A failed save is only logged: the caller gets the entries either way, but the file may still
    // list them at the next start.
    if (Status saved = save(); !saved) logWarning("Notifications: {}", saved.error());
    return due;
}

}  // namespace sl
