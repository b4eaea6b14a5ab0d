#pragma once
// Worker threads that decode pictures from their compressed bytes while the main thread draws.
// Started with the first job, joined when the pool goes. A few threads keep ahead of the
// story; more would only raise the memory peak, each holding a picture's pixels and its
// inflated data while it works. Results are collected by the main thread, which makes
// textures of them. Where there are no threads (a browser page that is not cross-origin
// isolated) each call of next() decodes one picture on the calling thread, so the work is
// spread over frames.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/portable/Threads.h"
#include "platform/template/DecodedPicture.h"

namespace sl {

class PictureDecoders {
  public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
    struct Done {
        std::string key;
        DecodedPicture picture;  // the surface is the receiver's
    };

    static constexpr unsigned maxThreads = 4;

    PictureDecoders() = default;
    ~PictureDecoders();
    PictureDecoders(const PictureDecoders&) = delete;
    PictureDecoders& operator=(const PictureDecoders&) = delete;

    void push(std::string key, Bytes bytes);
    // The next decoded picture; false when none is ready (wait: unless no job is left).
    bool next(Done& out, bool wait);
    std::size_t pending() const;

  private:
    struct Job {
        std::string key;
        Bytes bytes;
    };
    void startWorkers();
    void work();
    bool decodeHere(Done& out);

    mutable std::mutex mutex_;
    std::condition_variable jobReady_, finished_;
    std::deque<Job> jobs_;
    std::deque<Done> done_;
    std::size_t pending_ = 0;
    bool closing_ = false;
    std::vector<portable::JoiningThread> workers_;
    bool started_ = false;
};

}  // namespace sl
