/*
 * Advances frame time: each tick() takes the fixed step or measures the time since the last tick,
 * then adds it to the unscaled and the scaled totals.
 */
#include "platform/core/Clock.h"

#include <algorithm>

namespace sl {

Clock Clock::real() { return Clock(0); }
Clock Clock::fixedStep(double stepSeconds) { return Clock(stepSeconds > 0 ? stepSeconds : 1.0 / 60); }

void Clock::tick() {
    double dt = fixedStep_;
    if (!isFixedStep()) {
        auto now = std::chrono::steady_clock::now();
        // The first real frame has nothing to measure from and lasts 0.
        dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        dt = std::clamp(dt, 0.0, maxRealDelta);
        last_ = now;
        started_ = true;
    }
    ++frame_;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    // With a time scale of 0.5, a measured 0.25 s is first clamped to 0.1 and then adds 0.05 to
    // scaled time.
    delta_ = dt * timeScale_;
    time_ += delta_;
}

}  // namespace sl
