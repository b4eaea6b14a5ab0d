/*
 * Runs HTTP transfers on one network thread and passes their results back to the main thread.
 * send() sets up a curl handle, records the callback in transfers_ and queues the Transfer; the
 * worker's loop adds it to the multi handle, drives it and turns its end into a Finished, which
 * takeFinished() collects. The queues between the threads are guarded by mutex_, while
 * curl_multi_wakeup cuts the worker's wait short. No callback is called from the network thread.
 */
#include "platform/net/HttpClient.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpClientProgress.h"

namespace sl {
namespace {

// Every curl call goes through it; without it every request fails.
const CurlLibrary* curl() {
    return CurlLibrary::get();
}

}  // namespace

// All that one request needs until it ends. Curl keeps raw pointers to this object, its error
// buffer, its header list and the request body, so it stays at one heap address and only the
// unique_ptr to it moves.
struct HttpClient::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    HttpRequest request;
    HttpResponse response;
    std::shared_ptr<Progress> progress;
    std::uint64_t maxBody = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle goes before the header list it points to. A handle that was added to the multi
    // handle must be removed from it before this runs.
    ~Transfer() {
        if (easy) curl()->easy_cleanup(easy);
        if (headerList) curl()->slist_free_all(headerList);
        if (file) std::fclose(file);
    }
};

namespace {

// Returning less than n makes curl abort the transfer; the flag set beforehand tells outcome() the
// real reason. With maxBody 100 and 90 bytes received, a chunk of 20 is refused whole, while one
// of 10 still fits.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    if (t->response.bodyBytes + n > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    // By the first chunk the headers are in, so curl knows the length if the server gave one;
    // otherwise it reports -1.
    if (t->response.bodyBytes == 0) {
        curl_off_t length = -1;
        curl()->easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        t->progress->contentLength = length;
    }
    t->response.bodyBytes += n;
    t->progress->bodyBytes = t->response.bodyBytes;
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
        return n;
    }
    t->response.body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) t->response.headers.clear();  // a new reply after a redirect
    size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        auto trim = [](std::string_view s) {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
                s.remove_suffix(1);
            return std::string(s);
        };
        t->response.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return n;
}

// 2.5 becomes 2500. Zero, negative and sub-millisecond values become 0, which to curl means no
// total limit, or its built-in default for connecting.
long millis(double seconds) {
    return seconds > 0 ? static_cast<long>(seconds * 1000) : 0;
}

// What a finished transfer gives its caller.
Result<HttpResponse> outcome(HttpClient::Transfer& t, CURLcode code);

}  // namespace

// Owns the network thread and the multi handle. Other threads only fill or empty the queues and
// call curl_multi_wakeup, the one multi call curl allows from another thread while the loop runs.
class HttpClient::Worker {
  public:
    Worker() {
        if (!curl()) return;
        multi_ = curl()->multi_init();
        thread_ = std::thread([this] { run(); });
    }
    // The thread is joined first, after which running_ can be touched from here. Each handle then
    // leaves the multi handle before clear() frees it, and the multi handle goes last. Transfers
    // still in incoming_ were never added, so they need no removal.
    ~Worker() {
        if (!curl()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl()->multi_wakeup(multi_);
        thread_.join();
        for (auto& [id, t] : running_) curl()->multi_remove_handle(multi_, t->easy);
        running_.clear();
        curl()->multi_cleanup(multi_);
    }

    void start(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            // Without curl there is no thread to report the failure, so it is put straight among
            // the finished results and reaches the caller the usual way.
            if (!curl()) {
                finished_.push_back({t->id, Error{"HTTP is unavailable: " + CurlLibrary::failure()}});
                return;
            }
            incoming_.push_back(std::move(t));
        }
        curl()->multi_wakeup(multi_);
    }
    void cancel(std::uint64_t id) {
        if (!curl()) return;
        {
            std::lock_guard lock(mutex_);
            cancelled_.push_back(id);
        }
        curl()->multi_wakeup(multi_);
    }
    std::vector<Finished> takeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

  private:
    // multi_perform does what it can without blocking; multi_poll then sleeps until a socket is
    // ready, a wakeup comes or 100 ms pass.
    void run() {
        while (takeRequests()) {
            int active = 0;
            curl()->multi_perform(multi_, &active);
            collectFinished();
            curl()->multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
    }
    // Adds new transfers and drops cancelled ones; false once stopping.
    bool takeRequests() {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        // New transfers are added before cancellations are handled, so one sent and cancelled
        // within the same round is found in running_ and dropped.
        for (auto& t : incoming_) {
            curl()->multi_add_handle(multi_, t->easy);
            running_.emplace(t->id, std::move(t));
        }
        incoming_.clear();
        for (std::uint64_t id : cancelled_) {
            auto it = running_.find(id);
            // The transfer may have ended before its cancellation was read; there is nothing left
            // to stop then.
            if (it == running_.end()) continue;
            curl()->multi_remove_handle(multi_, it->second->easy);
            running_.erase(it);
        }
        cancelled_.clear();
        return true;
    }
    // Results are gathered without the lock, since outcome() may have to write out a file's last
    // data; the lock is held only to append them.
    void collectFinished() {
        std::vector<Finished> done;
        int left = 0;
        while (CURLMsg* msg = curl()->multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The private pointer is the transfer's id in disguise, as send() stored it, and is
            // never dereferenced.
            void* idPointer = nullptr;
            curl()->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &idPointer);
            auto it = running_.find(reinterpret_cast<std::uint64_t>(idPointer));
            if (it == running_.end()) continue;
            curl()->multi_remove_handle(multi_, msg->easy_handle);
            done.push_back({it->first, outcome(*it->second, msg->data.result)});
            running_.erase(it);
        }
        if (done.empty()) return;
        std::lock_guard lock(mutex_);
        for (auto& f : done) finished_.push_back(std::move(f));
    }

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::vector<std::uint64_t> cancelled_;
    std::vector<Finished> finished_;
    bool stopping_ = false;
    // Only the network thread touches these.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> running_;
    std::thread thread_;  // last: started once the rest exists
};

// The client is created even without curl; each request then ends in an error. The worker exists
// before the frame phase is joined, as takeFinished() relies on it.
HttpClient::HttpClient(Engine& engine) : engine_(engine) {
    if (!curl()) logError("HTTP: {}; no request can be sent", CurlLibrary::failure());
    worker_ = std::make_unique<Worker>();
    engine_.joinPhase(FramePhase::input, *this);
}

// Leaving the phase first keeps the engine from polling a client without its worker. Callbacks
// still due are dropped uncalled.
HttpClient::~HttpClient() {
    engine_.leavePhase(*this);
    worker_.reset();
    transfers_.clear();
}

HttpHandle HttpClient::send(HttpRequest request, HttpCallback done, const void* owner) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    t->progress = std::make_shared<Progress>();
    t->maxBody = t->request.maxBodyBytes ? t->request.maxBodyBytes : settings_.maxBodyBytes;
    if (!curl()) {
        transfers_.emplace(t->id, Pending{std::move(done), owner, t->progress});
        HttpHandle handle{t->id};
        worker_->start(std::move(t));
        return handle;
    }
    t->easy = curl()->easy_init();
    if (!t->request.saveTo.empty()) {
        t->file = std::fopen(t->request.saveTo.string().c_str(), "wb");
        if (!t->file) {
            logError("HTTP: cannot write {}", t->request.saveTo.string());
            t->writeFailed = true;
        }
    }
    // A request's own timeouts replace the settings' as a whole, not value by value.
    const HttpTimeouts& limits = t->request.timeouts ? *t->request.timeouts : settings_.timeouts;
    CURL* e = t->easy;
    curl()->easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
    curl()->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl()->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl()->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl()->easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which would be unsafe with transfers on a
    // separate thread.
    curl()->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl()->easy_setopt(e, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl()->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl()->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl()->easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl()->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl()->easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl()->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl()->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(limits.connectSeconds));
    curl()->easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(limits.totalSeconds));
    // Aborts when the speed stays below 1 byte per second for this long. Whole seconds are needed,
    // so 0.5 is raised to 1 rather than cut to 0, which would switch the check off.
    if (limits.stallSeconds > 0) {
        curl()->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl()->easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(limits.stallSeconds)));
    }
    if (!settings_.caFile.empty()) curl()->easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (t->request.method == "POST") {
        curl()->easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. Curl does not copy POSTFIELDS, so the
        // body has to live on in the Transfer.
        curl()->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->request.body.size()));
        curl()->easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
    } else if (t->request.method != "GET") {
        curl()->easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
        if (!t->request.body.empty()) {
            curl()->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->request.body.size()));
            curl()->easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
        }
    }
    for (const auto& [name, value] : t->request.headers)
        t->headerList = curl()->slist_append(t->headerList, (name + ": " + value).c_str());
    if (t->headerList) curl()->easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl()->easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(t->id));

    // Taken now because `t` is moved away below.
    HttpHandle handle{t->id};
    if (t->writeFailed) {
        // Report on the next poll, like every other failure, never inside send().
        curl()->easy_setopt(e, CURLOPT_URL, "");
    }
    transfers_.emplace(handle.id, Pending{std::move(done), owner, t->progress});
    worker_->start(std::move(t));
    return handle;
}

// Only asks the worker to stop: a result already queued can still come out of takeFinished() under
// this id.
void HttpClient::stopTransfer(std::uint64_t id) {
    worker_->cancel(id);
}

std::vector<HttpClient::Finished> HttpClient::takeFinished() {
    return worker_->takeFinished();
}

namespace {

// Runs on the network thread. The file is closed first because buffered data may fail to be
// written only then. The flags come before curl's code, which would just report a failed write. A
// status such as 404 is still a response, not an Error.
Result<HttpResponse> outcome(HttpClient::Transfer& t, CURLcode code) {
    if (t.file) {
        if (std::fclose(t.file) != 0) t.writeFailed = true;
        t.file = nullptr;
    }
    if (t.writeFailed) return Error{"cannot write the download to " + t.request.saveTo.string()};
    if (t.tooLarge) return Error{"the reply is larger than " + std::to_string(t.maxBody) + " bytes"};
    if (code == CURLE_OPERATION_TIMEDOUT) return Error{"timed out (" + std::string(t.errorText) + ")"};
    if (code != CURLE_OK)
        return Error{t.errorText[0] ? std::string(t.errorText) : curl()->easy_strerror(code)};
    curl()->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
    return std::move(t.response);
}

}  // namespace

}  // namespace sl
