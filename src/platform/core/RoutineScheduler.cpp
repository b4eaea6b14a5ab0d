/*
 * Runs coroutines step by step: start takes a routine and runs its first step at once, and the two
 * frame passes later resume those whose innermost wait is over. Every step goes through
 * resumeEntry, which marks the entry as running so that a stop during the step is only noted and
 * carried out afterwards. Finished entries stay as empty slots while a pass or step is under way,
 * which keeps indexes valid; compact removes them later.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Clock.h"

namespace sl {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.root) e.root.destroy();
}

RoutineHandle RoutineScheduler::start(Routine routine, const Component* owner) {
    Routine::Handle root = routine.release();
    if (!root) return {};
    root.promise().scheduler = this;
    RoutineHandle handle{nextId_++};
    entries_.push_back({root, owner, handle.id});
    resumeEntry(entries_.size() - 1);
    // A routine that ends or is stopped within its first step gives back an empty handle.
    return isRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (Entry& e : entries_) {
        if (e.id != handle.id || !e.root) continue;
        if (e.running) {
            e.stopRequested = true;  // its frame is on the stack: destroy when it suspends
        } else {
            finish(e);
        }
        return;
    }
}

void RoutineScheduler::stopAll(const Component* owner) {
    if (!owner) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.owner != owner || !e.root) continue;
        if (e.running)
            e.stopRequested = true;
        else
            finish(e);
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return handle.valid() && std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
               return e.id == handle.id && e.root && !e.stopRequested;
           });
}

// Unlike isRunning, this still counts a routine whose stop is requested but whose frame is not yet
// destroyed.
std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.root; }));
}

bool RoutineScheduler::isDue(const Routine::promise_type& leaf) const {
    // Summed frame steps drift below exact sums (0.05 * 10 < 0.5); a wait of 0.5 s at a
    // fixed step must still end on its tenth frame.
    constexpr double epsilon = 1e-9;
    const std::uint64_t frame = clock_.frameCount();
    switch (leaf.wait) {
        // With since at 7, no wait in this switch ends before frame 8, even one whose time is
        // already reached.
        case RoutineWait::nextFrame: return frame > leaf.since;
        case RoutineWait::scaledUntil: return frame > leaf.since && clock_.time() + epsilon >= leaf.until;
        case RoutineWait::realUntil:
            return frame > leaf.since && clock_.unscaledTime() + epsilon >= leaf.until;
        case RoutineWait::until: return frame > leaf.since && (*leaf.condition)();
        default: return false;
    }
}

void RoutineScheduler::resumeDue() {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.root && !e.running && isDue(*e.root.promise().leaf)) resumeEntry(i);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::resumeEndOfFrame() {
    const std::uint64_t pass = ++endOfFramePass_;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.root || e.running) continue;
        const auto& leaf = *e.root.promise().leaf;
        // A wait whose since equals this pass is left for a later one, so it cannot be resumed
        // again within the same call.
        if (leaf.wait == RoutineWait::endOfFrame && leaf.since < pass) resumeEntry(i);
    }
    --iterating_;
    compact();
}

void RoutineScheduler::resumeEntry(std::size_t index) {
    Routine::Handle root = entries_[index].root;
    entries_[index].running = true;
    ++iterating_;  // nested starts and stops must not move the entries under us
    Routine::Handle::from_promise(*root.promise().leaf).resume();
    --iterating_;
    // The step may have started routines, so the vector may have moved: index again.
    Entry& e = entries_[index];
    e.running = false;
    if (root.promise().done || e.stopRequested) finish(e);
}

void RoutineScheduler::finish(Entry& entry) {
    // The slot is emptied before the frame is destroyed: destructors of the frame's locals may
    // call stop or start, and must neither find this handle again nor have the entry used after
    // the vector moves.
    Routine::Handle root = std::exchange(entry.root, {});
    needsCompact_ = true;
    root.destroy();  // also destroys the nested routine it waits on
    compact();
}

void RoutineScheduler::compact() {
    // During resumeDue the count is 1, and 2 inside a step; finish then runs at 1 and leaves its
    // empty slot for the call that ends the pass at 0.
    if (iterating_ > 0 || !needsCompact_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.root; });
    needsCompact_ = false;
}

}  // namespace sl
