#include "platform/template/PictureDecoders.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sl {
namespace {

// Decoded pictures are megabytes each and come and go all the time. glibc raises the size it
// maps from the system directly each time a large block is freed, after which such pictures
// come from its heaps, whose freed room it rarely gives back: resident memory then grows past
// what is live. A fixed threshold keeps them mapped, so letting one go returns its memory.
void mapLargeBlocksDirectly() {
#if defined(__GLIBC__)
    static const bool set = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)set;
#endif
}

}  // namespace

PictureDecoders::~PictureDecoders() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        jobs_.clear();
    }
    jobReady_.notify_all();
    workers_.clear();  // joins
    for (Done& d : done_) SDL_FreeSurface(d.picture.surface);
}

void PictureDecoders::startWorkers() {
    started_ = true;
    mapLargeBlocksDirectly();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
    if (!portable::hasThreads) return;
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
    const unsigned threads = std::min(cores - 1, maxThreads);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
}

void PictureDecoders::push(std::string key, Bytes bytes) {
    if (!started_) startWorkers();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(key), std::move(bytes)});
        ++pending_;
    }
    jobReady_.notify_one();
}

bool PictureDecoders::next(Done& out, bool wait) {
    if (workers_.empty()) return decodeHere(out);
    std::unique_lock lock(mutex_);
    if (wait) finished_.wait(lock, [this] { return !done_.empty() || pending_ == 0; });
    if (done_.empty()) return false;
    out = std::move(done_.front());
    done_.pop_front();
    return true;
}

bool PictureDecoders::decodeHere(Done& out) {
    if (jobs_.empty()) return false;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    out = Done{std::move(job.key), decodePicture(*job.bytes)};
    --pending_;
    return true;
}

std::size_t PictureDecoders::pending() const {
    std::lock_guard lock(mutex_);
    return pending_ + done_.size();
}

void PictureDecoders::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        jobReady_.wait(lock, [this] { return !jobs_.empty() || closing_; });
        if (closing_) {
            SDL_TLSCleanup();  // SDL keeps its error text per thread; ours are not SDL threads
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        Done d{std::move(job.key), decodePicture(*job.bytes)};
        lock.lock();
        if (closing_) {
            SDL_FreeSurface(d.picture.surface);
        } else {
            done_.push_back(std::move(d));
        }
        --pending_;
        finished_.notify_all();
    }
}

}  // namespace sl
