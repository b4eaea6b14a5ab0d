#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <vector>

#include "platform/core/Log.h"

namespace sl {

struct HttpClient::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    HttpRequest request;
    HttpResponse response;
    HttpCallback done;
    const void* owner = nullptr;
    std::uint64_t maxBody = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (file) std::fclose(file);
    }
};

namespace {

void globalInit() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready) logError("HTTP: curl could not start");
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t n = size * count;
    if (t->response.bodyBytes + n > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->response.bodyBytes += n;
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

long millis(double seconds) {
    return seconds > 0 ? static_cast<long>(seconds * 1000) : 0;
}

}  // namespace

HttpClient::HttpClient(Engine& engine) : engine_(engine) {
    globalInit();
    multi_ = curl_multi_init();
    engine_.joinPhase(FramePhase::input, *this);
}

HttpClient::~HttpClient() {
    engine_.leavePhase(*this);
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpHandle HttpClient::get(std::string url, HttpCallback done, const void* owner) {
    HttpRequest r;
    r.url = std::move(url);
    return send(std::move(r), std::move(done), owner);
}

HttpHandle HttpClient::postForm(std::string url, const HttpFields& fields, HttpCallback done,
                                const void* owner) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = formBody(fields);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return send(std::move(r), std::move(done), owner);
}

HttpHandle HttpClient::send(HttpRequest request, HttpCallback done, const void* owner) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    t->done = std::move(done);
    t->owner = owner;
    t->maxBody = t->request.maxBodyBytes ? t->request.maxBodyBytes : settings_.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->request.saveTo.empty()) {
        t->file = std::fopen(t->request.saveTo.string().c_str(), "wb");
        if (!t->file) {
            logError("HTTP: cannot write {}", t->request.saveTo.string());
            t->writeFailed = true;
        }
    }
    const HttpTimeouts& limits = t->request.timeouts ? *t->request.timeouts : settings_.timeouts;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(limits.connectSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(limits.totalSeconds));
    if (limits.stallSeconds > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(limits.stallSeconds)));
    }
    if (!settings_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (t->request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
    } else if (t->request.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
        if (!t->request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.c_str());
        }
    }
    for (const auto& [name, value] : t->request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(t->id));

    HttpHandle handle{t->id};
    if (t->writeFailed) {
        // Report on the next poll, like every other failure, never inside send().
        curl_easy_setopt(e, CURLOPT_URL, "");
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    transfers_.emplace(handle.id, std::move(t));
    return handle;
}

void HttpClient::cancel(HttpHandle handle) {
    auto it = transfers_.find(handle.id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

float HttpClient::progress(HttpHandle handle) const {
    auto it = transfers_.find(handle.id);
    if (it == transfers_.end()) return 0;
    curl_off_t total = -1;
    curl_easy_getinfo(it->second->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total <= 0) return 0;
    double part = static_cast<double>(it->second->response.bodyBytes) / static_cast<double>(total);
    return static_cast<float>(std::min(part, 0.999));
}

void HttpClient::runPhase(FramePhase phase) {
    if (phase == FramePhase::input) poll();
}

void HttpClient::onDestroyed(const void* nodeOrComponent) {
    std::erase_if(transfers_, [&](auto& entry) {
        if (entry.second->owner != nodeOrComponent) return false;
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), entry.second->easy);
        return true;
    });
}

void HttpClient::poll() {
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    std::vector<std::pair<std::unique_ptr<Transfer>, int>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* idPointer = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &idPointer);
        auto it = transfers_.find(reinterpret_cast<std::uint64_t>(idPointer));
        if (it == transfers_.end()) continue;
        curl_multi_remove_handle(multi, msg->easy_handle);
        finished.emplace_back(std::move(it->second), msg->data.result);
        transfers_.erase(it);
    }
    // Callbacks may start or cancel transfers, so they run after the list is settled.
    for (auto& [t, code] : finished) finish(std::move(t), code);
}

void HttpClient::finish(std::unique_ptr<Transfer> t, int curlCode) {
    if (t->file) {
        if (std::fclose(t->file) != 0) t->writeFailed = true;
        t->file = nullptr;
    }
    auto code = static_cast<CURLcode>(curlCode);
    std::string problem;
    if (t->writeFailed)
        problem = "cannot write the download to " + t->request.saveTo.string();
    else if (t->tooLarge)
        problem = "the reply is larger than " + std::to_string(t->maxBody) + " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT)
        problem = "timed out (" + std::string(t->errorText) + ")";
    else if (code != CURLE_OK)
        problem = t->errorText[0] ? std::string(t->errorText) : curl_easy_strerror(code);
    HttpCallback done = std::move(t->done);
    if (!problem.empty()) {
        if (done) done(Error{problem});
        return;
    }
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
    if (done) done(std::move(t->response));
}

}  // namespace sl
