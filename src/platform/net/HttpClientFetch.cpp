// The HTTP client in the browser: the same service on the browser's fetch (curl cannot reach
// anything from a page). The browser moves the bytes and calls back between frames; finished
// transfers wait in the worker until poll() hands them over in the input phase, as natively.
// The browser gives one overall time limit; stalls are watched here.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstdio>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientProgress.h"

namespace sl {

// One request's state on the browser side. The worker's map owns it through a unique_ptr, so its
// address stays put while the fetch runs and the strings and pointers handed to the browser remain
// valid. Destroying it is what releases the fetch.
struct HttpClient::Transfer {
    std::uint64_t id = 0;
    emscripten_fetch_t* fetch = nullptr;
    HttpRequest request;
    HttpResponse response;
    std::shared_ptr<Progress> progress;
    std::uint64_t maxBody = 0;
    double stallSeconds = 0;
    double lastMoveAt = 0;  // ms, when a byte last arrived
    std::string problem;
    bool ended = false;
    std::vector<std::string> headerText;  // the browser reads these while it starts the fetch
    std::vector<const char*> headerPointers;

    ~Transfer() {
        if (fetch) emscripten_fetch_close(fetch);  // also stops one still running
    }
};

namespace {

HttpFields parseHeaders(emscripten_fetch_t* fetch) {
    HttpFields fields;
    // One byte more than the reported length leaves room for the terminating zero; the view built
    // from c_str() then ends before it.
    std::string text(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    std::string_view rest(text.c_str());
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
        return std::string(s);
    };
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            fields.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return fields;
}

// A finished transfer's result; a download asked for a file is written there now.
Result<HttpResponse> outcome(HttpClient::Transfer& t) {
    // A transfer that already has a problem writes no file. Otherwise the reply is saved whatever
    // its HTTP status, so a caller must look at the status before using the file.
    if (t.problem.empty() && !t.request.saveTo.empty()) {
        std::FILE* file = std::fopen(t.request.saveTo.string().c_str(), "wb");
        bool written = file && std::fwrite(t.response.body.data(), 1, t.response.body.size(),
                                           file) == t.response.body.size();
        // Buffered bytes may reach the disk only at fclose, so a failing close counts as a failed
        // write too.
        if (file && std::fclose(file) != 0) written = false;
        if (written)
            t.response.body.clear();  // as natively: the body went to the file
        else
            t.problem = "cannot write the download to " + t.request.saveTo.string();
    }
    if (!t.problem.empty()) return Error{t.problem};
    return std::move(t.response);
}

}  // namespace

// Owns the running fetches. Browser callbacks only mark a Transfer as ended and fill it in;
// takeFinished() later turns it into a result and removes it. No user callback runs from here.
class HttpClient::Worker {
  public:
    Worker() { active() = this; }
    // The body runs before running_ is destroyed, so a callback that comes while the fetches are
    // being closed finds no worker and returns.
    ~Worker() { active() = nullptr; }

    void start(std::unique_ptr<Transfer> t) {
        // The map takes ownership first, so the request's strings used below live as long as the
        // entry does.
        Transfer& added = *running_.emplace(t->id, std::move(t)).first->second;
        if (!added.problem.empty()) {
            added.ended = true;  // reported on the next poll, never inside send()
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s",
                      added.request.method.c_str());
        // The browser gathers the whole body in memory, and succeeded() copies it from fetch->data
        // in one go.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.onsuccess = &Worker::succeeded;
        attr.onerror = &Worker::failed;
        attr.onprogress = &Worker::progressed;
        // The callbacks get the id and not a pointer: after a cancel the lookup in find() fails,
        // where a pointer would dangle.
        attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(added.id));
        attr.requestHeaders = added.headerPointers.data();
        attr.timeoutMSecs = timeoutMillis_;
        if (!added.request.body.empty()) {
            // The fetch gets a pointer into the request's own body, so that string must not change
            // while the transfer runs.
            attr.requestData = added.request.body.data();
            attr.requestDataSize = added.request.body.size();
        }
        added.fetch = emscripten_fetch(&attr, added.request.url.c_str());
    }
    // Holds for the fetches started after it, which is why send() calls it right before start().
    // 2.5 seconds become 2500 ms; zero or less becomes 0, no limit.
    void setTimeout(double seconds) {
        timeoutMillis_ = seconds > 0 ? static_cast<unsigned>(seconds * 1000) : 0;
    }
    // Erasing destroys the Transfer and thereby closes its fetch. An id that is no longer in the
    // map changes nothing.
    void cancel(std::uint64_t id) { running_.erase(id); }
    // Called from poll(). Ends stalled transfers first, then moves each ended one out of the map;
    // erasing closes the fetch, also one that stalled and is still running.
    std::vector<Finished> takeFinished() {
        const double now = emscripten_get_now();
        std::vector<Finished> done;
        for (auto it = running_.begin(); it != running_.end();) {
            Transfer& t = *it->second;
            // With a limit of 15 s, a transfer is given up once more than 15000 ms have passed
            // since lastMoveAt. One that has ended is exempt, so a reply waiting for poll() cannot
            // turn into a time-out.
            if (!t.ended && t.stallSeconds > 0 && now - t.lastMoveAt > t.stallSeconds * 1000) {
                t.ended = true;
                t.problem = "timed out (no data for " + std::to_string(t.stallSeconds) + " s)";
            }
            if (!t.ended) {
                ++it;
                continue;
            }
            done.push_back({it->first, outcome(t)});
            it = running_.erase(it);
        }
        return done;
    }

  private:
    // The fetch callbacks are plain functions without an object, so they reach the worker through
    // this pointer. It holds one worker at a time.
    static Worker*& active() {
        static Worker* worker = nullptr;
        return worker;
    }
    // The transfer a callback is about; none when it was cancelled meanwhile.
    static Transfer* find(emscripten_fetch_t* fetch) {
        if (!active()) return nullptr;
        auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
        auto it = active()->running_.find(id);
        return it == active()->running_.end() ? nullptr : it->second.get();
    }
    static void succeeded(emscripten_fetch_t* fetch) {
        Transfer* t = find(fetch);
        if (!t) return;
        t->ended = true;
        t->response.status = fetch->status;
        t->response.headers = parseHeaders(fetch);
        t->response.bodyBytes = static_cast<std::uint64_t>(fetch->numBytes);
        // A body of exactly maxBody bytes still passes. When it is larger, outcome() reports the
        // problem and drops the status and headers set above.
        if (t->response.bodyBytes > t->maxBody)
            t->problem = "the reply is larger than " + std::to_string(t->maxBody) + " bytes";
        else
            t->response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    static void failed(emscripten_fetch_t* fetch) {
        Transfer* t = find(fetch);
        if (!t) return;
        // An answer such as 404 also arrives through onerror; it takes the same path as a success,
        // with its headers and body.
        if (fetch->status != 0) return succeeded(fetch);  // an HTTP status is a reply
        t->ended = true;
        t->problem = "the server cannot be reached (" + t->request.url + ")";
    }
    static void progressed(emscripten_fetch_t* fetch) {
        Transfer* t = find(fetch);
        if (!t) return;
        t->lastMoveAt = emscripten_get_now();
        // Without a known total, contentLength keeps its -1 and HttpClient::progress() answers 0.
        if (fetch->totalBytes > 0)
            t->progress->contentLength = static_cast<std::int64_t>(fetch->totalBytes);
        // dataOffset is where the current chunk begins, so adding numBytes gives the count from
        // the start of the body.
        t->progress->bodyBytes = fetch->dataOffset + fetch->numBytes;
    }

    std::map<std::uint64_t, std::unique_ptr<Transfer>> running_;
    unsigned timeoutMillis_ = 0;
};

HttpClient::HttpClient(Engine& engine) : engine_(engine) {
    worker_ = std::make_unique<Worker>();
    engine_.joinPhase(FramePhase::input, *this);
}

// Leaving the phase first means poll() cannot run on a client without a worker. Transfers still
// pending are dropped without calling their callbacks.
HttpClient::~HttpClient() {
    engine_.leavePhase(*this);
    worker_.reset();
    transfers_.clear();
}

// Splits a request in two: the Transfer goes to the worker, the callback and owner stay in
// transfers_ under the same id. Both sides share one Progress.
HttpHandle HttpClient::send(HttpRequest request, HttpCallback done, const void* owner) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    t->progress = std::make_shared<Progress>();
    t->maxBody = t->request.maxBodyBytes ? t->request.maxBodyBytes : settings_.maxBodyBytes;
    // A request's own time-outs replace the client's as a whole; fields are not mixed.
    const HttpTimeouts& limits = t->request.timeouts ? *t->request.timeouts : settings_.timeouts;
    t->stallSeconds = limits.stallSeconds;
    t->lastMoveAt = emscripten_get_now();
    for (const auto& [name, value] : t->request.headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    // Pointers are taken only after the last push_back, since a growing vector moves its strings.
    // Two headers give four pointers, name and value in turn, and the null that ends the list.
    for (const std::string& s : t->headerText) t->headerPointers.push_back(s.c_str());
    t->headerPointers.push_back(nullptr);
    HttpHandle handle{t->id};
    transfers_.emplace(handle.id, Pending{std::move(done), owner, t->progress});
    worker_->setTimeout(limits.totalSeconds);
    worker_->start(std::move(t));
    return handle;
}

void HttpClient::stopTransfer(std::uint64_t id) {
    worker_->cancel(id);
}

std::vector<HttpClient::Finished> HttpClient::takeFinished() {
    return worker_->takeFinished();
}

}  // namespace sl
