#pragma once
// The HTTP client: an engine service on libcurl's multi interface (in the browser build, on the
// browser's fetch: HttpClientFetch.cpp). Transfers run on a thread of their own (connecting,
// reading, writing downloads to disk; in the browser, the browser's), so no frame waits on the
// network; finished transfers are handed over in the input phase of every frame, so callbacks
// arrive on the main thread between frames. https works (certificates are checked).
//
//   auto& http = engine.service<sl::HttpClient>();
//   http.postForm(url, {{"user_id", id}}, [this](sl::Result<sl::HttpResponse> r) { ... }, this);
//
// A request started with an owner (a component or node) is dropped without its callback when
// the owner is destroyed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/HttpTypes.h"

namespace sl {

struct HttpSettings {
    HttpTimeouts timeouts;
    std::string userAgent = "Storyloom/0.1";
    std::string caFile;                        // empty: the system's certificates
    std::uint64_t maxBodyBytes = 64ull << 20;  // replies above this fail
};

class HttpClient final : public EngineService {
  public:
    explicit HttpClient(Engine& engine);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setSettings(HttpSettings settings) { settings_ = std::move(settings); }
    const HttpSettings& settings() const { return settings_; }

    HttpHandle send(HttpRequest request, HttpCallback done, const void* owner = nullptr);
    HttpHandle get(std::string url, HttpCallback done, const void* owner = nullptr);
    HttpHandle postForm(std::string url, const HttpFields& fields, HttpCallback done,
                        const void* owner = nullptr);
    // Stops a transfer; its callback is not called.
    void cancel(HttpHandle handle);

    bool isRunning(HttpHandle handle) const { return transfers_.contains(handle.id); }
    // Received part of the body, 0 to 1; 0 while the length is unknown.
    float progress(HttpHandle handle) const;
    std::size_t runningCount() const { return transfers_.size(); }

    // Moves transfers on and delivers finished ones. The frame loop calls it; so may tests.
    void poll();

    void runPhase(FramePhase phase) override;
    void onDestroyed(const void* nodeOrComponent) override;

    // One running transfer (kept here so the backend's C callbacks can reach it).
    struct Transfer;
    // How far a transfer got, written by the network thread.
    struct Progress;

  private:
    // A transfer that ended, as the backend hands it to poll().
    struct Finished {
        std::uint64_t id;
        Result<HttpResponse> result;
    };
    // The backend's side of cancel() and poll() (HttpClient.cpp on curl, HttpClientFetch.cpp
    // on fetch): stop a transfer without a result, and take those that ended since last time.
    void stopTransfer(std::uint64_t id);
    std::vector<Finished> takeFinished();

    // The network thread and what passes between it and the main thread.
    class Worker;
    struct Pending {
        HttpCallback done;
        const void* owner = nullptr;
        std::shared_ptr<Progress> progress;
    };

    Engine& engine_;
    HttpSettings settings_;
    std::unique_ptr<Worker> worker_;
    // Transfers whose callback is still due, on the main thread.
    std::map<std::uint64_t, Pending> transfers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace sl
