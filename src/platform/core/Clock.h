#pragma once
// Frame time. Real time for the game; a fixed step for tests, so a 0.5 s fade is exactly
// 30 frames at 60 fps. Scaled time follows timeScale; unscaled time ignores it.
#include <chrono>
#include <cstdint>

namespace sl {

class Clock {
public:
    static Clock real();
    static Clock fixedStep(double stepSeconds = 1.0 / 60.0);

    // Starts the next frame: measures (or takes) the frame's duration.
    void tick();

    double time() const { return time_; }
    double deltaTime() const { return delta_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frame_; }
    bool isFixedStep() const { return fixedStep_ > 0; }

    // A real frame longer than this (a breakpoint, a suspended app) counts as this long, so
    // timers do not jump.
    static constexpr double maxRealDelta = 0.1;

private:
    explicit Clock(double fixedStep) : fixedStep_(fixedStep) {}

    double fixedStep_ = 0;
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
    double time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0;
    float timeScale_ = 1;
    std::uint64_t frame_ = 0;
};

}  // namespace sl
