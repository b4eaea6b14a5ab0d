#pragma once
// Holds the running routines and resumes those whose wait is over, in start order.
#include <cstdint>
#include <vector>

#include "platform/core/Routine.h"

namespace sl {

class Clock;
class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step now; owner (may be null) stops it when it goes away.
    RoutineHandle start(Routine routine, const Component* owner = nullptr);
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // Frame phases.
    void resumeDue();
    void resumeEndOfFrame();

    const Clock& clock() const { return clock_; }
    std::uint64_t endOfFramePass() const { return endOfFramePass_; }

private:
    struct Entry {
        Routine::Handle root;
        const Component* owner;
        std::uint64_t id;
        bool running = false;
        bool stopRequested = false;
    };

    bool isDue(const Routine::promise_type& leaf) const;
    void resumeEntry(std::size_t index);
    void finish(Entry& entry);
    void compact();

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t endOfFramePass_ = 0;
    int iterating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace sl
