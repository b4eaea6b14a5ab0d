/*
 * Polls a file on the engine's clock and reports when its stamp differs from the last one seen;
 * the stamp taken in start() is the baseline.
 */
#include "app/play/ChapterWatcher.h"

#include "platform/core/Engine.h"

namespace sl {

ChapterWatcher::Stamp ChapterWatcher::stampNow() const {
    std::error_code ec;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(file, ec);
    // A missing file gives the earliest possible time and size 0, so its removal and its return
    // each count as a change.
    stamp.size = ec ? 0 : std::filesystem::file_size(file, ec);
    return stamp;
}

void ChapterWatcher::start() {
    seen_ = stampNow();
    nextLook_ = engine().clock().time() + pollInterval;
}

void ChapterWatcher::update() {
    double now = engine().clock().time();
    if (now < nextLook_) return;
    nextLook_ = now + pollInterval;
    Stamp stamp = stampNow();
    if (stamp == seen_) return;
    // Stored before the callback, so one change is reported once.
    seen_ = stamp;
    if (onChange) onChange();
}

}  // namespace sl
