#include "platform/template/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/template/DecodedPicture.h"

namespace sl {
namespace {

struct Decoded {
    std::size_t tag = 0;
    DecodedPicture picture;
};

// Decodes pictures on a worker thread per core but one, while the main thread goes on reading
// the next ones and making textures of those already decoded. The decoders keep no shared
// state once initialised.
class ParallelDecoder {
  public:
    // A bound for very wide machines, where memory rather than cores limits decoding.
    static constexpr unsigned maxThreads = 16;

    explicit ParallelDecoder(std::size_t expected) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
        // A core is left to the main thread, which reads the bytes and makes the textures.
        const unsigned cores = std::max(std::thread::hardware_concurrency(), 2u);
        unsigned threads = std::min(cores - 1, maxThreads);
        threads =
            std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(expected, 1)));
        for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }
    ~ParallelDecoder() {
        close();
        workers_.clear();  // joins
        for (Decoded& d : done_) SDL_FreeSurface(d.picture.surface);
    }

    void push(std::size_t tag, std::vector<std::uint8_t> bytes) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back({tag, std::move(bytes)});
            ++pending_;
        }
        jobReady_.notify_one();
    }
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        jobReady_.notify_all();
    }
    // The next decoded picture; false when none is ready (wait: when none is left).
    bool next(Decoded& out, bool wait) {
        std::unique_lock lock(mutex_);
        if (wait)
            finished_.wait(lock, [this] { return !done_.empty() || (closed_ && pending_ == 0); });
        if (done_.empty()) return false;
        out = std::move(done_.front());
        done_.pop_front();
        return true;
    }

  private:
    struct Job {
        std::size_t tag;
        std::vector<std::uint8_t> bytes;
    };
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            jobReady_.wait(lock, [this] { return !jobs_.empty() || closed_; });
            if (jobs_.empty()) {
                SDL_TLSCleanup();  // SDL keeps its error text per thread; ours are not SDL threads
                return;
            }
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            Decoded d{job.tag, decodePicture(job.bytes)};
            lock.lock();
            done_.push_back(std::move(d));
            --pending_;
            finished_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable jobReady_, finished_;
    std::deque<Job> jobs_;
    std::deque<Decoded> done_;
    std::size_t pending_ = 0;
    bool closed_ = false;
    std::vector<std::jthread> workers_;
};

}  // namespace

std::string PictureCache::keyOf(const AssetSource& source, std::string_view name) {
    return std::string(source.sourceName()) + "/" + std::string(name);
}

TextureRef PictureCache::find(const AssetSource& source, std::string_view name) const {
    auto it = textures_.find(keyOf(source, name));
    return it == textures_.end() ? nullptr : it->second.lock();
}

TextureRef PictureCache::remember(const std::string& key, TextureRef texture) {
    if (texture) textures_[key] = texture;
    return texture;
}

TextureRef PictureCache::texture(AssetSource& source, std::string_view name) {
    return preload(source, {std::string(name)}).front();
}

std::vector<TextureRef> PictureCache::preload(AssetSource& source,
                                              const std::vector<std::string>& names) {
    std::vector<TextureRef> result(names.size());
    std::unordered_map<std::string_view, std::size_t> asked;  // a name given twice loads once
    std::vector<std::pair<std::size_t, std::size_t>> repeats;
    std::vector<std::size_t> toLoad;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if ((result[i] = find(source, names[i]))) continue;
        if (auto [it, fresh] = asked.emplace(names[i], i); !fresh)
            repeats.emplace_back(i, it->second);
        else
            toLoad.push_back(i);
    }
    if (!toLoad.empty()) {
        Renderer& renderer = engine_.service<Renderer>();
        ParallelDecoder decoder(toLoad.size());
        auto makeTexture = [&](Decoded& d) {
            const std::string& name = names[d.tag];
            if (!d.picture.surface) {
                logError("Picture \"{}\" of {} could not be decoded: {}", name, source.sourceName(),
                         d.picture.error);
                return;
            }
            std::string key = keyOf(source, name);
            result[d.tag] =
                remember(key, renderer.adoptSurface(d.picture.surface, key, d.picture.opaque));
        };
        Decoded ready;
        for (std::size_t i : toLoad) {
            auto loaded = source.loadImageBytes(names[i]);  // packages are read on this thread only
            if (loaded)
                decoder.push(i, std::move(*loaded));
            else
                logError("Picture \"{}\" of {}: {}", names[i], source.sourceName(), loaded.error());
            while (decoder.next(ready, false)) makeTexture(ready);
        }
        decoder.close();
        while (decoder.next(ready, true)) makeTexture(ready);
    }
    for (auto [copy, first] : repeats) result[copy] = result[first];
    return result;
}

}  // namespace sl
