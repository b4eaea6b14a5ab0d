#pragma once
// Threads are there on every native build; in the browser only when the build has them
// (they need a cross-origin isolated page). Without them, work meant for a worker runs on
// the calling thread.
#include <future>
#include <thread>
#include <utility>

namespace sl::portable {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool hasThreads = false;
#else
inline constexpr bool hasThreads = true;
#endif

// std::async on a thread of its own where there are threads; else the work runs on the
// thread that first waits for the result.
template <class F>
auto runAsync(F&& f) {
    return std::async(hasThreads ? std::launch::async : std::launch::deferred, std::forward<F>(f));
}

// A thread that is joined when it goes away (what std::jthread gives; older libc++ lacks it).
class JoiningThread {
  public:
    JoiningThread() = default;
    template <class F>
    explicit JoiningThread(F&& f) : thread_(std::forward<F>(f)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~JoiningThread() { join(); }

  private:
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    std::thread thread_;
};

}  // namespace sl::portable
